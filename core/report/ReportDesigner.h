#pragma once
// The report designer: shows a template's page with its bands and objects,
// lets the operator drag objects, edit their place, text and font, preview,
// and saves the template back to its file.

#include "core/report/ReportEngine.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QGraphicsItem;
class QGraphicsScene;
class QGraphicsView;
class QLabel;
class QLineEdit;

namespace report {

class ReportDesigner : public QDialog {
    Q_OBJECT
public:
    explicit ReportDesigner(QWidget *parent = nullptr);

    bool openFile(const QString &path); // false: errorText() says why
    bool save();
    QString errorText() const { return m_error; }
    QString fileName() const { return m_file; }
    bool isModified() const { return m_modified; }

    void setResolver(Resolver r) { m_resolver = std::move(r); }
    void setVariables(const QHash<QString, QString> &vars) { m_vars = vars; }

    const ReportTemplate &reportTemplate() const { return m_t; }
    // Selection by band and object index; object -1 selects the band.
    void select(int band, int object);
    int selectedBand() const { return m_band; }
    int selectedObject() const { return m_object; }
    QGraphicsItem *itemFor(int band, int object) const;

    // Called by the items when the operator drags one.
    void objectMoved(int band, int object, const QPointF &topLeftMm);
    void itemClicked(int band, int object);

protected:
    void reject() override;

private:
    void rebuildScene();
    void loadPanel();
    void applyPanel();
    void preview();
    void addText();
    void deleteSelected();
    void markModified();
    ReportObject *selected();
    class DesignItem;
    DesignItem *designItem(int band, int object) const;

    ReportTemplate m_t;
    QString m_file;
    QString m_error;
    bool m_modified = false;
    bool m_loading = false;
    int m_band = -1;
    int m_object = -1;
    Resolver m_resolver;
    QHash<QString, QString> m_vars;
    QVector<double> m_bandTop; // scene y of each band, mm

    QGraphicsScene *m_scene = nullptr;
    QGraphicsView *m_view = nullptr;
    QLabel *m_selLabel = nullptr;
    QDoubleSpinBox *m_x = nullptr, *m_y = nullptr, *m_w = nullptr, *m_h = nullptr;
    QLineEdit *m_text = nullptr, *m_format = nullptr;
    QFontComboBox *m_font = nullptr;
    QDoubleSpinBox *m_size = nullptr;
    QCheckBox *m_bold = nullptr;
    QComboBox *m_align = nullptr;
    QCheckBox *m_frame = nullptr;
    QDoubleSpinBox *m_bandHeight = nullptr;
    QLineEdit *m_dataset = nullptr, *m_link = nullptr, *m_group = nullptr;
};

} // namespace report
