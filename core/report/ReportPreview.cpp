/*
 * Shows a prepared report one page at a time, and lets the user zoom, search, change the page
 * setup, print, save and export. State changes end in render(), which draws m_page of m_report at
 * m_zoom and marks the current search hit. A new page setup goes through layOut() into a separate
 * report, and showReport() swaps that in once it has succeeded. The search hits are positions
 * inside m_report, so they are dropped whenever the report is replaced. In page-width mode the
 * zoom is worked out again when the window or the paper changes.
 */
#include "core/report/ReportPreview.h"

#include "core/Msg.h"
#include "core/helpers/FileDialog.h"
#include "core/report/ReportPageSetup.h"

#include <QComboBox>
#include <cmath>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace report {

namespace {
// The zoom box lists these in this order and then the page-width entry, so index std::size(kZooms)
// stands for page width wherever the box is set or read.
const double kZooms[] = {0.5, 0.75, 1.0, 1.5, 2.0};
const double kPngDpi = 200;
const QString kReportFilter = QStringLiteral("报表文件 (*.rmp)");
const QString kOverwrite = QStringLiteral("文件“%1”已经存在，要覆盖吗？");

// A scale in whole percent, rounded up: a form shrunk at all is never said to print at 0 %.
int percentOf(double scale)
{
    // 0.707 gives 707 per mille and (707 + 9) / 10 = 71 %; 0.001 gives 1 %. Taking off 1e-6 stops
    // a product that floating point leaves a hair above a whole number from being rounded up by
    // one more.
    const int perMille = int(std::ceil(scale * 1000 - 1e-6)); // fitScale gives whole per mille
    return (perMille + 9) / 10;
}
} // namespace

void placeOnScreen(QWidget *w, const QSize &wanted)
{
    QScreen *screen = w->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // a window manager adds its title bar and borders around the window
    const QSize frame(16, 40);
    // A wanted size below the window's minimum would be enlarged by the layout later, after the
    // fit had been tested with the wrong numbers.
    const QSize size = wanted.expandedTo(w->minimumSizeHint());
    if (size.width() + frame.width() <= area.width() && size.height() + frame.height() <= area.height()) {
        w->resize(size);
        // move() places the outer frame, so half of the framed size is taken off the centre. With
        // an area of 1920 x 1040 at the origin and a size of 900 x 760, the frame is 916 x 800 and
        // its corner lands at (501, 119).
        w->move(area.center() - QPoint(size.width() + frame.width(), size.height() + frame.height()) / 2);
        return;
    }
    // restored from maximised, it still stands inside the screen
    w->resize(area.size() - frame);
    w->move(area.topLeft());
    w->setWindowState(w->windowState() | Qt::WindowMaximized);
}

