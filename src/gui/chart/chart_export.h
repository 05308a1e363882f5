#pragma once
// Pictures of a chart: a bitmap at its size on screen, an enhanced metafile, SVG, and the
// clipboard with the image, the vector picture and, where asked, text.

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>

class QMimeData;

namespace rizud {

class ChartPanel;

enum class PictureFormat { Bmp, Png, Svg, Emf };

// The format named by a file's extension (".bmp", ".png", ".svg", ".emf", any case).
bool pictureFormatOf(const QString& fileName, PictureFormat& format);

// The chart with its tools; area (chart pixels) cuts a part out, empty = the whole chart.
QImage chartBitmap(ChartPanel& chart, const QRect& area = QRect());
QByteArray chartEmf(ChartPanel& chart, const QRect& area = QRect());
QByteArray chartSvg(ChartPanel& chart, const QRect& area = QRect());

// Writes the picture in the format of the file's extension; false with errorText on failure.
bool saveChartPicture(ChartPanel& chart, const QString& fileName, QString& errorText);

// Clipboard contents: the image, "image/x-emf" and "image/svg+xml", and text when not empty.
QMimeData* chartMimeData(ChartPanel& chart, const QRect& area = QRect(),
                         const QString& text = QString());
void copyChartToClipboard(ChartPanel& chart, const QRect& area = QRect(),
                          const QString& text = QString());

// The chart drawn at size (its own when empty) for the clipboard: the image alone, or the
// vector picture as "image/x-emf" with "image/svg+xml" beside it.
QImage chartBitmapAt(ChartPanel& chart, const QSize& size);
QByteArray chartEmfAt(ChartPanel& chart, const QSize& size);
QByteArray chartSvgAt(ChartPanel& chart, const QSize& size);
QMimeData* chartPictureMimeData(ChartPanel& chart, const QSize& size, bool vector);

} // namespace rizud
