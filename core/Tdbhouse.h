#pragma once
// The data module: sole owner of the connection adoacccon and of every
// dataset the windows borrow. Components keep the names the windows know.

#include "core/Database.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <memory>

#define TDBHOUSE_QUERIES(X)                                                                   \
    /* shared scratch queries */                                                              \
    X(qcx) X(qins) X(qin) X(qup) X(qsum) X(qlsh) X(qdel) X(qzh) X(qtp) X(qs) X(q8) X(qhao1)     \
    X(qdcgs) X(qkstj) X(qsave) X(qls) X(qdctp) X(userk) X(pub) X(qy) X(qed) X(cx) X(qcsh)       \
    X(qts) X(bdqins) X(bdqup)                                                                 \
    /* tables and master-detail datasets */                                                   \
    X(quserk) X(funk) X(subfunk) X(yhgrant) X(qsave2) X(qsave9)                               \
    /* list queries */                                                                        \
    X(qcxxyx) X(qfycx) X(qjlcx) X(qbmcx) X(qfwcx) X(qxxcx) X(qbjcx) X(qmccx) X(qclcx) X(qnjcx)  \
    X(qbxcx) X(qwbcx) X(qbxdq) X(qnjdq) X(qxysl) X(qjdcx) X(qhzcx) X(qzhcx) X(qtkcx) X(qxdy)    \
    X(qtjcx) X(qhgtj) X(qtxcx) X(qyycx) X(qcscx) X(qfymx) X(qmxcx) X(qmthzcx) X(qjfqk) X(qksje) \
    X(qqkmxcx) X(qhkmxcx) X(qqktj) X(qfyzc) X(qzcfy)                                          \
    /* pick-list datasets */                                                                  \
    X(qdcbk) X(qdcjl) X(qdcxy) X(qdcsp) X(qdckh) X(qty) X(qzy)                                \
    /* report datasets */                                                                     \
    X(qkh) X(qdd) X(qkdst) X(qkdstzm) X(qkdstsq) X(qkdst2)

class Tdbhouse : public QObject {
    Q_OBJECT
public:
    explicit Tdbhouse(QObject *parent = nullptr);
    ~Tdbhouse() override;

    db::Connection adoacccon;

#define TDBHOUSE_DECLARE(n) db::Query n{&adoacccon, QStringLiteral(#n)};
    TDBHOUSE_QUERIES(TDBHOUSE_DECLARE)
#undef TDBHOUSE_DECLARE

    // A component by its name ("qfycx"), or by the name a report template
    // gives its dataset ("qkhdb_s"); nullptr when unknown.
    db::Query *component(const QString &name);

    // Opens adoacccon on the program's database with the installation's key.
    void openConnection();

    // The report datasets read fixed statements; printing closes and reopens them.
    void openReportDataset(db::Query &q);

Q_SIGNALS:
    // Around the first open of an earlier version's file, which converts it
    // for seconds: the login tells the operator to wait.
    void conversionStarted();
    void conversionFinished();
    // What the conversion could not do, told once: the open does not try it
    // again while the file keeps the shape it left.
    void conversionUnfinished(const QStringList &why);

private:
    QHash<QString, db::Query *> m_byName;
};

inline Tdbhouse *dbhouse = nullptr;