ReportPreview::ReportPreview(const PreparedReport &r, QWidget *parent) : QDialog(parent), m_report(r)
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(QStringLiteral("打印预览"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    // two rows, so the bar fits a 1280-pixel screen whatever the page count
    auto *fileBar = new QHBoxLayout;
    auto *pageBar = new QHBoxLayout;
    // The lambda below captures bar by reference, so pointing it at pageBar further down sends the
    // later buttons to the second row.
    QHBoxLayout *bar = fileBar;
    auto button = [&](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        // In a dialog a push button is auto-default, and Enter in the search box would click one
        // of them besides starting the search.
        b->setAutoDefault(false);
        bar->addWidget(b);
        return b;
    };
    QPushButton *open = button("btnOpen", QStringLiteral("打开"));
    QPushButton *save = button("btnSave", QStringLiteral("保存"));
    QPushButton *print = button("btnPrint", QStringLiteral("打印"));
    QPushButton *setup = button("btnPageSetup", QStringLiteral("页面设置"));
    QPushButton *pdf = button("btnSavePdf", QStringLiteral("导出PDF"));
    QPushButton *png = button("btnExportPng", QStringLiteral("导出图片"));
    bar->addStretch();
    QPushButton *close = button("btnClose", QStringLiteral("退出"));
    bar = pageBar;
    QPushButton *first = button("btnFirst", QStringLiteral("首页"));
    QPushButton *prev = button("btnPrior", QStringLiteral("上一页"));
    QPushButton *next = button("btnNext", QStringLiteral("下一页"));
    QPushButton *last = button("btnLast", QStringLiteral("末页"));
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("lblPage"));
    bar->addWidget(m_pageLabel);
    bar->addSpacing(12);
    m_zoomBox = new QComboBox(this);
    m_zoomBox->setObjectName(QStringLiteral("cbZoom"));
    for (double z : kZooms)
        m_zoomBox->addItem(QStringLiteral("%1%").arg(int(z * 100)));
    m_zoomBox->addItem(QStringLiteral("页宽"));
    // Page width is the starting mode, in step with the initial value of m_fitWidth.
    m_zoomBox->setCurrentIndex(int(std::size(kZooms)));
    bar->addWidget(m_zoomBox);
    bar->addSpacing(12);
    m_findEdit = new QLineEdit(this);
    m_findEdit->setObjectName(QStringLiteral("edFind"));
    m_findEdit->setPlaceholderText(QStringLiteral("查找内容"));
    // room for an 18-digit ID number or a dozen characters of a name or an address
    const QFontMetrics fm(m_findEdit->font());
    m_findEdit->setMinimumWidth(qMax(fm.horizontalAdvance(QString(20, QLatin1Char('0'))),
                                     fm.horizontalAdvance(QString(12, QChar(0x6C49))))
                                + 16);
    bar->addWidget(m_findEdit);
    QPushButton *findPrev = button("btnFindPrior", QStringLiteral("查找上一个"));
    QPushButton *findNext = button("btnFindNext", QStringLiteral("查找下一个"));
    bar->addStretch();

    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_pageView = new QLabel(m_scroll);
    m_pageView->setObjectName(QStringLiteral("pageView"));
    // The scroll area is not told to resize its widget, so render() has to size the label to the
    // page image itself.
    m_scroll->setWidget(m_pageView);

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(fileBar);
    lay->addLayout(pageBar);
    lay->addWidget(m_scroll, 1);

    connect(first, &QPushButton::clicked, this, [this] { showPage(0); });
    connect(prev, &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(next, &QPushButton::clicked, this, [this] { showPage(m_page + 1); });
    connect(last, &QPushButton::clicked, this, [this] { showPage(pageCount() - 1); });
    // activated is sent for the user's choices alone, so the setCurrentIndex() calls in setZoom()
    // and fitPageWidth() do not come back through onZoomChosen().
    connect(m_zoomBox, &QComboBox::activated, this, &ReportPreview::onZoomChosen);
    connect(m_findEdit, &QLineEdit::returnPressed, this, [this] { onFind(true); });
    connect(findNext, &QPushButton::clicked, this, [this] { onFind(true); });
    connect(findPrev, &QPushButton::clicked, this, [this] { onFind(false); });
    connect(open, &QPushButton::clicked, this, &ReportPreview::onOpen);
    connect(save, &QPushButton::clicked, this, &ReportPreview::onSave);
    connect(print, &QPushButton::clicked, this, &ReportPreview::printWithDialog);
    connect(setup, &QPushButton::clicked, this, &ReportPreview::onPageSetup);
    connect(pdf, &QPushButton::clicked, this, &ReportPreview::onSavePdf);
    connect(png, &QPushButton::clicked, this, &ReportPreview::onExportPng);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    render();
}

// The stored function holds a reference to the engine, so the engine must live as long as page
// setup can be changed here, or until openReport() drops the function. On failure the result is
// left alone and the engine's message goes into *error, which therefore must not be null.
void ReportPreview::relayoutWith(ReportEngine &e)
{
    m_relayout = [&e](const PageSetup &s, PreparedReport *r, QString *error) {
        if (!e.relayout(s)) {
            *error = e.errorText();
            return false;
        }
        *r = e.prepared();
        return true;
    };
}

void ReportPreview::showPage(int index)
{
    // The navigation buttons pass their target unchecked and rely on this test: "previous" on the
    // first page asks for -1, and "last" on an empty report does too.
    if (index < 0 || index >= pageCount() || index == m_page)
        return;
    m_page = index;
    render();
}

// Leaves page-width mode, so later resizing keeps this zoom. A zoom that is not in the list leaves
// the box blank, and the value is then held between 0.1 and 8.0: a call with 20 shows the page at
// 8.0.
void ReportPreview::setZoom(double zoom)
{
    m_fitWidth = false;
    m_zoomBox->setCurrentIndex(-1);
    for (int i = 0; i < int(std::size(kZooms)); ++i)
        if (qFuzzyCompare(kZooms[i], zoom))
            m_zoomBox->setCurrentIndex(i);
    m_zoom = qBound(0.1, zoom, 8.0);
    render();
}

double ReportPreview::pageWidthPx() const
{
    // Millimetres to inches to pixels at 96 dpi: a sheet 210 mm wide gives 210 / 25.4 * 96, about
    // 794 pixels.
    return m_report.paperMm.width() / 25.4 * 96.0;
}

// Starts from the outer width of the scroll area and not from its viewport, which changes as the
// scroll bar comes and goes. A width of 830 with a frame of 1 and a scroll bar of 16 leaves 830 -
// 2 - 16 - 4 = 808 pixels, a zoom of about 1.02 for a page 794 pixels wide.
double ReportPreview::fitZoom() const
{
    // room for the vertical scroll bar whether it shows or not, so no sideways bar comes with it
    const int room = m_scroll->width() - 2 * m_scroll->frameWidth()
                   - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scroll) - 4;
    return qBound(0.1, room / pageWidthPx(), 8.0);
}

