// Picture export: the EMF's record structure, SVG and bitmap output, clipboard formats.
#include "qt_test_app.h"

#include "chart/chart_export.h"
#include "chart/chart_panel.h"
#include "chart/emf_records.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QtEndian>

#include <cmath>
#include <map>

namespace rizud {
namespace {

// Reads a little-endian 32-bit word at a byte offset, which is how EMF header and record fields
// are stored; the caller must keep offset + 4 inside the array.
uint32_t u32At(const QByteArray& d, int offset)
{
    return qFromLittleEndian<uint32_t>(reinterpret_cast<const uchar*>(d.constData() + offset));
}

class ChartExportTest : public ::testing::Test {
protected:
    // A 320 x 200 chart with a titled bottom axis from 0 to 10 and a green 50-point sine series on
    // its own custom axis from -2 to 2, so every export has lines and text to write.
    void SetUp() override
    {
        chart.resize(320, 200);
        chart.bottomAxis()->setMinMax(0, 10);
        chart.bottomAxis()->setTitle(QStringLiteral("Время, с"));
        ChartAxis* axis = chart.addCustomAxis();
        axis->setMinMax(-2, 2);
        axis->setColor(rgbColor(0, 128, 0));
        ChartSeries* s = chart.addSeries();
        s->setVerticalAxis(axis);
        s->setColor(rgbColor(0, 128, 0));
        std::vector<double> x(50), y(50);
        for (int i = 0; i < 50; ++i) {
            x[i] = i * 0.2;
            y[i] = std::sin(x[i]);
        }
        s->setData(x, y);
    }
    ChartPanel chart;
};

TEST_F(ChartExportTest, EmfIsAWellFormedRecordSequence)
{
    const QByteArray emf = chartEmf(chart);
    ASSERT_GT(emf.size(), 200);
    // The header record comes first: its type and size, then the signature at offset 40, the total
    // byte count at 48, and the record count at 52, which is checked after the walk.
    EXPECT_EQ(u32At(emf, 0), emf::EMR_HEADER);
    EXPECT_EQ(u32At(emf, 4), emf::kHeaderSize);
    EXPECT_EQ(u32At(emf, 40), 0x464D4520u); // " EMF"
    EXPECT_EQ(u32At(emf, 48), static_cast<uint32_t>(emf.size()));
    // Walk the records: every size is a positive multiple of 4 that stays inside the file.
    std::map<uint32_t, int> seen;
    int offset = 0, records = 0;
    uint32_t last = 0;
    // Each step reads a record's type and size and jumps by the size; the ASSERTs end the test at
    // the first bad size, so a zero size cannot loop forever and a large one cannot read past the
    // end.
    while (offset < emf.size()) {
        const uint32_t type = u32At(emf, offset);
        const uint32_t size = u32At(emf, offset + 4);
        ASSERT_GE(size, 8u);
        ASSERT_EQ(size % 4, 0u);
        ASSERT_LE(offset + static_cast<int>(size), emf.size());
        ++seen[type];
        ++records;
        last = type;
        offset += static_cast<int>(size);
    }
    EXPECT_EQ(u32At(emf, 52), static_cast<uint32_t>(records));
    EXPECT_EQ(last, emf::EMR_EOF);
    EXPECT_EQ(seen[emf::EMR_HEADER], 1);
    EXPECT_GT(seen[emf::EMR_POLYLINE16] + seen[emf::EMR_POLYPOLYLINE16], 0);
    EXPECT_GT(seen[emf::EMR_EXTTEXTOUTW], 0);
    EXPECT_GT(seen[emf::EMR_CREATEPEN], 0);
    EXPECT_GT(seen[emf::EMR_RECTANGLE], 0);
}

TEST_F(ChartExportTest, SavesEachFormatByExtension)
{
    const QString dir = QString::fromLocal8Bit(qgetenv("RIZUD_TEST_TMP"));
    const QString base = (dir.isEmpty() ? QDir::tempPath() : dir) + QStringLiteral("/chart-export");
    QDir().mkpath(QFileInfo(base).path());
    QString error;
    // The mixed-case .PNG shows the format is chosen from the extension regardless of case; .gif,
    // tried below, must fail and fill the error text.
    for (const char* ext : {".bmp", ".PNG", ".svg", ".emf"}) {
        const QString name = base + QString::fromLatin1(ext);
        ASSERT_TRUE(saveChartPicture(chart, name, error)) << error.toStdString();
        EXPECT_GT(QFileInfo(name).size(), 100) << ext;
    }
    EXPECT_EQ(QImage(base + ".bmp").size(), chart.size());
    QFile svg(base + ".svg");
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QByteArray text = svg.readAll();
    EXPECT_TRUE(text.contains("<svg"));
    EXPECT_TRUE(text.contains("polyline") || text.contains("<path"));
    EXPECT_FALSE(saveChartPicture(chart, base + ".gif", error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(ChartExportTest, ClipboardCarriesImageVectorAndText)
{
    // The 100 x 50 rectangle sets the bitmap's size, while the EMF and SVG entries are only
    // checked for their signatures; the call without a text argument must add no text format.
    std::unique_ptr<QMimeData> mime(chartMimeData(chart, QRect(10, 10, 100, 50), "a\tb"));
    EXPECT_EQ(qvariant_cast<QImage>(mime->imageData()).size(), QSize(100, 50));
    EXPECT_EQ(u32At(mime->data("image/x-emf"), 40), 0x464D4520u);
    EXPECT_TRUE(mime->data("image/svg+xml").contains("<svg"));
    EXPECT_EQ(mime->text(), QStringLiteral("a\tb"));
    std::unique_ptr<QMimeData> noText(chartMimeData(chart));
    EXPECT_FALSE(noText->hasText());
}

} // namespace
} // namespace rizud
