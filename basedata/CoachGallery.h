#pragma once
// The statements and files behind the coach gallery: the coaches it shows,
// the bitmap cache in jlpic, the placeholder, and the details of one coach.

#include <QImage>
#include <QString>
#include <QStringList>
#include <QVector>

class Tdbhouse;
namespace db {
class Query;
}

struct GalleryEntry {
    QImage image;    // null when neither the photo nor the placeholder could be loaded
    QString caption; // name + " " + plate, both trimmed
    qint64 iid = 0;  // the coach row: a caption names two coaches of one name alike
};

struct CoachDetails {
    QString zzzt, jlxm, mz, jg, jzlx, zc, lxdh;
    int finished = 0;
    int unfinished = 0;
};

namespace CoachGallery {

// "jlpic/myoupic.bmp" under the program folder: the picture of a coach
// without a usable photo; shipped with the program, never written.
QString placeholderPath();
// "jlpic/" + licence number + ".bmp" under the program folder, the number as
// stored; empty when that name would leave jlpic or hit the placeholder.
QString cacheFile(const QString &jzbh);

QString caption(const QString &jlxm, const QString &cphm);

// "所有" then the system codes of category "职称".
QStringList titleList(db::Query &qcx);

// The employed staff in entry order, each with its stored photo passed through
// its bitmap file, or the placeholder.
QVector<GalleryEntry> employed(Tdbhouse &dm);
// The filter of "查询", each coach with his photo as on show. "所有" sets no bound.
QVector<GalleryEntry> search(Tdbhouse &dm, const QString &nameOrInitials, const QString &title,
                             const QString &state, const QString &phone);

// The coach row iid (all empty when gone) and the counts of his name's
// students with and without a licence issue date.
CoachDetails details(Tdbhouse &dm, qint64 iid);
// The name stored in coach row iid, empty when the row is gone.
QString nameOfCoach(Tdbhouse &dm, qint64 iid);

QString noticeTitle(const CoachDetails &d);
QString noticeText(const CoachDetails &d);

} // namespace CoachGallery
