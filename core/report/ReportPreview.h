#pragma once
// The preview window of every printed form: pages, zoom, find, page setup,
// print, export to PDF or PNG images, and our own file of the prepared pages.

#include "core/report/ReportEngine.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;

namespace report {

class ReportPreview : public QDialog {
    Q_OBJECT
public:
    explicit ReportPreview(const PreparedReport &r, QWidget *parent = nullptr);

    // Lays the report out anew on another paper; without it (a report reopened
    // from a file) page setup moves the laid-out pages instead.
    using Relayout = std::function<bool(const PageSetup &, PreparedReport *, QString *)>;
    void setRelayout(Relayout r) { m_relayout = std::move(r); }

    const PreparedReport &report() const { return m_report; }
    int currentPage() const { return m_page; }
    int pageCount() const { return int(m_report.pages.size()); }
    void showPage(int index);
    void setZoom(double zoom); // 1.0 = real size on a 96-dpi screen
    double zoom() const { return m_zoom; }

    // Next (or previous) text object holding text, wrapping round; false when none does.
    bool find(const QString &text, bool forward = true);
    TextHit currentHit() const { return m_hit >= 0 ? m_hits[m_hit] : TextHit(); }

    bool applyPageSetup(const PageSetup &s, QString *error);
    bool saveReport(const QString &fileName, QString *error);
    bool openReport(const QString &fileName, QString *error);
    bool printWithDialog();
    bool saveAsPdf(const QString &fileName, QString *error);
    bool exportPng(const QString &fileName, QStringList *written, QString *error);

private:
    void render();
    void resetFind();
    void onZoomChosen(int index);
    void onFind(bool forward);
    void onPageSetup();
    void onOpen();
    void onSave();
    void onSavePdf();
    void onExportPng();
    QString askFileName(bool save, const QString &caption, const QString &filter, const QString &suffix);

    PreparedReport m_report;
    Relayout m_relayout;
    int m_page = 0;
    double m_zoom = 1.0;
    QString m_findText;
    QVector<TextHit> m_hits;
    int m_hit = -1;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_pageView = nullptr;
    QLabel *m_pageLabel = nullptr;
    QComboBox *m_zoomBox = nullptr;
    QLineEdit *m_findEdit = nullptr;
};

} // namespace report
