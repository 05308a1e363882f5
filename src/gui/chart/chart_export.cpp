/*
 * Turns the chart panel into bitmaps, EMF and SVG data, picture files and clipboard contents. The
 * area routines render the panel at its own size and keep a sub-rectangle, the whole panel when
 * the area is empty; the ...At routines draw the whole chart through renderTo at a requested size.
 * saveChartPicture picks the format from the file extension, builds every byte in memory and
 * writes the file in one atomic step.
 */
#include "chart_export.h"

#include "chart/chart_texts.h"

#include "chart_panel.h"
#include "emf_writer.h"

#include "base/atomic_file.h"

#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QSvgGenerator>

#include <cstring>

namespace rizud {
namespace {

QRect pictureArea(ChartPanel& chart, const QRect& area)
{
    // The panel counts as at least 1 x 1, so a zero-sized panel still yields a picture; parts of
    // the area outside it are cut off.
    const QRect whole(QPoint(0, 0), chart.size().expandedTo(QSize(1, 1)));
    return area.isEmpty() ? whole : area.intersected(whole);
}

// Renders the chart so that the area's top-left corner lands on the device's origin.
void renderArea(ChartPanel& chart, QPainter& painter, const QRect& area)
{
    // The clip is set before the translation, so it stays in device coordinates and only the
    // area's size from the origin is drawn.
    painter.setClipRect(QRect(QPoint(0, 0), area.size()));
    painter.translate(-area.topLeft());
    chart.renderTo(painter);
}

} // namespace

bool pictureFormatOf(const QString& fileName, PictureFormat& format)
{
    const QString ext = QFileInfo(fileName).suffix().toLower();
    if (ext == QLatin1String("bmp"))
        format = PictureFormat::Bmp;
    else if (ext == QLatin1String("png"))
        format = PictureFormat::Png;
    else if (ext == QLatin1String("svg"))
        format = PictureFormat::Svg;
    else if (ext == QLatin1String("emf"))
        format = PictureFormat::Emf;
    else
        return false;
    return true;
}

QImage chartBitmap(ChartPanel& chart, const QRect& area)
{
    const QRect a = pictureArea(chart, area);
    // The whole-panel case returns the render itself and skips the copy.
    if (a.topLeft() == QPoint(0, 0) && a.size() == chart.size())
        return chart.renderImage();
    return chart.renderImage().copy(a);
}

QByteArray chartEmf(ChartPanel& chart, const QRect& area)
{
    const QRect a = pictureArea(chart, area);
    // The painter ends when its block closes, before the bytes are taken from the device.
    EmfPaintDevice device(a.size());
    {
        QPainter painter(&device);
        renderArea(chart, painter, a);
    }
    return device.data();
}

QByteArray chartSvg(ChartPanel& chart, const QRect& area)
{
    const QRect a = pictureArea(chart, area);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(a.size());
    generator.setViewBox(QRect(QPoint(0, 0), a.size()));
    // SVG sizes are in pixels at 96 dots per inch, the same 1:1 pixel scale for both SVG routines.
    generator.setResolution(96);
    {
        QPainter painter(&generator);
        renderArea(chart, painter, a);
    }
    return buffer.data();
}

bool saveChartPicture(ChartPanel& chart, const QString& fileName, QString& errorText)
{
    PictureFormat format;
    if (!pictureFormatOf(fileName, format)) {
        errorText = QString::fromUtf8(chart_text::UnknownPictureFormat).arg(fileName);
        return false;
    }
    QByteArray bytes;
    if (format == PictureFormat::Bmp || format == PictureFormat::Png) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // Encoding goes to a memory buffer, so a failed save is reported as an unwritable file
        // before any file is touched.
        if (!chartBitmap(chart).save(&buffer, format == PictureFormat::Bmp ? "BMP" : "PNG")) {
            errorText = QString::fromUtf8(chart_text::CannotWriteFile).arg(fileName);
            return false;
        }
    } else {
        bytes = format == PictureFormat::Svg ? chartSvg(chart) : chartEmf(chart);
    }
    // The picture is whole in memory: the old file is replaced only by a complete one.
    int code = 0;
    // code receives the error number whose strerror text ends the message.
    if (!writeFileAtomically(QFile::encodeName(fileName).toStdString(),
                             std::string_view(bytes.constData(), size_t(bytes.size())), &code)) {
        errorText = QString::fromUtf8(chart_text::CannotWriteFile).arg(fileName) +
                    QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(code));
        return false;
    }
    return true;
}

QMimeData* chartMimeData(ChartPanel& chart, const QRect& area, const QString& text)
{
    // The new object passes to the caller; copyChartToClipboard hands it to the clipboard, which
    // takes ownership. Bitmap, EMF and SVG of the same area are offered together so a target
    // application can pick one.
    auto* mime = new QMimeData;
    mime->setImageData(chartBitmap(chart, area));
    mime->setData(QStringLiteral("image/x-emf"), chartEmf(chart, area));
    mime->setData(QStringLiteral("image/svg+xml"), chartSvg(chart, area));
    if (!text.isEmpty())
        mime->setText(text);
    return mime;
}

void copyChartToClipboard(ChartPanel& chart, const QRect& area, const QString& text)
{
    QGuiApplication::clipboard()->setMimeData(chartMimeData(chart, area, text));
}

namespace {

QSize drawnSize(ChartPanel& chart, const QSize& size)
{
    // An empty size means the panel's own size, again at least 1 x 1.
    return (size.isEmpty() ? chart.size() : size).expandedTo(QSize(1, 1));
}

} // namespace

QImage chartBitmapAt(ChartPanel& chart, const QSize& size)
{
    const QSize sz = drawnSize(chart, size);
    QImage image(sz, QImage::Format_RGB32);
    QPainter painter(&image);
    chart.renderTo(painter, sz);
    return image;
}

QByteArray chartEmfAt(ChartPanel& chart, const QSize& size)
{
    const QSize sz = drawnSize(chart, size);
    EmfPaintDevice device(sz);
    {
        QPainter painter(&device);
        chart.renderTo(painter, sz);
    }
    return device.data();
}

QByteArray chartSvgAt(ChartPanel& chart, const QSize& size)
{
    const QSize sz = drawnSize(chart, size);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(sz);
    generator.setViewBox(QRect(QPoint(0, 0), sz));
    generator.setResolution(96);
    {
        QPainter painter(&generator);
        chart.renderTo(painter, sz);
    }
    return buffer.data();
}

QMimeData* chartPictureMimeData(ChartPanel& chart, const QSize& size, bool vector)
{
    auto* mime = new QMimeData;
    // A vector request offers only EMF and SVG, no bitmap; otherwise only the bitmap.
    if (vector) {
        mime->setData(QStringLiteral("image/x-emf"), chartEmfAt(chart, size));
        mime->setData(QStringLiteral("image/svg+xml"), chartSvgAt(chart, size));
    } else {
        mime->setImageData(chartBitmapAt(chart, size));
    }
    return mime;
}

} // namespace rizud
