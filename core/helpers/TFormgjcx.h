#pragma once
// The date-range criteria of the register's advanced query. The caller reads
// the fields after exec() returns Accepted (the Yes result) and checks the
// dates itself when it converts them.

#include <QDate>
#include <QDialog>

class DateField;
class QComboBox;
class QLineEdit;

class TFormgjcx : public QDialog {
    Q_OBJECT
public:
    explicit TFormgjcx(QWidget *owner = nullptr);

    QString dateFromText() const; // Edit1
    QString dateToText() const;   // Edit2
    QDate dateFrom() const;       // invalid when Edit1 is no date
    QDate dateTo() const;
    QString fileNo() const;       // Edit3; empty: no condition
    QString licenceClass() const; // ComboBox2; "所有": no condition

    DateField *fromField() const { return m_fromField; }
    DateField *toField() const { return m_toField; }

protected:
    void showEvent(QShowEvent *e) override;

private:
    QLineEdit *m_from;
    QLineEdit *m_to;
    QLineEdit *m_fileNo;
    QComboBox *m_class;
    DateField *m_fromField;
    DateField *m_toField;
    bool m_preset = false;
};
