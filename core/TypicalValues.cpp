#include "core/TypicalValues.h"

#include <QHash>

namespace {

const QHash<QString, QString> &samples()
{
    static const QHash<QString, QString> s = [] {
        QHash<QString, QString> h;
        auto put = [&h](std::initializer_list<const char *> fields, const char *sample) {
            for (const char *f : fields)
                h.insert(QString::fromLatin1(f), QString::fromUtf8(sample));
        };
        // ID-card numbers and driving licence numbers (the same 18 characters)
        put({"sfzh", "jzbh"}, "410105198812120035");
        put({"dabh", "dah", "ydah"}, "410100123456");
        put({"cjh"}, "LSVAM4187C2184816");
        put({"fdjh"}, "BJ4G15B12345678");
        put({"lxdh", "lxdh1", "lxdh2"}, "13803712345");
        put({"gddh"}, "0371-66668888");
        put({"yzbm"}, "450000");
        put({"bsdh"}, "PDAA202341010000012345");
        // voucher numbers: prefix, yymmdd, operator id and a serial of five or three digits
        put({"jlbh", "zddh", "qkdh"}, "QK26062000100001");
        put({"djh"}, "CW260620001001");
        put({"cphm", "jlcph", "cphm3"}, "豫A12345学");
        put({"xyxm", "jlxm", "jlxm3", "syr", "sqr", "khmc", "xm"}, "阿依古丽·买买提");
        put({"jtaddr", "zsaddr", "lxdz", "hjaddr"}, "河南省郑州市金水区农业路东段16号院3号楼");
        put({"bsgsmc"}, "中国人民财产保险股份有限公司郑州市分公司");
        return h;
    }();
    return s;
}

bool isDateField(const QString &field)
{
    // every date column of the record layouts is named ...rq, the pass dates ...gsj
    return field.endsWith(QLatin1String("rq")) || field.endsWith(QLatin1String("gsj"));
}

} // namespace

namespace TypicalValues {

QString date()
{
    return QStringLiteral("2026-06-20");
}

QString of(const QString &field)
{
    const QString f = field.toLower();
    if (isDateField(f))
        return date();
    return samples().value(f);
}

} // namespace TypicalValues
