#pragma once
// The preview window of every printed form: pages, zoom, print, save as PDF.

#include "core/report/ReportEngine.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QScrollArea;

namespace report {

class ReportPreview : public QDialog {
    Q_OBJECT
public:
    explicit ReportPreview(const PreparedReport &r, QWidget *parent = nullptr);

    int currentPage() const { return m_page; }
    int pageCount() const { return int(m_report.pages.size()); }
    void showPage(int index);
    void setZoom(double zoom); // 1.0 = real size on a 96-dpi screen
    double zoom() const { return m_zoom; }

    bool printWithDialog();
    bool saveAsPdf(const QString &fileName, QString *error);

private:
    void render();
    void onZoomChosen(int index);
    void onSavePdf();

    PreparedReport m_report;
    int m_page = 0;
    double m_zoom = 1.0;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_pageView = nullptr;
    QLabel *m_pageLabel = nullptr;
    QComboBox *m_zoomBox = nullptr;
};

} // namespace report
