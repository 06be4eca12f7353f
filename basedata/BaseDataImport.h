#pragma once
// Import of service types and learner-vehicle types from a workbook laid out
// like the samples in excel/dygs: row 1 titles, data from row 2 to the last
// used row (or the first empty key), the key in column 1. Each row replaces
// the rows of its key.

#include <QString>
#include <QStringList>
#include <functional>

class Spreadsheet;

namespace db {
class Connection;
}

namespace BaseDataImport {

enum class Kind { ServiceTypes, LearnerVehicleTypes };

// "学员信息.xls" or "学习车型.xls".
QString sampleFileName(Kind kind);
// Program folder + excel/dygs (+ the sample's name).
QString sampleFolder();
QString samplePath(Kind kind);
QString confirmText(Kind kind);

struct Progress {
    std::function<void(int maximum)> start;
    std::function<void(int position)> step;
};

// The titles row 1 must hold, from column 1 on.
QStringList expectedTitles(Kind kind);

// Checks the title row and every row first, then writes them all in one
// transaction; returns the rows written. A wrong title, a fee that is no
// amount or a formula without a result in a cell it reads throws
// ConversionError naming the sheet's row and column, before anything is
// written; a database error rolls every row back.
int importSheet(db::Connection &c, const Spreadsheet &sheet, Kind kind, const Progress &progress = {});

} // namespace BaseDataImport
