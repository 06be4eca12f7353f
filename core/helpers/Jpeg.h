#pragma once
// Photos are stored as JPEG bytes in BLOB columns; libjpeg does the coding in memory.

#include <QByteArray>
#include <QImage>

namespace Jpeg {
// Baseline JPEG of the image (alpha dropped onto white); empty on failure.
QByteArray encode(const QImage &image, int quality = 90);
// The decoded picture; a null image when the bytes are no JPEG.
QImage decode(const QByteArray &bytes);
} // namespace Jpeg
