/*
 * Checks that the on-disk channel record and view header map to the in-memory axis and time states
 * and back without loss. A table of Field entries (offset, size and a change that gives a new
 * value) drives expectRoundTrip. It changes one field of a sample record, converts the record
 * through axisStateFromFile/storeAxisState or timeViewFromFile/storeTimeView into a record
 * pre-filled with 0xA5, and compares that field's bytes. Bytes that no field covers must still
 * read 0xA5 afterwards. Further tests check clamping on store, and how openedAxisState mixes the
 * shown axis with the stored one under the read-mode bits.
 */
#include "view/file_view_mapping.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace rizud {
namespace {

// One field of a record: where it lies and a change that gives it another valid value.
template <typename Record> struct Field {
    std::string name;
    // Byte offset inside Record, taken from offsetof. Together with size it marks the bytes
    // compared for this field and counted as held.
    size_t offset;
    size_t size;
    // Must alter at least one of the field's bytes; expectRoundTrip asserts this before it runs
    // the round trip.
    std::function<void(Record&)> change;
};

// Copies n raw bytes starting at offset, so fields of any type, including char arrays and nested
// structs, compare byte for byte; the caller keeps offset + n within the record.
template <typename Record> std::vector<uint8_t> bytesOf(const Record& r, size_t offset, size_t n)
{
    const auto* p = reinterpret_cast<const uint8_t*>(&r) + offset;
    return {p, p + n};
}

// A record whose every byte is the filler: a field the mapping leaves alone keeps it.
template <typename Record> Record filled(uint8_t filler)
{
    // The memset covers the whole object, padding included, so every byte starts at a known value
    // before any member is set.
    Record r;
    std::memset(&r, filler, sizeof r);
    return r;
}

// Height is half the given size (120 gives 60), so width and height never match, and neighbouring
// flags alternate 1 and 0 so a swapped pair shows.
void fillPlace(TFileBoxPlace& p, double left, double top, int size)
{
    p.Left = left;
    p.Top = top;
    p.Width = size;
    p.Height = size / 2;
    p.EnabledMove = 1;
    p.EnabledSize = 0;
    p.AutoAnchors = 1;
    p.Anchors = 0x05;
    p.SnapToChartRect = 0;
    p.SnapToBounds = 1;
    p.SnapToPoint = 0;
    p.SnapToRect = 1;
}

// Distinct values in every field, so a field read into another's place shows.
TFileChannelRecord sampleChannel()
{
    // Starting from all zeros leaves Channel's and RangeKnob's neighbours and any unset bytes at
    // 0, distinct from the 0xA5 filler used on the output side.
    TFileChannelRecord c = filled<TFileChannelRecord>(0);
    c.Channel = 3;
    c.RangeKnob = 30;
    c.StartPosition = 12.5;
    c.EndPosition = 61.25;
    c.Maximum = 4.5;
    c.Minimum = -1.75;
    c.Shift = 0.375;
    c.Drift = -0.125;
    c.Scale = 2.5;
    c.AxisLayout = 1;
    const uint8_t visible[8] = {1, 0, 1, 1, 0, 1, 0, 1};
    std::memcpy(c.Visible, visible, 8);
    c.SeriesWidth = 3;
    c.Color = 0x00123456;
    c.SignalBoxOptions = 0x0B;
    fillPlace(c.SignalBoxPlace, 0.5, 0.25, 120);
    c.MarkerBoxOptions = 0x06;
    // Left and top of -1 leave the marker box without a place, which the ABoxWithoutAPlace test
    // relies on.
    fillPlace(c.MarkerBoxPlace, -1, -1, 90);
    c.VisibleNumber = 0;
    c.VisibleCaption = 1;
    c.Alignment = 1;
    fillPlace(c.CaptionBoxPlace, 0.125, 0.875, 64);
    return c;
}

TFileViewHeader sampleHeader()
{
    TFileViewHeader v = filled<TFileViewHeader>(0);
    // RangeMax minus RangeMin is 0.0209, the span used in the view start and end checks further
    // down.
    v.RangeMin = -0.001;
    v.RangeMax = 0.0199;
    v.RangeSpan = 0.005;
    v.ViewPos = 0.25;
    v.ViewWidth = 0.5;
    v.ZoomStep = 7;
    v.RateKnob = 50000;
    return v;
}

// Builds a Field from the member's name as a string, its offsetof and sizeof, and a lambda that
// runs the change expression on r. The change can be any statement using r.
#define FIELD(Record, member, change)                                                              \
    Field<Record>                                                                                  \
    {                                                                                              \
#member, offsetof(Record, member), sizeof(Record::member), [](Record & r) { change; }      \
    }

// Re-bases the TFileBoxPlace field table onto one of the channel record's place members. Offsets
// are shifted by PlaceOffset, and each change is applied to the sub-record found there, so one
// table serves all three boxes.
template <const size_t PlaceOffset>
void addPlaceFields(std::vector<Field<TFileChannelRecord>>& fields, const std::string& box)
{
    using P = TFileBoxPlace;
    // Finds the embedded place by byte offset rather than by member name, so the same lambda works
    // for whichever box PlaceOffset selects.
    const auto at = [](TFileChannelRecord& r) -> P& {
        return *reinterpret_cast<P*>(reinterpret_cast<uint8_t*>(&r) + PlaceOffset);
    };
    const std::vector<Field<P>> place = {FIELD(P, Left, r.Left = 0.3125),
                                         FIELD(P, Top, r.Top = 0.0625),
                                         FIELD(P, Width, r.Width = 333),
                                         FIELD(P, Height, r.Height = 77),
                                         FIELD(P, EnabledMove, r.EnabledMove ^= 1),
                                         FIELD(P, EnabledSize, r.EnabledSize ^= 1),
                                         FIELD(P, AutoAnchors, r.AutoAnchors ^= 1),
                                         FIELD(P, Anchors, r.Anchors = 0x0A),
                                         FIELD(P, SnapToChartRect, r.SnapToChartRect ^= 1),
                                         FIELD(P, SnapToBounds, r.SnapToBounds ^= 1),
                                         FIELD(P, SnapToPoint, r.SnapToPoint ^= 1),
                                         FIELD(P, SnapToRect, r.SnapToRect ^= 1)};
    // Names come out as e.g. "SignalBoxPlace.Left". The wrapper copies each place-level change
    // because the local table is gone once this returns.
    for (const Field<P>& f : place)
        fields.push_back({box + "." + f.name, PlaceOffset + f.offset, f.size,
                          [at, change = f.change](TFileChannelRecord& r) { change(at(r)); }});
}

std::vector<Field<TFileChannelRecord>> axisFields()
{
    using C = TFileChannelRecord;
    // Fields outside this list, such as Channel and RangeKnob, are not held, so storeAxisState
    // must leave their bytes at 0xA5.
    std::vector<Field<C>> fields = {
        FIELD(C, StartPosition, r.StartPosition = 3),
        FIELD(C, EndPosition, r.EndPosition = 97),
        FIELD(C, Maximum, r.Maximum = 1000),
        FIELD(C, Minimum, r.Minimum = -999),
        FIELD(C, Shift, r.Shift = 0.75),
        FIELD(C, Drift, r.Drift = 0.0625),
        FIELD(C, Scale, r.Scale = 0.5),
        FIELD(C, AxisLayout, r.AxisLayout ^= 1),
        FIELD(C, SeriesWidth, r.SeriesWidth = 5),
        FIELD(C, Color, r.Color = 0x00FEDCBA),
        FIELD(C, SignalBoxOptions, r.SignalBoxOptions = 0x04),
        FIELD(C, MarkerBoxOptions, r.MarkerBoxOptions = 0x01),
        FIELD(C, VisibleNumber, r.VisibleNumber ^= 1),
        FIELD(C, VisibleCaption, r.VisibleCaption ^= 1),
        FIELD(C, Alignment, r.Alignment ^= 1),
    };
    // Each Visible byte is its own one-byte field flipped between 0 and 1, so a mix-up between two
    // flags shows.
    for (size_t i = 0; i < 8; ++i)
        fields.push_back({"Visible[" + std::to_string(i) + "]", offsetof(C, Visible) + i, 1,
                          [i](C& r) { r.Visible[i] ^= 1; }});
    addPlaceFields<offsetof(C, SignalBoxPlace)>(fields, "SignalBoxPlace");
    addPlaceFields<offsetof(C, MarkerBoxPlace)>(fields, "MarkerBoxPlace");
    // With the 15 listed fields and 8 Visible bytes, the three boxes bring the total to 59 fields.
    addPlaceFields<offsetof(C, CaptionBoxPlace)>(fields, "CaptionBoxPlace");
    return fields;
}

std::vector<Field<TFileViewHeader>> timeFields()
{
    using V = TFileViewHeader;
    // RateKnob is set in the sample but not listed, so storeTimeView must leave its bytes at the
    // 0xA5 filler.
    return {
        FIELD(V, RangeMin, r.RangeMin = -0.5),     FIELD(V, RangeMax, r.RangeMax = 12.5),
        FIELD(V, RangeSpan, r.RangeSpan = 0.25),   FIELD(V, ViewPos, r.ViewPos = 0.875),
        FIELD(V, ViewWidth, r.ViewWidth = 0.0625), FIELD(V, ZoomStep, r.ZoomStep = 31),
    };
}

#undef FIELD

TFileChannelRecord roundTrip(const TFileChannelRecord& in)
{
    // Pre-filling with 0xA5 makes any byte the store skips visible after the trip. The two
    // overloads let expectRoundTrip pick the axis or time path by record type.
    TFileChannelRecord out = filled<TFileChannelRecord>(0xA5);
    storeAxisState(axisStateFromFile(in), out);
    return out;
}

TFileViewHeader roundTrip(const TFileViewHeader& in)
{
    TFileViewHeader out = filled<TFileViewHeader>(0xA5);
    storeTimeView(timeViewFromFile(in), out);
    return out;
}

// Each held field, changed alone, comes back as it was written; a field the values do not
// hold is never written.
template <typename Record>
void expectRoundTrip(const Record& base, const std::vector<Field<Record>>& fields)
{
    // Marks each byte some field covers; only the remaining bytes are checked for the filler at
    // the end.
    std::vector<bool> held(sizeof(Record), false);
    for (const Field<Record>& f : fields) {
        Record in = base;
        f.change(in);
        // Stops the check when a change writes the base value again, since the round trip would
        // then pass without proving anything.
        ASSERT_NE(bytesOf(in, f.offset, f.size), bytesOf(base, f.offset, f.size))
            << f.name << ": the change must give another value";
        const Record out = roundTrip(in);
        EXPECT_EQ(bytesOf(out, f.offset, f.size), bytesOf(in, f.offset, f.size)) << f.name;
        // Converted to a signed type to offset the iterator.
        std::fill_n(held.begin() + long(f.offset), f.size, true);
    }
    // One more trip of the unchanged base, read only at the bytes no field holds.
    const Record out = roundTrip(base);
    for (size_t i = 0; i < sizeof(Record); ++i) {
        if (!held[i]) {
            EXPECT_EQ(bytesOf(out, i, 1)[0], 0xA5) << "byte " << i << " is not ours to write";
        }
    }
}

TEST(FileViewMapping, ChannelRecordsKeepEveryAxisFieldThroughTheAxisState)
{
    const std::vector<Field<TFileChannelRecord>> fields = axisFields();
    // The axis part of the record runs from StartPosition to its end, all of it held.
    size_t bytes = 0;
    for (const auto& f : fields)
        bytes += f.size;
    // With no two fields overlapping, equal totals mean no byte of the tail after StartPosition,
    // padding included, is missing from the list.
    EXPECT_EQ(bytes, sizeof(TFileChannelRecord) - offsetof(TFileChannelRecord, StartPosition));
    expectRoundTrip(sampleChannel(), fields);
}

TEST(FileViewMapping, ViewHeadersKeepEveryTimeFieldThroughTheTimeView)
{
    const std::vector<Field<TFileViewHeader>> fields = timeFields();
    expectRoundTrip(sampleHeader(), fields);
    const TimeViewState view = timeViewFromFile(sampleHeader());
    // Range span 0.0199 − (−0.001) = 0.0209; ViewPos 0.25 gives a start of −0.001 + 0.005225 =
    // 0.004225, and the end adds ViewWidth 0.5 to reach 0.75 of the span.
    EXPECT_DOUBLE_EQ(view.viewStart(), -0.001 + 0.0209 * 0.25);
    EXPECT_DOUBLE_EQ(view.viewEnd(), -0.001 + 0.0209 * 0.75);
}

TEST(FileViewMapping, StoredValuesAreKeptToWhatTheBytesHold)
{
    ChannelAxisState axis = axisStateFromFile(sampleChannel());
    TimeViewState view;
    TFileChannelRecord c{};
    TFileViewHeader v{};
    // The store clamps seriesWidth into 1..255, so 0 becomes 1 and 300 becomes 255, while 4 passes
    // through unchanged.
    for (const auto& [width, stored] : {std::pair{0, 1}, {300, 255}, {4, 4}}) {
        axis.seriesWidth = width;
        storeAxisState(axis, c);
        EXPECT_EQ(c.SeriesWidth, stored) << width;
    }
    // zoomStep is clamped into 0..255 the same way: −2 becomes 0 and 400 becomes 255.
    for (const auto& [step, stored] : {std::pair{-2, 0}, {400, 255}, {12, 12}}) {
        view.zoomStep = step;
        storeTimeView(view, v);
        EXPECT_EQ(v.ZoomStep, stored) << step;
    }
    // Any non-zero flag byte reads as set and is written back as 1.
    c = sampleChannel();
    // Visible[6] reads into visible.marker; 7 must still count as set.
    c.Visible[6] = 7;
    EXPECT_TRUE(axisStateFromFile(c).visible.marker);
}

// What opening a file takes from it depends on the read mode.
class OpenedAxis : public ::testing::Test {
protected:
    // shown differs from the sample in the values compared, e.g. seriesWidth 1 against 3 and
    // colour 0xFF against 0x123456, so each expectation shows which side a value came from.
    OpenedAxis()
    {
        TFileChannelRecord c = sampleChannel();
        stored = axisStateFromFile(c);
        shown.maximum = 30;
        shown.minimum = -30;
        shown.visible = {true, true, true, false, true, false, false, false};
        shown.seriesWidth = 1;
        shown.color = 0xFF;
        // All three boxes get the same place (0.9, 0.9) and size 50×20, away from the sample's, so
        // a box that takes the file's place shows it.
        for (BoxPlaceState* b : {&shown.captionBox, &shown.signalBox, &shown.markerBox}) {
            b->left = b->top = 0.9;
            b->width = 50;
            b->height = 20;
            b->snapToPoint = true;
        }
    }
    ChannelAxisState shown;
    ChannelAxisState stored;
};

TEST_F(OpenedAxis, TheAxisAndTheBoxOptionsAlwaysComeFromTheFile)
{
    // Mode 0 sets no read-mode bit, yet the range, positions, box options and placed-box geometry
    // still come from stored.
    const ChannelAxisState a = openedAxisState(shown, stored, 0);
    EXPECT_EQ(a.maximum, stored.maximum);
    EXPECT_EQ(a.minimum, stored.minimum);
    EXPECT_EQ(a.startPosition, stored.startPosition);
    EXPECT_EQ(a.endPosition, stored.endPosition);
    EXPECT_EQ(a.shift, stored.shift);
    EXPECT_EQ(a.drift, stored.drift);
    EXPECT_EQ(a.scale, stored.scale);
    // The sample's AxisLayout 1 reads as AxisSide::Right and its Alignment 1 as
    // CaptionAlignment::Vertical.
    EXPECT_EQ(a.side, AxisSide::Right);
    EXPECT_EQ(a.signalBoxOptions, stored.signalBoxOptions);
    EXPECT_EQ(a.markerBoxOptions, stored.markerBoxOptions);
    EXPECT_EQ(a.captionShowsNumber, stored.captionShowsNumber);
    EXPECT_EQ(a.captionAlignment, CaptionAlignment::Vertical);
    // Placed boxes take the file's place and size.
    EXPECT_EQ(a.signalBox.left, 0.5);
    EXPECT_EQ(a.signalBox.top, 0.25);
    EXPECT_EQ(a.signalBox.width, 120);
}

TEST_F(OpenedAxis, FlagsWidthAndColourFollowTheReadMode)
{
    const TReadDataFileSet add = readDataFileBit(rmAxisAddPrm);
    const TReadDataFileSet sec = readDataFileBit(rmAxisSecPrm);
    // Covers all four combinations of the two bits. The add bit decides visibility flags, snapping
    // and anchors; the sec bit decides series width and colour, each independently of the other.
    for (TReadDataFileSet mode : {TReadDataFileSet(0), add, sec, add | sec}) {
        const ChannelAxisState a = openedAxisState(shown, stored, mode);
        const ChannelAxisState& flagsFrom = (mode & add) ? stored : shown;
        const ChannelAxisState& lineFrom = (mode & sec) ? stored : shown;
        EXPECT_EQ(a.visible.grid, flagsFrom.visible.grid) << mode;
        EXPECT_EQ(a.visible.label, flagsFrom.visible.label) << mode;
        EXPECT_EQ(a.visible.zoomViewfinder, flagsFrom.visible.zoomViewfinder) << mode;
        EXPECT_EQ(a.signalBox.snapToPoint, flagsFrom.signalBox.snapToPoint) << mode;
        EXPECT_EQ(a.captionBox.anchors, flagsFrom.captionBox.anchors) << mode;
        EXPECT_EQ(a.seriesWidth, lineFrom.seriesWidth) << mode;
        EXPECT_EQ(a.color, lineFrom.color) << mode;
    }
}

TEST_F(OpenedAxis, ABoxWithoutAPlaceStaysHiddenAndWhereItIs)
{
    // The marker box has no place in the sample; the file wants it shown.
    stored.visible.markerBox = true;
    // A stored width of 0 counts as no size, but the caption box still has its sample place at
    // (0.125, 0.875).
    stored.captionBox.width = 0; // no size stored: the box keeps its own
    for (TReadDataFileSet mode : {TReadDataFileSet(0), readDataFileBit(rmAxisAddPrm)}) {
        const ChannelAxisState a = openedAxisState(shown, stored, mode);
        EXPECT_FALSE(a.visible.markerBox) << mode;
        // The marker place was filled with (−1, −1), so the box stays unplaced and hidden and
        // keeps the shown width of 50 in both modes.
        EXPECT_FALSE(a.markerBox.placed()) << mode;
        EXPECT_EQ(a.markerBox.width, shown.markerBox.width) << mode;
        EXPECT_TRUE(a.captionBox.placed()) << mode;
        EXPECT_EQ(a.captionBox.left, 0.125) << mode;
        EXPECT_EQ(a.captionBox.width, shown.captionBox.width) << mode;
    }
    // A placed box is shown as the flags say.
    EXPECT_TRUE(openedAxisState(shown, stored, readDataFileBit(rmAxisAddPrm)).visible.captionBox);
    stored.visible.signalBox = false;
    EXPECT_FALSE(openedAxisState(shown, stored, readDataFileBit(rmAxisAddPrm)).visible.signalBox);
}

TEST(BoxPlaceState, PlacedNeedsBothEndsAsFiniteFractions)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double left, top;
        bool placed;
    } cases[] = {{0.5, 0.25, true},  {0, 0, true},
                 {-1, 0.25, false},  {0.5, -1, false},
                 {nan, 0.25, false}, {0.5, std::numeric_limits<double>::infinity(), false}};
    // A coordinate of 0 counts as placed, while −1, NaN or infinity in either coordinate does not.
    for (const auto& c : cases) {
        BoxPlaceState p;
        p.left = c.left;
        p.top = c.top;
        EXPECT_EQ(p.placed(), c.placed) << c.left << " " << c.top;
    }
}

} // namespace
} // namespace rizud
