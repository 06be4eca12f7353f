/*
 * Shows coaches as a gallery of photos that can be searched, with a notice for the selected coach
 * and the coach's students on a double click. CoachGallery reads the data, and fill() puts the
 * photos into the view and their ids into m_coachIds. From then on a position in the view stands
 * for a coach, and SelectedCoachPhotoIndex carries it from imageSelect() to viewDoubleClick(). The
 * first show loads the employed coaches; later searches replace the photos through the same
 * fill().
 */
#include "basedata/TFormftgl.h"

#include "basedata/CoachStudents.h"
#include "basedata/ThumbnailView.h"
#include "core/FormKit.h"
#include "core/ChildWindows.h"
#include "core/Msg.h"
#include "core/PopupNotice.h"
#include "core/Tdbhouse.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Being the first item of ComboBox2, it is what loadEmployed() selects with index 0.
const QString All = QStringLiteral("所有");
} // namespace

TFormftgl::TFormftgl(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Formftgl"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("教练信息管理"));

    auto *group = new QGroupBox(QStringLiteral("查询条件"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    Edit1 = FormKit::edit(group, QStringLiteral("Edit1"));
    ComboBox1 = FormKit::combo(group, QStringLiteral("ComboBox1"), false);
    ComboBox2 = FormKit::combo(group, QStringLiteral("ComboBox2"), false);
    ComboBox2->addItems({All, QStringLiteral("在职"), QStringLiteral("离职")});
    Edit2 = FormKit::edit(group, QStringLiteral("Edit2"));
    BitBtn1 = FormKit::button(group, QStringLiteral("BitBtn1"), QStringLiteral("查询"));
    BitBtn2 = FormKit::button(group, QStringLiteral("BitBtn2"), QStringLiteral("返回"));
    BitBtn3 = FormKit::button(group, QStringLiteral("BitBtn3"), QStringLiteral("刷新"));
    BitBtn3->hide();
    QLabel *hint = FormKit::label(group, QStringLiteral("双击可以查询教练的学员信息！"), QStringLiteral("Label5"));
    hint->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));

    auto *bar = new QHBoxLayout(group);
    bar->addWidget(FormKit::label(group, QStringLiteral("教练姓名/拼音助记符：")));
    bar->addWidget(Edit1);
    bar->addWidget(FormKit::label(group, QStringLiteral("职称：")));
    bar->addWidget(ComboBox1);
    bar->addWidget(FormKit::label(group, QStringLiteral("在职状态：")));
    bar->addWidget(ComboBox2);
    bar->addWidget(FormKit::label(group, QStringLiteral("联系电话：")));
    bar->addWidget(Edit2);
    bar->addWidget(BitBtn1);
    bar->addWidget(BitBtn2);
    bar->addWidget(BitBtn3);
    bar->addWidget(hint);
    bar->addStretch(1);

    ImageEnMView1 = new ThumbnailView(this);
    ImageEnMView1->setObjectName(QStringLiteral("ImageEnMView1"));
    ImageEnMView1->setToolTip(QStringLiteral("双击可以查询教练的学员进度！"));

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(new SideScroll(group, this));
    lay->addWidget(ImageEnMView1, 1);

    MSNPopUp = new PopupNotice(this);
    MSNPopUp->setObjectName(QStringLiteral("MSNPopUp"));

    // kept as designed, though no control offers it
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(QStringLiteral("学员进度查询"))->setObjectName(QStringLiteral("N1"));

    connect(BitBtn1, &QPushButton::clicked, this, &TFormftgl::queryClick);
    // Enter in the search group does the same as a click on the query button.
    FormKit::enterPresses(group, BitBtn1);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormftgl::returnClick);
    connect(ImageEnMView1, &ThumbnailView::imageSelected, this, &TFormftgl::imageSelect);
    connect(ImageEnMView1, &ThumbnailView::viewDoubleClicked, this, &TFormftgl::viewDoubleClick);
    connect(MSNPopUp, &PopupNotice::clicked, MSNPopUp, &PopupNotice::closeNotice);
}

TFormftgl::~TFormftgl()
{
    if (Formftgl == this)
        Formftgl = nullptr;
}

void TFormftgl::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Loading belongs to the first show only; a repeat would throw away the user's search and
    // connect the sub-window twice.
    if (m_shown)
        return;
    m_shown = true;
    // Connected here rather than in the constructor, where this widget may not have been placed in
    // its sub-window yet. Without an MDI parent the cast gives null, and event() still handles the
    // activation.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        connect(sub, &QMdiSubWindow::aboutToActivate, this, &TFormftgl::applyFrames);
    Msg::guard(this, [this] { loadEmployed(); });
}

