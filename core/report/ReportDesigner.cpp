/*
 * Edits one ReportTemplate, m_t, through two views of it: a graphics scene holding the page, and a
 * side panel of editors for the selected band and object. The selection is a pair of indices,
 * m_band and m_object, not pointers, so it outlives the scene items, which rebuildScene() deletes
 * and makes anew from the template. An edit calls remember() first, so undo() has the state before
 * it, then changes m_t, then calls markModified() and refreshes the views. The flags m_loading and
 * DesignItem's m_syncing keep values set by the program from coming back as edits by the operator.
 */
#include "core/report/ReportDesigner.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionGraphicsItem>
#include <QVBoxLayout>
#include <cmath>

#include "core/Database.h"
#include "core/Msg.h"
#include "core/report/ReportPreview.h"

namespace report {

namespace {
const double kPx = 96.0 / 25.4; // scene units per mm (real size at 100 %)
const double kCaption = 5.0;    // mm of band caption above each band
const double kGrid = 0.5;       // mm

// Rounds to the nearest half millimetre: 12.3 / 0.5 = 24.6 goes to 25, which gives 12.5. An exact
// half goes away from zero, so 12.25 becomes 12.5 and -0.25 becomes -0.5.
double snap(double mm)
{
    return std::round(mm / kGrid) * kGrid;
}

// The box's value, or the stored one while the box still shows it: a value
// with more decimals than the box has is not rounded by an edit elsewhere.
double edited(double stored, const QDoubleSpinBox *box)
{
    // With two decimals the scale is 100. A stored 6.3472 shows as 6.35; while the box holds 6.35
    // the difference is 0 and 6.3472 is kept. Typed 6.36 is 0.01 away, more than the tolerance of
    // 0.005, so the box wins.
    const double scale = std::pow(10.0, box->decimals());
    return std::abs(box->value() - std::round(stored * scale) / scale) < 0.5 / scale ? stored : box->value();
}

// The row number in these tables is also the combo box index: the constructor fills the boxes in
// table order, and loadPanel() and applyPanel() translate through the same rows. A new choice
// therefore needs only a new row.
struct AlignChoice {
    const char *caption;
    Qt::Alignment align;
};
const AlignChoice kAligns[] = {
    {"左对齐", Qt::AlignLeft},
    {"居中", Qt::AlignHCenter},
    {"右对齐", Qt::AlignRight},
};
const AlignChoice kVAligns[] = {
    {"上对齐", Qt::AlignTop},
    {"垂直居中", Qt::AlignVCenter},
    {"下对齐", Qt::AlignBottom},
};
// A step is a copy of the whole template; past this number remember() drops the oldest.
const int kMaxUndo = 100;

// The background of one band, and the parent of the items of its objects. It holds the band's
// index, which is right only until bands are added or removed; rebuildScene() then makes new
// items.
class BandItem : public QGraphicsRectItem {
public:
    BandItem(ReportDesigner *d, int band, const QRectF &r) : QGraphicsRectItem(r), m_d(d), m_band(band) {}

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *e) override
    {
        QGraphicsRectItem::mousePressEvent(e);
        // Object -1 means the band itself. This handler runs inside the item, so itemClicked()
        // must not rebuild the scene: that would delete the item while it is still handling its
        // event.
        m_d->itemClicked(m_band, -1);
    }

private:
    ReportDesigner *m_d;
    int m_band;
};
} // namespace

// One report object on the page. It paints from its own copy, m_o, and knows its place in the
// template by band and object index. As a child of the BandItem its pos() counts from the band's
// top left corner, just as the object's rect does, so the two differ only by the factor kPx.
class ReportDesigner::DesignItem : public QGraphicsItem {
public:
    DesignItem(ReportDesigner *d, int band, int object, const ReportObject &o, const QString &family)
        : m_d(d), m_band(band), m_object(object), m_family(family)
    {
        // Without ItemSendsGeometryChanges Qt does not send position changes to itemChange(), and
        // a drag would neither snap nor reach the template.
        setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
        setObject(o);
    }

    void setObject(const ReportObject &o)
    {
        // Must come before m_o changes, because boundingRect() is worked out from m_o and the
        // scene has to drop the old area first.
        prepareGeometryChange();
        m_o = o;
        // setPos() runs itemChange(). With the flag set, a stored position off the grid stays as
        // it is; otherwise 12.25 mm would snap to 12.5 and be reported as a move by the operator.
        m_syncing = true;
        setPos(o.rect.topLeft() * kPx);
        m_syncing = false;
        update();
    }

    int band() const { return m_band; }
    int object() const { return m_object; }

