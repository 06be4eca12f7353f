#include "TestSupport.h"

#include "core/AppPaths.h"
#include "core/DatabaseKey.h"
#include "core/LoginState.h"
#include "core/Schema.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTextEdit>
#include <QDir>
#include <csignal>
#include <stdexcept>
#include <sys/resource.h>

TempProgram::TempProgram(bool withDatabase)
{
    AppPaths::setProgramDir(m_dir.path());
    QDir(m_dir.path()).mkpath(QStringLiteral("dat"));
    if (withDatabase) {
        QString err = Schema::initDatabase(AppPaths::databaseFile(), DatabaseKey::password());
        if (!err.isEmpty())
            throw std::runtime_error(err.toStdString());
    }
    m_settings = std::make_unique<TGlobal>();
    GlobalSettings = m_settings.get();
    m_dbhouse = std::make_unique<Tdbhouse>();
    dbhouse = m_dbhouse.get();
    if (withDatabase) {
        m_dbhouse->openConnection();
        // the windows a test drives are those of a logged-in operator; the
        // login's own tests set the state they start from
        LoginSucceeded = true;
    }
}

TempProgram::~TempProgram()
{
    LoginSucceeded = false;
    if (dbhouse == m_dbhouse.get())
        dbhouse = nullptr;
    if (GlobalSettings == m_settings.get())
        GlobalSettings = nullptr;
    m_dbhouse.reset();
    m_settings.reset();
}

static void bindAll(db::Query &q, const QVariantHash &params)
{
    for (auto it = params.begin(); it != params.end(); ++it)
        q.setParam(it.key(), it.value());
}

void TempProgram::exec(const QString &sql, const QVariantHash &params)
{
    db::Query q(&conn());
    q.setSql(sql);
    bindAll(q, params);
    q.execSql();
}

QString TempProgram::scalar(const QString &sql, const QVariantHash &params)
{
    db::Query q(&conn());
    q.setSql(sql);
    bindAll(q, params);
    q.open();
    if (q.isEmpty())
        return QString();
    return db::Query::displayText(q.valueAt(0, 0));
}

QStringList TempProgram::rows(const QString &sql)
{
    db::Query q(&conn());
    q.setSql(sql);
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next()) {
        QStringList cells;
        for (int i = 0; i < q.fieldCount(); ++i)
            cells << db::Query::displayText(q.value(q.fieldName(i)));
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

int TempProgram::count(const QString &table)
{
    return scalar(QStringLiteral("select count(*) from ") + table).toInt();
}

QStringList ColumnTexts(const QAbstractItemView *grid, const QString &caption)
{
    const QAbstractItemModel *m = grid->model();
    QStringList out;
    for (int c = 0; c < m->columnCount(); ++c) {
        if (m->headerData(c, Qt::Horizontal).toString() != caption)
            continue;
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, c).data().toString();
        break;
    }
    return out;
}

bool TakesInput(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w)
           || qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QAbstractItemView *>(w)
           || qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QPlainTextEdit *>(w)
           || qobject_cast<const QTextEdit *>(w) || qobject_cast<const QTabBar *>(w);
}

FullDiskAfter::FullDiskAfter(long long limit)
{
    m_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit r;
    getrlimit(RLIMIT_FSIZE, &r);
    m_soft = r.rlim_cur;
    r.rlim_cur = rlim_t(limit);
    setrlimit(RLIMIT_FSIZE, &r);
}

FullDiskAfter::~FullDiskAfter()
{
    rlimit r;
    getrlimit(RLIMIT_FSIZE, &r);
    r.rlim_cur = rlim_t(m_soft);
    setrlimit(RLIMIT_FSIZE, &r);
    std::signal(SIGXFSZ, m_handler);
}

int StudentsIn(const QString &databaseFile)
{
    db::Connection c;
    c.open(databaseFile, DatabaseKey::password());
    db::Query q(&c);
    q.setSql(QStringLiteral("select count(*) as n from xjx_xyb"));
    q.open();
    return q.integer(QStringLiteral("n"));
}
