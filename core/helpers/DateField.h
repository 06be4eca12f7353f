#pragma once
// The ">>>" button of a date edit: opens the date picker and writes the picked
// day into the edit as "yyyy-MM-dd". Most windows show the button only while
// the edit is entered; the student editor shows its buttons always.

#include <QDate>
#include <QObject>
#include <QPointer>

class QLineEdit;
class QPushButton;
class QWidget;

class DateField : public QObject {
    Q_OBJECT
public:
    enum Mode { ShowOnEnter, AlwaysShown };

    // Wires button to edit (the controller lives as long as the edit). next,
    // when given, takes the focus after a date was picked.
    static DateField *attach(QLineEdit *edit, QPushButton *button, Mode mode = ShowOnEnter,
                             QWidget *next = nullptr);
    // A small ">>>" button with the given objectName; hidden unless mode is AlwaysShown.
    static QPushButton *makeButton(QWidget *parent, const QString &objectName, Mode mode = ShowOnEnter);

    // The text a date field holds, and back: "yyyy-MM-dd" (a field typed as
    // 2024-3-7 reads too); an invalid QDate when the text is no date.
    static QString toText(const QDate &d);
    static QDate toDate(const QString &text);

    QLineEdit *edit() const { return m_edit; }
    QPushButton *button() const { return m_button; }
    void setNext(QWidget *next) { m_next = next; }

    // Opens the picker as the button's click does; true when a date was written.
    bool pick();

Q_SIGNALS:
    void picked(const QDate &date);

private:
    DateField(QLineEdit *edit, QPushButton *button, Mode mode, QWidget *next);

    QLineEdit *m_edit;
    QPushButton *m_button;
    Mode m_mode;
    QPointer<QWidget> m_next;
};