    QRectF boundingRect() const override
    {
        // Width and height can be negative, hence normalized(). The 3 units on each side leave
        // room for the pen and the selection frame, and give a line of zero height an area that
        // can be hit with the mouse.
        return QRectF(0, 0, m_o.rect.width() * kPx, m_o.rect.height() * kPx).normalized().adjusted(-3, -3, 3, 3);
    }

    void paint(QPainter *p, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        // The item's position already holds the object's top left corner, so a copy moved to 0,0
        // is painted; the stored rect would shift it twice.
        ReportObject o = m_o;
        o.rect.moveTo(0, 0);
        if (o.kind == ObjectKind::Text && !o.frame) { // show where a frameless text lies
            p->setPen(QPen(QColor(170, 170, 170), 0, Qt::DotLine));
            p->drawRect(QRectF(0, 0, o.rect.width() * kPx, o.rect.height() * kPx));
        }
        paintObject(*p, o, kPx, m_family);
        if (isSelected()) {
            p->setPen(QPen(Qt::blue, 0, Qt::DashLine));
            p->setBrush(Qt::NoBrush);
            p->drawRect(boundingRect().adjusted(1, 1, -1, -1));
        }
    }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *e) override
    {
        // The step key of a drag is made of the indices only. Clearing it on each press makes two
        // drags of the same object two undo steps, while a press without a move stores nothing.
        m_d->startStep();
        QGraphicsItem::mousePressEvent(e);
    }

    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override
    {
        // Sent before the move, and the returned point replaces the proposed one. The snapping is
        // done in millimetres from the band's corner, not from the paper's edge.
        if (change == ItemPositionChange && !m_syncing) {
            const QPointF p = value.toPointF();
            return QPointF(snap(p.x() / kPx) * kPx, snap(p.y() / kPx) * kPx);
        }
        // Sent after the move, so pos() is already the snapped place that goes into the template.
        if (change == ItemPositionHasChanged && !m_syncing)
            m_d->objectMoved(m_band, m_object, pos() / kPx);
        return QGraphicsItem::itemChange(change, value);
    }

private:
    ReportDesigner *m_d;
    int m_band, m_object;
    QString m_family;
    ReportObject m_o;
    bool m_syncing = false;
};

