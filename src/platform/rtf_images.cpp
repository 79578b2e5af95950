// Picture data into images: PNG and JPEG through Qt, Windows bitmaps by hand, a frame for the rest.
#include "platform/rtf_internal.h"
#include <QBuffer>
#include <QColor>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <cstring>

namespace {

constexpr qint64 kMaxPixels = 40'000'000;

bool bounded(QSize s) { return s.isValid() && !s.isEmpty() && qint64(s.width()) * s.height() <= kMaxPixels; }

quint32 le32(const QByteArray& d, int at)
{
    return quint32(quint8(d[at])) | quint32(quint8(d[at + 1])) << 8 | quint32(quint8(d[at + 2])) << 16
        | quint32(quint8(d[at + 3])) << 24;
}

} // namespace

namespace rtf {

QImage readImage(const QByteArray& data, const char* format)
{
    QBuffer buf;
    buf.setData(data);
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf, format);
    if (!bounded(reader.size()))
        return {};
    return reader.read();
}

// A device-independent bitmap is a BMP file without its 14-byte file header.
QImage readDib(const QByteArray& dib)
{
    if (dib.size() < 40)
        return {};
    const quint32 headerSize = le32(dib, 0);
    const qint32 width = qint32(le32(dib, 4));
    const qint32 height = qint32(le32(dib, 8));
    const int bits = quint8(dib[14]) | quint8(dib[15]) << 8;
    const quint32 compression = le32(dib, 16);
    const quint32 colorsUsed = le32(dib, 32);
    if (headerSize < 40 || headerSize > quint32(dib.size()) || width <= 0 || height == 0 || width > 30000
        || std::abs(qint64(height)) > 30000 || !bounded(QSize(width, int(std::abs(qint64(height))))))
        return {};
    qint64 palette = colorsUsed ? qint64(std::min<quint32>(colorsUsed, 256)) * 4 : (bits <= 8 ? (1LL << bits) * 4 : 0);
    if (compression == 3 && headerSize == 40)
        palette += 12; // the three colour masks
    QByteArray file("BM");
    auto put32 = [&](quint32 v) {
        for (int i = 0; i < 4; ++i)
            file.append(char((v >> (8 * i)) & 0xFF));
    };
    put32(quint32(14 + dib.size()));
    put32(0);
    put32(quint32(14 + headerSize + palette));
    file.append(dib);
    return readImage(file, "bmp");
}

// A device-dependent bitmap: raw rows, top row first, as the picture's own words describe them.
QImage readDdb(const QByteArray& data, int width, int height, int bitsPerPixel, int widthBytes)
{
    if (width <= 0 || height <= 0 || !bounded(QSize(width, height)) || widthBytes <= 0
        || qint64(widthBytes) * height > data.size())
        return {};
    QImage::Format format;
    switch (bitsPerPixel) {
    case 1: format = QImage::Format_Mono; break;
    case 8: format = QImage::Format_Grayscale8; break;
    case 24: format = QImage::Format_RGB888; break;
    case 32: format = QImage::Format_RGB32; break;
    default: return {};
    }
    if (qint64(widthBytes) * 8 < qint64(width) * bitsPerPixel)
        return {};
    QImage img(width, height, format);
    if (img.isNull())
        return {};
    if (format == QImage::Format_Mono)
        img.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    const int rowBytes = std::min<qint64>(img.bytesPerLine(), widthBytes);
    for (int y = 0; y < height; ++y)
        memcpy(img.scanLine(y), data.constData() + qint64(y) * widthBytes, size_t(rowBytes));
    return format == QImage::Format_RGB888 ? img.rgbSwapped() : img;
}

// What a metafile (or a picture we cannot read) shows: a frame of its size.
QImage frameImage(QSizeF points)
{
    const QSize px(std::clamp(int(points.width() * 2), 4, 1000), std::clamp(int(points.height() * 2), 4, 1000));
    QImage img(px, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setPen(QPen(QColor(0xA0, 0xA0, 0xA0), 2));
    p.drawRect(QRect(QPoint(1, 1), px - QSize(2, 2)));
    return img;
}

} // namespace rtf
