#pragma once

// Vector and placeable metafiles of diagram pictures. CEmfDevice is a paint
// device whose engine records what a QPainter draws as Enhanced Metafile
// records (one device unit per picture pixel): pens, brushes, fonts and
// text, polylines and polygons, rectangles and ellipses, clip rectangles and
// pictures as stretched device-independent bitmaps. Shapes drawn under a
// rotation or shear become polygons; gradient and texture brushes fill with
// one colour of theirs.

#include <QByteArray>
#include <QImage>
#include <QPaintDevice>
#include <QSize>
#include <QString>

#include <memory>

class CEmfPaintEngine;

class CEmfDevice : public QPaintDevice
{
public:
    // A picture of size pixels at dpi pixels per inch; description is the
    // metafile's description text (its parts separated by NULs).
    CEmfDevice(const QSize &size, int dpi, const QString &description = QString());
    ~CEmfDevice() override;

    QPaintEngine *paintEngine() const override;
    // The metafile, complete once the painter on the device has ended.
    QByteArray Data() const;
    QSize Size() const { return m_size; }

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    QSize m_size;
    int m_dpi;
    std::unique_ptr<CEmfPaintEngine> m_engine;
};

// The metafile description of a diagram picture: the program's name, then
// what was taken ("Whole Diagram", "All Diagram Pages" or "Diagram Page n",
// page 0-based or -1), each part ended by a NUL and the whole by another.
QString RtEmfDescription(bool wholeDiagram, int page);

// A placeable Windows metafile holding the picture as one stretched
// device-independent bitmap record (24-bit), dpi units per inch. Empty when
// the picture does not fit the format's 16-bit coordinates.
QByteArray RtEncodePlaceableMetafile(const QImage &image, int dpi);
