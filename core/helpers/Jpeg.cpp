/*
 * Turns pictures into JPEG bytes and back through libjpeg, in memory, and decides what a photo box
 * shows and what gets stored. A picked file passes through photoFromFile and photoFromBytes to
 * decode, each step handing on a Fault that pickPhotoFile finally turns into a message or a
 * question. decode and pixelSize share one reader, which for the size stops after the header.
 * libjpeg reports fatal errors by a jump back into encode or read, so each sets its jump point
 * before its first call that can fail.
 */
#include "core/helpers/Jpeg.h"

#include "core/Msg.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <jerror.h>

namespace {

// mgr must stay the first member: libjpeg only knows a pointer to it, and the handlers cast that
// pointer back to the whole struct.
struct ErrorJump {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    bool damaged = false;
};

// libjpeg's default handler exits the process; jump back to the caller instead.
void onError(j_common_ptr cinfo)
{
    auto *e = reinterpret_cast<ErrorJump *>(cinfo->err);
    std::longjmp(e->jump, 1);
}

// The encoder's messages are dropped, as only decoding has to judge warnings.
void quiet(j_common_ptr, int) {}

// A warning is libjpeg going on over data it could not read (a cut file, a
// corrupt stretch): it fills in grey. Only the metadata warnings leave the
// picture whole.
void onMessage(j_common_ptr cinfo, int level)
{
    // Negative levels are warnings; zero and above are trace messages that say nothing about
    // damage.
    if (level >= 0)
        return;
    auto *e = reinterpret_cast<ErrorJump *>(cinfo->err);
    // libjpeg's own handler does this counting, and this one replaces it.
    ++e->mgr.num_warnings;
    switch (e->mgr.msg_code) {
    case JWRN_ADOBE_XFORM:
    case JWRN_JFIF_MAJOR:
    case JWRN_BOGUS_ICC:
        break;
    default:
        e->damaged = true;
    }
}

// Both sides can pass and the area still fail: 12000 x 9000 is 108 million pixels and is refused.
bool beyondAnyCamera(const QSize &s)
{
    return s.width() > Jpeg::MaxSide || s.height() > Jpeg::MaxSide
           || qint64(s.width()) * s.height() > Jpeg::MaxPixels;
}

// The smallest n/8 at which both sides still reach the box; 8/8 at most.
unsigned scaleFor(const QSize &full, const QSize &shown)
{
    // An empty box counts as one pixel. For a 4000 x 3000 photo in a 600 x 600 box, n = 1 gives
    // 500 x 375, too small, and n = 2 gives 1000 x 750, so 2 is returned. The + 7 rounds up.
    const qint64 w = qMax(1, shown.width());
    const qint64 h = qMax(1, shown.height());
    for (unsigned n = 1; n < 8; ++n) {
        if ((qint64(full.width()) * n + 7) / 8 >= w && (qint64(full.height()) * n + 7) / 8 >= h)
            return n;
    }
    return 8;
}

// FF D8 is the marker every JPEG starts with. Without the cast a signed char would compare as -1
// and never match 0xFF.
bool startsAsJpeg(const QByteArray &bytes)
{
    return bytes.size() >= 2 && quint8(bytes[0]) == 0xFF && quint8(bytes[1]) == 0xD8;
}

} // namespace