// Builds the widgets only; the page stays empty until openFile(). Change signals fired while
// widgets are still being made do no harm, because applyPanel() returns at once while m_band is
// -1.
ReportDesigner::ReportDesigner(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ReportDesigner"));
    setWindowTitle(QStringLiteral("报表设计"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    m_resolver = dbhouseResolver();

    // two rows, so the bar fits a 1024-pixel screen
    auto *fileBar = new QHBoxLayout;
    auto *objectBar = new QHBoxLayout;
    QHBoxLayout *bar = fileBar;
    // Captures bar by reference, so the later assignment of objectBar sends the buttons that
    // follow to the second row.
    auto button = [&](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        // In a dialog a push button is an auto-default button by default, and Enter pressed in one
        // of the edits could click it.
        b->setAutoDefault(false);
        bar->addWidget(b);
        return b;
    };
    connect(button("btnSave", QStringLiteral("保存")), &QPushButton::clicked, this, [this] {
        if (!save())
            Msg::warning(this, m_error, QStringLiteral("提示"));
    });
    connect(button("btnPreview", QStringLiteral("预览")), &QPushButton::clicked, this, &ReportDesigner::preview);
    m_undoButton = button("btnUndo", QStringLiteral("撤销"));
    m_undoButton->setShortcut(QKeySequence::Undo); // a focused edit keeps its own undo
    connect(m_undoButton, &QPushButton::clicked, this, &ReportDesigner::undo);
    bar->addSpacing(12);
    m_bandKind = new QComboBox(this);
    m_bandKind->setObjectName(QStringLiteral("cbBandKind"));
    // The kind travels as item data and btnAddBand reads it back from there, so this order decides
    // only what the operator sees.
    for (BandKind k : {BandKind::Title, BandKind::PageHeader, BandKind::Master, BandKind::Detail,
                       BandKind::GroupHeader, BandKind::GroupFooter, BandKind::Summary, BandKind::PageFooter})
        m_bandKind->addItem(bandKindCaption(k), int(k));
    bar->addWidget(m_bandKind);
    connect(button("btnAddBand", QStringLiteral("新增带区")), &QPushButton::clicked, this,
            [this] { addBand(BandKind(m_bandKind->currentData().toInt())); });
    connect(button("btnDeleteBand", QStringLiteral("删除带区")), &QPushButton::clicked, this,
            &ReportDesigner::onDeleteBand);
    bar->addStretch();
    // Closing goes through reject(), which asks about unsaved changes.
    connect(button("btnClose", QStringLiteral("关闭")), &QPushButton::clicked, this, &ReportDesigner::reject);
    bar = objectBar;
    connect(button("btnAddText", QStringLiteral("新增文本")), &QPushButton::clicked, this,
            [this] { addObject(ObjectKind::Text); });
    m_field = new QComboBox(this);
    m_field->setObjectName(QStringLiteral("cbField"));
    m_field->setEditable(true);
    m_field->setMinimumContentsLength(8);
    bar->addWidget(m_field);
    connect(button("btnAddField", QStringLiteral("新增字段")), &QPushButton::clicked, this,
            [this] { addField(m_field->currentText()); });
    connect(button("btnAddLine", QStringLiteral("新增线条")), &QPushButton::clicked, this,
            [this] { addObject(ObjectKind::Line); });
    connect(button("btnAddRect", QStringLiteral("新增矩形")), &QPushButton::clicked, this,
            [this] { addObject(ObjectKind::Rect); });
    QPushButton *del = button("btnDelete", QStringLiteral("删除对象"));
    del->setShortcut(QKeySequence::Delete);
    connect(del, &QPushButton::clicked, this, &ReportDesigner::deleteSelected);
    bar->addStretch();

    m_scene = new QGraphicsScene(this);
    m_view = new QGraphicsView(m_scene, this);
    m_view->setObjectName(QStringLiteral("pageView"));
    m_view->setBackgroundBrush(QColor(128, 128, 128));
    m_view->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Reacts only to exactly one selected object. An empty selection leaves m_band and m_object
    // alone, which lets rebuildScene() clear the scene and then find the selected object again.
    connect(m_scene, &QGraphicsScene::selectionChanged, this, [this] {
        const auto sel = m_scene->selectedItems();
        if (sel.size() == 1)
            if (auto *it = dynamic_cast<DesignItem *>(sel.first()))
                itemClicked(it->band(), it->object());
    });

    // valueChanged is also emitted when the program sets a value, so loadPanel() has to raise
    // m_loading while it fills these boxes.
    auto spin = [this](const char *name, double min, double max) {
        auto *s = new QDoubleSpinBox(this);
        s->setObjectName(QLatin1String(name));
        s->setRange(min, max);
        // 12.25 mm and 0.25 mm lines are common on forms: shown as they are
        s->setDecimals(2);
        s->setSingleStep(kGrid);
        connect(s, &QDoubleSpinBox::valueChanged, this, &ReportDesigner::applyPanel);
        return s;
    };
    // textEdited, unlike textChanged, is emitted for typing only, so setText() in loadPanel() does
    // not call applyPanel().
    auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        connect(e, &QLineEdit::textEdited, this, &ReportDesigner::applyPanel);
        return e;
    };
    m_selLabel = new QLabel(this);
    m_x = spin("spX", -500, 1000);
    m_y = spin("spY", -500, 1000);
    // Negative sizes are allowed: a line is drawn from its rect's top left to its bottom right as
    // stored, so the signs give its direction.
    m_w = spin("spW", -1000, 1000);
    m_h = spin("spH", -1000, 1000);
    m_text = edit("edText");
    m_format = edit("edFormat");
    m_font = new QFontComboBox(this);
    m_font->setObjectName(QStringLiteral("cbFont"));
    connect(m_font, &QFontComboBox::currentFontChanged, this, &ReportDesigner::applyPanel);
    m_size = spin("spSize", 1, 200);
    m_bold = new QCheckBox(QStringLiteral("粗体"), this);
    m_bold->setObjectName(QStringLiteral("chkBold"));
    connect(m_bold, &QCheckBox::toggled, this, &ReportDesigner::applyPanel);
    m_wrap = new QCheckBox(QStringLiteral("自动换行"), this);
    m_wrap->setObjectName(QStringLiteral("chkWrap"));
    connect(m_wrap, &QCheckBox::toggled, this, &ReportDesigner::applyPanel);
    m_shrink = new QCheckBox(QStringLiteral("放不下时缩小字号"), this);
    m_shrink->setObjectName(QStringLiteral("chkShrink"));
    connect(m_shrink, &QCheckBox::toggled, this, &ReportDesigner::applyPanel);
    m_align = new QComboBox(this);
    m_align->setObjectName(QStringLiteral("cbAlign"));
    for (const AlignChoice &a : kAligns)
        m_align->addItem(QString::fromUtf8(a.caption));
    connect(m_align, &QComboBox::currentIndexChanged, this, &ReportDesigner::applyPanel);
    m_valign = new QComboBox(this);
    m_valign->setObjectName(QStringLiteral("cbVAlign"));
    for (const AlignChoice &a : kVAligns)
        m_valign->addItem(QString::fromUtf8(a.caption));
    connect(m_valign, &QComboBox::currentIndexChanged, this, &ReportDesigner::applyPanel);
    // The position in these arrays is the bit number in ReportObject::frame; loadPanel() and
    // applyPanel() both count on the order left, top, right, bottom.
    const char *const frameNames[4] = {"chkFrameLeft", "chkFrameTop", "chkFrameRight", "chkFrameBottom"};
    const char *const frameCaptions[4] = {"左", "上", "右", "下"};
    auto *frames = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        m_frame[i] = new QCheckBox(QString::fromUtf8(frameCaptions[i]), this);
        m_frame[i]->setObjectName(QLatin1String(frameNames[i]));
        connect(m_frame[i], &QCheckBox::toggled, this, &ReportDesigner::applyPanel);
        frames->addWidget(m_frame[i]);
    }
    m_lineWidth = spin("spLineWidth", 0.1, 5);
    m_lineWidth->setSingleStep(0.1);
    m_bandHeight = spin("spBandHeight", 0, 1000);
    m_dataset = edit("edDataset");
    m_link = edit("edLink");
    m_group = edit("edGroup");

    auto *objBox = new QGroupBox(QStringLiteral("对象"), this);
    auto *of = new QFormLayout(objBox);
    of->addRow(m_selLabel);
    of->addRow(QStringLiteral("左(mm)"), m_x);
    of->addRow(QStringLiteral("上(mm)"), m_y);
    of->addRow(QStringLiteral("宽(mm)"), m_w);
    of->addRow(QStringLiteral("高(mm)"), m_h);
    of->addRow(QStringLiteral("文本/字段"), m_text);
    of->addRow(QStringLiteral("格式"), m_format);
    of->addRow(QStringLiteral("字体"), m_font);
    of->addRow(QStringLiteral("字号(磅)"), m_size);
    of->addRow(QString(), m_bold);
    of->addRow(QStringLiteral("内容过长"), m_wrap);
    of->addRow(QString(), m_shrink);
    of->addRow(QStringLiteral("水平对齐"), m_align);
    of->addRow(QStringLiteral("垂直对齐"), m_valign);
    of->addRow(QStringLiteral("边框线"), frames);
    of->addRow(QStringLiteral("线宽(mm)"), m_lineWidth);
    auto *bandBox = new QGroupBox(QStringLiteral("带区"), this);
    auto *bf = new QFormLayout(bandBox);
    bf->addRow(QStringLiteral("高度(mm)"), m_bandHeight);
    bf->addRow(QStringLiteral("数据集"), m_dataset);
    bf->addRow(QStringLiteral("主从字段"), m_link);
    bf->addRow(QStringLiteral("分组字段"), m_group);
    // the panel scrolls on a low screen rather than push the window past it
    auto *panel = new QWidget;
    auto *side = new QVBoxLayout(panel);
    side->setContentsMargins(0, 0, 0, 0);
    side->addWidget(objBox);
    side->addWidget(bandBox);
    side->addWidget(new QLabel(QStringLiteral("字段写作 [字段名]，变量写作 [#变量名]，\n如 [djh]、[#jxmc]、第[#page]页。"), panel));
    side->addStretch();
    m_panel = new QScrollArea(this);
    m_panel->setObjectName(QStringLiteral("panelScroll"));
    m_panel->setWidget(panel);
    m_panel->setWidgetResizable(true);
    m_panel->setFrameShape(QFrame::NoFrame);
    m_panel->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With the horizontal scroll bar off, anything wider than the area would be cut off, so the
    // minimum includes the vertical bar. setVisible() uses this width too when it sizes the
    // window.
    m_panel->setMinimumWidth(panel->sizeHint().width() + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4);

    auto *body = new QHBoxLayout;
    body->addWidget(m_view, 1);
    body->addWidget(m_panel);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(fileBar);
    lay->addLayout(objectBar);
    lay->addLayout(body, 1);
    loadPanel();
}