void ReportPreview::fitPageWidth()
{
    m_fitWidth = true;
    m_zoomBox->setCurrentIndex(int(std::size(kZooms)));
    m_zoom = fitZoom();
    render();
}

void ReportPreview::onZoomChosen(int index)
{
    if (index < int(std::size(kZooms)))
        setZoom(kZooms[index]);
    else
        fitPageWidth();
}

void ReportPreview::setVisible(bool visible)
{
    // Placement happens once, just before the first show, so the window opens at its final size.
    // WA_Resized tells that the caller has already called resize(), and that size is kept.
    if (visible && !m_placed && !testAttribute(Qt::WA_Resized)) {
        const int chrome = 2 * m_scroll->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent)
                         + layout()->contentsMargins().left() + layout()->contentsMargins().right() + 8;
        placeOnScreen(this, QSize(int(std::ceil(pageWidthPx())) + chrome, 760));
    }
    // Set on the first show even when the placement was skipped, so hiding and showing the window
    // again keeps the size the user gave it.
    m_placed = m_placed || visible;
    QDialog::setVisible(visible);
}

void ReportPreview::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    // Without the comparison a change of height alone would draw the whole page again at the same
    // zoom.
    if (m_fitWidth && !qFuzzyCompare(fitZoom(), m_zoom)) {
        m_zoom = fitZoom();
        render();
    }
}

