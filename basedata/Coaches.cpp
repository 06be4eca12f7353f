/*
 * Builds and runs the SQL for the coach register and its photo table, and converts between the
 * dialog's texts and the stored columns. A save needs validate first, then photoKeyProblem, then
 * insert or update, since the last two repeat neither check. Coach rows are found by iid but
 * photos by licence number, so a change of number has to move the photo too. The query objects
 * come from the caller or the data module and are reused, so each function closes and clears one
 * before setting its own parameters.
 */
#include "basedata/Coaches.h"

#include "core/Tdbhouse.h"
#include "core/helpers/DateField.h"

#include <QWidget>
#include "core/helpers/Pinyin.h"
#include "core/helpers/TypedText.h"

namespace {

// A date column of a row as the field shows it; empty for Null.
QString dateText(const db::Query &q, const QString &field)
{
    // A stored value may carry a time of day: "2024-03-05 00:00:00" is cut to "2024-03-05" before
    // it is converted.
    const QString t = q.text(field);
    return t.isEmpty() ? QString() : DateField::toText(DateField::toDate(t.left(10)));
}

} // namespace

namespace Coaches {

void openAll(db::Query &list)
{
    list.close();
    list.clearSql();
    list.clearParams();
    list.addSql(QStringLiteral("select * from jx_jlb  order by iid "));
    list.open();
}

QString badDateMessage(const QString &field, const QString &text)
{
    return TypedText::refusal(field, text, QStringLiteral("日期"));
}

QString search(db::Query &list, const QString &name, const QString &from, const QString &to)
{
    // Both texts are read before the query is touched, so a refusal cannot leave a half-built
    // statement. A blank text keeps its QDate invalid, which further down means no bound.
    QDate d0, d1;
    if (!TypedText::isBlank(from) && !(d0 = TypedText::tryDate(from)).isValid())
        return badDateMessage(QStringLiteral("上岗日期从"), from);
    if (!TypedText::isBlank(to) && !(d1 = TypedText::tryDate(to)).isValid())
        return badDateMessage(QStringLiteral("到"), to);
    list.close();
    list.clearSql();
    list.clearParams();
    // The escape clause makes the backslash the LIKE escape character, so that a pattern can hold
    // a literal % or _.
    list.addSql(QStringLiteral("select * from jx_jlb where jlxm like :jlxm escape '\\'  "));
    list.setParam(QStringLiteral("jlxm"), db::likePattern(name));
    // Each parameter is set only together with the condition that names it. With from "2024-01-01"
    // and a blank to, the statement gets :rq0 but no :rq1. A from later than to is not refused; it
    // just finds nothing.
    if (d0.isValid()) {
        list.addSql(QStringLiteral(" and sgrq>= :rq0 "));
        list.setParam(QStringLiteral("rq0"), d0);
    }
    if (d1.isValid()) {
        list.addSql(QStringLiteral(" and sgrq<= :rq1 "));
        list.setParam(QStringLiteral("rq1"), d1);
    }
    list.addSql(QStringLiteral(" order by iid "));
    list.open();
    return QString();
}

// The names are copied out and q is closed before returning, so one query object can serve several
// lists in turn.
QStringList codeList(db::Query &q, const QString &category)
{
    q.close();
    q.clearSql();
    q.clearParams();
    q.addSql(QStringLiteral("select * from jx_xtbmb where bz= :bz "));
    q.setParam(QStringLiteral("bz"), category);
    q.open();
    QStringList items;
    for (q.first(); !q.eof(); q.next())
        items << q.text(QStringLiteral("bmmc"));
    q.close();
    return items;
}

QStringList licenceTypes(db::Query &q)
{
    q.close();
    q.clearSql();
    q.clearParams();
    // PINYIN is no standard collation: the database connection has to provide it, or this
    // statement fails.
    q.addSql(QStringLiteral("select * from jx_xxcxb order by xxcx collate PINYIN  "));
    q.open();
    QStringList items;
    for (q.first(); !q.eof(); q.next())
        items << q.text(QStringLiteral("xxcx"));
    q.close();
    return items;
}

// Stops at the first problem, and blank required fields come before unreadable dates: with a blank
// ID number and the start date "abc", the ID number is reported. Only the date refusals set
// refusedText.
CoachProblem validate(const CoachFields &f, bool modify)
{
    // after the day's last serial the new dialog has no number to offer
    if (!modify && TypedText::isBlank(f.jlbh))
        return {QStringLiteral("教练编号不能为空！"), CoachField::Number};
    if (!TypedText::name(f.jlxm))
        return {modify ? QStringLiteral("教练姓名不能为空！") : QStringLiteral("姓名不能为空！"), CoachField::Name};
    if (TypedText::isBlank(f.xb))
        return {QStringLiteral("性别不能为空！"), CoachField::Sex};
    if (TypedText::isBlank(f.sgrq))
        return {QStringLiteral("上岗日期不能为空！"), CoachField::StartDate};
    if (TypedText::isBlank(f.sfzh))
        return {QStringLiteral("身份证号不能为空！"), CoachField::IdCard};
    if (TypedText::isBlank(f.zzzt))
        return {QStringLiteral("在职状态不能为空！"), CoachField::State};
    // dates are converted before anything is written
    if (!TypedText::tryDate(f.sgrq).isValid())
        return {badDateMessage(QStringLiteral("上岗日期"), f.sgrq), CoachField::StartDate, true};
    // A blank birth date is allowed; columns stores it as Null.
    if (!TypedText::isBlank(f.csrq) && !TypedText::tryDate(f.csrq).isValid())
        return {badDateMessage(QStringLiteral("出生日期"), f.csrq), CoachField::BirthDate, true};
    return {};
}

// Expects fields that passed validate, because the date texts are converted again here. The same
// row serves insert and update, so a modify overwrites each of these columns, and a remark is cut
// to 255 characters without a message.
db::Row columns(const CoachFields &f)
{
    db::Row row;
    auto set = [&row](const char *name, const QVariant &v) { row.append({QString::fromLatin1(name), v}); };
    // names and numbers are stored trimmed
    set("jlbh", f.jlbh.trimmed());
    set("Jlxm", f.jlxm.trimmed());
    // the initials of the number, which holds no Chinese: the number itself
    set("pyzjh", GetPinyinInitials(f.jlbh.trimmed()));
    set("Xb", f.xb);
    set("Csrq", TypedText::isBlank(f.csrq) ? QVariant() : QVariant(TypedText::date(f.csrq, QStringLiteral("出生日期"))));
    set("Sgrq", TypedText::date(f.sgrq, QStringLiteral("上岗日期")));
    set("Jg", f.jg);
    set("Mz", f.mz);
    set("Zzzt", f.zzzt);
    set("Jzlx", f.jzlx);
    set("Jzbh", f.jzbh.trimmed());
    set("Sfzh", f.sfzh.trimmed());
    set("Zw", f.zw);
    set("Zc", f.zc);
    set("Lxdh", f.lxdh);
    set("Cphm", f.cphm);
    set("Zsaddr", f.zsaddr);
    set("Lxdz", f.lxdz);
    set("bz", f.bz.left(255));
    set("Sfjl", f.sfjl ? QStringLiteral("是") : QStringLiteral("否"));
    set("jlzh", QString());
    return row;
}

// Opens no transaction of its own: insert and update call it before their commit, so that the
// coach row and the photo are saved together.
void storePhoto(Tdbhouse &dm, const CoachFields &f, const QByteArray &jpeg)
{
    // the photo of the number keeps its row, and another tool's columns on it
    db::Query &ins = dm.qsave2;
    ins.close();
    ins.clearParams();
    // Bound ahead of putRow, whose condition names :key.
    ins.setParam(QStringLiteral("key"), f.jzbh.trimmed());
    ins.putRow(QStringLiteral("jx_jlzpb"),
               {{QStringLiteral("Jzbh"), f.jzbh.trimmed()},
                {QStringLiteral("jlxm"), f.jlxm.trimmed()},
                {QStringLiteral("zzzt"), f.zzzt},
                {QStringLiteral("cphm"), f.cphm},
                {QStringLiteral("Zppic"), jpeg}},
               QStringLiteral("Jzbh= :key "));
}

namespace {

// Empty means either that the row is gone or that it has no number; both callers then take it that
// there is no photo to look after. Trimming keeps stray blanks from counting as a change of
// number.
QString storedLicenceNo(db::Query &q, qint64 iid)
{
    q.close();
    q.clearSql();
    q.clearParams();
    q.addSql(QStringLiteral("select Jzbh from jx_jlb where iid= :iid "));
    q.setParam(QStringLiteral("iid"), iid);
    q.open();
    const QString jzbh = q.isEmpty() ? QString() : q.valueAt(0, 0).toString().trimmed();
    q.close();
    return jzbh;
}

// The statement must deliver its count in the first column of the first row; no row counts as 0.
qint64 countOf(db::Query &q, const QString &sql, const QVariantHash &params)
{
    q.close();
    q.clearSql();
    q.clearParams();
    q.addSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    const qint64 n = q.isEmpty() ? 0 : q.valueAt(0, 0).toLongLong();
    q.close();
    return n;
}

bool hasPhoto(db::Query &q, const QString &key)
{
    return countOf(q, QStringLiteral("select count(*) from jx_jlzpb where Jzbh= :Jzbh "), {{"Jzbh", key}}) > 0;
}

} // namespace

QString photoKeyProblem(Tdbhouse &dm, qint64 iid, const CoachFields &f, bool storingPhoto)
{
    db::Query &q = dm.qcx;
    const QString key = f.jzbh.trimmed();
    const QString old = iid ? storedLicenceNo(q, iid) : QString();
    // A new coach always counts as changed. Otherwise case is ignored: stored "A123" and typed
    // "a123" are the same number.
    const bool changed = !iid || key.compare(old, Qt::CaseInsensitive) != 0;
    // Editing only a phone number, say, ends here: with the number kept and no new photo, no new
    // clash can arise.
    if (!storingPhoto && !changed)
        return {};
    // A photo already stored under the old number counts as well, because update will carry it to
    // the new one.
    const bool withPhoto = storingPhoto || (iid && !old.isEmpty() && hasPhoto(q, old));
    if (withPhoto && key.isEmpty())
        return QStringLiteral("有照片的教练必须填写驾照编号！");
    // Without a photo the number may stay blank, for any number of coaches.
    if (key.isEmpty())
        return {};
    const qint64 others = countOf(
        q, QStringLiteral("select count(*) from jx_jlb where trim(Jzbh)= :jzbh collate nocase and iid<> :iid "),
        {{"jzbh", key}, {"iid", iid}});
    // Sharing is refused in two cases: this coach brings a photo, or he moves to a number that
    // already has one. If D100 belongs to a coach with a photo, a coach without one cannot take
    // it; if neither has a photo, both may use D100.
    if (others > 0 && (withPhoto || (changed && hasPhoto(q, key))))
        return QStringLiteral("驾照编号“%1”已有其他教练使用，有照片的教练不能与他人共用驾照编号！").arg(key);
    return {};
}

// The commit comes last, so an exception from either write leaves the function before anything is
// committed.
void insert(Tdbhouse &dm, const CoachFields &f, const CoachPhoto &photo)
{
    db::Transaction tx(dm.adoacccon);
    db::Query &q = dm.qin;
    q.close();
    q.clearParams();
    q.insertRow(QStringLiteral("jx_jlb"), columns(f));
    if (photo.store)
        storePhoto(dm, f, photo.jpeg);
    tx.commit();
}

void update(Tdbhouse &dm, qint64 iid, const CoachFields &f, const CoachPhoto &photo)
{
    db::Transaction tx(dm.adoacccon);
    // Has to be read before the coach row is updated; afterwards the old number would be lost and
    // its photo could not be found.
    const QString old = storedLicenceNo(dm.qcx, iid);
    const QString key = f.jzbh.trimmed();
    // This comparison is exact, unlike the one in photoKeyProblem, so a change from "a123" to
    // "A123" also rewrites the photo's key. A blank new number must have been refused beforehand
    // if a photo exists, since the photo would move to the empty key.
    if (!old.isEmpty() && old != key) {
        // the photo goes with the number, or the next coach given the old one inherits it
        db::Query &mv = dm.qup;
        mv.close();
        mv.clearParams();
        mv.setParam(QStringLiteral("old"), old);
        mv.updateRows(QStringLiteral("jx_jlzpb"), {{QStringLiteral("Jzbh"), key}}, QStringLiteral("Jzbh= :old "));
    }
    db::Query &q = dm.qin;
    q.close();
    q.clearParams();
    q.setParam(QStringLiteral("iid"), iid);
    q.updateRows(QStringLiteral("jx_jlb"), columns(f), QStringLiteral("iid= :iid "));
    // Follows the move, so that a new picture meets the photo row already under its new number.
    if (photo.store)
        storePhoto(dm, f, photo.jpeg);
    tx.commit();
}

// Trims the number just as storePhoto does, so both use the same key. If several rows match, the
// first one returned counts.
QByteArray readPhoto(db::Query &qdctp, const QString &jzbh)
{
    qdctp.close();
    qdctp.clearSql();
    qdctp.clearParams();
    qdctp.addSql(QStringLiteral("select * from jx_jlzpb where Jzbh= :Jzbh "));
    qdctp.setParam(QStringLiteral("Jzbh"), jzbh.trimmed());
    qdctp.open();
    QByteArray bytes;
    if (!qdctp.isEmpty()) {
        qdctp.first();
        bytes = qdctp.blob(QStringLiteral("Zppic"));
    }
    qdctp.close();
    return bytes;
}

// The counterpart of columns. The query must stand on a row and deliver all these columns, as a
// select * from jx_jlb does; any Sfjl other than "是" reads as false.
CoachFields fieldsOfRow(const db::Query &q)
{
    auto t = [&q](const char *name) { return q.text(QString::fromLatin1(name)); };
    CoachFields f;
    f.jlbh = t("jlbh");
    f.jlxm = t("Jlxm");
    f.xb = t("Xb");
    f.csrq = dateText(q, QStringLiteral("Csrq"));
    f.sgrq = dateText(q, QStringLiteral("Sgrq"));
    f.jg = t("Jg");
    f.mz = t("Mz");
    f.zzzt = t("Zzzt");
    f.jzlx = t("Jzlx");
    f.jzbh = t("Jzbh");
    f.sfzh = t("Sfzh");
    f.zw = t("Zw");
    f.zc = t("Zc");
    f.lxdh = t("Lxdh");
    f.cphm = t("Cphm");
    f.zsaddr = t("Zsaddr");
    f.lxdz = t("Lxdz");
    f.bz = t("bz");
    f.sfjl = t("Sfjl") == QStringLiteral("是");
    f.jlzh = t("jlzh");
    return f;
}

} // namespace Coaches