// Loads into a local template, so a failed load leaves the open one, its selection and its undo
// steps untouched. On success the undo steps go, since they are copies of the former template.
bool ReportDesigner::openFile(const QString &path)
{
    ReportTemplate t;
    if (!t.load(path, &m_error))
        return false;
    m_t = t;
    m_file = path;
    m_modified = false;
    m_band = m_object = -1;
    m_undo.clear();
    m_stepKey.clear();
    setWindowTitle(QStringLiteral("报表设计 - ") + path);
    rebuildScene();
    loadPanel();
    return true;
}

// When writing fails m_modified stays set, so closing still asks. The undo steps survive a save.
bool ReportDesigner::save()
{
    if (!m_t.save(m_file, &m_error))
        return false;
    m_modified = false;
    return true;
}

// Deletes all scene items and makes them again from m_t, so item pointers held from before are no
// longer valid. Bands are stacked from the top margin, each under a 5 mm caption: with a 10 mm
// margin and bands of 20 and 8 mm the tops are at 15 and 40.
void ReportDesigner::rebuildScene()
{
    m_scene->clear();
    m_bandTop.clear();
    const QSizeF paper = m_t.paperSizeMm();
    double y = m_t.margins.top();
    for (const ReportBand &b : m_t.bands) {
        y += kCaption;
        m_bandTop.append(y);
        y += b.height;
    }
    // The white page grows past the paper when the bands and their captions need more room, so
    // that all bands can be reached.
    const double pageH = qMax(paper.height(), y + m_t.margins.bottom());
    m_scene->addRect(QRectF(0, 0, paper.width() * kPx, pageH * kPx), QPen(Qt::black), Qt::white)->setZValue(-2);
    const double left = m_t.margins.left();
    const double width = paper.width() - left - m_t.margins.right();
    for (int i = 0; i < m_t.bands.size(); ++i) {
        const ReportBand &b = m_t.bands[i];
        QString caption = bandKindCaption(b.kind);
        if (!b.dataset.isEmpty())
            caption += QStringLiteral("  ") + b.dataset;
        if (!b.link.isEmpty())
            caption += QStringLiteral("  主从:") + b.link;
        if (!b.group.isEmpty())
            caption += QStringLiteral("  分组:") + b.group;
        auto *cap = m_scene->addSimpleText(caption);
        cap->setBrush(QColor(0, 90, 160));
        cap->setPos(left * kPx, (m_bandTop[i] - kCaption + 0.5) * kPx);
        auto *bi = new BandItem(this, i, QRectF(0, 0, width * kPx, b.height * kPx));
        bi->setPos(left * kPx, m_bandTop[i] * kPx);
        bi->setPen(QPen(QColor(0, 90, 160), 0, Qt::DashLine));
        bi->setBrush(QColor(240, 246, 255));
        // The page at -2 and the bands at -1 lie below the captions, which keep the default 0.
        // Objects are children of their band and are drawn over it.
        bi->setZValue(-1);
        m_scene->addItem(bi);
        for (int j = 0; j < b.objects.size(); ++j) {
            auto *it = new DesignItem(this, i, j, b.objects[j], m_t.fontFamily);
            it->setParentItem(bi);
        }
    }
    m_scene->setSceneRect(QRectF(-10, -10, paper.width() * kPx + 20, pageH * kPx + 20));
    // The old items are gone, so the selection is set again from the indices. This emits
    // selectionChanged, which runs itemClicked() with the same band and object.
    if (m_object >= 0)
        if (QGraphicsItem *it = itemFor(m_band, m_object))
            it->setSelected(true);
}