namespace Jpeg {

QByteArray encode(const QImage &image, int quality)
{
    if (image.isNull())
        return {};
    // Painting onto a white RGB888 image flattens transparency and gives the three bytes per pixel
    // that input_components promises.
    QImage rgb(image.size(), QImage::Format_RGB888);
    rgb.fill(Qt::white);
    {
        QPainter p(&rgb);
        p.drawImage(0, 0, image);
    }

    jpeg_compress_struct cinfo{};
    ErrorJump err{};
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = onError;
    err.mgr.emit_message = quiet;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
        return {};
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(rgb.width());
    cinfo.image_height = JDIMENSION(rgb.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    // Comes after jpeg_set_defaults, which would reset the quality; that call in turn needs
    // in_color_space already set. TRUE keeps the tables within baseline JPEG.
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // jpeg_write_scanlines advances next_scanline itself.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // Copied only after jpeg_finish_compress, which flushes the last bytes and sets the final
    // buffer and size; the buffer is then ours to free.
    QByteArray out(reinterpret_cast<const char *>(buffer), int(size));
    std::free(buffer);
    return out;
}

namespace {

// Reads the header, and with `shown` valid the picture at its scale. Every
// exit out of libjpeg comes back here: nothing below may own memory a
// longjmp would skip, so the image is a plain member of the result.
Decoded read(const QByteArray &bytes, const QSize *shown)
{
    Decoded out;
    if (!startsAsJpeg(bytes)) {
        out.fault = Fault::Unreadable;
        return out;
    }
    jpeg_decompress_struct cinfo{};
    ErrorJump err{};
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = onError;
    err.mgr.emit_message = onMessage;
    if (setjmp(err.jump)) {
        // the decoder's memory runs out only where a picture is too large for it
        out.fault = err.mgr.msg_code == JERR_NO_BACKING_STORE ? Fault::TooLarge : Fault::Unreadable;
        out.image = QImage();
        jpeg_destroy_decompress(&cinfo);
        return out;
    }
    jpeg_create_decompress(&cinfo);
    // Possible only after jpeg_create_decompress, which sets up cinfo.mem.
    cinfo.mem->max_memory_to_use = MaxDecoderMemory;
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char *>(bytes.constData()), (unsigned long)bytes.size());
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&cinfo);
        out.fault = Fault::Unreadable;
        return out;
    }
    out.fullSize = QSize(int(cinfo.image_width), int(cinfo.image_height));
    // The limits are tested before jpeg_start_decompress allocates its working memory. Without
    // shown the caller wants only the size, so even a huge one is returned with no fault.
    if (beyondAnyCamera(out.fullSize) || !shown) {
        out.fault = shown ? Fault::TooLarge : Fault::None;
        jpeg_destroy_decompress(&cinfo);
        return out;
    }
    cinfo.out_color_space = JCS_RGB; // grey and YCbCr come out as RGB
    // The scale must be set between reading the header and starting, because starting fixes
    // output_width and output_height.
    cinfo.scale_num = scaleFor(out.fullSize, *shown);
    cinfo.scale_denom = 8;
    jpeg_start_decompress(&cinfo);
    out.image = QImage(int(cinfo.output_width), int(cinfo.output_height), QImage::Format_RGB888);
    if (out.image.isNull()) {
        jpeg_destroy_decompress(&cinfo);
        out.fault = Fault::TooLarge;
        return out;
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        // Asked for row by row because QImage pads each line to four bytes: a row of 3 pixels
        // takes 12 bytes, not 9.
        JSAMPROW row = out.image.scanLine(int(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    // Read only at the end, since a warning can come with any row.
    if (err.damaged)
        out.fault = Fault::Damaged;
    return out;
}

} // namespace

Decoded decode(const QByteArray &bytes, const QSize &shown)
{
    return read(bytes, &shown);
}

QSize pixelSize(const QByteArray &bytes)
{
    return read(bytes, nullptr).fullSize;
}

// Any picture other than a JPEG is encoded anew on each call; the result is not kept.
QByteArray Photo::bytes() const
{
    if (!jpeg.isEmpty())
        return jpeg;
    if (image.isNull())
        return {};
    return encode(image);
}

Photo photoFromBytes(const QByteArray &bytes, const QSize &shown)
{
    if (startsAsJpeg(bytes)) {
        const Decoded d = decode(bytes, shown);
        // Without an image the bytes are dropped too, so an unreadable JPEG is not stored. A
        // damaged one keeps its bytes along with its fault. Qt's loader is not tried on either, so
        // the size limits hold for every JPEG.
        if (d.image.isNull())
            return {{}, {}, d.fault};
        return {d.image, bytes, d.fault};
    }
    QImage other;
    // Other formats are loaded at full size, not scaled to shown, and jpeg stays empty so that
    // bytes() encodes them.
    if (other.loadFromData(bytes))
        return {other, {}};
    return {{}, {}, Fault::Unreadable};
}

Photo photoFromFile(const QString &path, const QSize &shown)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, {}, Fault::Unreadable};
    // Tested before readAll, so a file over the limit is not loaded into memory.
    if (file.size() > MaxFileBytes)
        return {{}, {}, Fault::TooLarge};
    return photoFromBytes(file.readAll(), shown);
}

Photo pickPhotoFile(QWidget *parent, const QString &path, const QSize &shown)
{
    const Photo photo = photoFromFile(path, shown);
    const QString name = QFileInfo(path).fileName();
    switch (photo.fault) {
    case Fault::TooLarge:
        Msg::show(parent, QStringLiteral("照片%1的像素太多，无法读取！").arg(name));
        return photo;
    case Fault::Damaged:
        // A No gives a null photo that still carries Damaged, so the caller can tell it from an
        // unreadable file.
        if (!Msg::ask(parent, QStringLiteral("照片%1已损坏或不完整，只能读出其中一部分，缺少的部分显示为灰色。\n"
                                             "仍要使用这张照片吗？")
                                  .arg(name)))
            return {{}, {}, Fault::Damaged};
        return photo;
    default:
        return photo;
    }
}

} // namespace Jpeg
