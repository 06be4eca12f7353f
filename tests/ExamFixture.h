/*
 * Helpers for tests that query students by exam data: addStudent writes a register row from
 * defaults plus the test's own columns, D builds the dates for it, and MsgRecorder answers and
 * collects the messages shown while it lives.
 */
#pragma once
// Students with exam slots for the exam query tests.

#include "TestSupport.h"

#include "core/Msg.h"

#include <QDate>
#include <QStringList>
#include <QVariantHash>
#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

inline QDate D(const char *iso)
{
    // A text that does not fit the pattern gives an invalid QDate, not an error.
    return QDate::fromString(QString::fromLatin1(iso), QStringLiteral("yyyy-MM-dd"));
}

// Inserts a student row; cols override the defaults (a candidate for booking:
// subject 1 passed, licence not collected).
inline void addStudent(TempProgram &p, const QVariantHash &cols)
{
    QVariantHash all{{"xyxm", QStringLiteral("张三")},
                     {"sfzh", QStringLiteral("110101199001011234")},
                     {"dabh", QStringLiteral("D001")},
                     {"xb", QStringLiteral("男")},
                     {"bkcx", QStringLiteral("C1")},
                     {"lxdh", QStringLiteral("13800000001")},
                     {"jlcph", QStringLiteral("粤A1234学")},
                     {"bmrq", D("2024-01-01")},
                     {"sflq", QStringLiteral("否")},
                     {"km1yyksjgf", QStringLiteral("是")}};
    // A given column replaces its default, and one without a default is added to the insert.
    for (auto it = cols.begin(); it != cols.end(); ++it)
        all[it.key()] = it.value();
    QStringList names, params;
    for (auto it = all.begin(); it != all.end(); ++it) {
        names << it.key();
        params << QStringLiteral(":") + it.key();
    }
    // Column names go into the statement text, while the values are bound through placeholders of
    // the same name.
    p.exec(QStringLiteral("insert into xjx_xyb(%1) values(%2)").arg(names.join(','), params.join(',')), all);
}

class MsgRecorder {
public:
    MsgRecorder()
    {
        // Msg keeps one shared log, so clearing it limits texts() to messages from this recorder's
        // lifetime onward.
        Msg::log().clear();
        Msg::setAnswerer([](const Msg::Shown &) { return true; });
    }
    ~MsgRecorder() { Msg::setAnswerer(nullptr); }
    QStringList texts() const
    {
        QStringList t;
        for (const Msg::Shown &s : Msg::log())
            t << s.text;
        return t;
    }
};
