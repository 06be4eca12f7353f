/*
 * Gives the tests a throw-away program folder and the helpers that inspect it. Building a
 * TempProgram points the application's paths at a temporary folder, creates the database there and
 * publishes the settings and data module through the global pointers the application uses, so one
 * object must outlive the code under test. SQL helpers then read state back as text, which lets a
 * test compare it before and after a save. The rest reads widgets, limits file sizes, measures
 * memory and makes JPEGs, whole or damaged.
 */
#include "TestSupport.h"

#include "core/AppPaths.h"
#include "core/DatabaseKey.h"
#include "core/LoginState.h"
#include "core/Schema.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTextEdit>
#include <csignal>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/resource.h>
#include <unistd.h>

TempProgram::TempProgram(bool withDatabase)
{
    AppPaths::setProgramDir(m_dir.path());
    QDir(m_dir.path()).mkpath(QStringLiteral("dat"));
    if (withDatabase) {
        QString err = Schema::initDatabase(AppPaths::databaseFile(), DatabaseKey::password());
        // Throwing here leaves no dangling globals: they are assigned further down, and the
        // destructor does not run for a half-built object.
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
    // Cleared only while it still points at this object's module, so a TempProgram made later
    // keeps its own.
    if (dbhouse == m_dbhouse.get())
        dbhouse = nullptr;
    if (GlobalSettings == m_settings.get())
        GlobalSettings = nullptr;
    // Explicit, because the members' own order would destroy the settings before the data module.
    // The folder, declared first, goes last.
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
    // No row gives an empty string, which count() would turn into 0.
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

// Ordering by rowid makes two snapshots comparable. Table names go into the SQL as they stand, so
// pass fixed names only.
QStringList TempProgram::rowsOf(std::initializer_list<const char *> tables)
{
    QStringList all;
    for (const char *table : tables)
        all << rows(QStringLiteral("select * from %1 order by rowid").arg(QLatin1String(table)));
    return all;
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
        // Only the first column with the caption counts; a second one would append its texts to
        // the same list.
        break;
    }
    return out;
}

// The casts accept subclasses, so a check box passes as a QAbstractButton. QTextEdit and
// QPlainTextEdit are unrelated classes and need a test each. Null gives false.
bool TakesInput(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w)
           || qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QAbstractItemView *>(w)
           || qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QPlainTextEdit *>(w)
           || qobject_cast<const QTextEdit *>(w) || qobject_cast<const QTabBar *>(w);
}

FullDiskAfter::FullDiskAfter(long long limit)
{
    // By default this signal ends the process; ignored, the write returns an error instead. It
    // must be set before the limit drops.
    m_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit r;
    getrlimit(RLIMIT_FSIZE, &r);
    m_soft = r.rlim_cur;
    // Only the soft limit moves. Lowering the hard one could not be undone without privileges.
    r.rlim_cur = rlim_t(limit);
    setrlimit(RLIMIT_FSIZE, &r);
}

FullDiskAfter::~FullDiskAfter()
{
    rlimit r;
    getrlimit(RLIMIT_FSIZE, &r);
    r.rlim_cur = rlim_t(m_soft);
    setrlimit(RLIMIT_FSIZE, &r);
    // Restored after the limit is back up, so no write meets the low limit with the signal active.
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

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // The second field counts resident pages: 2500 pages of 4096 bytes give 10240000. An
    // unreadable file gives 0.
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

qint64 peakResidentBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux reports ru_maxrss in kilobytes.
    return qint64(usage.ru_maxrss) * 1024;
}

QByteArray photoJpeg(const QSize &size, JpegKind kind)
{
    const bool grey = kind == JpegKind::Grey;
    QImage img(size, grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    for (int y = 0; y < size.height(); ++y) {
        uchar *line = img.scanLine(y);
        for (int x = 0; x < size.width(); ++x) {
            // Red and green are ramps (x = 320 of 640 gives 127); the xor adds the fine detail
            // that keeps the JPEG from shrinking to almost nothing.
            const uchar r = uchar(x * 255 / size.width()), g = uchar(y * 255 / size.height()), b = uchar((x ^ y) & 0xFF);
            if (grey) {
                line[x] = uchar((r + g + b) / 3);
            } else {
                line[3 * x] = r;
                line[3 * x + 1] = g;
                line[3 * x + 2] = b;
            }
        }
    }
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QImageWriter writer(&out, "JPEG");
    writer.setQuality(85);
    writer.setProgressiveScanWrite(kind == JpegKind::Progressive);
    if (!writer.write(img))
        throw std::runtime_error("no JPEG writer");
    return out.data();
}

QByteArray claimingSize(QByteArray jpeg, const QSize &claimed)
{
    // walk the markers to the frame header (SOF0..SOF2): height, then width
    for (int i = 2; i + 9 < jpeg.size();) {
        if (quint8(jpeg[i]) != 0xFF)
            break;
        const quint8 marker = quint8(jpeg[i + 1]);
        // From the marker at i come two length bytes, one precision byte, then height at i + 5 and
        // width at i + 7, high byte first: 60000 is stored as EA 60. Each side must fit 16 bits.
        if (marker >= 0xC0 && marker <= 0xC2) {
            jpeg[i + 5] = char(claimed.height() >> 8);
            jpeg[i + 6] = char(claimed.height() & 0xFF);
            jpeg[i + 7] = char(claimed.width() >> 8);
            jpeg[i + 8] = char(claimed.width() & 0xFF);
            return jpeg;
        }
        // The length counts its own two bytes but not the marker's: a segment at 2 with length 16
        // leads to 20.
        i += 2 + (quint8(jpeg[i + 2]) << 8 | quint8(jpeg[i + 3]));
    }
    throw std::runtime_error("no frame header");
}

QVector<StoredPhoto> storedPhotos()
{
    const QByteArray whole = photoJpeg({640, 480});
    // 4000 x 3000 at 1/8 is 500 x 375; 640 x 480 at 3/8 is 240 x 180.
    return {
        {"a phone photo", photoJpeg({4000, 3000}, JpegKind::Grey), {500, 375}},
        {"a cut photo", whole.left(whole.size() / 3), {240, 180}},
        {"a header of 60000 x 60000", claimingSize(whole, {60000, 60000}), {}},
    };
}

void ExpectDroppedWritesSaveNothing(TempProgram &p, const std::vector<DroppedWrite> &cases,
                                    const std::function<QStringList()> &state)
{
    const QStringList before = state();
    for (const DroppedWrite &c : cases) {
        SCOPED_TRACE(c.trigger);
        // raise(ignore) skips the row without an SQL error, so the save has to notice by itself
        // that nothing was written.
        p.exec(QStringLiteral("create trigger mytool_skip %1 begin select raise(ignore); end").arg(QString::fromUtf8(c.trigger)));
        try {
            c.write();
            ADD_FAILURE() << "written";
        } catch (const db::DbError &e) {
            EXPECT_EQ(e.cause(), db::DbError::Cause::NotWritten) << e.what();
        }
        // Compared even after an unexpected success, as ADD_FAILURE does not leave the function.
        EXPECT_EQ(state(), before);
        // Dropped in each round because the next case creates a trigger of the same name.
        p.exec(QStringLiteral("drop trigger mytool_skip"));
    }
}
