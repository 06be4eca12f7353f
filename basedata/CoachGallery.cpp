/*
 * Produces the entries of a coach photo gallery and the texts about a single coach. The listing
 * functions open a coach query on dm.qcx, and entriesOf walks it, adding a thumbnail, a caption
 * and the iid for each row. That iid later leads back to the coach through details or nameOfCoach,
 * which use dm.qls instead. The queries are shared objects, so each use first clears the old
 * statement and parameters, and each function closes its query when done.
 */
#include "basedata/CoachGallery.h"

#include "basedata/Coaches.h"
#include "basedata/ThumbnailView.h"
#include "core/AppPaths.h"
#include "core/Tdbhouse.h"
#include "core/helpers/Jpeg.h"

namespace {

// Stands for no filter. titleList offers it as the first item and search compares against it, so
// both must use this same constant.
const QString All = QStringLiteral("所有");

// addSql appends, so the old text has to be cleared first, and the parameters with it. The query
// is left open for the caller to read and close.
void runList(db::Query &q, const QString &sql, const QString &param, const QVariant &value)
{
    q.close();
    q.clearSql();
    q.clearParams();
    q.addSql(sql);
    q.setParam(param, value);
    q.open();
}

// Sets both parameters for either count, so the statement passed in must use exactly :jszcbrq and
// :jlxm.
int countOf(db::Query &q, const QString &sql, const QString &name)
{
    q.close();
    q.clearSql();
    q.clearParams();
    q.addSql(sql);
    q.setParam(QStringLiteral("jszcbrq"), QStringLiteral(""));
    q.setParam(QStringLiteral("jlxm"), name);
    q.open();
    const int n = q.isEmpty() ? 0 : int(q.valueAt(0, 0).toLongLong());
    q.close();
    return n;
}

// The coach's thumbnail through its bitmap file; null when any step fails.
// The photo is decoded no larger than the thumbnail and scaled to it once,
// so the gallery never holds a photo.
QImage photoThroughCache(Tdbhouse &dm, const QString &jzbh)
{
    const QByteArray jpeg = Coaches::readPhoto(dm.qdctp, jzbh);
    if (jpeg.isEmpty())
        return {};
    const QSize thumb(ThumbnailView::ThumbSize, ThumbnailView::ThumbSize);
    const QImage decoded = ThumbnailView::thumbnail(Jpeg::decode(jpeg, thumb).image);
    const QString file = CoachGallery::cacheFile(jzbh);
    if (decoded.isNull() || file.isEmpty())
        return {};
    // Written anew from the stored photo at every listing, so a changed photo shows the next time.
    // QImage::save does not create folders: without the jlpic folder it fails, and the coach gets
    // the placeholder.
    if (!decoded.convertToFormat(QImage::Format_RGB32).save(file, "BMP"))
        return {};
    return QImage(file, "BMP");
}

// One entry per row of the open coach query, which is closed afterwards.
QVector<GalleryEntry> entriesOf(Tdbhouse &dm, db::Query &q)
{
    // Loaded once per listing. QImage shares its pixels between copies, so many coaches without a
    // photo do not multiply the memory.
    const QImage placeholder = ThumbnailView::thumbnail(QImage(CoachGallery::placeholderPath()));
    QVector<GalleryEntry> entries;
    for (q.first(); !q.eof(); q.next()) {
        GalleryEntry e;
        // The photo is read through dm.qdctp while q is still being walked. Reading it through q
        // itself would replace the open result and end the loop.
        e.image = photoThroughCache(dm, q.text(QStringLiteral("Jzbh")));
        if (e.image.isNull())
            e.image = placeholder;
        e.caption = CoachGallery::caption(q.text(QStringLiteral("jlxm")), q.text(QStringLiteral("cphm")));
        e.iid = q.value(QStringLiteral("iid")).toLongLong();
        entries.append(e);
    }
    q.close();
    return entries;
}

} // namespace