// The public way to an item; it returns the base type because DesignItem is private to this class.
QGraphicsItem *ReportDesigner::itemFor(int band, int object) const
{
    return designItem(band, object);
}

// Searches the scene instead of keeping a list that each rebuild would have to renew. Object -1
// matches no item, so a band alone gives null.
ReportDesigner::DesignItem *ReportDesigner::designItem(int band, int object) const
{
    for (QGraphicsItem *g : m_scene->items())
        if (auto *it = dynamic_cast<DesignItem *>(g))
            if (it->band() == band && it->object() == object)
                return it;
    return nullptr;
}

// Null when nothing or only a band is selected. The pointer leads into m_t, so it must not be used
// after objects or bands are added or removed, or after undo().
ReportObject *ReportDesigner::selected()
{
    if (m_band < 0 || m_band >= m_t.bands.size() || m_object < 0 || m_object >= m_t.bands[m_band].objects.size())
        return nullptr;
    return &m_t.bands[m_band].objects[m_object];
}

// itemClicked() is called directly because selecting a band selects no scene item and so emits
// nothing for it. The indices are not checked here; the methods that use them do that.
void ReportDesigner::select(int band, int object)
{
    m_scene->clearSelection();
    itemClicked(band, object);
    if (QGraphicsItem *it = itemFor(band, object))
        it->setSelected(true);
}

void ReportDesigner::itemClicked(int band, int object)
{
    // Compared before m_band is overwritten. The field list depends only on the band's dataset, so
    // another object on the same band does not read it again.
    const bool bandChanged = band != m_band;
    m_band = band;
    m_object = object;
    // A new selection ends the running undo step, so a later edit of the same field is a step of
    // its own.
    m_stepKey.clear();
    if (bandChanged)
        loadFields();
    loadPanel();
}

