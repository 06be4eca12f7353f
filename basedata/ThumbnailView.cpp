/*
 * Shows pictures as a wall of icons over a tiled background. appendImage shrinks each picture once
 * and stores the result in the list item; the delegate then paints that stored image, its frame
 * and its caption on every repaint without scaling it again. Changes of the current row, and
 * clicks on the current entry, are passed on as imageSelected unless m_silent is set. Methods that
 * change the selection by code raise that flag around the change.
 */
#include "basedata/ThumbnailView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>

namespace {

// Key under which appendImage stores the thumbnail in an item; paint and image() must read with
// the same role. The caption stays in the ordinary display role.
constexpr int ImageRole = Qt::UserRole + 1;
const QColor Background(240, 202, 166);
constexpr int CaptionHeight = 18;
constexpr int Pad = 6;

// A faint tiled pattern over the background colour.
QPixmap wallpaper()
{
    QPixmap tile(24, 24);
    tile.fill(Background);
    QPainter p(&tile);
    p.setPen(QColor(228, 188, 150));
    // The line runs from corner to corner, so neighbouring tiles join it into unbroken diagonals.
    p.drawLine(0, 23, 23, 0);
    p.drawPoint(18, 18);
    return tile;
}

class ThumbDelegate : public QStyledItemDelegate {
public:
    // The view is both the delegate's parent, which deletes it, and the source of the framed state
    // read at paint time.
    explicit ThumbDelegate(ThumbnailView *view) : QStyledItemDelegate(view), m_view(view) {}

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        // With a thumbnail side of 70 this gives a cell 106 wide (70 + 12 + 24) and 100 high (70 +
        // 12 + 18). It ignores the item, which setUniformItemSizes relies on.
        return {ThumbnailView::ThumbSize + 2 * Pad + 24, ThumbnailView::ThumbSize + 2 * Pad + CaptionHeight};
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRect cell = option.rect;
        const int side = ThumbnailView::ThumbSize;
        QRect thumb(cell.x() + (cell.width() - side) / 2, cell.y() + Pad, side, side);
        const bool selected = option.state & QStyle::State_Selected;
        const QImage img = index.data(ImageRole).value<QImage>();

        QPainterPath clip;
        // Framed thumbnails get a corner radius of 7 (70 / 5 = 14, halved); unframed ones get 0, a
        // plain rectangle.
        const qreal round = m_view->framed() ? side / 5.0 : 0;
        clip.addRoundedRect(thumb, round / 2, round / 2);
        if (!img.isNull()) {
            // The image is centred at its own size, so a 70x35 thumbnail leaves white bands above
            // and below it.
            QRect target(QPoint(0, 0), img.size());
            target.moveCenter(thumb.center());
            p->setClipPath(clip);
            p->fillRect(thumb, Qt::white);
            p->drawImage(target, img);
            // Clipping must end before the frame is drawn, or the outer half of the 3-pixel pen
            // would be cut away and the caption would vanish.
            p->setClipping(false);
        }
        if (m_view->framed()) {
            p->setPen(QPen(selected ? QColor(0, 255, 0) : QColor(Qt::white), 3));
            p->drawPath(clip);
        } else if (selected) {
            p->setPen(QPen(Qt::red, 3));
            p->drawRect(thumb.adjusted(-2, -2, 2, 2));
        }
        const QString caption = index.data(Qt::DisplayRole).toString();
        if (!caption.isEmpty()) {
            QRect text(cell.x(), thumb.bottom() + 3, cell.width(), CaptionHeight);
            p->setPen(Qt::black);
            p->drawText(text, Qt::AlignHCenter | Qt::AlignTop,
                        option.fontMetrics.elidedText(caption, Qt::ElideRight, text.width()));
        }
        p->restore();
    }

private:
    ThumbnailView *m_view;
};

} // namespace

ThumbnailView::ThumbnailView(QWidget *parent) : QListWidget(parent)
{
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setSpacing(4);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setItemDelegate(new ThumbDelegate(this));
    QPalette pal = viewport()->palette();
    pal.setBrush(QPalette::Base, QBrush(wallpaper()));
    viewport()->setPalette(pal);
    viewport()->setAutoFillBackground(true);

    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row -1 means that no entry is current, so there is nothing to report.
        if (!m_silent && row >= 0)
            Q_EMIT imageSelected(row);
    });
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        // a click on the entry already current selects it again
        if (!m_silent && item && row(item) == currentRow())
            Q_EMIT imageSelected(row(item));
    });
}

QImage ThumbnailView::thumbnail(const QImage &image)
{
    if (image.isNull())
        return image;
    // A 140x70 image becomes 70x35, and a 35x35 one is enlarged to 70x70. For 1000x5 the height
    // would round down to 0, so expandedTo keeps it at 1 pixel.
    const QSize fit = image.size().scaled(ThumbSize, ThumbSize, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    if (fit == image.size())
        return image;
    return image.scaled(fit, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

int ThumbnailView::appendImage(const QImage &image, const QString &caption)
{
    auto *item = new QListWidgetItem(caption);
    item->setData(ImageRole, thumbnail(image));
    // The tooltip is taken from the view at this moment; a later change of the view's tooltip does
    // not reach entries already added.
    item->setToolTip(toolTip());
    addItem(item);
    return count() - 1;
}

QString ThumbnailView::imageCaption(int index) const
{
    // item() gives null for an index out of range, which ends as an empty caption here and as a
    // null image in image().
    const QListWidgetItem *it = item(index);
    return it ? it->text() : QString();
}

void ThumbnailView::setImageCaption(int index, const QString &caption)
{
    if (QListWidgetItem *it = item(index))
        it->setText(caption);
}

QImage ThumbnailView::image(int index) const
{
    const QListWidgetItem *it = item(index);
    return it ? it->data(ImageRole).value<QImage>() : QImage();
}

void ThumbnailView::clearImages()
{
    // Keeps row changes caused by the clearing itself from being reported as a choice by the user.
    m_silent = true;
    clear();
    m_silent = false;
}

int ThumbnailView::selectedImage() const
{
    const QList<QListWidgetItem *> sel = selectedItems();
    return sel.isEmpty() ? -1 : row(sel.first());
}

void ThumbnailView::setSelectedImage(int index)
{
    m_silent = true;
    if (index >= 0 && index < count()) {
        setCurrentRow(index);
    } else {
        // Any index out of range, such as -1, removes the selection and also the current item, so
        // that choosing the same row afterwards counts as a change again.
        clearSelection();
        setCurrentItem(nullptr);
    }
    m_silent = false;
}

void ThumbnailView::setFramed(bool framed)
{
    m_framed = framed;
    viewport()->update();
}

void ThumbnailView::mouseDoubleClickEvent(QMouseEvent *e)
{
    // The base class handles the event first, so the signal is sent after the list has done its
    // own work.
    QListWidget::mouseDoubleClickEvent(e);
    Q_EMIT viewDoubleClicked();
}

void ThumbnailView::keyPressEvent(QKeyEvent *e)
{
    // Enter on the selected coach does what a double click does
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // The keypad's Enter carries KeypadModifier, which is why it is masked out above.
        // Accepting the event and returning keeps Enter from travelling on to a parent dialog's
        // default button; Enter with Ctrl, Shift or Alt goes to the base class.
        e->accept();
        Q_EMIT viewDoubleClicked();
        return;
    }
    QListWidget::keyPressEvent(e);
}
