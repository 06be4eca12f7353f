#pragma once
// "学员收费录入": the fee receipt window. It wires its fields to ReceiptService
// (checks, arithmetic, save) and ReceiptPrint (buffers); the opener prepares it.

#include "fees/ReceiptPrint.h"
#include "fees/ReceiptService.h"

#include "core/EntryDialog.h"
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;

// What the student editor's hand-off presets in a new receipt.
struct ReceiptHandOff {
    QString phone;
    QString name;
    QString idNumber;
    QString licenceClass;
};

class TFormxysfgl : public EntryDialog {
    Q_OBJECT
public:
    explicit TFormxysfgl(QWidget *owner = nullptr);

    struct Line {
        QLineEdit *name, *unit, *quantity, *price, *amount, *remark;
        QPushButton *pick;
    };

    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit41, *Edit42, *Edit43, *Edit46;
    QComboBox *ComboBox1, *ComboBox2, *ComboBox4, *ComboBox31;
    QPushButton *BitBtn1, *BitBtn2;
    QPushButton *spSkinButton1, *spSkinButton2, *sp3, *sp4;
    // Hidden procedure buttons.
    QPushButton *ini, *com2, *BitBtn3, *BitBtn4, *BitBtn10;
    // Hidden fixed fees Edit6 .. Edit14, their remark Edit15 and sum Edit16.
    QLineEdit *fixedFee[9];
    QLineEdit *Edit15, *Edit16;
    Line lines[6];

    // The fields as one receipt, and back (the back way runs no arithmetic).
    ReceiptForm readForm() const;
    void writeForm(const ReceiptForm &f);

    // The next receipt number; when none is left today the field stays empty
    // (a save then refuses) and the operator is told.
    void presetNewNumber();

    // Fills the window with a stored receipt for a modify (after the drawer
    // and the reset, as the receipt list does); its save replaces that
    // receipt. row: the iid of the receipt (0: the one of the number). False
    // when the receipt is unknown.
    bool loadStoredReceipt(const QString &number, qint64 row = 0);
    // The iid the last save stored the receipt under; 0 before a save.
    qint64 savedRow() const { return m_savedRow; }

    // The handlers, as the controls call them.
    void iniClick();
    void com2Click();
    void comjeClick();
    void BitBtn2Click();      // student look-up
    void ComboBox31Change();  // tuition of the class type
    void pickFeeItem(int line);
    void spSkinButton2Click(); // save
    void BitBtn3Click();      // preview
    void BitBtn4Click();      // print
    void sp4Click();          // template designer

protected:
    void showEvent(QShowEvent *e) override;

private:
    void fillFromStudentRow();
    void focusField(const ReceiptProblem &p);
    // Buffers, then preview or print; false when refused or failed (message shown).
    bool printReceipt(ReceiptPrint::Mode mode);
    void reopenReceiptList();

    ReceiptService m_service;
    bool m_quiet = false; // writing fields from code: no arithmetic per field
    // a stored receipt loaded for a modify, with its lines as stored; else new
    SaveMode m_mode = SaveMode::New;
    std::optional<std::array<ReceiptLine, 6>> m_storedLines;
    qint64 m_storedRow = 0;
    qint64 m_savedRow = 0;
    std::array<bool, 6> m_outOfRange{};
    QString m_lookedUpId; // the ID number the last look-up put in
};

// The receipt list of the last 360 days in qfycx, the window with a fresh
// number, today's date and the operator, reset; with a hand-off the student's
// fields too. The caller shows it.
TFormxysfgl *PrepareFeeReceiptWindow(QWidget *parent, const std::optional<ReceiptHandOff> &student = std::nullopt);
// Both openers of a new receipt (main menu, student editor): prepare, show modally, free.
void OpenFeeReceiptWindow(QWidget *parent, const std::optional<ReceiptHandOff> &student = std::nullopt);
