// Writes the sample import workbooks shipped in install-files/excel/dygs.
// Built by hand when the samples change:
//   g++ -std=c++20 -fPIC -I. $(pkg-config --cflags Qt6Widgets) tools/make-dygs-samples.cpp \
//       build/libddcore.a $(pkg-config --libs Qt6Widgets Qt6PrintSupport sqlcipher freexl libjpeg libcrypto)
//   ./a.out install-files/excel/dygs

#include "core/helpers/Spreadsheet.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <cstdio>

// Turns fixed tables of text into two .xls workbooks in the folder given as the first argument, or
// in the current one. main builds each table as a list of rows, headings first, and write puts it
// into a new Spreadsheet and saves it. A failed save is reported on stderr and reaches the exit
// code.
static bool write(const QString &path, const QVector<QStringList> &rows)
{
    Spreadsheet sheet;
    // Cells count from 1 and the lists from 0, hence the + 1. Rows may differ in length.
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            sheet.setCellText(r + 1, c + 1, rows[r][c]);
    if (!sheet.saveAs(path)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(sheet.errorString()));
        return false;
    }
    return true;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    bool ok = write(dir.filePath(QStringLiteral("学员信息.xls")),
                    {{QStringLiteral("类型名称"), QStringLiteral("服务标准"), QStringLiteral("收费标准"), QStringLiteral("备注")},
                     {QStringLiteral("普通班"), QStringLiteral("工作日培训，按计划约车"), QStringLiteral("3800"), QString()},
                     {QStringLiteral("周末班"), QStringLiteral("周六、周日培训"), QStringLiteral("4200"), QString()},
                     {QStringLiteral("VIP班"), QStringLiteral("一人一车，随到随学"), QStringLiteral("6800"), QStringLiteral("含接送")}});
    // write stands before && ok, so the second workbook is tried even when the first failed.
    ok = write(dir.filePath(QStringLiteral("学习车型.xls")),
               {{QStringLiteral("学习车型"), QStringLiteral("收费标准"), QStringLiteral("备注")},
                {QStringLiteral("C1"), QStringLiteral("3800"), QStringLiteral("小型汽车")},
                {QStringLiteral("C2"), QStringLiteral("4000"), QStringLiteral("小型自动挡汽车")},
                {QStringLiteral("B2"), QStringLiteral("6500"), QStringLiteral("大型货车")}}) && ok;
    return ok ? 0 : 1;
}
