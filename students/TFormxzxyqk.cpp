/*
 * Edits one student's full record: texts, dates, yes/no results, remarks and photo. The
 * constructor makes a widget for each entry of StudentRecord::fields() and keeps it by control
 * name in m_controls; sections() places the visible ones, and setText, values and setValues reach
 * them by the same names. A save runs from values() through trimming, validation, the replace
 * question and preparation to the write, then reopens the list. StudentEditMode decides whether a
 * save ends the dialog or clears it for another entry, and stepping through the list turns that
 * mode on. The photo is kept apart from the fields, in m_photo.
 */
#include "students/TFormxzxyqk.h"
#include "core/helpers/FileDialog.h"

#include "basedata/ClassTypes.h"
#include "core/DbGrid.h"
#include "core/FormKit.h"
#include "core/Msg.h"
#include "core/Tdbhouse.h"
#include "core/TypicalValues.h"
#include "core/helpers/DateField.h"
#include "core/helpers/Money.h"
#include "core/helpers/TypedText.h"
#include "core/helpers/TFormdcbkyy.h"
#include "core/helpers/TFormdcjlxx.h"
#include "fees/TFormxysfgl.h"
#include "students/RegisterQuery.h"
#include "students/StudentEditorState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

using StudentRecord::Kind;

namespace {

enum class Aid { None, Date, Reason, Coach };

// One place in a section's grid. A null control leaves the place empty but still uses it up, which
// keeps the later cells in their columns. button is read only when aid is not None, and next only
// for Aid::Date.
struct Cell {
    const char *control;
    const char *label;
    Aid aid = Aid::None;
    const char *button = nullptr;
    const char *next = nullptr; // focus after a picked date
    bool wholeRow = false;      // the field takes the rest of its own row
};

// perRow counts cells, not grid columns: a cell takes three columns, for label, field and button,
// so perRow 3 makes a grid nine columns wide.
struct Section {
    const char *title;
    int perRow;
    QVector<Cell> cells;
};

// The constructor depends on this order and on two of the titles: the index picks the side of the
// window a box goes to, and the boxes titled 科目3 and 驾驶本信息 get extra rows. A control named here
// must also be in StudentRecord::fields(), or its lookup gives null.
const QVector<Section> &sections()
{
    static const QVector<Section> s = {
        {"", 2,
         {{"Edit1", "姓名"}, {"ComboBox1", "性别"}, {"Edit16", "出生日期"}, {"ComboBox2", "报考车型"},
          {"Edit2", "住址", Aid::None, nullptr, nullptr, true}, {"Edit3", "报名日期", Aid::Date, "BitBtn20", "Edit4"},
          {"Edit4", "身份证号"},
          {"Edit5", "联系电话"}, {"Edit57", "固定电话"}, {"Edit58", "邮政编码"}, {"Edit53", "档案编号"}}},
        {"培训学习", 2,
         {{"ComboBox31", "班型"}, {"Edit8", "学费"},
          {"Edit9", "科目1：  受理时间", Aid::Date, "BitBtn1", "Edit10"},
          {"Edit10", "技能证时间", Aid::Date, "BitBtn2", "Edit11"},
          {"Edit11", "科目1：  培训时间", Aid::Date, "BitBtn3", "ComboBox4"}, {"ComboBox4", "是否参加"},
          {"Edit12", "科目2：  培训时间", Aid::Date, "BitBtn4", "ComboBox5"}, {"ComboBox5", "是否参加"},
          {"Edit13", "科目3：  培训时间", Aid::Date, "BitBtn5", "ComboBox6"}, {"ComboBox6", "是否参加"}}},
        {"科目1", 3,
         {{"Edit14", "科目1：预约考试时间", Aid::Date, "BitBtn6", "ComboBox7"}, {"ComboBox7", "是否及格"},
          {"Edit21", "批班时间", Aid::Date, "BitBtn27", "Edit22"},
          {"Edit15", "补考考试时间", Aid::Date, "BitBtn7", "ComboBox8"}, {"ComboBox8", "是否及格"},
          {"Edit17", "补考原因", Aid::Reason, "BitBtn18"},
          {"Edit18", "补考考试时间", Aid::Date, "BitBtn8", "ComboBox9"}, {"ComboBox9", "是否及格"},
          {"Edit20", "补考原因", Aid::Reason, "BitBtn21"}}},
        {"科目2", 3,
         {{"Edit22", "科目2：预约考试时间", Aid::Date, "BitBtn9"}, {"ComboBox10", "是否及格"},
          {"ComboBox3", "是否外地"},
          {"Edit6", "教练车牌号", Aid::Coach, "BitBtn26"}, {"Edit7", "教练姓名"}, {"Edit63", "科目2考试序号："},
          {"Edit25", "补考考试时间", Aid::Date, "BitBtn10"}, {"ComboBox11", "是否及格"},
          {"Edit27", "补考原因", Aid::Reason, "BitBtn22"},
          {"Edit28", "补考考试时间", Aid::Date, "BitBtn11"}, {"ComboBox12", "是否及格"},
          {"Edit30", "补考原因", Aid::Reason, "BitBtn23"},
          {"Edit33", "补考考试时间", Aid::Date, "BitBtn32"}, {"ComboBox18", "是否及格"},
          {"Edit43", "补考原因", Aid::Reason, "BitBtn33"},
          {"Edit44", "补考考试时间", Aid::Date, "BitBtn36"}, {"ComboBox19", "是否及格"},
          {"Edit46", "补考原因", Aid::Reason, "BitBtn37"}}},
        {"科目3", 3,
         {{"Edit31", "科目3：预约考试时间", Aid::Date, "BitBtn12"}, {"ComboBox13", "是否及格"},
          {"Edit64", "科目3考试序号："},
          {"Edit59", "教练车牌号", Aid::Coach, "BitBtn42"}, {"Edit54", "教练姓名"}, {nullptr, ""},
          {"Edit35", "补考考试时间", Aid::Date, "BitBtn13"}, {"ComboBox15", "是否及格"},
          {"Edit38", "补考原因", Aid::Reason, "BitBtn24"},
          {"Edit34", "补考考试时间", Aid::Date, "BitBtn14"}, {"ComboBox14", "是否及格"},
          {"Edit39", "补考原因", Aid::Reason, "BitBtn25"},
          {"Edit47", "补考考试时间", Aid::Date, "BitBtn38"}, {"ComboBox20", "是否及格"},
          {"Edit49", "补考原因", Aid::Reason, "BitBtn39"},
          {"Edit50", "补考考试时间", Aid::Date, "BitBtn40"}, {"ComboBox21", "是否及格"},
          {"Edit52", "补考原因", Aid::Reason, "BitBtn41"}}},
        {"科目4", 3,
         {{"Edit19", "科目4：预约考试时间", Aid::Date, "BitBtn31"}, {"ComboBox16", "是否及格"}, {nullptr, ""},
          {"Edit23", "补考考试时间", Aid::Date, "BitBtn29"}, {"ComboBox17", "是否及格"},
          {"Edit32", "补考原因", Aid::Reason, "BitBtn30"},
          {"Edit60", "补考考试时间", Aid::Date, "BitBtn43"}, {"ComboBox22", "是否及格"},
          {"Edit62", "补考原因", Aid::Reason, "BitBtn45"}}},
        {"驾驶本信息", 3,
         {{"Edit40", "出本日期", Aid::Date, "BitBtn15", "Edit41"}, {"cblz", "是否已领走"}, {"Edit41", "领取人"}}},
    };
    return s;
}

// Fields that exist on the window but are not shown.
bool hiddenField(const QString &control)
{
    // The constructor lists the same sixteen names again to put these widgets into the photo
    // column, so change both lists together. The fields stay part of the record, since values()
    // and setValues() go by StudentRecord::fields() and not by visibility.
    static const QStringList hidden = {"Edit65", "Edit66", "Edit67", "Edit68", "Edit55", "Edit56", "Edit26",
                                       "Edit29", "Edit42", "Edit45", "Edit37", "Edit36", "Edit48", "Edit51",
                                       "Edit24", "Edit61"};
    return hidden.contains(control);
}

const QStringList &licenceClasses()
{
    static const QStringList l = {"C1", "C2", "B1", "B2", "A1", "A2", "A3", "增C1", "增B2", "增A2", "D", "E", "F"};
    return l;
}

} // namespace

