// The windows' entry points: load a template, run it, and show or print it.
#include "core/report/ReportDesigner.h"
#include "core/report/ReportEngine.h"
#include "core/report/ReportPreview.h"

#include <QMessageBox>

namespace report {

namespace {

bool fail(QWidget *parent, QString *error, const QString &text)
{
    if (error)
        *error = text;
    else
        QMessageBox::warning(parent, QStringLiteral("提示"), text);
    return false;
}

bool loadEngine(ReportEngine &e, const QString &file, const QHash<QString, QString> &vars, const Resolver &resolver)
{
    if (resolver)
        e.setResolver(resolver);
    for (auto it = vars.begin(); it != vars.end(); ++it)
        e.setVariable(it.key(), it.value());
    return e.loadTemplate(file);
}

} // namespace

bool previewReport(const QString &templateFile, const QHash<QString, QString> &vars, QWidget *parent, QString *error,
                   Resolver resolver)
{
    ReportEngine e;
    if (!loadEngine(e, templateFile, vars, resolver) || !e.prepare())
        return fail(parent, error, e.errorText());
    ReportPreview dlg(e.prepared(), parent);
    dlg.exec();
    return true;
}

bool printReport(const QString &templateFile, const QHash<QString, QString> &vars, QWidget *parent, QString *error,
                 Resolver resolver)
{
    ReportEngine e;
    if (!loadEngine(e, templateFile, vars, resolver) || !e.printToDefaultPrinter())
        return fail(parent, error, e.errorText());
    return true;
}

bool designReport(const QString &templateFile, const QHash<QString, QString> &vars, QWidget *parent, QString *error,
                  Resolver resolver)
{
    ReportDesigner dlg(parent);
    if (resolver)
        dlg.setResolver(resolver);
    dlg.setVariables(vars);
    if (!dlg.openFile(templateFile))
        return fail(parent, error, dlg.errorText());
    dlg.exec();
    return true;
}

} // namespace report