bool TFormftgl::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        applyFrames();
    return QWidget::event(e);
}

void TFormftgl::applyFrames()
{
    ImageEnMView1->setFramed(true);
}

// Keeps the view and m_coachIds in step: both are emptied and then extended together, so image 2
// belongs to the id at position 2. Code that adds or removes an image elsewhere has to do the same
// with the ids.
void TFormftgl::fill(const QVector<GalleryEntry> &entries)
{
    ImageEnMView1->clearImages();
    m_coachIds.clear();
    for (const GalleryEntry &g : entries) {
        ImageEnMView1->appendImage(g.image, g.caption);
        m_coachIds.append(g.iid);
    }
    ImageEnMView1->viewport()->update();
}

void TFormftgl::loadEmployed()
{
    // -1 stands for no selection, and viewDoubleClick() does nothing while it is set.
    SelectedCoachPhotoIndex = -1;
    // The titles are fetched before the combo box is cleared, so an exception in the query leaves
    // the old items in place.
    const QStringList titles = CoachGallery::titleList(dbhouse->qcx);
    ComboBox1->clear();
    ComboBox1->addItems(titles);
    fill(CoachGallery::employed(*dbhouse));
    ImageEnMView1->setSelectedImage(SelectedCoachPhotoIndex);
    ComboBox1->setCurrentIndex(0);
    ComboBox2->setCurrentIndex(0);
}

void TFormftgl::queryClick()
{
    Msg::guard(this, [this] {
        fill(CoachGallery::search(*dbhouse, Edit1->text(), ComboBox1->currentText(), ComboBox2->currentText(),
                                  Edit2->text()));
        // The index is a position, not a coach, and the new result may be shorter. With index 3, a
        // result of five images gets its fourth one selected, while a result of two is left
        // without a selection from here.
        if (SelectedCoachPhotoIndex >= 0 && SelectedCoachPhotoIndex < ImageEnMView1->imageCount())
            ImageEnMView1->setSelectedImage(SelectedCoachPhotoIndex);
    });
}

void TFormftgl::imageSelect(int index)
{
    Msg::guard(this, [this, index] {
        // An emptied view has no coach to show, so a selection signal from it is ignored.
        if (ImageEnMView1->imageCount() == 0)
            return;
        // Stored before the details are read, so a double click still finds its coach if that read
        // fails.
        SelectedCoachPhotoIndex = index;
        // value() gives a default id for an index outside the list instead of failing.
        const CoachDetails d = CoachGallery::details(*dbhouse, m_coachIds.value(index));
        // one notice at a time, the main window's reminder included
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *n = qobject_cast<PopupNotice *>(w))
                n->closeNotice();
        // Size, texts and timeout are all set before slideIn(), so the notice appears with its
        // final content.
        MSNPopUp->resize(140, 220);
        MSNPopUp->setTextAlignment(Qt::AlignLeft);
        MSNPopUp->setTitle(CoachGallery::noticeTitle(d));
        // the narrow notice has room for the title on two lines
        if (auto *title = MSNPopUp->findChild<QLabel *>(QStringLiteral("PopupTitle")))
            title->setWordWrap(true);
        MSNPopUp->setText(CoachGallery::noticeText(d));
        MSNPopUp->setTimeout(7000);
        MSNPopUp->slideIn();
    });
}

void TFormftgl::viewDoubleClick()
{
    Msg::guard(this, [this] {
        const int i = SelectedCoachPhotoIndex;
        // The index can outlast the result it was taken from, so it is checked against the present
        // count: index 3 is refused when a search has left two images.
        if (ImageEnMView1->imageCount() == 0 || i < 0 || i >= ImageEnMView1->imageCount())
            return;
        const QString name = CoachGallery::nameOfCoach(*dbhouse, m_coachIds.value(i));
        // Selecting the photo may have brought up the notice, so it is taken away before the
        // students are opened.
        MSNPopUp->closeNotice();
        OpenCoachStudents(this, name);
        dbhouse->qcxxyx.close();
    });
}

void TFormftgl::returnClick()
{
    // Inside the MDI area the sub-window around this widget is the one to close; standing alone,
    // the widget closes itself.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

void OpenCoachGallery()
{
    OpenChildWindow(Formftgl);
    // The pointer is looked at again after the call because MaximiseInFrame() needs a window, and
    // it can still be null if none was opened.
    if (!Formftgl)
        return;
    MaximiseInFrame(Formftgl, true);
}
