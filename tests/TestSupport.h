#pragma once
// A throw-away program folder with a new database, settings and data module.

#include "core/Tdbhouse.h"
#include "core/TGlobal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSize>
#include <QTemporaryDir>
#include <QVector>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

class TempProgram {
public:
    // withDatabase false: the folder only (no dat/redazaz.mdb).
    explicit TempProgram(bool withDatabase = true);
    ~TempProgram();

    QString dir() const { return m_dir.path(); }
    QString file(const QString &relative) const { return m_dir.filePath(relative); }
    Tdbhouse &dbh() { return *m_dbhouse; }
    db::Connection &conn() { return m_dbhouse->adoacccon; }

    // Runs one statement with positional-free :name parameters.
    void exec(const QString &sql, const QVariantHash &params = {});
    // First column of the first row as text ("" when none).
    QString scalar(const QString &sql, const QVariantHash &params = {});
    int count(const QString &table);
    // Every row of the statement, its cells as text joined by "|".
    QStringList rows(const QString &sql);
    // Every row of each table, in stored order: what a failed save must leave as it was.
    QStringList rowsOf(std::initializer_list<const char *> tables);

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Tdbhouse> m_dbhouse;
    std::unique_ptr<TGlobal> m_settings;
};

// A write of a save and the trigger of another tool sharing the file that
// drops it with RAISE(IGNORE): when and on what it fires, "before insert on x_txb".
struct DroppedWrite {
    const char *trigger;
    std::function<void()> write;
};
// Runs each write with its trigger in place: it must fail with NotWritten
// and leave what state reads as it was.
void ExpectDroppedWritesSaveNothing(TempProgram &p, const std::vector<DroppedWrite> &cases,
                                    const std::function<QStringList()> &state);

class QAbstractItemView;
// The texts a grid shows in the column of that caption, from its first row
// on; empty when no column has the caption.
QStringList ColumnTexts(const QAbstractItemView *grid, const QString &caption);
class QWidget;
// A control the keyboard works in: a field, a list, a button, a check box or
// a tab bar; not a frame or a scroll area that only holds others.
bool TakesInput(const QWidget *w);

// The students of the register in a database file (a backup, a copied folder's
// database), opened with the database password.
int StudentsIn(const QString &databaseFile);

// While it lives, a write that would make a file larger than limit bytes
// fails as on a full disk (the process's file-size limit, its signal ignored).
class FullDiskAfter {
public:
    explicit FullDiskAfter(long long limit);
    ~FullDiskAfter();
    FullDiskAfter(const FullDiskAfter &) = delete;
    FullDiskAfter &operator=(const FullDiskAfter &) = delete;

private:
    unsigned long long m_soft;
    void (*m_handler)(int);
};

#ifdef TEST_DATA_DIR
// A file of the repository, such as a shipped template: absolute, whatever path
// the compiler gave the test source in __FILE__.
inline QString RepoFile(const QString &relative)
{
    return QDir(QStringLiteral(TEST_DATA_DIR "/../..")).absoluteFilePath(relative);
}

// Copies the shipped report template (name with ".rmf") into the program's
// report folder; false when it cannot.
inline bool InstallReportTemplate(const TempProgram &p, const QString &name)
{
    const QString source = RepoFile(QStringLiteral("report/") + name);
    const QString target = p.file(QStringLiteral("report/") + name);
    QDir(p.dir()).mkpath(QStringLiteral("report"));
    QFile::remove(target);
    return QFileInfo::exists(source) && QFile::copy(source, target);
}
#endif

// The memory of this process in bytes: resident now, and the peak resident so
// far (which only grows: a step that needs more than any before raises it).
qint64 residentBytes();
qint64 peakResidentBytes();

// A JPEG of a picture with detail in it, as a camera gives. A grey one is made
// without ever holding the picture in colour, so making a large photo costs a
// third of what decoding it in colour would.
enum class JpegKind { Colour, Progressive, Grey };
QByteArray photoJpeg(const QSize &size, JpegKind kind = JpegKind::Colour);
// The JPEG with another pixel size written into its frame header: a crafted
// file, or the first bytes of a far larger photo.
QByteArray claimingSize(QByteArray jpeg, const QSize &claimed);

// Photos as they may be stored, each with the size a photo box of 96 to 180
// pixels reads it at: a phone photo at 1/8, a cut one for what it holds, a
// crafted header not at all (an invalid size: an empty box).
// Sizes read plainly in a failed test.
inline void PrintTo(const QSize &s, std::ostream *os)
{
    *os << s.width() << "x" << s.height();
}

struct StoredPhoto {
    const char *what;
    QByteArray bytes;
    QSize shown;
};
QVector<StoredPhoto> storedPhotos();
