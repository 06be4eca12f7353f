// The windows' entry points: load a template, run it, and show or print it.
#include "core/report/ReportDesigner.h"
#include "core/report/ReportEngine.h"
#include "core/report/ReportPreview.h"

#include "core/Msg.h"

namespace report {

namespace {

// The reason goes either to error or into a message window, not both. The result is false, so
// callers can return it directly.
bool fail(QWidget *parent, QString *error, const QString &text)
{
    if (error)
        *error = text;
    else
        Msg::warning(parent, text, QStringLiteral("提示"));
    return false;
}

// The resolver and the variables are set before the template is loaded. An empty resolver is not
// passed on, which leaves the engine's own setting alone.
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
    showPreview(e, parent);
    return true;
}

// The engine must be prepared already. exec() returns only when the window is closed, so the
// caller's engine outlives the dialog that was given it.
void showPreview(ReportEngine &e, QWidget *parent)
{
    ReportPreview dlg(e.prepared(), parent);
    dlg.relayoutWith(e);
    dlg.exec();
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
    // A failed open leads to an offer to restore, but only where a built-in copy exists; without
    // one, or on a no, the designer's error is reported.
    if (!dlg.openFile(templateFile)) {
        // a shipped template deleted or spoilt by mistake: the program carries a copy
        if (builtinTemplate(templateFile).isEmpty()
            || !Msg::ask(parent, dlg.errorText() + QStringLiteral("\n\n是否恢复程序自带的报表模板？")))
            return fail(parent, error, dlg.errorText());
        QString why;
        // why is still empty when the restore worked but the second open failed; the designer's
        // own error is shown then.
        if (!restoreBuiltinTemplate(templateFile, &why) || !dlg.openFile(templateFile))
            return fail(parent, error, why.isEmpty() ? dlg.errorText() : why);
    }
    dlg.exec();
    // True means the designer was opened, not that something was saved.
    return true;
}

} // namespace report