// Called for each move during a drag. The scene is not rebuilt, since the item already stands at
// the new place and is in the middle of its event.
void ReportDesigner::objectMoved(int band, int object, const QPointF &topLeftMm)
{
    if (band < 0 || band >= m_t.bands.size() || object < 0 || object >= m_t.bands[band].objects.size())
        return;
    // The key is the same throughout one drag, so only the first move stores a copy; it must be
    // taken before the rect changes.
    remember(QStringLiteral("move %1 %2").arg(band).arg(object));
    m_t.bands[band].objects[object].rect.moveTopLeft(topLeftMm);
    markModified();
    if (band == m_band && object == m_object)
        loadPanel();
}

// The fields of the selected band's dataset, offered for a new data field.
void ReportDesigner::loadFields()
{
    const QString typed = m_field->currentText();
    m_field->clear();
    if (m_band >= 0 && m_band < m_t.bands.size() && !m_t.bands[m_band].dataset.isEmpty() && m_resolver) {
        if (db::Query *q = m_resolver(m_t.bands[m_band].dataset)) {
            try {
                if (!q->isOpen())
                    q->open();
                for (int c = 0; c < q->fieldCount(); ++c)
                    m_field->addItem(q->fieldName(c));
            } catch (const db::DbError &) {
                // no list then; the operator types the field
            }
        }
    }
    // With a list its first field is offered; without one the text the operator had typed comes
    // back, as clear() may have removed it.
    m_field->setEditText(m_field->count() ? m_field->itemText(0) : typed);
}

// Copies the selection into the editors and enables those that apply. Without an object or a band
// their old values stay in the disabled editors.
void ReportDesigner::loadPanel()
{
    // Holds off applyPanel() until all values are in. Otherwise the first setValue() would write a
    // panel, half of it from the previous object, into the template.
    m_loading = true;
    const ReportObject *o = selected();
    const bool hasBand = m_band >= 0 && m_band < m_t.bands.size();
    for (QWidget *w : std::initializer_list<QWidget *>{m_x, m_y, m_w, m_h, m_lineWidth})
        w->setEnabled(o != nullptr);
    const bool text = o && o->kind == ObjectKind::Text;
    for (QWidget *w : std::initializer_list<QWidget *>{m_text, m_format, m_font, m_size, m_bold, m_wrap, m_shrink, m_align, m_valign,
                                                       m_frame[0], m_frame[1], m_frame[2], m_frame[3]})
        w->setEnabled(text);
    for (QWidget *w : std::initializer_list<QWidget *>{m_bandHeight, m_dataset, m_link, m_group})
        w->setEnabled(hasBand);
    if (o) {
        m_selLabel->setText(o->kind == ObjectKind::Text ? QStringLiteral("文本") :
                            o->kind == ObjectKind::Line ? QStringLiteral("线条") : QStringLiteral("矩形"));
        m_x->setValue(o->rect.x());
        m_y->setValue(o->rect.y());
        m_w->setValue(o->rect.width());
        m_h->setValue(o->rect.height());
        m_text->setText(o->text);
        m_format->setText(o->format);
        // An empty family means the template's own font, so that one is shown; applyPanel() turns
        // it back into an empty string.
        m_font->setCurrentFont(QFont(o->fontFamily.isEmpty() ? m_t.fontFamily : o->fontFamily));
        m_size->setValue(o->fontSize);
        m_bold->setChecked(o->bold);
        m_wrap->setChecked(o->wrap);
        m_shrink->setChecked(o->shrink);
        // The horizontal and vertical bits share one value, so each half is masked before it is
        // looked up in its table.
        for (int i = 0; i < int(std::size(kAligns)); ++i)
            if ((o->align & Qt::AlignHorizontal_Mask) == kAligns[i].align)
                m_align->setCurrentIndex(i);
        for (int i = 0; i < int(std::size(kVAligns)); ++i)
            if ((o->align & Qt::AlignVertical_Mask) == kVAligns[i].align)
                m_valign->setCurrentIndex(i);
        for (int i = 0; i < 4; ++i)
            m_frame[i]->setChecked(o->frame & (1 << i));
        m_lineWidth->setValue(o->lineWidth);
    } else {
        m_selLabel->setText(hasBand ? QStringLiteral("（已选带区）") : QStringLiteral("（未选择）"));
    }
    if (hasBand) {
        const ReportBand &b = m_t.bands[m_band];
        m_bandHeight->setValue(b.height);
        m_dataset->setText(b.dataset);
        m_link->setText(b.link);
        m_group->setText(b.group);
    }
    m_undoButton->setEnabled(canUndo());
    m_loading = false;
}

