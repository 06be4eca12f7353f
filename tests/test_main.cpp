#include "core/ProgramLook.h"
#include "core/helpers/Spreadsheet.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // workbooks are read by the running program started again as a reader
    if (const int rc = Spreadsheet::serveReader(argc, argv); rc >= 0)
        return rc;
    qputenv("DEVADURUDU_PBKDF2_ITERATIONS", "1000"); // keep password hashing quick in tests
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    PrepareApplication(app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