// Draws the current page in device pixels, paints the hit over it and hands the image to the label
// in logical pixels. It reads its input from the members, so callers set page, zoom and report
// first.
void ReportPreview::render()
{
    const qreal ratio = devicePixelRatioF();
    // Zoom 1.5 on a screen with ratio 2 gives 288 dpi; dividing by the ratio below shows that
    // image at 144 pixels to the inch, with the full sharpness of the screen.
    const double dpi = 96.0 * m_zoom * ratio;
    QImage img = renderPage(m_report, m_page, dpi);
    const TextHit hit = currentHit();
    if (hit.page == m_page && hit.page >= 0) {
        const double dpmm = dpi / 25.4;
        const QRectF r = m_report.pages[hit.page].items[hit.item].rect;
        QPainter p(&img);
        p.fillRect(QRectF(r.x() * dpmm, r.y() * dpmm, r.width() * dpmm, r.height() * dpmm),
                   QColor(255, 200, 0, 110));
    }
    // Set after the painting: a painter on an image that already has a ratio would scale the
    // highlight rectangle a second time.
    img.setDevicePixelRatio(ratio);
    m_pageView->setPixmap(QPixmap::fromImage(img));
    m_pageView->resize(img.size() / ratio);
    m_pageLabel->setText(QStringLiteral("第 %1 / %2 页").arg(pageCount() ? m_page + 1 : 0).arg(pageCount()));
    if (hit.page == m_page && hit.page >= 0) { // the found text in sight, with a little of what is around it
        // Scroll positions are logical pixels, so the ratio is left out here, unlike in dpmm
        // above. This comes after the label is resized, because the scroll range follows its size.
        const double pxPerMm = 96.0 * m_zoom / 25.4;
        const QRectF r = m_report.pages[hit.page].items[hit.item].rect;
        const QPointF c = r.center() * pxPerMm;
        m_scroll->ensureVisible(int(c.x()), int(c.y()), int(r.width() * pxPerMm / 2) + 20,
                                int(r.height() * pxPerMm / 2) + 20);
    }
}

// Hits are page and item numbers within m_report and mean nothing in another one. Clearing the
// text as well makes find() search anew when the same words are asked for again.
void ReportPreview::resetFind()
{
    m_findText.clear();
    m_hits.clear();
    m_hit = -1;
}

// The hits are gathered once for a text and then stepped through; a different text starts over.
bool ReportPreview::find(const QString &text, bool forward)
{
    if (text != m_findText) {
        resetFind();
        m_findText = text;
        m_hits = findText(m_report, text);
    }
    const int n = int(m_hits.size());
    if (n == 0) {
        // There is no current hit now, so drawing again removes the highlight of the search
        // before.
        render();
        return false;
    }
    if (m_hit < 0) { // the first search starts from the page on show
        // This is the result when the loop finds nothing on this side of the page, which makes the
        // first search wrap. With hits on pages 1, 4 and 7 and page 5 on show, forward picks the
        // one on 7 and backward the one on 4; from page 8, forward falls back to the one on 1. The
        // scan counts on hits in page order.
        m_hit = forward ? 0 : n - 1;
        for (int i = 0; i < n; ++i) {
            const int k = forward ? i : n - 1 - i;
            if (forward ? m_hits[k].page >= m_page : m_hits[k].page <= m_page) {
                m_hit = k;
                break;
            }
        }
    } else {
        // Adding n - 1 is a step back that stays clear of a negative remainder: with n = 3, hit 0
        // goes to (0 + 2) % 3 = 2.
        m_hit = (m_hit + (forward ? 1 : n - 1)) % n;
    }
    // Assigned directly, because showPage() returns early when the page is the same and the
    // highlight would then not move to the next hit.
    m_page = m_hits[m_hit].page;
    render();
    return true;
}

void ReportPreview::onFind(bool forward)
{
    const QString text = m_findEdit->text();
    if (text.isEmpty())
        return;
    if (!find(text, forward))
        Msg::info(this, QStringLiteral("没有找到“%1”。").arg(text));
}

bool ReportPreview::layOut(const PageSetup &s, PreparedReport *r, QString *error)
{
    if (m_relayout)
        return m_relayout(s, r, error);
    *r = m_report;
    // Works on the copy made above. The qualifier is needed, since the member function of the same
    // name hides the free one.
    report::applyPageSetup(*r, s);
    return true;
}

void ReportPreview::showReport(const PreparedReport &r)
{
    // The report goes in first, because pageCount() and fitZoom() below read from it. The page
    // number is kept where it still exists: index 4 becomes 2 in a report of three pages, and 0 in
    // an empty one.
    m_report = r;
    resetFind();
    m_page = qBound(0, m_page, qMax(0, pageCount() - 1));
    if (m_fitWidth) // the paper may be another
        m_zoom = fitZoom();
    render();
}

// Applies a setup without asking the user anything. On failure the report on show stays as it was.
bool ReportPreview::applyPageSetup(const PageSetup &s, QString *error)
{
    PreparedReport r;
    if (!layOut(s, &r, error))
        return false;
    showReport(r);
    return true;
}

