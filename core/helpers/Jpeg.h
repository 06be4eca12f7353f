#pragma once
// Photos are stored as JPEG bytes in BLOB columns; libjpeg does the coding in memory.

#include <QByteArray>
#include <QImage>

namespace Jpeg {
// Baseline JPEG of the image (alpha dropped onto white); empty on failure.
QByteArray encode(const QImage &image, int quality = 90);
// The decoded picture; a null image when the bytes are no JPEG.
QImage decode(const QByteArray &bytes);

// A photo as the operator picked it or as it was stored. JPEG bytes are kept
// as they came and stored unchanged, so no save re-compresses a photo; any
// other picture is encoded once, when it is stored.
struct Photo {
    QImage image;    // what the photo box shows
    QByteArray jpeg; // the JPEG as it came; empty for other pictures
    bool isNull() const { return image.isNull(); }
    // What to store: the JPEG as it came, or the picture encoded; empty when
    // there is no picture or it cannot be encoded.
    QByteArray bytes() const;
};
// A picked file's or a stored value's bytes: JPEG, or any picture Qt reads;
// a null photo otherwise.
Photo photoFromBytes(const QByteArray &bytes);
Photo photoFromFile(const QString &path);
} // namespace Jpeg