// The handler of all the panel's editors. It reads the whole panel whichever editor changed, which
// is why numbers go through edited(): changing the text must not round the position.
void ReportDesigner::applyPanel()
{
    if (m_loading || m_band < 0 || m_band >= m_t.bands.size())
        return;
    // typing into one field undoes as one step
    remember(QStringLiteral("panel %1 %2 %3").arg(m_band).arg(m_object).arg(sender() ? sender()->objectName() : QString()));
    ReportBand &b = m_t.bands[m_band];
    const double height = edited(b.height, m_bandHeight);
    // Both flags compare with the old band, so they must be set before the lines below overwrite
    // it. A changed band needs a new scene, because its caption and the tops of the bands below
    // depend on it; only a changed dataset needs a new field list.
    const bool bandChanged = !qFuzzyCompare(b.height, height) || b.dataset != m_dataset->text()
                          || b.link != m_link->text() || b.group != m_group->text();
    const bool datasetChanged = b.dataset != m_dataset->text().trimmed();
    b.height = height;
    b.dataset = m_dataset->text().trimmed();
    b.link = m_link->text().trimmed();
    b.group = m_group->text().trimmed();
    if (ReportObject *o = selected()) {
        o->rect = QRectF(edited(o->rect.x(), m_x), edited(o->rect.y(), m_y), edited(o->rect.width(), m_w),
                         edited(o->rect.height(), m_h));
        o->lineWidth = edited(o->lineWidth, m_lineWidth);
        if (o->kind == ObjectKind::Text) {
            o->text = m_text->text();
            o->format = m_format->text();
            const QString family = m_font->currentFont().family();
            // The template's own family is stored as empty, so the object goes on following the
            // template's font.
            o->fontFamily = family == m_t.fontFamily ? QString() : family;
            o->fontSize = edited(o->fontSize, m_size);
            o->bold = m_bold->isChecked();
            o->wrap = m_wrap->isChecked();
            o->shrink = m_shrink->isChecked();
            // A combo box without a choice has index -1; qMax falls back to the first row of the
            // table.
            o->align = kAligns[qMax(0, m_align->currentIndex())].align
                     | kVAligns[qMax(0, m_valign->currentIndex())].align;
            // Left and right checked are bits 0 and 2, so the frame becomes 1 + 4 = 5.
            int frame = 0;
            for (int i = 0; i < 4; ++i)
                if (m_frame[i]->isChecked())
                    frame |= 1 << i;
            o->frame = frame;
        }
        // Updating the one item keeps the scene and its selection. After a band change this is
        // skipped, since rebuildScene() makes the item again from m_t.
        if (!bandChanged)
            if (DesignItem *it = designItem(m_band, m_object))
                it->setObject(*o);
    }
    markModified();
    if (bandChanged)
        rebuildScene();
    if (datasetChanged)
        loadFields();
}

// Comes after remember(), so that the undo button is set by the list as it now stands.
void ReportDesigner::markModified()
{
    m_modified = true;
    m_undoButton->setEnabled(canUndo());
}

// Keeps the template as it stands before a change; a change with the key of
// the one before it belongs to the same step.
void ReportDesigner::remember(const QString &stepKey)
{
    // The default empty key never joins steps: adding two objects in a row takes two undos.
    if (!stepKey.isEmpty() && stepKey == m_stepKey)
        return;
    m_stepKey = stepKey;
    m_undo.append(m_t);
    if (m_undo.size() > kMaxUndo)
        m_undo.removeFirst();
}

// Puts back the last stored copy as a whole, then repairs the selection, which may point at a band
// or object that copy does not have.
void ReportDesigner::undo()
{
    if (m_undo.isEmpty())
        return;
    m_t = m_undo.takeLast();
    // Without this the next edit with the same key would count as part of the step just undone,
    // and no copy would be stored for it.
    m_stepKey.clear();
    // The band is checked first, because selected() reads both indices.
    if (m_band >= m_t.bands.size())
        m_band = -1;
    if (!selected())
        m_object = -1;
    // Set even when the copy equals the saved state, as nothing here compares it with the file.
    m_modified = true;
    rebuildScene();
    loadFields();
    loadPanel();
}