bool ReportPreview::choosePageSetup(const PageSetup &chosen)
{
    PageSetup s = chosen;
    // A scale carried in by the caller is replaced: it follows from the form size and the chosen
    // paper and margins.
    s.scale = fitScale(m_report.formMm, s);
    const QSizeF room = printableSize(s);
    // The margins can add up to more than the paper, which makes the room negative; the message
    // shows such a side as 0.
    if (s.scale <= 0) {
        Msg::warning(this,
                     QStringLiteral("页边距太大：这种纸张去掉边距后只剩宽 %1 毫米、高 %2 毫米，没有地方打印报表。\n"
                                    "请把页边距改小。")
                         .arg(qMax(0, int(room.width())))
                         .arg(qMax(0, int(room.height()))),
                     QStringLiteral("提示"));
        return false;
    }
    // Refused before layOut() is called, so the engine still holds the layout that is on show.
    if (s.scale < kSmallestFit) {
        Msg::warning(this,
                     QStringLiteral("这种纸张去掉边距后只剩宽 %1 毫米、高 %2 毫米，报表要缩小到 %3% 以下才放得下，"
                                    "打印出来会看不清。\n请把页边距改小，或换一种大一些的纸张。")
                         .arg(int(room.width()))
                         .arg(int(room.height()))
                         .arg(percentOf(kSmallestFit)),
                     QStringLiteral("提示"));
        return false;
    }
    PreparedReport r;
    QString error;
    // Laid out before the question is asked, because the number of small texts in that question is
    // counted on the result. Until showReport() the preview keeps its old pages.
    if (!layOut(s, &r, &error)) {
        Msg::warning(this, error, QStringLiteral("提示"));
        return false;
    }
    if (s.scale < 1) {
        // One side or both can be too small, and the sentence names those that are.
        QStringList why;
        if (m_report.formMm.width() > room.width() + kFitTolerance)
            why << QStringLiteral("报表宽 %1 毫米，这种纸张去掉边距后只有 %2 毫米宽")
                       .arg(qRound(m_report.formMm.width()))
                       .arg(int(room.width()));
        if (m_report.formMm.height() > room.height() + kFitTolerance)
            why << QStringLiteral("报表的一页至少要 %1 毫米高，这种纸张去掉边距后只有 %2 毫米高")
                       .arg(qRound(m_report.formMm.height()))
                       .arg(int(room.height()));
        QString text = why.join(QStringLiteral("；")) + QStringLiteral("，按原大小会有一部分打印不出来。");
        const SmallTexts small = smallTexts(r);
        if (small.count > 0)
            text += QStringLiteral("\n缩小后有 %1 处文字小于 %2 磅（最小约 %3 磅），打印出来可能看不清。")
                        .arg(small.count)
                        .arg(kReadablePt)
                        .arg(small.smallestPt, 0, 'f', 1);
        text += QStringLiteral("\n\n是否把报表缩小到 %1% 打印在这种纸张上？\n（选“否”不改变页面设置。）")
                    .arg(percentOf(s.scale));
        if (!Msg::ask(this, text)) {
            // the report behind the preview goes back to the page setup it shows
            if (m_relayout)
                m_relayout(pageSetupOf(m_report), &r, &error);
            return false;
        }
    }
    showReport(r);
    return true;
}

void ReportPreview::onPageSetup()
{
    ReportPageSetup dlg(pageSetupOf(m_report), this);
    if (dlg.exec() == QDialog::Accepted)
        choosePageSetup(dlg.setup());
}

bool ReportPreview::saveReport(const QString &fileName, QString *error)
{
    return savePrepared(m_report, fileName, error);
}

bool ReportPreview::openReport(const QString &fileName, QString *error)
{
    // Loaded into a local report, so a file that cannot be read leaves the current pages and their
    // link to the engine in place.
    PreparedReport r;
    if (!loadPrepared(fileName, &r, error))
        return false;
    m_relayout = nullptr; // these pages have no template behind them
    // Reset before showReport(), which would otherwise keep the page number of the previous
    // report.
    m_page = 0;
    showReport(r);
    return true;
}

