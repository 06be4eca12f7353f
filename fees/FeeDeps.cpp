#include "fees/FeeDeps.h"

#include "core/Tdbhouse.h"
#include "core/LoginState.h"

#include <QDate>
#include <cmath>

namespace FeeDeps {

QString pinyinInitials(const QString &text)
{
    QString out;
    for (QChar c : text)
        if (c.unicode() < 128 && c.isPrint())
            out += c;
    return out;
}

double roundTo(int n, double x)
{
    long double m = std::pow(10.0L, n);
    return double(std::nearbyint((long double)x * m) / m);
}

QString amountInCapitals(const QString &a)
{
    static const QString digits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    static const QString places = QStringLiteral("元拾佰仟万拾佰仟亿拾");
    QString r, z;
    int dot = a.indexOf(QLatin1Char('.'));
    QString ip = dot < 0 ? a : a.left(dot);
    for (int i = 0; i < ip.size(); ++i) {
        int p = ip.size() - 1 - i;
        QChar c = ip[i];
        if (c == QLatin1Char('0')) {
            z = QStringLiteral("零");
            if (p == 4 && !r.endsWith(QStringLiteral("亿")))
                r += QStringLiteral("万");
            if (p == 0)
                r += QStringLiteral("元");
        } else if (c.isDigit() && p < 10) {
            r += z + digits[c.digitValue()] + places[p];
            z.clear();
        }
    }
    if (dot >= 0) {
        QString fp = a.mid(dot + 1);
        for (int k = 1; k <= fp.size() && k <= 2; ++k) {
            QChar c = fp[k - 1];
            if (c == QLatin1Char('0')) {
                z = QStringLiteral("零");
            } else if (c.isDigit()) {
                QString unit = k == 1 ? QStringLiteral("角") : QStringLiteral("分");
                r += (k == 2 ? z : QString()) + digits[c.digitValue()] + unit;
                z.clear();
            }
        }
    }
    return r.contains(QStringLiteral("分")) ? r : r + QStringLiteral("整");
}

QString money2(double x)
{
    return QString::number(x, 'f', 2);
}

QString newFeeNo()
{
    QString d = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    QString stem = QStringLiteral("CW") + d.mid(2, 2) + d.mid(5, 2) + d.mid(8, 2) + CurrentOperatorId;
    db::Query &q = dbhouse->qlsh;
    q.close();
    q.setSql(QStringLiteral("select max(djh) as expr1000 from jx_fyb where djh like :djh"));
    q.setParam(QStringLiteral("djh"), stem + QStringLiteral("%"));
    q.open();
    QString max = q.text(QStringLiteral("expr1000"));
    q.close();
    if (max.isEmpty())
        return stem + QStringLiteral("001");
    return stem + QString::number(max.mid(11, 3).toInt() + 1).rightJustified(3, QLatin1Char('0'));
}

} // namespace FeeDeps
