#pragma once
// The physical-examination certificate and the licence application form:
// the student look-up, the print buffer tb_sqb the two templates read, and
// the workbook copies of the forms filled cell by cell.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Spreadsheet;
class Tdbhouse;

namespace db {
class Query;
}

namespace ExamForms {

enum class Form { Certificate, Application };

// "stzm" (certificate) or "stsq" (application form), under report/.
QString templateName(Form form);

struct Criteria {
    QString name; // name or pinyin initials, prefix
    QString from; // registration date texts, empty: no bound
    QString to;
    QString sfzh; // exact, empty: any
};

// Opens list (qcxxyx) on the students of the criteria, ordered by name and
// registration date. A date text that is no date throws ConversionError.
void queryStudents(db::Query &list, const Criteria &c);

// The ID-card number as eighteen single characters: 18 characters give all
// of them, 15 give fifteen and three empty texts; any other length (blanks
// around it ignored) gives none.
std::optional<QStringList> idCharacters(const QString &sfzh);

// Why the student's ID number cannot go into the eighteen boxes (neither 15
// nor 18 characters long); empty when it can.
QString idRefusal(const QString &name, const QString &sfzh);

// Rewrites tb_sqb in one transaction: one row for the list's current student,
// or with all one row per student in list order (the list ends on its first
// row). Closes both report datasets so the preview reads the new rows.
// Returns the rows written; 0 and nothing touched on a closed or empty list,
// and on a student whose ID number the form cannot hold: then *refusal says
// why and the list stands on that student.
int fillBuffer(Tdbhouse &dbh, db::Query &list, bool all, QString *refusal = nullptr);

// The hidden workbook items: which side of which form, its template in
// excel/ and the filled copy beside the program.
enum class Sheet { CertificateFront, CertificateBack, ApplicationFront, ApplicationBack };
QString sheetTemplate(Sheet s);  // file name inside excel/
QString sheetCopy(Sheet s);      // "3.xls", "6.xls", "4.xls", "5.xls"

// Writes the cells of the form's front from the list's current student
// (the backs have no cells).
void fillSheet(Spreadsheet &sheet, Sheet s, const db::Query &list);

// For every student of the list: the template filled and saved as the copy
// (a missing template or a failed save skips that student's copy), then
// the copy beside the program handed to print. Returns the copies printed;
// 0 on a closed or empty list.
int printSheets(db::Query &list, Sheet s, const std::function<void(const Spreadsheet &)> &print);

} // namespace ExamForms
