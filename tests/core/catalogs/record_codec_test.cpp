/*
 * Pins the byte layout of the fixed-size records built by encodeSensor, encodeCategory,
 * encodeSlogic and encodeOption, and checks that decodeSensor reads a sensor record back. A text
 * field is a length byte followed by its characters in code page 1251 within a fixed number of
 * places. Numbers are stored little-endian.
 */
#include "catalogs/record_codec.h"

#include "base/bytes.h"

#include <gtest/gtest.h>

namespace rizud {
namespace {

TEST(RecordCodec, SensorFieldsSitAtTheirOffsets)
{
    TSensorData s;
    s.Name = "Ток";
    s.Hint = "Подсказка";
    s.SensorID = "0123456789ABCDEF0123456789ABCDEF";
    s.Visible = false;
    s.Category = 9;
    s.Conversion = 1;
    s.MinIn = -1.5;
    s.MaxIn = 2.5;
    s.MinOut = -3.5;
    s.MaxOut = 4.5;
    s.Prefix = -6;
    s.Dimension = "А";
    s.Powering = true;
    s.XShift = 42.25;
    s.Image = {1, 2, 3}; // icons travel in their own block, never inside the record
    const SensorRecordBytes b = encodeSensor(s);

    // Name's length byte is at 0 and its text starts at 1. Hint's length byte follows at 101, so
    // Name has 100 places.
    EXPECT_EQ(b[0], 3);
    EXPECT_EQ(b[1], 0xD2); // 'Т' in code page 1251
    EXPECT_EQ(b[101], 9);
    // The four bytes after Hint's 255 places stay zero, even though Image holds data.
    EXPECT_EQ(readLE<uint32_t>(&b[357]), 0u);
    // SensorID has its length 32 at 361 and its text from 362, so Visible lands at 361 + 1 + 32 =
    // 394.
    EXPECT_EQ(b[361], 32);
    EXPECT_EQ(b[362], '0');
    EXPECT_EQ(b[394], 0);
    EXPECT_EQ(b[395], 9);
    EXPECT_EQ(b[396], 1);
    EXPECT_EQ(readLE<double>(&b[397]), -1.5);
    EXPECT_EQ(readLE<double>(&b[405]), 2.5);
    EXPECT_EQ(readLE<double>(&b[413]), -3.5);
    EXPECT_EQ(readLE<double>(&b[421]), 4.5);
    EXPECT_EQ(readLE<int32_t>(&b[429]), -6);
    EXPECT_EQ(b[433], 1);
    EXPECT_EQ(b[434], 0xC0); // 'А'
    // Dimension takes 10 places starting at 434, which puts Powering at 444 and XShift at
    // 445..452.
    EXPECT_EQ(b[444], 1);
    EXPECT_EQ(readLE<double>(&b[445]), 42.25);

    TSensorData back;
    decodeSensor(b, back);
    s.Image.clear();
    // Decoding leaves Image empty, so the original is compared without its icon.
    EXPECT_EQ(back, s);
}

TEST(RecordCodec, CategorySlogicAndOptionFieldsSitAtTheirOffsets)
{
    TCategoryData c;
    c.Name = "Я";
    c.CategoryID = 200;
    c.Visible = false;
    const CategoryRecordBytes cb = encodeCategory(c);
    // In a category record the ID is at 361, Visible at 362 and four zero bytes at 363, for 367
    // bytes in all.
    EXPECT_EQ(cb.size(), 367u);
    EXPECT_EQ(cb[1], 0xDF);
    EXPECT_EQ(cb[361], 200);
    EXPECT_EQ(cb[362], 0);
    EXPECT_EQ(readLE<uint32_t>(&cb[363]), 0u);

    TSlogicData s;
    s.SlogicID = "ABC";
    s.Visible = false;
    s.Range = 30;
    s.Threshold = -7.5;
    s.PulseDetector = true;
    const SlogicRecordBytes sb = encodeSlogic(s);
    // The slogic record has its ID length at 361, then Visible, Range, Threshold and
    // PulseDetector, ending at 412 bytes.
    EXPECT_EQ(sb.size(), 412u);
    EXPECT_EQ(sb[361], 3);
    EXPECT_EQ(sb[394], 0);
    EXPECT_EQ(readLE<double>(&sb[395]), 30.0);
    EXPECT_EQ(readLE<double>(&sb[403]), -7.5);
    EXPECT_EQ(sb[411], 1);

    TOptionData o;
    o.Hint = "Ш";
    o.Visible = true;
    o.FileName = "a.ini"; // stored after the record, not in it
    const OptionRecordBytes ob = encodeOption(o);
    EXPECT_EQ(ob.size(), 366u);
    EXPECT_EQ(ob[101], 1);
    EXPECT_EQ(ob[102], 0xD8);
    EXPECT_EQ(ob[361], 1);
    EXPECT_EQ(readLE<uint32_t>(&ob[362]), 0u);
}

TEST(RecordCodec, OverlongLengthBytesAreClampedToTheField)
{
    SensorRecordBytes b = encodeSensor(TSensorData{});
    b[361] = 200; // SensorID claims more than its 32 places
    b[433] = 255; // Dimension claims more than its 10 places
    TSensorData s;
    decodeSensor(b, s);
    // The SensorID length byte is clamped to 32 places and Dimension's to at most 10.
    EXPECT_EQ(s.SensorID.size(), 32u);
    EXPECT_LE(s.Dimension.size(), 10u);
}

} // namespace
} // namespace rizud
