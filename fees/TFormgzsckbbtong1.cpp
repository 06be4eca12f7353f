/*
 * Finds the report template by its base name and previews it with data from the dbhouse resolver.
 */
#include "fees/TFormgzsckbbtong1.h"

#include "core/report/ReportEngine.h"

QString TFormgzsckbbtong1::templateFile()
{
    return report::templatePath(QStringLiteral("gzsckbbtong1"));
}

bool TFormgzsckbbtong1::preview(QWidget *parent, QString *error)
{
    return report::previewReport(templateFile(), {}, parent, error, report::dbhouseResolver());
}
