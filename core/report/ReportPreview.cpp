#include "core/report/ReportPreview.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace report {

namespace {
const double kZooms[] = {0.5, 0.75, 1.0, 1.5, 2.0};
}

ReportPreview::ReportPreview(const PreparedReport &r, QWidget *parent) : QDialog(parent), m_report(r)
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(QStringLiteral("打印预览"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(1000, 760);

    auto *bar = new QHBoxLayout;
    auto button = [&](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        bar->addWidget(b);
        return b;
    };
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
    m_zoomBox->setCurrentIndex(2);
    bar->addWidget(m_zoomBox);
    bar->addStretch();
    QPushButton *print = button("btnPrint", QStringLiteral("打印"));
    QPushButton *pdf = button("btnSavePdf", QStringLiteral("保存为PDF"));
    QPushButton *close = button("btnClose", QStringLiteral("关闭"));

    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_pageView = new QLabel(m_scroll);
    m_pageView->setObjectName(QStringLiteral("pageView"));
    m_scroll->setWidget(m_pageView);

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(bar);
    lay->addWidget(m_scroll, 1);

    connect(first, &QPushButton::clicked, this, [this] { showPage(0); });
    connect(prev, &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(next, &QPushButton::clicked, this, [this] { showPage(m_page + 1); });
    connect(last, &QPushButton::clicked, this, [this] { showPage(pageCount() - 1); });
    connect(m_zoomBox, &QComboBox::activated, this, &ReportPreview::onZoomChosen);
    connect(print, &QPushButton::clicked, this, &ReportPreview::printWithDialog);
    connect(pdf, &QPushButton::clicked, this, &ReportPreview::onSavePdf);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    render();
}

void ReportPreview::showPage(int index)
{
    if (index < 0 || index >= pageCount() || index == m_page)
        return;
    m_page = index;
    render();
}

void ReportPreview::setZoom(double zoom)
{
    m_zoom = qBound(0.1, zoom, 8.0);
    render();
}

void ReportPreview::onZoomChosen(int index)
{
    if (index < int(std::size(kZooms))) {
        setZoom(kZooms[index]);
        return;
    }
    const double pagePx = m_report.paperMm.width() / 25.4 * 96.0;
    setZoom((m_scroll->viewport()->width() - 20) / pagePx);
}

void ReportPreview::render()
{
    const qreal ratio = devicePixelRatioF();
    QImage img = renderPage(m_report, m_page, 96.0 * m_zoom * ratio);
    img.setDevicePixelRatio(ratio);
    m_pageView->setPixmap(QPixmap::fromImage(img));
    m_pageView->resize(img.size() / ratio);
    m_pageLabel->setText(QStringLiteral("第 %1 / %2 页").arg(pageCount() ? m_page + 1 : 0).arg(pageCount()));
}

bool ReportPreview::printWithDialog()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(QPageLayout(m_report.pageSize,
                                      m_report.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
    QPrintDialog dlg(&printer, this);
    dlg.setMinMax(1, pageCount());
    if (dlg.exec() != QDialog::Accepted)
        return false;
    PreparedReport part = m_report;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        part.pages = m_report.pages.mid(printer.fromPage() - 1, printer.toPage() - printer.fromPage() + 1);
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        part.pages = {m_report.pages.value(m_page)};
    }
    QString error;
    if (!printPages(part, printer, &error)) {
        QMessageBox::warning(this, QStringLiteral("提示"), error);
        return false;
    }
    return true;
}

bool ReportPreview::saveAsPdf(const QString &fileName, QString *error)
{
    return writePdf(m_report, fileName, error);
}

void ReportPreview::onSavePdf()
{
    QString file = QFileDialog::getSaveFileName(this, QStringLiteral("保存为PDF"), QString(),
                                                QStringLiteral("PDF 文件 (*.pdf)"));
    if (file.isEmpty())
        return;
    if (!file.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        file += QStringLiteral(".pdf");
    QString error;
    if (!saveAsPdf(file, &error))
        QMessageBox::warning(this, QStringLiteral("提示"), error);
}

} // namespace report
