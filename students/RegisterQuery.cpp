/*
 * Turns a search criterion and its value into a select on xjx_xyb, opens lists with it and finds a
 * student's place in them again. holder builds the table of criteria once; criterionStatement
 * makes a Statement from an entry, with one condition for walking the list's order and often
 * another for counting through an index. run lets toShow choose the form, remembers it for the
 * query in lastRun and opens it. reread, reopenOn and reopenOnIdPrefix depend on that memory:
 * knownStatement looks the form up, and the list is reopened at a row's order keys.
 */
#include "students/RegisterQuery.h"

#include "core/helpers/TypedText.h"
#include "core/Database.h"
#include "core/Schema.h"
#include "core/StudentNameOrder.h"
#include "students/StudentRecord.h"

#include <QHash>
#include <optional>
#include <QRegularExpression>

namespace RegisterQuery {

namespace {

QString passed(int subject)
{
    return Schema::subjectPassed(subject);
}

QString notPassed(int subject)
{
    return QStringLiteral("not ") + Schema::subjectPassed(subject);
}

// The same students as a result criterion, as terms the index on the four
// subjects' passed values seeks: 1 passed, 0 not passed, -1 either; "in
// (0,1)" lets the index be searched on the subjects after one left open.
QString passedSeek(std::initializer_list<int> wanted)
{
    // The values stand for subjects 1 to 4 in order: {1, 0, -1, -1} asks for = 1 on subject 1, = 0
    // on subject 2 and in (0,1) on subjects 3 and 4.
    QStringList terms;
    int k = 0;
    for (int w : wanted) {
        ++k;
        terms << Schema::subjectPassed(k) + (w < 0 ? QStringLiteral(" in (0,1)") : QStringLiteral(" = %1").arg(w));
    }
    return terms.join(QStringLiteral(" and "));
}

// A date criterion's column on the day V, also where another program stored
// it with a time of day.
QString onDay(const QString &col)
{
    return db::dayRange(col, QStringLiteral("v"), QStringLiteral("vend"));
}

// The whole is bracketed so that another condition can be joined to it by and.
QString anyDate(const QStringList &cols)
{
    QStringList parts;
    for (const QString &c : cols)
        parts.append(onDay(c));
    return QLatin1Char('(') + parts.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

QStringList examDates(int subject)
{
    QStringList cols;
    for (const StudentRecord::Slot &s : StudentRecord::slotsOf(subject))
        cols.append(s.date);
    return cols;
}

// Subject 2 and 3 exam dates in the order the register print visits them.
const QStringList &exam23Dates()
{
    static const QStringList cols = {
        QStringLiteral("km2yyksrq"),  QStringLiteral("km3yyksrq"),  QStringLiteral("km2bkksrq1"),
        QStringLiteral("km2bkksrq2"), QStringLiteral("km3bkksrq1"), QStringLiteral("km3bkksrq2"),
        QStringLiteral("km2bkksrq3"), QStringLiteral("km2bkksrq4"), QStringLiteral("km3bkksrq3"),
        QStringLiteral("km3bkksrq4")};
    return cols;
}

// criterionStatement looks for this very text in a condition to learn whether it filters by bkcx,
// so such a condition must contain it unchanged.
const char *const Cls = "coalesce(bkcx,'') like :v escape '\\'";

struct Holder {
    QVector<QByteArray> conditions; // keeps the composed texts alive
    QVector<Criterion> items;
};

// Built on first use and shared from then on. A criterion's number is its place among the add
// calls, and code below relies on it: 27 and 32 in the print, 32 in labelOnChoose. An entry put in
// the middle would shift those numbers.
const Holder &holder()
{
    static const Holder h = [] {
        Holder h;
        const QString cls = QLatin1String(Cls);
        const QString andCls = QStringLiteral(" and ") + cls;
        // Runs parallel to h.conditions until it is appended there, which puts the index form of
        // entry i at n + i.
        QVector<QByteArray> indexed;
        auto add = [&h, &indexed](const char *text, const char *label, Bind bind, const QString &cond,
                                  const QString &byIndex = QString()) {
            // An equal value or a day is found through its column's index; the
            // list of many rows walks its order instead ("+" keeps the engine
            // from taking the column's index and sorting them all).
            QString walk = cond;
            QString found = byIndex;
            if (bind == Bind::Exact || bind == Bind::Date) {
                static const QRegularExpression compared(QStringLiteral("\\b(\\w+) (=|>=|<) :v"));
                // lxdh = :v becomes +lxdh = :v for the walk, while found keeps the bare column. A
                // bound named :vend is matched too, since it begins with :v.
                walk.replace(compared, QStringLiteral("+\\1 \\2 :v"));
                found = cond;
            }
            h.conditions.append(walk.toUtf8());
            indexed.append(found.toUtf8());
            h.items.append({text, label, bind, nullptr});
        };
        const char *in = "包含";
        const char *cx = "车型";
        // the like walks the list's order; the ranges find a few names by their indexes
        add("姓名或拼音助记符", in, Bind::Prefix, QStringLiteral("(xyxm like :v escape '\\' or pyzjh like :v escape '\\')"),
            QStringLiteral("((xyxm >= :v0 and xyxm < :v1 and xyxm like :v escape '\\') or "
                           "(pyzjh >= :v0 and pyzjh < :v1 and pyzjh like :v escape '\\'))"));
        add("男", cx, Bind::Prefix, QStringLiteral("xb = '男' and ") + cls);
        add("女", cx, Bind::Prefix, QStringLiteral("xb = '女' and ") + cls);
        add("联系电话", in, Bind::Exact, QStringLiteral("lxdh = :v"));
        add("身份证号", in, Bind::Contains, QStringLiteral("sfzh like :v escape '\\'"));
        add("报考车型", in, Bind::Prefix, cls);
        add("教练车号", in, Bind::Exact, QStringLiteral("jlcph = :v"));
        add("教练姓名", in, Bind::Exact, QStringLiteral("(jlxm = :v or jlxm3 = :v)"));
        add("本地", cx, Bind::Prefix, QStringLiteral("sfwd = '否' and ") + cls);
        add("外地", cx, Bind::Prefix, QStringLiteral("sfwd = '是' and ") + cls);
        for (int k = 1; k <= 3; ++k)
            add(k == 1 ? "科目1培训未参加" : k == 2 ? "科目2培训未参加" : "科目3培训未参加", cx, Bind::Prefix,
                QStringLiteral("coalesce(km%1pxcjf,'') in ('否','') and ").arg(k) + cls);
        for (int k = 1; k <= 3; ++k)
            add(k == 1 ? "科目1培训已参加" : k == 2 ? "科目2培训已参加" : "科目3培训已参加", cx, Bind::Prefix,
                QStringLiteral("km%1pxcjf = '是' and ").arg(k) + cls);
        add("科目1未通过", cx, Bind::Prefix, notPassed(1) + QStringLiteral(" and ") + cls, passedSeek({0, -1, -1, -1}) + andCls);
        // Not having passed subject 2 is asked only of students who passed subject 1; subjects 3
        // and 4 are tied to the one before them in the same way.
        add("科目2未通过", cx, Bind::Prefix, notPassed(2) + QStringLiteral(" and ") + passed(1) + QStringLiteral(" and ") + cls,
            passedSeek({1, 0, -1, -1}) + andCls);
        add("科目3未通过", cx, Bind::Prefix, notPassed(3) + QStringLiteral(" and ") + cls + QStringLiteral(" and ") + passed(2),
            passedSeek({-1, 1, 0, -1}) + andCls);
        add("科目1已通过", cx, Bind::Prefix, passed(1) + QStringLiteral(" and ") + cls, passedSeek({1, -1, -1, -1}) + andCls);
        add("科目2已通过", cx, Bind::Prefix, passed(2) + QStringLiteral(" and ") + cls, passedSeek({-1, 1, -1, -1}) + andCls);
        add("科目3已通过", cx, Bind::Prefix, passed(3) + QStringLiteral(" and ") + cls, passedSeek({-1, -1, 1, -1}) + andCls);
        add("未领取驾驶证", cx, Bind::Prefix, QStringLiteral("sflq = '否' and ") + cls);
        add("报名时间", in, Bind::Date, onDay(QStringLiteral("bmrq")));
        add("科目1受理时间", in, Bind::Date, onDay(QStringLiteral("km1slrq")));
        add("技能证时间", in, Bind::Date, onDay(QStringLiteral("km1jnzrq")));
        add("批班时间", in, Bind::Date, onDay(QStringLiteral("km1pbrq")));
        add("科目二三考试时间", in, Bind::Date, anyDate(exam23Dates()));
        add("科目3培训时间", in, Bind::Date, onDay(QStringLiteral("km3pxrq")));
        add("备注", in, Bind::Exact, QStringLiteral("bzsm = :v"));
        add("学员已学完", cx, Bind::Prefix, QStringLiteral("coalesce(jszcbrq,'') <> '' and ") + cls);
        add("学员未学完", cx, Bind::Prefix, QStringLiteral("coalesce(jszcbrq,'') = '' and ") + cls);
        add("科目一考试时间", in, Bind::Date, anyDate(examDates(1)));
        add("科目4考试时间", in, Bind::Date, anyDate(examDates(4)));
        add("科目4已通过", cx, Bind::Prefix, passed(4) + QStringLiteral(" and ") + cls, passedSeek({-1, -1, -1, 1}) + andCls);
        add("科目4未通过", cx, Bind::Prefix, notPassed(4) + QStringLiteral(" and ") + cls + QStringLiteral(" and ") + passed(3),
            passedSeek({-1, -1, 1, 0}) + andCls);
        add("科目二考试时间", in, Bind::Date, anyDate(examDates(2)));
        add("科目三考试时间", in, Bind::Date, anyDate(examDates(3)));
        add("学员退学", in, Bind::None, QStringLiteral("sftx = '是'"));
        // The items get their pointers only now, when both sets of texts are in place. They point
        // into h.conditions, so the texts must live as long as the items.
        h.conditions += indexed;
        const int n = h.items.size();
        for (int i = 0; i < n; ++i) {
            h.items[i].condition = h.conditions[i].constData();
            if (!h.conditions[n + i].isEmpty())
                h.items[i].indexed = h.conditions[n + i].constData();
        }
        return h;
    }();
    return h;
}

// In a yyyy-MM-dd text the first ten characters are the day; a time of day behind it is cut off.
QString dayText(const QVariant &v)
{
    return db::Query::displayText(v).left(10);
}

} // namespace

int criterionCount()
{
    return holder().items.size();
}

const Criterion &criterion(int item)
{
    return holder().items.at(item);
}

// The text must match exactly. The -1 for an unknown one is turned away by the range checks in
// isDateCriterion, labelOnChoose and criterionStatement.
int criterionIndex(const QString &text)
{
    for (int i = 0; i < criterionCount(); ++i)
        if (text == QString::fromUtf8(criterion(i).text))
            return i;
    return -1;
}

QStringList criterionTexts()
{
    QStringList out;
    for (int i = 0; i < criterionCount(); ++i)
        out.append(QString::fromUtf8(criterion(i).text));
    return out;
}

bool isDateCriterion(int item)
{
    return item >= 0 && item < criterionCount() && criterion(item).bind == Bind::Date;
}

// Items from 32 on give a null text, whatever label the table holds for them.
QString labelOnChoose(int item)
{
    if (item < 0 || item >= 32)
        return QString();
    return QString::fromUtf8(criterion(item).label);
}

QString Statement::sql() const
{
    QString s = QStringLiteral("select * from xjx_xyb");
    if (!where.isEmpty())
        s += QStringLiteral(" where ") + where;
    if (!orderBy.isEmpty())
        s += QStringLiteral(" order by ") + orderBy;
    return s;
}

// countWhere goes first when there is one. It must select the same students as where, or the count
// would disagree with the list.
QString Statement::countSql() const
{
    QString s = QStringLiteral("select count(*) as n from xjx_xyb");
    const QString w = countWhere.isEmpty() ? where : countWhere;
    if (!w.isEmpty())
        s += QStringLiteral(" where ") + w;
    return s;
}

// A statement without a condition has no such form and returns a null text; toShow and byIds take
// that as the sign to go by the count.
QString Statement::idsSql(int limit) const
{
    const QString w = countWhere.isEmpty() ? where : countWhere;
    if (w.isEmpty())
        return QString();
    return QStringLiteral("select iid from xjx_xyb where %1 limit %2").arg(w).arg(limit);
}

// The inner select finds the few rows through the index, while the outer one still walks the
// list's order. countWhere stays the bare inner condition, so counting does without the wrapping.
// A statement without a condition comes back unchanged.
Statement Statement::throughIds() const
{
    Statement t = *this;
    t.countWhere = countWhere.isEmpty() ? where : countWhere;
    if (t.countWhere.isEmpty())
        return *this;
    // "+" keeps the engine from fetching the rows by their ids and sorting them
    t.where = QStringLiteral("+iid in (select iid from xjx_xyb where %1)").arg(t.countWhere);
    return t;
}

Statement defaultList(const QDate &today)
{
    Statement s;
    // The list walks the name index in order and stops after its first screen;
    // only the count reads the date index.
    s.where = db::dayRange(QStringLiteral("+bmrq"), QStringLiteral("rq0"), QStringLiteral("rq1"));
    s.countWhere = db::dayRange(QStringLiteral("bmrq"), QStringLiteral("rq0"), QStringLiteral("rq1"));
    // The span runs from 1600 days before today to the end of today. Both conditions read these
    // same two parameters, so they cannot drift apart.
    s.params.insert(QStringLiteral("rq0"), today.addDays(-1600));
    s.params.insert(QStringLiteral("rq1"), db::dayEnd(today));
    s.orderBy = StudentNameOrder::column() + QStringLiteral(",bmrq,iid");
    return s;
}

Statement allStudents()
{
    Statement s;
    s.orderBy = QStringLiteral("bmrq,iid");
    return s;
}

// out is written only on success, so a refused date leaves the caller's statement as it was. error
// may be null; an unknown item sets it to a null text, a refused date to the message to show.
bool criterionStatement(int item, const QString &v, Statement *out, QString *error)
{
    if (item < 0 || item >= criterionCount()) {
        if (error)
            *error = QString();
        return false;
    }
    const Criterion &c = criterion(item);
    Statement s;
    s.where = QString::fromUtf8(c.condition);
    s.orderBy = QStringLiteral("bmrq,iid");
    switch (c.bind) {
    case Bind::None:
        break;
    case Bind::Exact:
        s.params.insert(QStringLiteral("v"), v);
        if (c.indexed)
            s.countWhere = QString::fromUtf8(c.indexed);
        break;
    case Bind::Prefix: {
        s.params.insert(QStringLiteral("v"), db::likePattern(v));
        const bool byClass = s.where.contains(QLatin1String(Cls));
        QString found = c.indexed ? QString::fromUtf8(c.indexed) : QString();
        if (!v.isEmpty()) {
            // the classes that begin with V are one range of the index
            if (byClass)
                found = QStringLiteral("bkcx >= :v0 and bkcx < :v1 and ") + (found.isEmpty() ? s.where : found);
            // For a V of C1 the range runs from C1 to C1 followed by the highest code point, which
            // takes in C1 and C1E but not C2. The like stays in the condition and decides; the
            // range only narrows what the index has to read.
            s.params.insert(QStringLiteral("v0"), v);
            s.params.insert(QStringLiteral("v1"), v + QString::fromUcs4(U"\U0010FFFF", 1));
        } else if (!byClass) {
            found.clear(); // the name's ranges need a value
        }
        // This may be empty; countSql and idsSql then fall back to where.
        s.countWhere = found;
        break;
    }
    case Bind::Contains:
        s.params.insert(QStringLiteral("v"), db::likePattern(v, db::Like::Contains));
        break;
    case Bind::Date: {
        if (TypedText::isBlank(v)) {
            if (error)
                *error = QStringLiteral("日期不能为空！");
            return false;
        }
        const QDate d = TypedText::tryDate(v);
        if (!d.isValid()) {
            if (error)
                *error = TypedText::refusal(QStringLiteral("日期"), v, QStringLiteral("日期"));
            return false;
        }
        // onDay left both names open, and this one pair serves all the date columns of the
        // criterion.
        s.params.insert(QStringLiteral("v"), d);
        s.params.insert(QStringLiteral("vend"), db::dayEnd(d));
        if (c.indexed)
            s.countWhere = QString::fromUtf8(c.indexed);
        break;
    }
    }
    *out = s;
    return true;
}

// An empty fileNo sets no condition, but an empty licenceClass is compared as it stands; only "所有"
// drops that filter. countWhere is not set, so the list and its count use the same condition.
Statement dateRange(const QDate &from, const QDate &to, const QString &fileNo, const QString &licenceClass)
{
    Statement s;
    s.where = db::dayRange(QStringLiteral("bmrq"), QStringLiteral("rq0"), QStringLiteral("rq1"));
    s.params.insert(QStringLiteral("rq0"), from);
    s.params.insert(QStringLiteral("rq1"), db::dayEnd(to));
    if (!fileNo.isEmpty()) {
        s.where += QStringLiteral(" and dabh = :dabh");
        s.params.insert(QStringLiteral("dabh"), fileNo);
    }
    if (licenceClass != QStringLiteral("所有")) {
        s.where += QStringLiteral(" and bkcx = :bkcx");
        s.params.insert(QStringLiteral("bkcx"), licenceClass);
    }
    s.orderBy = QStringLiteral("bmrq,iid");
    return s;
}

int count(db::Connection &c, const Statement &s)
{
    db::Query q(&c);
    q.setSql(s.countSql());
    for (auto it = s.params.begin(); it != s.params.end(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    return q.integer(QStringLiteral("n"));
}

namespace {

// The statement each list was given last, and the form it was opened with;
// iid ends every order, so a row's place in it is known from its keys alone.
struct Given {
    // As the caller gave it; knownStatement puts it through toShow again when the ids may be out
    // of date.
    Statement statement;
    // As opened; its text is compared with the list's to see whether the list still holds it.
    Statement shown;
    bool byIds; // shown names the students it lists
};

// Whether toShow() wrote the ids of the n students s lists into its form.
bool byIds(const Statement &s, int n)
{
    // This must agree with toShow on when ids are written. If the two parted, knownStatement would
    // reuse an old list of ids or search again for nothing.
    return n <= ScreenRows && !s.idsSql(1).isEmpty();
}

QHash<const db::Query *, Given> &lastRun()
{
    static QHash<const db::Query *, Given> h;
    return h;
}

// The names bound through b here begin with "at", which keeps them apart from a statement's own v,
// v0 or rq0.
void bindAll(db::Query &q, const QVariantHash &a, const QVariantHash &b = {})
{
    for (auto it = a.begin(); it != a.end(); ++it)
        q.setParam(it.key(), it.value());
    for (auto it = b.begin(); it != b.end(); ++it)
        q.setParam(it.key(), it.value());
}

// The brackets keep an or inside the statement's condition from splitting off the added one.
QString selectWhere(const Statement &s, const QString &what, const QString &cond)
{
    QString sql = QStringLiteral("select %1 from xjx_xyb where ").arg(what);
    if (!s.where.isEmpty())
        sql += QLatin1Char('(') + s.where + QStringLiteral(") and ");
    return sql + cond;
}

// The rows from the anchor on (ascending) or ahead of it (descending), as
// pieces that each walk an index in order: equal leading keys, then one key
// past the anchor's. A Null key sorts first.
QStringList segments(const QStringList &keys, const QVariantList &at, bool ahead)
{
    QStringList out;
    // The pieces go from the longest equal prefix to none, so the nearest rows come first. For the
    // keys bmrq,iid at D and 7, the rows from the anchor on are bmrq = D and iid >= 7, then bmrq >
    // D. The rows ahead are bmrq = D and iid < 7, then bmrq < D, then bmrq is null.
    for (int j = keys.size() - 1; j >= 0; --j) {
        QStringList prefix;
        for (int i = 0; i < j; ++i)
            prefix << (at[i].isNull() ? keys[i] + QStringLiteral(" is null")
                                      : QStringLiteral("%1 = :at%2").arg(keys[i]).arg(i));
        const QString p = prefix.isEmpty() ? QString() : prefix.join(QStringLiteral(" and ")) + QStringLiteral(" and ");
        // Only the last key is compared with >=, so the anchor's own row falls into exactly one
        // piece.
        const bool lastKey = j == keys.size() - 1;
        if (!ahead) {
            out << p + (at[j].isNull() ? keys[j] + QStringLiteral(" is not null")
                                       : QStringLiteral("%1 %2 :at%3").arg(keys[j], lastKey ? QStringLiteral(">=") : QStringLiteral(">")).arg(j));
        } else if (!at[j].isNull()) {
            // Nothing sorts ahead of a Null, so a Null key adds no piece. Otherwise the Null rows
            // come after the smaller values, because this direction runs backwards.
            out << p + QStringLiteral("%1 < :at%2").arg(keys[j]).arg(j);
            if (!lastKey)
                out << p + keys[j] + QStringLiteral(" is null");
        }
    }
    return out;
}

// "bmrq,iid" becomes the keys bmrq and iid. The split is on commas, so no key may contain one
// itself.
QStringList orderKeys(const Statement &s)
{
    QStringList keys;
    for (const QString &k : s.orderBy.split(QLatin1Char(','), Qt::SkipEmptyParts))
        keys << k.trimmed();
    return keys;
}

// The suffix goes on every key: bmrq,iid with " desc" gives bmrq desc,iid desc. A single desc at
// the end would turn round the last key only.
QString orderBy(const QStringList &keys, const QString &prefix, const QString &suffix)
{
    QStringList out;
    for (const QString &k : keys)
        out << prefix + k + suffix;
    return out.join(QLatin1Char(','));
}

// The form run() opened the list with, found again from the statement it was
// given: a list of a few students names them, and a write since may have
// changed who they are. Null when the list holds another statement.
std::optional<Statement> knownStatement(db::Query &list)
{
    const auto known = lastRun().constFind(&list);
    // The query may have been given another statement since, and then nothing is known of its
    // order.
    if (known == lastRun().constEnd() || list.sql().isEmpty() || known->shown.sql() != list.sql())
        return std::nullopt;
    if (!known->byIds)
        return known->shown;
    // This is a copy because the insert below replaces the entry that known points at.
    const Statement given = known->statement;
    int n = 0;
    const Statement shown = toShow(*list.connection(), given, &n);
    lastRun().insert(&list, {given, shown, byIds(given, n)});
    return shown;
}

// Re-opens the list on s at the place of a row with these order keys; no
// keys open it on its first row. The rows ahead are counted, not read.
void openOnKeys(db::Query &list, const Statement &s, const QVariantList &at)
{
    db::Connection &c = *list.connection();
    list.close();
    list.clearParams();
    list.setSql(s.sql());
    bindAll(list, s.params);
    if (at.isEmpty()) {
        list.open();
        return;
    }
    const QStringList keys = orderKeys(s);
    QVariantHash extra;
    // The values are bound by position, at0 for the first key, under the names that segments
    // writes.
    for (int i = 0; i < keys.size(); ++i)
        extra.insert(QStringLiteral("at%1").arg(i), at.value(i));
    db::Query q(&c);

    const QString descOrder = orderBy(keys, QString(), QStringLiteral(" desc"));
    QStringList after, before;
    int position = 0;
    for (const QString &seg : segments(keys, at, false))
        after << selectWhere(s, QStringLiteral("*"), seg) + QStringLiteral(" order by ") + s.orderBy;
    // These pieces run in reverse order, so each starts at its end nearest the anchor. They do not
    // overlap, so their counts add up to the anchor's position from 0: with 12 and 30 rows ahead
    // it is 42.
    for (const QString &seg : segments(keys, at, true)) {
        before << selectWhere(s, QStringLiteral("*"), seg) + QStringLiteral(" order by ") + descOrder;
        q.setSql(selectWhere(s, QStringLiteral("count(*) as n"), seg));
        bindAll(q, s.params, extra);
        q.open();
        position += q.integer(QStringLiteral("n"));
        q.close();
    }
    list.openAt(position, after, before, extra);
}

// Re-opens the list on s with the row iid current; a Null iid opens it on its
// first row.
void openOnRow(db::Query &list, const Statement &s, const QVariant &iid)
{
    QVariantList at;
    if (!iid.isNull()) {
        db::Query q(list.connection());
        // The order keys are read afresh from the table, since a change to the row may have moved
        // it in the list.
        q.setSql(QStringLiteral("select %1 from xjx_xyb where iid = :atiid").arg(orderKeys(s).join(QLatin1Char(','))));
        q.setParam(QStringLiteral("atiid"), iid);
        q.open();
        for (int i = 0; i < q.fieldCount(); ++i)
            at << q.valueAt(0, i);
    }
    openOnKeys(list, s, at);
}

} // namespace

// The place is kept as key values, not as a row number, so rows added or removed ahead of it do
// not shift it. False means that the list does not hold a statement run gave it, and it is then
// left alone.
bool reread(db::Query &list, int rows)
{
    const std::optional<Statement> known = knownStatement(list);
    if (!known)
        return false;
    const Statement &s = *known;
    QVariantList at;
    // Only the first word of a key is the field's name; what follows a blank belongs to the
    // ordering. A list without a current row gives no keys and opens on its first row.
    if (list.isOpen() && list.recNo() >= 0)
        for (const QString &key : orderKeys(s))
            at << list.value(key.section(QLatin1Char(' '), 0, 0));
    openOnKeys(list, s, at);
    // Fetches until the wanted number of rows is back, or until a fetch brings none.
    while (list.fetchedCount() < rows && list.fetchMore(256) > 0) {
    }
    return true;
}

// Goes to the listed student with this sfzh, the highest iid if there are several. If the list has
// none, the last row in its order becomes current. A list whose statement is not known is just
// reopened on its last row.
void reopenOn(db::Query &list, const QString &sfzh)
{
    if (list.sql().isEmpty())
        return;
    const std::optional<Statement> known = knownStatement(list);
    if (!known) {
        list.close();
        list.open();
        list.last();
        return;
    }
    const Statement &s = *known;
    db::Query q(list.connection());
    q.setSql(selectWhere(s, QStringLiteral("max(iid) as iid"), QStringLiteral("sfzh = :atid")));
    bindAll(q, s.params, {{QStringLiteral("atid"), sfzh}});
    q.open();
    QVariant iid = q.value(QStringLiteral("iid"));
    // max returns a row even when nothing matches, so a Null in it means that the student is not
    // in the list.
    if (iid.isNull()) {
        QString sql = QStringLiteral("select iid from xjx_xyb");
        if (!s.where.isEmpty())
            sql += QStringLiteral(" where ") + s.where;
        // The first row of the reversed order is the list's last, found without fetching the rows
        // between.
        q.setSql(sql + QStringLiteral(" order by ") + orderBy(orderKeys(s), QString(), QStringLiteral(" desc"))
                 + QStringLiteral(" limit 1"));
        q.open();
        iid = q.value(QStringLiteral("iid"));
    }
    q.close();
    openOnRow(list, s, iid);
}

bool reopenOnIdPrefix(db::Query &list, const QString &idPrefix)
{
    const std::optional<Statement> known = knownStatement(list);
    if (!known)
        return false;
    const Statement &s = *known;
    QVariant iid;
    if (!idPrefix.isEmpty()) {
        // The IDs that begin with the prefix come from the ID index as one
        // range; "+" keeps the engine from walking the list's order instead.
        db::Query q(list.connection());
        // The range finds the candidates, and substr then confirms that as many leading characters
        // as the prefix has are equal to it, ignoring case. Of several matches, limit 1 takes the
        // first in the list's order.
        q.setSql(selectWhere(s, QStringLiteral("iid"),
                             QStringLiteral("sfzh >= :atlo and sfzh < :athi and substr(sfzh,1,length(:atlo)) = :atlo collate nocase"))
                 + QStringLiteral(" order by ") + orderBy(orderKeys(s), QStringLiteral("+"), QString())
                 + QStringLiteral(" limit 1"));
        bindAll(q, s.params,
                {{QStringLiteral("atlo"), idPrefix}, {QStringLiteral("athi"), idPrefix + QString::fromUcs4(U"\U0010FFFF", 1)}});
        q.open();
        if (!q.isEmpty())
            iid = q.value(QStringLiteral("iid"));
        q.close();
    }
    // With an empty prefix or no match iid is still Null, and the list opens on its first row. The
    // true returned here says that the statement was known, not that a student was found.
    openOnRow(list, s, iid);
    return true;
}

// Up to FewRows matches are found by the index condition; beyond that the plain walk in the list's
// order is kept.
Statement listed(const Statement &s, int count)
{
    return count <= FewRows ? s.throughIds() : s;
}

Statement toShow(db::Connection &c, const Statement &s, int *count)
{
    // One id more than a screenful is asked for, which tells a full screen from a longer list: if
    // no more than ScreenRows come back, they are all there are.
    const QString ids = s.idsSql(ScreenRows + 1);
    if (!ids.isEmpty()) {
        // a screenful or fewer are found and counted in one pass
        db::Query q(&c);
        q.setSql(ids);
        bindAll(q, s.params);
        q.open();
        while (q.fetchedCount() <= ScreenRows && q.fetchMore(ScreenRows + 1) > 0) {
        }
        if (q.fetchedCount() <= ScreenRows) {
            QStringList found;
            for (int row = 0; row < q.fetchedCount(); ++row)
                found << QString::number(q.valueAt(row, 0).toLongLong());
            Statement t;
            // With no match the condition is 0, which holds for no row. The ids are written in as
            // numbers, so t needs none of the parameters of s.
            t.where = found.isEmpty() ? QStringLiteral("0") : QStringLiteral("iid in (%1)").arg(found.join(QLatin1Char(',')));
            t.orderBy = s.orderBy;
            *count = int(found.size());
            return t;
        }
    }
    *count = RegisterQuery::count(c, s);
    return listed(s, *count);
}

int run(db::Query &list, const Statement &s)
{
    int n = 0;
    const Statement shown = toShow(*list.connection(), s, &n);
    // The form actually opened has to be stored with the given one, because knownStatement
    // compares its text with the list's.
    lastRun().insert(&list, {s, shown, byIds(s, n)});
    open(list, shown);
    return n;
}

// Leaves lastRun untouched, so reread and the reopen functions know the list's statement only if
// run has stored the same text for this query.
void open(db::Query &list, const Statement &s)
{
    list.close();
    list.clearParams();
    list.setSql(s.sql());
    bindAll(list, s.params);
    list.open();
}

QString printedExamDate(const db::Query &row, int item, const QString &v)
{
    QStringList cols;
    if (item == 27)
        cols = exam23Dates();
    else if (item == 32)
        cols = examDates(1);
    else
        return dayText(row.value(QStringLiteral("km2yyksrq")));
    // Criteria 27 and 32 give the searched day if one of their columns holds it, and a null text
    // if none does. The stored value is cut to its day first, so a time of day does not hinder the
    // match.
    const QString wanted = db::dateToStorage(TypedText::tryDate(v));
    QString found;
    for (const QString &c : cols) {
        const QString t = dayText(row.value(c));
        if (!wanted.isEmpty() && t == wanted)
            found = t;
    }
    return found;
}

bool fillPrintBuffer(db::Connection &c, db::Query &list, int item, const QString &v, int *rows, QString *error)
{
    if (rows)
        *rows = 0;
    // This comes ahead of the delete, so a refused date leaves the earlier buffer as it was, with
    // rows at 0.
    if (item == 27 || item == 32) {
        if (!TypedText::tryDate(v).isValid()) {
            if (error)
                *error = TypedText::isBlank(v) ? QStringLiteral("日期不能为空！")
                                               : TypedText::refusal(QStringLiteral("日期"), v, QStringLiteral("日期"));
            return false;
        }
    }
    static const char *const copied[] = {"xyxm",    "xb",       "sfzh",    "lxdh", "bkcx",   "jlcph", "jlxm",
                                         "sfwd",    "km1slrq",  "km1jnzrq", "km1pbrq", "km3pxrq", "bzsm"};
    // Emptying and refilling share one transaction, so the new rows replace the old ones only when
    // all of them are in.
    db::Transaction tx(c);
    db::Query q(&c);
    q.setSql(QStringLiteral("delete from xjx_dyb"));
    q.execSql();
    q.setSql(QStringLiteral("insert into xjx_dyb(xh,xyxm,xb,sfzh,lxdh,bkcx,jlcph,jlxm,sfwd,km1slrq,km1jnzrq,km1pbrq,"
                            "km3yyksrq,km3pxrq,bzsm) values(:xh,:xyxm,:xb,:sfzh,:lxdh,:bkcx,:jlcph,:jlxm,:sfwd,"
                            ":km1slrq,:km1jnzrq,:km1pbrq,:km3yyksrq,:km3pxrq,:bzsm)"));
    int n = 0;
    // The loop moves the caller's own list through its rows; afterwards it stands on the first
    // row, not on the one that was current before.
    for (list.first(); !list.eof(); list.next()) {
        ++n;
        q.setParam(QStringLiteral("xh"), n);
        // Every parameter is set again for each row, so no value carries over from the student
        // before.
        for (const char *col : copied) {
            const QString name = QLatin1String(col);
            QString t = db::Query::displayText(list.value(name));
            if (list.fieldKind(list.fieldIndex(name)) == db::FieldKind::Date)
                t = t.left(10);
            q.setParam(name, t);
        }
        q.setParam(QStringLiteral("km3yyksrq"), printedExamDate(list, item, v));
        q.execSql();
    }
    tx.commit();
    list.first();
    if (rows)
        *rows = n;
    return true;
}

} // namespace RegisterQuery
