#pragma once
// The coach register (jx_jlb) and the coach photos (jx_jlzpb): the statements
// behind the coach list and its new and modify dialogs.

#include "core/Database.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

class Tdbhouse;

// The texts of the dialog fields, as typed.
struct CoachFields {
    QString jlbh, jlxm, xb, csrq, sgrq, jg, mz, zzzt, jzlx, jzbh, sfzh, zw, zc, lxdh, cphm, zsaddr, lxdz, bz;
    bool sfjl = true;
    QString jlzh; // never shown, so always written empty
};

// Which field a validation message is about.
enum class CoachField { None, Number, Name, Sex, StartDate, IdCard, State, BirthDate, Photo, Licence };

struct CoachProblem {
    QString message; // empty: the fields can be saved
    CoachField field = CoachField::None;
    bool refusedText = false; // a text that is no value: its field takes the focus
    explicit operator bool() const { return !message.isEmpty(); }
};

// A photo to store with the save; store false leaves jx_jlzpb alone.
struct CoachPhoto {
    bool store = false;
    QByteArray jpeg;
};

namespace Coaches {

// Every coach in entry order.
void openAll(db::Query &list);
// Name prefix and start-date range; an empty field sets no bound. Returns the
// message of a date text that is no date (the list is left as it was).
QString search(db::Query &list, const QString &name, const QString &from, const QString &to);

// bmmc of the system codes of one category ("民族", "职务", "职称"), in the order returned.
QStringList codeList(db::Query &q, const QString &category);
// The learning vehicle types, xxcx ascending.
QStringList licenceTypes(db::Query &q);

// The first missing or unreadable field; modify only changes the name's message.
CoachProblem validate(const CoachFields &f, bool modify);
// The message shown for a date field whose text is no date.
QString badDateMessage(const QString &field, const QString &text);

// Photos are keyed by the licence number: a coach with a photo (stored, or
// about to be) needs a number of his own, compared trimmed and ignoring case,
// and no coach may take the number under which another coach's photo lies.
// Checked when a photo is stored or the number changes; iid 0 is a new coach.
// Returns the refusal, empty when the save may go on.
QString photoKeyProblem(Tdbhouse &dm, qint64 iid, const CoachFields &f, bool storingPhoto);

// Inserts the coach (and stores the photo) in one transaction; throws DbError.
void insert(Tdbhouse &dm, const CoachFields &f, const CoachPhoto &photo);
// Updates row iid (and stores the photo) in one transaction; a changed
// licence number takes the coach's photo with it. Throws DbError.
void update(Tdbhouse &dm, qint64 iid, const CoachFields &f, const CoachPhoto &photo);

// The row written for f: every column of the coach row.
db::Row columns(const CoachFields &f);

// Replaces every photo row of the licence number (trimmed) by one row.
void storePhoto(Tdbhouse &dm, const CoachFields &f, const QByteArray &jpeg);
// The stored JPEG of a licence number (trimmed); empty when none.
QByteArray readPhoto(db::Query &qdctp, const QString &jzbh);

// The fields of the current row of a coach query.
CoachFields fieldsOfRow(const db::Query &q);

} // namespace Coaches
