/*
 * Fixed byte records of the ".qx" format, which the reader fills with raw byte copies of the file
 * and the writer emits the same way. A file is the signature, then chunks, each a TFileChunkHeader
 * followed by Size payload bytes. The reader takes the view header chunk first and the channel
 * table second. It then reads setup, index and ruler chunks until the data chunk, skipping ids it
 * does not know by their Size. The static_asserts tie every offset to the byte layout, and the
 * helpers at the end convert string fields and build empty box places.
 */
#pragma once
// Byte records of the ".qx" data file: signature, chunk header, view header, channel table,
// box places and the ruler record. All little-endian, strings as string[N] in code page 1251.

#include <cstddef>
#include <cstdint>
#include <string>

namespace rizud {

// "RI-ZUD\r\n"
constexpr char kDataFileSignature[8] = {'R', 'I', '-', 'Z', 'U', 'D', '\r', '\n'};

// Chunk identifiers.
namespace chunk {
// These three ids equal the DataFileMode values: the reader casts the id straight to the mode, and
// the writer writes uint16_t(mode) as the id.
constexpr uint16_t kViewOsc = 1;    // view header, oscilloscope frame
constexpr uint16_t kViewFrames = 2; // view header, frames
constexpr uint16_t kViewStream = 3; // view header, recorder stream
// Payload is one TFileChannelHead followed by Count channel records. The reader checks Count * 261
// bytes against the file before allocating, and skips any surplus the chunk's Size declares.
constexpr uint16_t kChannels = 80;
constexpr uint16_t kFrameSetup = 96;
// Payload is two uint32 values (current frame, entry count) followed by that many uint32 entries.
constexpr uint16_t kFrameIndex = 97;
constexpr uint16_t kStreamSetup = 98;
// Read whole into memory; a Size above kMaxFrameChunkBytes is refused.
constexpr uint16_t kFrameSamples = 112;
// The reader notes where the payload of these two chunks starts and skips it, then stops. Any
// chunk after a data chunk is never read, so the writer puts the ruler before it.
constexpr uint16_t kFrames = 113;
constexpr uint16_t kStream = 114;
// Optional; when present, the reader sets hasRuler.
constexpr uint16_t kRuler = 128;
} // namespace chunk

// Sizes ChannelOn. Stream recordings also write a record for channel 8.
constexpr int kFileChannels = 9; // analog 0..7 and the logic input 8

#pragma pack(push, 1)

struct TFileChunkHeader {
    uint16_t Id;
    uint16_t Reserved;
    // Also the distance to the next header. readRecord skips the bytes beyond its record, so
    // larger payloads still read.
    uint32_t Size; // payload bytes after the header
};

// Packed to one byte, so doubles sit at odd offsets such as 41. Copy a field before passing it by
// reference, as applyPartToView does.
struct TFileViewHeader {
    // Seconds of the first and last sample. After a cut, RangeMax shrinks in step with the samples
    // kept: 1001 samples cut to 501 keep 500/1000 of the span.
    double RangeMin;
    double RangeMax;
    double RangeSpan;
    // ViewPos and ViewWidth are fractions of the recording. Saving the view with ViewPos 0.25,
    // ViewWidth 0.5 and 1000 samples copies samples 250 to 750.
    double ViewPos;
    double ViewWidth;
    uint8_t ZoomStep;
    // Written as samples / rate / 86400; 2 000 000 samples at 100 000 per second give 20 s, about
    // 0.000231 days.
    double Duration; // days
    double RateKnob;
    // For streams, the samples shown in one window; the saved ViewWidth is (RecordLength - 1) /
    // (count - 1), at most 1.
    int32_t RecordLength;
    int32_t PreTrigger;
    uint8_t TriggerOn;
    uint8_t TriggerFalling;
    uint8_t TriggerDif;
    uint8_t TriggerChannel; // 0..8, 255 = none
    double TriggerLevel;
    uint8_t TriggerDelta[11]; // string[10]
    uint8_t Reserved[16];
};

struct TFileChannelHead {
    // Number of TFileChannelRecord entries that follow in the same chunk.
    uint8_t Count;
    uint8_t ActiveTab;
    uint8_t ChannelOn[kFileChannels];
};

struct TFileBoxPlace {
    double Left; // fraction of the chart width; -1 = not placed
    double Top;
    int32_t Width;
    int32_t Height;
    uint8_t EnabledMove;
    uint8_t EnabledSize;
    uint8_t AutoAnchors;
    uint8_t Anchors;
    uint8_t SnapToChartRect;
    uint8_t SnapToBounds;
    uint8_t SnapToPoint;
    uint8_t SnapToRect;
};

// The writer sets Channel to the index the record belongs to.
struct TFileChannelRecord {
    uint8_t Channel;
    uint8_t Caption[31]; // string[30]
    double RangeKnob;
    uint8_t Inverse;
    uint8_t SourceId[33]; // string[32]
    uint8_t Reserved[16];
    double StartPosition;
    double EndPosition;
    double Maximum;
    double Minimum;
    double Shift;
    double Drift;
    double Scale;
    uint8_t AxisLayout;
    uint8_t Visible[8];
    uint8_t SeriesWidth;
    uint32_t Color;
    uint8_t SignalBoxOptions;
    TFileBoxPlace SignalBoxPlace;
    uint8_t MarkerBoxOptions;
    TFileBoxPlace MarkerBoxPlace;
    uint8_t VisibleNumber;
    uint8_t VisibleCaption;
    uint8_t Alignment;
    TFileBoxPlace CaptionBoxPlace;
};

struct TFileRulerRecord {
    uint8_t Visible;
    double StartPos;
    double EndPos;
    double RulerMin;
    double RulerMax;
    double AngleOC;
    double AngleOO;
    double AngleCO;
    double AngleCC;
    uint8_t ShowBox;
    uint8_t ShowDP;
    uint8_t ShowVT;
    uint8_t ShowArrow;
    uint8_t ShowIcon;
    uint8_t BoxAlign;
    TFileBoxPlace RulerPlace;
    TFileBoxPlace RulerMarkerPlace;
    uint8_t Reserved[16];
};

#pragma pack(pop)

// Any change to a field's type or order fails the build here instead of silently changing the byte
// format.
static_assert(sizeof(TFileChunkHeader) == 8);
static_assert(offsetof(TFileChunkHeader, Reserved) == 2);
static_assert(offsetof(TFileChunkHeader, Size) == 4);

static_assert(sizeof(TFileViewHeader) == 104);
static_assert(offsetof(TFileViewHeader, RangeMax) == 8);
static_assert(offsetof(TFileViewHeader, RangeSpan) == 16);
static_assert(offsetof(TFileViewHeader, ViewPos) == 24);
static_assert(offsetof(TFileViewHeader, ViewWidth) == 32);
static_assert(offsetof(TFileViewHeader, ZoomStep) == 40);
static_assert(offsetof(TFileViewHeader, Duration) == 41);
static_assert(offsetof(TFileViewHeader, RateKnob) == 49);
static_assert(offsetof(TFileViewHeader, RecordLength) == 57);
static_assert(offsetof(TFileViewHeader, PreTrigger) == 61);
static_assert(offsetof(TFileViewHeader, TriggerOn) == 65);
static_assert(offsetof(TFileViewHeader, TriggerFalling) == 66);
static_assert(offsetof(TFileViewHeader, TriggerDif) == 67);
static_assert(offsetof(TFileViewHeader, TriggerChannel) == 68);
static_assert(offsetof(TFileViewHeader, TriggerLevel) == 69);
static_assert(offsetof(TFileViewHeader, TriggerDelta) == 77);
static_assert(offsetof(TFileViewHeader, Reserved) == 88);

static_assert(sizeof(TFileChannelHead) == 11);
static_assert(offsetof(TFileChannelHead, ActiveTab) == 1);
static_assert(offsetof(TFileChannelHead, ChannelOn) == 2);

static_assert(sizeof(TFileBoxPlace) == 32);
static_assert(offsetof(TFileBoxPlace, Top) == 8);
static_assert(offsetof(TFileBoxPlace, Width) == 16);
static_assert(offsetof(TFileBoxPlace, Height) == 20);
static_assert(offsetof(TFileBoxPlace, EnabledMove) == 24);
static_assert(offsetof(TFileBoxPlace, SnapToRect) == 31);

static_assert(sizeof(TFileChannelRecord) == 261);
static_assert(offsetof(TFileChannelRecord, Caption) == 1);
static_assert(offsetof(TFileChannelRecord, RangeKnob) == 32);
static_assert(offsetof(TFileChannelRecord, Inverse) == 40);
static_assert(offsetof(TFileChannelRecord, SourceId) == 41);
static_assert(offsetof(TFileChannelRecord, Reserved) == 74);
static_assert(offsetof(TFileChannelRecord, StartPosition) == 90);
static_assert(offsetof(TFileChannelRecord, EndPosition) == 98);
static_assert(offsetof(TFileChannelRecord, Maximum) == 106);
static_assert(offsetof(TFileChannelRecord, Minimum) == 114);
static_assert(offsetof(TFileChannelRecord, Shift) == 122);
static_assert(offsetof(TFileChannelRecord, Drift) == 130);
static_assert(offsetof(TFileChannelRecord, Scale) == 138);
static_assert(offsetof(TFileChannelRecord, AxisLayout) == 146);
static_assert(offsetof(TFileChannelRecord, Visible) == 147);
static_assert(offsetof(TFileChannelRecord, SeriesWidth) == 155);
static_assert(offsetof(TFileChannelRecord, Color) == 156);
static_assert(offsetof(TFileChannelRecord, SignalBoxOptions) == 160);
static_assert(offsetof(TFileChannelRecord, SignalBoxPlace) == 161);
static_assert(offsetof(TFileChannelRecord, MarkerBoxOptions) == 193);
static_assert(offsetof(TFileChannelRecord, MarkerBoxPlace) == 194);
static_assert(offsetof(TFileChannelRecord, VisibleNumber) == 226);
static_assert(offsetof(TFileChannelRecord, VisibleCaption) == 227);
static_assert(offsetof(TFileChannelRecord, Alignment) == 228);
static_assert(offsetof(TFileChannelRecord, CaptionBoxPlace) == 229);

static_assert(sizeof(TFileRulerRecord) == 151);
static_assert(offsetof(TFileRulerRecord, StartPos) == 1);
static_assert(offsetof(TFileRulerRecord, EndPos) == 9);
static_assert(offsetof(TFileRulerRecord, RulerMin) == 17);
static_assert(offsetof(TFileRulerRecord, RulerMax) == 25);
static_assert(offsetof(TFileRulerRecord, AngleOC) == 33);
static_assert(offsetof(TFileRulerRecord, AngleOO) == 41);
static_assert(offsetof(TFileRulerRecord, AngleCO) == 49);
static_assert(offsetof(TFileRulerRecord, AngleCC) == 57);
static_assert(offsetof(TFileRulerRecord, ShowBox) == 65);
static_assert(offsetof(TFileRulerRecord, BoxAlign) == 70);
static_assert(offsetof(TFileRulerRecord, RulerPlace) == 71);
static_assert(offsetof(TFileRulerRecord, RulerMarkerPlace) == 103);
static_assert(offsetof(TFileRulerRecord, Reserved) == 135);

// string[N] fields of these records, as UTF-8.
template <size_t N> std::string fileString(const uint8_t (&field)[N]);
// N counts one byte more than the longest string; both helpers pass N - 1 as the string capacity.
template <size_t N> void setFileString(uint8_t (&field)[N], const std::string& utf8);

// A box that has not been placed (Left and Top -1).
TFileBoxPlace unplacedBox();

} // namespace rizud

#include "base/short_string.h"

namespace rizud {

template <size_t N> std::string fileString(const uint8_t (&field)[N])
{
    return readShortString(field, N - 1);
}

template <size_t N> void setFileString(uint8_t (&field)[N], const std::string& utf8)
{
    writeShortString(field, N - 1, utf8);
}

inline TFileBoxPlace unplacedBox()
{
    // Value-initialized, so every field other than Left and Top is zero.
    TFileBoxPlace p{};
    p.Left = -1;
    p.Top = -1;
    return p;
}

} // namespace rizud