// The order is fixed: widgets first, then input rules, then the grids, because the layout and the
// focus jumps after a picked date look widgets up by name and need them to exist. The window is
// sized last, when its content can be measured.
TFormxzxyqk::TFormxzxyqk(QWidget *owner) : EntryDialog(owner)
{
    setObjectName(QStringLiteral("Formxzxyqk"));
    setWindowTitle(QStringLiteral("学员信息管理"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto *group = new QGroupBox(QStringLiteral("学员基本信息"));
    group->setObjectName(QStringLiteral("GroupBox1"));

    // Every field of the record, by the kind of value it holds.
    for (const StudentRecord::Field &f : StudentRecord::fields()) {
        const QString name = QLatin1String(f.control);
        QWidget *w = nullptr;
        if (name.startsWith(QLatin1String("ComboBox"))) {
            // as wide as its longest entry: the longest class type, 是/否 with its arrow
            auto *c = FormKit::combo(group, name);
            if (name == QLatin1String("ComboBox1"))
                c->addItems({QStringLiteral("男"), QStringLiteral("女")});
            else if (name == QLatin1String("ComboBox2"))
                c->addItems(licenceClasses());
            else if (f.kind == Kind::YesNo)
                c->addItems({QStringLiteral("是"), QStringLiteral("否")});
            // Adding items to an empty combo box selects the first one, which would make a new
            // record start as 男 or C1. Index -1 leaves it blank.
            c->setCurrentIndex(-1);
            // never squeezed below its longest entry by a crowded row
            c->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
            w = c;
        } else if (name == QLatin1String("cblz")) {
            w = new QCheckBox(QStringLiteral("是否已领走"), group);
        } else if (name == QLatin1String("Memo1")) {
            auto *m = new QPlainTextEdit(group);
            m->setFixedHeight(44);
            w = m;
        } else {
            const bool date = f.kind == Kind::Date || f.kind == Kind::DateText;
            auto *e = FormKit::edit(group, name, name == QLatin1String("Edit4") ? 18 : date ? 10 : 0);
            // QLineEdit cuts text set from code at this limit too, so a reason picked in the
            // dialog is held to 250 characters like a typed one.
            if (QString(QLatin1String(f.column)).contains(QLatin1String("bkyy")))
                e->setMaxLength(250);
            if (date)
                e->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
            else if (name != QLatin1String("Edit4"))
                e->setMinimumWidth(56);
            w = e;
        }
        w->setObjectName(name);
        m_controls.insert(name, w);
        if (hiddenField(name))
            w->hide();
    }
    // no minus sign in a fee, typed or pasted
    for (const char *money : {"Edit8", "Edit26", "Edit29", "Edit36", "Edit37"})
        TypedText::acceptMoney(static_cast<QLineEdit *>(control(QLatin1String(money))), TypedText::Sign::NotNegative);
    for (const StudentRecord::Field &f : StudentRecord::fields())
        if (f.kind == Kind::Date)
            TypedText::acceptDate(static_cast<QLineEdit *>(control(QLatin1String(f.control))));
    for (const char *ro : {"Edit65", "Edit66", "Edit67", "Edit68"})
        static_cast<QLineEdit *>(control(QLatin1String(ro)))->setReadOnly(true);
    auto *memo = static_cast<QPlainTextEdit *>(control(QStringLiteral("Memo1")));
    // QPlainTextEdit has no length limit of its own. Cutting the text fires textChanged again, but
    // by then it is 255 characters long and the nested call does nothing: 300 pasted characters
    // become 255 in one pass. The cursor is moved to the end because setPlainText puts it at the
    // start.
    connect(memo, &QPlainTextEdit::textChanged, this, [memo] {
        const QString t = memo->toPlainText();
        if (t.size() > 255) {
            memo->setPlainText(t.left(255));
            memo->moveCursor(QTextCursor::End);
        }
    });

    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    auto *personRow = new QHBoxLayout;
    left->addLayout(personRow);
    int sectionNo = 0;
    for (const Section &s : sections()) {
        QGroupBox *box = new QGroupBox(QString::fromUtf8(s.title), group);
        auto *grid = new QGridLayout(box);
        grid->setContentsMargins(4, 2, 4, 2);
        grid->setVerticalSpacing(2);
        grid->setHorizontalSpacing(3);
        int i = 0;
        for (const Cell &c : s.cells) {
            // i counts places, not cells. In the first section Edit2 comes at i = 4 with two
            // places per row, so it starts row 2 without a skip, spans columns 1 to 5 and moves i
            // to 6, which puts Edit3 at the start of row 3. At an odd i it would first move on to
            // the next row.
            if (c.wholeRow && i % s.perRow)
                i += s.perRow - i % s.perRow;
            const int row = i / s.perRow;
            const int col = (i % s.perRow) * 3;
            i += c.wholeRow ? s.perRow : 1;
            if (!c.control)
                continue;
            QWidget *w = control(QLatin1String(c.control));
            if (QLatin1String(c.control) != QLatin1String("cblz"))
                grid->addWidget(new QLabel(QString::fromUtf8(c.label), box), row, col);
            grid->addWidget(w, row, col + 1, 1, c.wholeRow ? s.perRow * 3 - 1 : 1);
            // a result box is never narrower than its caption, a field never than its usual value
            if (qobject_cast<QComboBox *>(w))
                FormKit::fitText(w, QString::fromUtf8(c.label));
            else if (const StudentRecord::Field *f = StudentRecord::fieldByControl(QLatin1String(c.control)))
                FormKit::fitText(w, TypicalValues::of(QLatin1String(f->column)));
            if (c.aid == Aid::None)
                continue;
            QPushButton *b = DateField::makeButton(box, QLatin1String(c.button), DateField::AlwaysShown);
            grid->addWidget(b, row, col + 2);
            auto *edit = static_cast<QLineEdit *>(w);
            if (c.aid == Aid::Date) {
                DateField::attach(edit, b, DateField::AlwaysShown, c.next ? control(QLatin1String(c.next)) : nullptr);
            } else if (c.aid == Aid::Reason) {
                connect(b, &QPushButton::clicked, this, [this, edit] {
                    Msg::guard(this, [this, edit] {
                        TFormdcbkyy dlg(this);
                        if (dlg.exec() == QDialog::Accepted)
                            edit->setText(dbhouse->qdcbk.text(QStringLiteral("bkyy")));
                    });
                });
            } else {
                // True for the coach button of 科目2, which fills Edit6 and Edit7. The other one,
                // BitBtn42 in 科目3, fills Edit59 and Edit54. A further coach button would need its
                // own case here, or it would write the name into Edit54.
                const bool second = QLatin1String(c.button) == QLatin1String("BitBtn26");
                auto *car = edit;
                auto *coach = static_cast<QLineEdit *>(control(second ? QStringLiteral("Edit7") : QStringLiteral("Edit54")));
                connect(b, &QPushButton::clicked, this, [this, car, coach] {
                    Msg::guard(this, [this, car, coach] {
                        {
                            // The inner braces destroy the dialog before qdcjl is closed, and both
                            // texts are read while the query is still open.
                            TFormdcjlxx dlg(this);
                            if (dlg.exec() == QDialog::Accepted) {
                                car->setText(dbhouse->qdcjl.text(QStringLiteral("cphm")));
                                coach->setText(dbhouse->qdcjl.text(QStringLiteral("jlxm")));
                            }
                        }
                        dbhouse->qdcjl.close();
                    });
                });
            }
        }
        if (QLatin1String(s.title) == QLatin1String("科目3"))
            grid->addWidget(new QLabel(QStringLiteral("(科目三教练如果和科目二相同可以不填)"), box),
                            grid->rowCount(), 0, 1, 9);
        if (QLatin1String(s.title) == QLatin1String("驾驶本信息")) {
            const int r = grid->rowCount();
            grid->addWidget(new QLabel(QStringLiteral("备注"), box), r, 0);
            grid->addWidget(memo, r, 1, 1, 8);
            auto *note = new QLabel(QStringLiteral("提示：驾驶本出本日期有填写说明学员已学完！"), box);
            note->setStyleSheet(QStringLiteral("color: red"));
            grid->addWidget(note, r + 1, 0, 1, 9);
        }
        // Box 0 shares the top line with the photo. Boxes 3, 4 and 5, for 科目2 to 科目4, go to the
        // right column; 1, 2 and 6 go to the left, below the person row.
        if (sectionNo == 0) {
            personRow->addWidget(box, 1);
        } else {
            (sectionNo >= 3 && sectionNo <= 5 ? right : left)->addWidget(box);
        }
        ++sectionNo;
    }

    m_photoBox = FormKit::photoBox(group, QStringLiteral("Image1"), QSize(96, 128));
    auto *choose = FormKit::button(group, QStringLiteral("BitBtn52"), QStringLiteral("选择照片"));
    auto *photoCol = new QVBoxLayout;
    photoCol->addWidget(m_photoBox);
    photoCol->addWidget(choose);
    for (const char *hidden : {"Edit65", "Edit66", "Edit67", "Edit68", "Edit55", "Edit56", "Edit26", "Edit29",
                               "Edit42", "Edit45", "Edit37", "Edit36", "Edit48", "Edit51", "Edit24", "Edit61"})
        photoCol->addWidget(control(QLatin1String(hidden)));
    photoCol->addStretch();

    personRow->addLayout(photoCol);
    left->addStretch();
    right->addStretch();
    auto *columns = new QHBoxLayout(group);
    columns->setContentsMargins(4, 4, 4, 4);
    columns->setSpacing(4);
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);

    auto *scroll = new QScrollArea(this);
    scroll->setWidget(group);
    scroll->setWidgetResizable(true);

    auto *saveBtn = FormKit::button(this, QStringLiteral("BitBtn16"), QStringLiteral("保存"));
    auto *prevBtn = FormKit::button(this, QStringLiteral("BitBtn34"), QStringLiteral("前一条记录"));
    auto *nextBtn = FormKit::button(this, QStringLiteral("BitBtn35"), QStringLiteral("后一条记录"));
    auto *backBtn = FormKit::button(this, QStringLiteral("BitBtn19"), QStringLiteral("返回"));
    auto *initBtn = FormKit::button(this, QStringLiteral("bitini"), QStringLiteral("bitini"));
    initBtn->hide();
    auto *handOff = FormKit::button(this, QStringLiteral("BitBtn44"), QStringLiteral("收款录入"));
    handOff->hide();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(prevBtn);
    buttons->addWidget(nextBtn);
    buttons->addWidget(saveBtn);
    buttons->addWidget(backBtn);

    auto *top = new QVBoxLayout(this);
    top->setContentsMargins(4, 4, 4, 4);
    scroll->setFrameShape(QFrame::NoFrame);
    top->addWidget(scroll, 1);
    top->addLayout(buttons);

    connect(saveBtn, &QPushButton::clicked, this, &TFormxzxyqk::BitBtn16Click);
    connect(backBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(prevBtn, &QPushButton::clicked, this, &TFormxzxyqk::BitBtn34Click);
    connect(nextBtn, &QPushButton::clicked, this, &TFormxzxyqk::BitBtn35Click);
    connect(choose, &QPushButton::clicked, this, &TFormxzxyqk::BitBtn52Click);
    connect(initBtn, &QPushButton::clicked, this, &TFormxzxyqk::bitiniClick);
    connect(handOff, &QPushButton::clicked, this, &TFormxzxyqk::BitBtn44Click);
    auto *classType = static_cast<QComboBox *>(control(QStringLiteral("ComboBox31")));
    // Fires for typed text as well as for a picked entry. Code that fills this box must block its
    // signals, as setText and fillClassTypes do, or the tuition in Edit8 is overwritten.
    connect(classType, &QComboBox::currentTextChanged, this, &TFormxzxyqk::ComboBox31Change);

    // the whole record at once: the dialog takes the form's own size as far
    // as the screen allows; only a smaller screen scrolls
    ensurePolished();
    top->activate();
    // chrome is what the window adds around the scrolled content; the layout is activated first so
    // that the viewport has its real size. With a 640x480 dialog and a 620x430 viewport it is
    // 20x50, so content of 1000x700 asks for 1020x750, and a screen with 1366x768 available cuts
    // that to 1020x736.
    const QSize chrome = size() - scroll->viewport()->size();
    QSize want = group->sizeHint().expandedTo(group->minimumSizeHint()) + chrome;
    if (QScreen *s = screen())
        want = want.boundedTo(s->availableGeometry().size() - QSize(0, 32));
    resize(want);
}

db::Query &TFormxzxyqk::list() const
{
    return m_list ? *m_list : dbhouse->qcxxyx;
}

// Gives null for a name outside StudentRecord::fields(). Callers that cast and use the result at
// once must pass a known name; setText and values test the cast and cope with null.
QWidget *TFormxzxyqk::control(const QString &name) const
{
    return m_controls.value(name);
}

// Picks the setter by the widget's real type and ignores an unknown name. A combo box is set to no
// entry and then given the text as if typed, so a stored value missing from its list still shows.
// For the check box 是 means ticked; other text, empty included, means unticked.
void TFormxzxyqk::setText(const QString &name, const QString &text)
{
    QWidget *w = control(name);
    if (auto *e = qobject_cast<QLineEdit *>(w)) {
        e->setText(text);
    } else if (auto *c = qobject_cast<QComboBox *>(w)) {
        const QSignalBlocker block(c); // loading a class type keeps the stored tuition
        c->setCurrentIndex(-1);
        c->setEditText(text);
    } else if (auto *m = qobject_cast<QPlainTextEdit *>(w)) {
        m->setPlainText(text);
    } else if (auto *b = qobject_cast<QCheckBox *>(w)) {
        b->setChecked(text == QStringLiteral("是"));
    }
}

// The totals are also fields of the record, so setValues writes them as well. Call this after
// setValues, or the recomputed amounts are replaced by the stored ones.
void TFormxzxyqk::showBalances(const StudentBalances &b)
{
    setText(QStringLiteral("Edit65"), AmountText(b.yfkje));
    setText(QStringLiteral("Edit66"), AmountText(b.qkje));
    setText(QStringLiteral("Edit67"), AmountText(b.bkje));
    setText(QStringLiteral("Edit68"), AmountText(b.qtje));
}

// Reads the widgets as they stand, hidden ones included, without trimming or checking;
// BitBtn16Click does that afterwards. The check box becomes 是 or 否, the texts setText understands.
StudentRecord::Values TFormxzxyqk::values() const
{
    StudentRecord::Values v;
    for (const StudentRecord::Field &f : StudentRecord::fields()) {
        QWidget *w = control(QLatin1String(f.control));
        QString t;
        if (auto *e = qobject_cast<QLineEdit *>(w))
            t = e->text();
        else if (auto *c = qobject_cast<QComboBox *>(w))
            t = c->currentText();
        else if (auto *m = qobject_cast<QPlainTextEdit *>(w))
            t = m->toPlainText();
        else if (auto *b = qobject_cast<QCheckBox *>(w))
            t = b->isChecked() ? QStringLiteral("是") : QStringLiteral("否");
        v.set(QLatin1String(f.column), t);
    }
    v.photo = m_photo.image;
    v.photoJpeg = m_photo.jpeg;
    return v;
}

// Leaves the photo alone: callers have to set it themselves, or the previous student's picture
// stays on the new record.
void TFormxzxyqk::setValues(const StudentRecord::Values &v)
{
    for (const StudentRecord::Field &f : StudentRecord::fields())
        setText(QLatin1String(f.control), v.get(QLatin1String(f.column)));
}

void TFormxzxyqk::setPhoto(const QImage &img)
{
    setPhoto(Jpeg::Photo{img, {}});
}

void TFormxzxyqk::setPhoto(const Jpeg::Photo &photo)
{
    m_photo = photo;
    m_photoBox->setPixmap(photo.isNull() ? QPixmap() : QPixmap::fromImage(photo.image));
}

void TFormxzxyqk::setIdReadOnly(bool readOnly)
{
    static_cast<QLineEdit *>(control(QStringLiteral("Edit4")))->setReadOnly(readOnly);
}

// Signals are blocked because clearing and refilling the box changes its text, which would run
// ComboBox31Change and rewrite the tuition. The box is left blank, so a caller that wants a type
// shown must set it afterwards.
void TFormxzxyqk::fillClassTypes()
{
    auto *c = static_cast<QComboBox *>(control(QStringLiteral("ComboBox31")));
    const QSignalBlocker block(c);
    c->clear();
    c->addItems(ClassTypes::names(dbhouse->adoacccon));
    c->setCurrentIndex(-1);
    c->setEditText(QString());
}

// The class types are loaded before the fields are blanked, today's date and the zero totals go in
// over the blanks, and markClean comes last so that the reset form counts as unchanged.
// StudentEditMode and the lock on the ID field are not touched here.
void TFormxzxyqk::bitiniClick()
{
    Msg::guard(this, [this] {
        fillClassTypes();
        setValues(StudentRecord::Values());
        setPhoto(QImage());
        setText(QStringLiteral("Edit3"), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        for (const char *b : {"Edit65", "Edit66", "Edit67", "Edit68"})
            setText(QLatin1String(b), QStringLiteral("0"));
        markClean();
    });
}

// The photo is not a widget value, so its state is reported here. cacheKey differs for another
// image but is the same for copies of one, so setting the same photo again is no change; an empty
// photo gives photo=0.
QString TFormxzxyqk::unshownState() const
{
    return QStringLiteral("photo=%1").arg(m_photo.image.cacheKey());
}

// Overwrites a tuition typed by hand whenever the class type text changes, so a special fee has to
// be entered after the type is chosen.
void TFormxzxyqk::ComboBox31Change()
{
    Msg::guard(this, [this] {
        auto *c = static_cast<QComboBox *>(control(QStringLiteral("ComboBox31")));
        setText(QStringLiteral("Edit8"), ClassTypes::tuitionText(dbhouse->adoacccon, c->currentText()));
    });
}

// Nothing is stored until the checks have passed and the replace question is answered. Msg::fail
// and Msg::abort have to leave the handler, since the code after them goes on as if the check had
// passed. After the write a modified record reopens the list and closes the dialog, while a new
// one moves the list to the new student and clears the form.
void TFormxzxyqk::BitBtn16Click()
{
    Msg::guard(this, [this] {
        StudentRecord::Values v = values();
        // the operator sees the name and ID as they are checked and stored
        StudentRecord::trimIdentity(v);
        setText(QStringLiteral("Edit1"), v.get(QStringLiteral("xyxm")));
        setText(QStringLiteral("Edit4"), v.get(QStringLiteral("sfzh")));
        StudentRecord::Problem problem = StudentRecord::validate(v);
        if (!problem.ok())
            Msg::fail(this, problem.message, control(problem.control));
        db::Connection &c = dbhouse->adoacccon;
        if (!StudentEditMode) {
            // a new entry never silently replaces a registered student
            bool found = false;
            const QString name = StudentRecord::registeredName(c, v.get(QStringLiteral("sfzh")), &found);
            if (found && !Msg::askDestructive(this, StudentRecord::replaceQuestion(v.get(QStringLiteral("sfzh")), name)))
                Msg::abort();
        }
        StudentRecord::Prepared prepared;
        // prepare can still refuse values that passed validate, and it does so before the write,
        // so a refusal leaves the stored record as it was.
        problem = StudentRecord::prepare(v, prepared);
        if (!problem.ok())
            Msg::fail(this, problem.message, control(problem.control));
        const StudentBalances b = StudentRecord::write(c, prepared);
        // Marked straight after the write: if refreshing the list below fails, the record is
        // stored all the same.
        markSaved();
        showBalances(b);

        db::Query &list = this->list();
        if (StudentEditMode) {
            if (!list.sql().isEmpty()) {
                list.close();
                list.open();
            }
            if (m_listGrid)
                m_listGrid->refresh();
            Msg::show(this, QStringLiteral("修改成功！"));
            accept();
            return;
        }
        // on the new student, found by his place in the list's order: reading
        // a register of 100,000 up to its last row took seconds
        RegisterQuery::reopenOn(list, prepared.sfzh);
        Msg::show(this, QStringLiteral("新增成功！"));
        bitiniClick();
        setText(QStringLiteral("Edit65"), QStringLiteral("0"));
        setText(QStringLiteral("Edit66"), QStringLiteral("0"));
        if (m_listGrid) {
            m_listGrid->refresh();
            if (list.recNo() >= 0)
                m_listGrid->setCurrentRow(list.recNo());
        }
        // ready for the next student
        if (QWidget *first = FormKit::firstField(this))
            first->setFocus(Qt::OtherFocusReason);
    });
}

// A closed list or no current row leaves the form as it was. The recomputed totals go in after the
// stored values, and markClean comes last so that loading is not taken for an edit.
void TFormxzxyqk::LoadStudentIntoEditor()
{
    Msg::guard(this, [this] {
        db::Query &q = list();
        if (!q.isOpen() || q.recNo() < 0)
            return;
        // the list's row may be older than a save made from another window
        StudentRecord::Values stored;
        if (!StudentRecord::loadStored(dbhouse->adoacccon, q, stored))
            Msg::fail(this, QStringLiteral("该学员的记录已不存在，可能已被删除！"));
        setValues(stored);
        const QString sfzh = stored.get(QStringLiteral("sfzh"));
        const StudentBalances b = RecomputeStudentBalances(sfzh);
        showBalances(b);
        setPhoto(StudentRecord::storedPhoto(dbhouse->adoacccon, sfzh, FormKit::photoPixels(m_photoBox)));
        markClean();
    });
}

// Moves first and changes the mode only if the row exists, so a failed step leaves a half-entered
// new record as it was. It does not ask about unsaved input; both callers do that with mayDiscard.
void TFormxzxyqk::stepTo(int row)
{
    db::Query &q = list();
    if (!q.setRecNo(row))
        return;
    // only a step that loads a student makes this a modify of that student,
    // keyed by his ID
    StudentEditMode = true;
    setIdReadOnly(true);
    if (m_listGrid)
        m_listGrid->setCurrentRow(row);
    LoadStudentIntoEditor();
}

void TFormxzxyqk::BitBtn34Click()
{
    Msg::guard(this, [this] {
        db::Query &q = list();
        if (!q.isOpen() || q.isEmpty() || !mayDiscard())
            return;
        // Rows count from 0: row 0 is the first and gives the message, while row 5 steps to row 4.
        // A position below 0 is refused too.
        if (q.recNo() <= 0)
            Msg::fail(this, QStringLiteral("已是第一条记录了！"));
        stepTo(q.recNo() - 1);
    });
}

void TFormxzxyqk::BitBtn35Click()
{
    Msg::guard(this, [this] {
        db::Query &q = list();
        if (!q.isOpen() || q.isEmpty() || !mayDiscard())
            return;
        const int row = q.recNo();
        // The end is found by trying the move, not from a row count. With three rows, row 2 tries
        // 3, fails, is put back on 2 and the message follows; from row 1 the move works, and
        // stepTo sets row 2 again and loads it.
        if (!q.setRecNo(row + 1)) {
            q.setRecNo(row);
            Msg::fail(this, QStringLiteral("已是最后一条记录了！"));
        }
        stepTo(row + 1);
    });
}

bool TFormxzxyqk::loadPhotoFile(const QString &path)
{
    // a JPEG is kept as picked
    const Jpeg::Photo photo = Jpeg::pickPhotoFile(this, path, FormKit::photoPixels(m_photoBox));
    // A null photo leaves the current picture in place. Only an unreadable file is reported here;
    // for another fault the caller just gets false.
    if (photo.isNull()) {
        if (photo.fault == Jpeg::Fault::Unreadable)
            Msg::show(this, QStringLiteral("无法读取照片文件：%1").arg(path));
        return false;
    }
    setPhoto(photo);
    return true;
}

void TFormxzxyqk::BitBtn52Click()
{
    const QString path = askOpenFileName(
        this, QStringLiteral("导入照片窗口"),
        QStringLiteral("All (*.jpg *.jpeg *.bmp *.png);;JPEG Image File (*.jpg);;JPEG Image File (*.jpeg);;"
                       "Bitmaps (*.bmp);;Png(*.png)"));
    if (!path.isEmpty())
        loadPhotoFile(path);
}

void TFormxzxyqk::BitBtn44Click()
{
    Msg::guard(this, [this] {
        const StudentRecord::Values v = values();
        ReceiptHandOff student;
        student.phone = v.get(QStringLiteral("lxdh"));
        student.name = v.get(QStringLiteral("xyxm"));
        student.idNumber = v.get(QStringLiteral("sfzh"));
        student.licenceClass = v.get(QStringLiteral("bkcx"));
        OpenFeeReceiptWindow(this, student); // leaves qfycx on the last 360 days' receipts
        db::Query &q = list();
        // Receipts entered in that window can change the totals, so they are recomputed. The ID of
        // the list's current row is preferred; the one from the fields is used when the list is
        // closed or has no current row.
        const QString sfzh = q.isOpen() && q.recNo() >= 0 ? q.text(QStringLiteral("sfzh")) : student.idNumber;
        const StudentBalances b = RecomputeStudentBalances(sfzh);
        showBalances(b);
    });
}
