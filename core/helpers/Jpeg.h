#pragma once
// Photos are stored as JPEG bytes in BLOB columns; libjpeg does the coding in memory.
// A photo is only ever decoded to the size it is shown at: libjpeg scales by
// n/8 while it decodes, so a phone photo in a 70-pixel thumbnail costs a
// fraction of its full size, and a header claiming more than any camera makes
// is refused before anything is allocated.

#include <QByteArray>
#include <QImage>
#include <QSize>

class QWidget;

namespace Jpeg {

// Beyond what any camera makes: such a header is refused unread.
constexpr int MaxSide = 30000;
constexpr qint64 MaxPixels = 100'000'000;
// What the decoder may hold besides its output (a progressive file keeps every
// coefficient of the whole picture while it is read).
constexpr long MaxDecoderMemory = 256L * 1024 * 1024;

enum class Fault {
    None,
    Unreadable, // no JPEG, or one the decoder gives up on
    TooLarge,   // a header beyond MaxSide/MaxPixels, or more than MaxDecoderMemory to decode
    Damaged,    // cut short or corrupt: the image holds what could be read
};

struct Decoded {
    QImage image;   // null unless something could be read
    Fault fault = Fault::None;
    QSize fullSize; // what the header claims; invalid when there is no header
};

// Baseline JPEG of the image (alpha dropped onto white); empty on failure.
QByteArray encode(const QImage &image, int quality = 90);
// The picture at the smallest of libjpeg's scales that still fills `shown`
// on both sides; never larger than the JPEG itself.
Decoded decode(const QByteArray &bytes, const QSize &shown);
// The size the header claims, without decoding; invalid when no JPEG header.
QSize pixelSize(const QByteArray &bytes);

// A photo as the operator picked it or as it was stored. JPEG bytes are kept
// as they came and stored unchanged, so no save re-compresses a photo; any
// other picture is encoded once, when it is stored.
struct Photo {
    QImage image;    // what the photo box shows, decoded to the box's size
    QByteArray jpeg; // the JPEG as it came; empty for other pictures
    Fault fault = Fault::None;
    bool isNull() const { return image.isNull(); }
    // What to store: the JPEG as it came, or the picture encoded; empty when
    // there is no picture or it cannot be encoded.
    QByteArray bytes() const;
};
// A picked file's or a stored value's bytes: JPEG, or any other picture Qt
// reads (bytes that begin as a JPEG are only ever read as one). A null photo
// when unreadable or too large; a damaged JPEG keeps what could be read.
Photo photoFromBytes(const QByteArray &bytes, const QSize &shown);
Photo photoFromFile(const QString &path, const QSize &shown);

// A photo file the operator picked for a box of `shown` pixels. A photo too
// large to read is refused with a message; a damaged one is kept only when the
// operator answers Yes after being told. Refused: a null photo whose fault
// says why (Unreadable is left to the caller, who may say it or not).
Photo pickPhotoFile(QWidget *parent, const QString &path, const QSize &shown);

} // namespace Jpeg
