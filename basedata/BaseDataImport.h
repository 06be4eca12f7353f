#pragma once
// Import of service types and learner-vehicle types from a workbook laid out
// like the samples in excel/dygs: row 1 titles, data from row 2 to the last
// used row, the key in column 1. Each row replaces the rows of its key.

#include <QString>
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

// Imports the sheet's rows until the last used row or the first empty key;
// returns the rows written. A fee that is no number, or a database error,
// throws at its row; the rows before it stay imported and that row's old
// entry stays as it was.
int importSheet(db::Connection &c, const Spreadsheet &sheet, Kind kind, const Progress &progress = {});

} // namespace BaseDataImport