bool ReportDesigner::addObject(ObjectKind kind, const QString &text)
{
    if (m_band < 0 || m_band >= m_t.bands.size()) {
        Msg::info(this, QStringLiteral("请先选择一个带区！"), QStringLiteral("提示"));
        return false;
    }
    remember();
    // Between 4 and 8 mm, and the band's own height in between: a 3 mm band gives 4, a 6 mm band
    // 6, a 20 mm band 8.
    const double h = qMin(8.0, qMax(4.0, m_t.bands[m_band].height));
    ReportObject o = newObject(kind);
    switch (kind) {
    case ObjectKind::Text:
        o.rect = QRectF(0, 0, 30, h);
        o.text = text.isEmpty() ? QStringLiteral("文本") : text;
        o.shrink = true; // what a field will hold is not known here: better smaller than cut off
        break;
    case ObjectKind::Line: // across, on the band's top edge
        o.rect = QRectF(0, 0, 50, 0);
        break;
    case ObjectKind::Rect:
        o.rect = QRectF(0, 0, 30, h);
        break;
    }
    m_t.bands[m_band].objects.append(o);
    // The new object becomes the selected one before rebuildScene(), which then marks it on the
    // page.
    m_object = int(m_t.bands[m_band].objects.size()) - 1;
    markModified();
    rebuildScene();
    loadPanel();
    return true;
}

bool ReportDesigner::addField(const QString &field)
{
    const QString name = field.trimmed();
    if (name.isEmpty()) {
        Msg::info(this, QStringLiteral("请先输入或选择字段名！"), QStringLiteral("提示"));
        return false;
    }
    // The square brackets are what the engine looks for when it puts a field's value into a text.
    return addObject(ObjectKind::Text, QLatin1Char('[') + name + QLatin1Char(']'));
}

void ReportDesigner::deleteSelected()
{
    if (!selected())
        return;
    remember();
    m_t.bands[m_band].objects.remove(m_object);
    // The index would now mean the object that moved up into the gap. The band stays selected.
    m_object = -1;
    markModified();
    rebuildScene();
    loadPanel();
}

void ReportDesigner::addBand(BandKind kind)
{
    remember();
    ReportBand b;
    b.kind = kind;
    b.height = 10;
    // With band 1 of three selected the new one goes in at 2, with none selected at 3. The place
    // matters for printing, since a linked detail band belongs to the nearest master above it.
    const int at = m_band >= 0 && m_band < m_t.bands.size() ? m_band + 1 : int(m_t.bands.size());
    m_t.bands.insert(at, b);
    m_band = at;
    m_object = -1;
    markModified();
    rebuildScene();
    loadFields();
    loadPanel();
}

// Deletes without asking; the question is in onDeleteBand(). The selection is cleared, because the
// index would now mean the next band.
void ReportDesigner::deleteBand()
{
    if (m_band < 0 || m_band >= m_t.bands.size())
        return;
    remember();
    m_t.bands.remove(m_band);
    m_band = m_object = -1;
    markModified();
    rebuildScene();
    loadFields();
    loadPanel();
}

void ReportDesigner::onDeleteBand()
{
    if (m_band < 0 || m_band >= m_t.bands.size()) {
        Msg::info(this, QStringLiteral("请先选择一个带区！"), QStringLiteral("提示"));
        return;
    }
    // Only a band with objects is asked about; an empty one goes at once. Both can be undone.
    if (!m_t.bands[m_band].objects.isEmpty()
        && !Msg::askDestructive(this, QStringLiteral("确定要删除这个带区及其中的全部对象吗？")))
        return;
    deleteBand();
}

// Prints the template as it stands in the designer, saved or not. The variables are set after the
// engine's own defaults, so one of the same name can replace them.
void ReportDesigner::preview()
{
    ReportEngine e;
    e.setTemplate(m_t);
    e.setResolver(m_resolver);
    for (auto it = m_vars.begin(); it != m_vars.end(); ++it)
        e.setVariable(it.key(), it.value());
    if (!e.prepare()) {
        Msg::warning(this, e.errorText(), QStringLiteral("提示"));
        return;
    }
    showPreview(e, this);
}

void ReportDesigner::setVisible(bool visible)
{
    // Sizes the window on its first showing only, and not when it was given a size before. The
    // template should be open by then, since its paper decides the width.
    if (visible && !m_placed && !testAttribute(Qt::WA_Resized)) {
        // the page at its real size beside the panel, where the screen has room
        const int page = int(std::ceil((m_t.paperSizeMm().width() + 20) * kPx));
        placeOnScreen(this, QSize(page + m_panel->minimumWidth() + 40, 800));
    }
    m_placed = m_placed || visible;
    QDialog::setVisible(visible);
}

// No to the question closes and drops the changes. Yes saves first, and a failed save shows why
// and keeps the dialog open, so the changes are not lost.
void ReportDesigner::reject()
{
    if (m_modified && Msg::ask(this, QStringLiteral("报表模板已修改，是否保存？")) && !save()) {
        Msg::warning(this, m_error, QStringLiteral("提示"));
        return;
    }
    QDialog::reject();
}

} // namespace report