bool ReportPreview::printWithDialog()
{
    QPrinter printer(QPrinter::HighResolution);
    // The printer gets the report's paper before the dialog is built on it, so the dialog starts
    // from that sheet.
    printer.setPageLayout(QPageLayout(m_report.pageSize,
                                      m_report.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
    QPrintDialog dlg(&printer, this);
    dlg.setMinMax(1, pageCount());
    if (dlg.exec() != QDialog::Accepted)
        return false;
    PreparedReport part = m_report;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        // Printer pages count from 1 and both ends are included: 2 to 4 becomes mid(1, 3). A first
        // page of 0 means that no range was set, and the whole report is printed.
        part.pages = m_report.pages.mid(printer.fromPage() - 1, printer.toPage() - printer.fromPage() + 1);
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        // value() gives an empty page, where an index would read out of bounds, if the report has
        // no pages.
        part.pages = {m_report.pages.value(m_page)};
    }
    QString error;
    if (!printPages(part, printer, &error)) {
        Msg::warning(this, error, QStringLiteral("提示"));
        return false;
    }
    return true;
}

bool ReportPreview::saveAsPdf(const QString &fileName, QString *error)
{
    return writePdf(m_report, fileName, error);
}

bool ReportPreview::exportPng(const QString &fileName, QStringList *written, QString *error)
{
    // The images have a fixed resolution that does not depend on the zoom on screen.
    return writePngPages(m_report, fileName, kPngDpi, written, error);
}

// Returns an empty string when the user cancels or declines to overwrite, and the callers then do
// nothing. The suffix is not used for opening.
QString ReportPreview::askFileName(bool save, const QString &caption, const QString &filter, const QString &suffix)
{
    if (!save)
        return askOpenFileName(this, caption, filter);
    QString file = askSaveFileName(this, caption, filter, suffix);
    // A name with another ending gets the suffix added, not replaced: "form.v2" becomes
    // "form.v2.rmp", while "form.RMP" stays as typed.
    if (!file.isEmpty() && QFileInfo(file).suffix().compare(suffix, Qt::CaseInsensitive) != 0)
        file += QLatin1Char('.') + suffix;
    // asked about the very file written, after its extension was added
    if (!file.isEmpty() && !confirmOverwrite(this, {file}, kOverwrite))
        return QString();
    return file;
}

void ReportPreview::onOpen()
{
    const QString file = askFileName(false, QStringLiteral("打开报表"), kReportFilter, QStringLiteral("rmp"));
    QString error;
    if (!file.isEmpty() && !openReport(file, &error))
        Msg::warning(this, error, QStringLiteral("提示"));
}

void ReportPreview::onSave()
{
    const QString file = askFileName(true, QStringLiteral("保存报表"), kReportFilter, QStringLiteral("rmp"));
    QString error;
    if (!file.isEmpty() && !saveReport(file, &error))
        Msg::warning(this, error, QStringLiteral("提示"));
}

void ReportPreview::onSavePdf()
{
    const QString file = askFileName(true, QStringLiteral("导出PDF"), QStringLiteral("PDF 文件 (*.pdf)"), QStringLiteral("pdf"));
    QString error;
    if (!file.isEmpty() && !saveAsPdf(file, &error))
        Msg::warning(this, error, QStringLiteral("提示"));
}

void ReportPreview::onExportPng()
{
    // askFileName() is not used, because it would ask about the typed name, whereas the names to
    // check are those pngPageFiles() derives from it.
    const QString file = askSaveFileName(this, QStringLiteral("导出图片"), QStringLiteral("PNG 图片 (*.png)"),
                                         QStringLiteral("png"));
    // every page is a file of its own: each one already there is asked about
    if (file.isEmpty() || !confirmOverwrite(this, pngPageFiles(m_report, file), kOverwrite))
        return;
    QString error;
    if (!exportPng(file, nullptr, &error))
        Msg::warning(this, error, QStringLiteral("提示"));
}

} // namespace report
