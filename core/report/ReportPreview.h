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

// Before a report window is first shown: inside the available area of its
// screen at the size it wants, maximised when that does not fit. A size the
// caller set is kept.
void placeOnScreen(QWidget *w, const QSize &wanted);

class ReportPreview : public QDialog {
    Q_OBJECT
public:
    explicit ReportPreview(const PreparedReport &r, QWidget *parent = nullptr);

    // Page setup lays the engine's template out anew on the new paper; without
    // it (a report reopened from a file) page setup moves the laid-out pages.
    void relayoutWith(ReportEngine &e);

    const PreparedReport &report() const { return m_report; }
    int currentPage() const { return m_page; }
    int pageCount() const { return int(m_report.pages.size()); }
    void showPage(int index);
    void setZoom(double zoom); // 1.0 = real size on a 96-dpi screen
    double zoom() const { return m_zoom; }
    void fitPageWidth(); // the zoom that shows the whole width of the page, kept as the window is resized
    bool fitsPageWidth() const { return m_fitWidth; }

    // Next (or previous) text object holding text, wrapping round; false when none does.
    bool find(const QString &text, bool forward = true);
    TextHit currentHit() const { return m_hit >= 0 ? m_hits[m_hit] : TextHit(); }

    bool applyPageSetup(const PageSetup &s, QString *error);
    // Page setup as the operator chose it: on a paper too small for the form
    // he is asked whether to shrink the form onto it, and told where its text
    // would print under the readable size; No changes nothing. Margins that
    // leave no room on the paper, or a fit too small to read, are refused
    // with a message.
    bool choosePageSetup(const PageSetup &s);
    bool saveReport(const QString &fileName, QString *error);
    bool openReport(const QString &fileName, QString *error);
    bool printWithDialog();
    bool saveAsPdf(const QString &fileName, QString *error);
    bool exportPng(const QString &fileName, QStringList *written, QString *error);

    void setVisible(bool visible) override;

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    double pageWidthPx() const; // at 100 %
    double fitZoom() const;
    bool layOut(const PageSetup &s, PreparedReport *r, QString *error); // m_report is left as it is
    void showReport(const PreparedReport &r);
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
    std::function<bool(const PageSetup &, PreparedReport *, QString *)> m_relayout;
    int m_page = 0;
    double m_zoom = 1.0;
    bool m_fitWidth = true;
    bool m_placed = false;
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
