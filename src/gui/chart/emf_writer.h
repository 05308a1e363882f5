#pragma once
// A small enhanced-metafile writer: a paint device that records what QPainter draws as EMF
// records (header, pens, brushes, fonts, polylines, polygons, rectangles, text, bitmaps, end).

#include <QByteArray>
#include <QPaintDevice>
#include <QSize>
#include <QString>

#include <memory>

namespace rizud {

class EmfPaintEngine;

class EmfPaintDevice : public QPaintDevice {
public:
    // The picture's size in pixels at 96 dots per inch.
    explicit EmfPaintDevice(QSize size);
    ~EmfPaintDevice() override;

    QPaintEngine* paintEngine() const override;
    QSize size() const { return m_size; }
    // The complete file; valid once the painter has ended.
    QByteArray data() const;
    bool save(const QString& fileName, QString& errorText) const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    QSize m_size;
    std::unique_ptr<EmfPaintEngine> m_engine;
};

} // namespace rizud
