#pragma once
// The base of every dialog that enters a record. What its fields hold when it
// is first shown (the opener's presets, a loaded record) is clean; Escape, the
// close button and every button wired to reject() ask before they drop a
// change typed since, and the default answer keeps the operator in the dialog.
// Only the save of the dialog's own record makes the fields clean again: each
// dialog says so with markSaved(). A print, a preview, a print buffer or a
// pick list's delete writes to the database but saves nothing typed.

#include <QDialog>
#include <QHash>
#include <functional>
#include <memory>

class EntryDialog : public QDialog {
    Q_OBJECT
public:
    explicit EntryDialog(QWidget *parent = nullptr);
    ~EntryDialog() override;

    // What the fields hold now may be dropped without a question.
    void markClean();
    // The dialog's own record was stored. The handler may still clear the
    // form for the next entry: what the fields hold when the operator next
    // acts on the dialog is clean.
    void markSaved();
    // A field differs from what it held at the last clean point.
    bool isDirty() const;
    // Runs a change the dialog makes to its own fields (a preview putting 0
    // into the empty ones): a form nothing was typed into stays clean.
    void changeByProgram(const std::function<void()> &change);
    // True when nothing typed would be lost, or the operator agreed to drop it.
    bool mayDiscard();
    // The question before typed input is dropped; true on Yes. Windows that
    // enter a record without being a dialog ask it too.
    static bool askDiscard(QWidget *parent);

    void reject() override;

protected:
    bool event(QEvent *e) override;
    // State the fields do not show (a picked photo) that a close would drop.
    virtual QString unshownState() const { return {}; }

private:
    class InputWatch;
    using State = QHash<const QObject *, QString>;
    State state() const;

    State m_clean;
    bool m_tracking = false;
    bool m_shown = false;
    // set from a save until the operator next acts on the dialog
    std::unique_ptr<InputWatch> m_savedPending;
};
