#pragma once
// The base of every dialog that enters a record. What its fields hold when it
// is first shown (the opener's presets, a loaded record) is clean; Escape, the
// close button and every button wired to reject() ask before they drop a
// change typed since, and the default answer keeps the operator in the dialog.
// A click that wrote to the database (a save that keeps the dialog open for
// the next entry) makes what the fields then hold clean again.

#include <QDialog>
#include <QStringList>

class EntryDialog : public QDialog {
    Q_OBJECT
public:
    explicit EntryDialog(QWidget *parent = nullptr);

    // What the fields hold now may be dropped without a question.
    void markClean();
    // A field differs from what it held at the last clean point.
    bool isDirty() const;
    // True when nothing typed would be lost, or the operator agreed to drop it.
    bool mayDiscard();

    void reject() override;

protected:
    bool event(QEvent *e) override;
    // State the fields do not show (a picked photo) that a close would drop.
    virtual QString unshownState() const { return {}; }

private:
    QStringList state() const;
    quint64 written() const;
    void afterClick();

    QStringList m_clean;
    quint64 m_cleanAt = 0;
    bool m_tracking = false;
    bool m_hooked = false;
};