namespace CoachGallery {

QString placeholderPath()
{
    return AppPaths::programFile(QStringLiteral("jlpic/myoupic.bmp"));
}

// An empty result means no file may be used for this number; photoThroughCache then gives a null
// image and the coach shows the placeholder.
QString cacheFile(const QString &jzbh)
{
    // a licence number is typed freely: it must not name a file outside the
    // cache, nor the placeholder every coach without a photo shows
    if (jzbh.contains(QLatin1Char('/')) || jzbh.contains(QLatin1Char('\\')))
        return {};
    // Case is ignored because on a file system that ignores it, "MYOUPIC" would overwrite
    // myoupic.bmp.
    if (jzbh.compare(QStringLiteral("myoupic"), Qt::CaseInsensitive) == 0)
        return {};
    return AppPaths::programFile(QStringLiteral("jlpic/") + jzbh + QStringLiteral(".bmp"));
}

QString caption(const QString &jlxm, const QString &cphm)
{
    return jlxm.trimmed() + QLatin1Char(' ') + cphm.trimmed();
}

QStringList titleList(db::Query &qcx)
{
    runList(qcx, QStringLiteral("select * from   jx_xtbmb where bz= :bz "), QStringLiteral("bz"),
            QStringLiteral("职称"));
    QStringList items{All};
    for (qcx.first(); !qcx.eof(); qcx.next())
        items << qcx.text(QStringLiteral("bmmc"));
    qcx.close();
    return items;
}

QVector<GalleryEntry> employed(Tdbhouse &dm)
{
    db::Query &q = dm.qcx;
    runList(q, QStringLiteral("select * from jx_jlb where zzzt= :zzzt  order by iid"), QStringLiteral("zzzt"),
            QStringLiteral("在职"));
    return entriesOf(dm, q);
}

// Builds the statement piece by piece, setting each parameter beside the clause that uses it. With
// title 所有, state 在职 and no phone, only the name clause and the zzzt clause remain.
QVector<GalleryEntry> search(Tdbhouse &dm, const QString &nameOrInitials, const QString &title,
                             const QString &state, const QString &phone)
{
    db::Query &q = dm.qcx;
    q.close();
    q.clearSql();
    q.clearParams();
    // The C++ literal '\\' is a single backslash in the SQL, and it must be the escape character
    // that db::likePattern puts before wildcards.
    q.addSql(QStringLiteral("select * from jx_jlb where (jlxm like :jlxm escape '\\' or pyzjh like :pyzjh escape '\\'  )  "));
    q.setParam(QStringLiteral("jlxm"), db::likePattern(nameOrInitials));
    q.setParam(QStringLiteral("pyzjh"), db::likePattern(nameOrInitials));
    if (title != All) {
        q.addSql(QStringLiteral(" and zc= :zc "));
        q.setParam(QStringLiteral("zc"), title);
    }
    if (state != All) {
        q.addSql(QStringLiteral(" and zzzt= :zzzt "));
        q.setParam(QStringLiteral("zzzt"), state);
    }
    // The phone has no 所有 entry; leaving it empty lifts the filter. Otherwise the whole number
    // must match, not a part of it.
    if (!phone.isEmpty()) {
        q.addSql(QStringLiteral(" and lxdh= :lxdh "));
        q.setParam(QStringLiteral("lxdh"), phone);
    }
    q.addSql(QStringLiteral(" order by iid "));
    q.open();
    return entriesOf(dm, q);
}

// An iid without a row leaves the texts empty, and the counts are still run.
CoachDetails details(Tdbhouse &dm, qint64 iid)
{
    db::Query &q = dm.qls;
    CoachDetails d;
    runList(q, QStringLiteral("select * from jx_jlb where iid= :iid "), QStringLiteral("iid"), iid);
    if (!q.isEmpty()) {
        q.first();
        d.zzzt = q.text(QStringLiteral("zzzt"));
        d.jlxm = q.text(QStringLiteral("jlxm"));
        d.mz = q.text(QStringLiteral("mz"));
        d.jg = q.text(QStringLiteral("jg"));
        d.jzlx = q.text(QStringLiteral("jzlx"));
        d.zc = q.text(QStringLiteral("zc"));
        d.lxdh = q.text(QStringLiteral("lxdh"));
    }
    // Students are matched by the coach's name, so the row must be read before this point. countOf
    // also reuses q, which discards that row.
    d.unfinished = countOf(
        q, QStringLiteral("select count(*) as expr1001 from xjx_xyb where jszcbrq= :jszcbrq and jlxm= :jlxm "), d.jlxm);
    d.finished = countOf(
        q, QStringLiteral("select count(*) as expr1001 from xjx_xyb where jszcbrq<> :jszcbrq and jlxm= :jlxm "), d.jlxm);
    q.close();
    return d;
}

// Gives an empty name when no coach has this iid.
QString nameOfCoach(Tdbhouse &dm, qint64 iid)
{
    db::Query &q = dm.qls;
    runList(q, QStringLiteral("select jlxm from jx_jlb where iid= :iid "), QStringLiteral("iid"), iid);
    const QString found = q.isEmpty() ? QString() : q.valueAt(0, 0).toString();
    q.close();
    return found;
}

QString noticeTitle(const CoachDetails &d)
{
    return QStringLiteral("在职状态：") + d.zzzt;
}

// The employment state is left out here because noticeTitle carries it.
QString noticeText(const CoachDetails &d)
{
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("教练姓名：") + d.jlxm + crlf + QStringLiteral("民族：") + d.mz + crlf
           + QStringLiteral("籍贯：") + d.jg + crlf + QStringLiteral("驾照类型：") + d.jzlx + crlf
           + QStringLiteral("职称：") + d.zc + crlf + QStringLiteral("联系电话：") + d.lxdh + crlf + crlf
           + QStringLiteral("已学完学员：") + QString::number(d.finished) + QStringLiteral("人") + crlf
           + QStringLiteral("未学完学员：") + QString::number(d.unfinished) + QStringLiteral("人") + crlf;
}

} // namespace CoachGallery
