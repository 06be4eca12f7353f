#pragma once
// The report designer: shows a template's page with its bands and objects,
// lets the operator add, drag, edit and delete objects and bands, undo the
// last changes, preview, and saves the template back to its file.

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
class QPushButton;
class QScrollArea;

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
    void startStep() { m_stepKey.clear(); } // a new drag is a new step to undo

    // Editing steps; each can be undone. Objects go on the selected band,
    // a new band after the selected one (at the end when none is selected).
    bool addObject(ObjectKind kind, const QString &text = QString());
    bool addField(const QString &field);
    void deleteSelected();
    void addBand(BandKind kind);
    void deleteBand();
    bool canUndo() const { return !m_undo.isEmpty(); }
    void undo();

    void setVisible(bool visible) override;

protected:
    void reject() override;

private:
    void rebuildScene();
    void loadPanel();
    void applyPanel();
    void preview();
    void onDeleteBand();
    void loadFields();
    void remember(const QString &stepKey = QString());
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
    QVector<ReportTemplate> m_undo;
    QString m_stepKey; // edits of one field, or one drag, undo as one step

    QGraphicsScene *m_scene = nullptr;
    QGraphicsView *m_view = nullptr;
    QScrollArea *m_panel = nullptr;
    bool m_placed = false;
    QLabel *m_selLabel = nullptr;
    QDoubleSpinBox *m_x = nullptr, *m_y = nullptr, *m_w = nullptr, *m_h = nullptr;
    QLineEdit *m_text = nullptr, *m_format = nullptr;
    QFontComboBox *m_font = nullptr;
    QDoubleSpinBox *m_size = nullptr;
    QCheckBox *m_bold = nullptr, *m_wrap = nullptr, *m_shrink = nullptr;
    QComboBox *m_align = nullptr, *m_valign = nullptr;
    QCheckBox *m_frame[4] = {};
    QDoubleSpinBox *m_lineWidth = nullptr;
    QComboBox *m_field = nullptr, *m_bandKind = nullptr;
    QPushButton *m_undoButton = nullptr;
    QDoubleSpinBox *m_bandHeight = nullptr;
    QLineEdit *m_dataset = nullptr, *m_link = nullptr, *m_group = nullptr;
};

} // namespace report
