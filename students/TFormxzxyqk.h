#pragma once
// 学员信息管理: the student record editor. It works on the data module's
// student list qcxxyx: the opener positions it, the editor steps through it
// and re-opens it after a save.

#include "core/EntryDialog.h"
#include "students/StudentRecord.h"

#include <QImage>

class DbGrid;
namespace db {
class Query;
}
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TFormxzxyqk : public EntryDialog {
    Q_OBJECT
public:
    explicit TFormxzxyqk(QWidget *owner = nullptr);

    // Handlers, as the buttons call them.
    void bitiniClick();       // reset for a new entry
    void BitBtn16Click();     // 保存
    void ComboBox31Change();  // class type sets the tuition
    void BitBtn34Click();     // 前一条记录
    void BitBtn35Click();     // 后一条记录
    void BitBtn52Click();     // 选择照片
    void BitBtn44Click();     // hidden 收款录入
    // The stored record of the list's current student, never the list's copy of it.
    void LoadStudentIntoEditor();

    // The photo box: a picture file loads as the file dialog's choice does.
    bool loadPhotoFile(const QString &path);
    QImage photo() const { return m_photo.image; }
    // A picture alone is encoded when saved; a photo with its JPEG bytes is
    // stored as they are.
    void setPhoto(const QImage &img);
    void setPhoto(const Jpeg::Photo &photo);

    StudentRecord::Values values() const;
    void setValues(const StudentRecord::Values &v);
    void setIdReadOnly(bool readOnly);

    // The list grid that shows qcxxyx follows the navigation.
    void setListGrid(DbGrid *grid) { m_listGrid = grid; }
    // The student list the editor steps through and re-opens after a save:
    // qcxxyx unless the opener keeps a list of its own.
    void setList(db::Query *list) { m_list = list; }
    db::Query &list() const;

protected:
    QString unshownState() const override;

private:
    QWidget *control(const QString &name) const;
    void setText(const QString &control, const QString &text);
    // The hidden fields of the student's four totals.
    void showBalances(const StudentBalances &b);
    void stepTo(int row);
    void fillClassTypes();

    QHash<QString, QWidget *> m_controls;
    QLabel *m_photoBox = nullptr;
    Jpeg::Photo m_photo;
    DbGrid *m_listGrid = nullptr;
    db::Query *m_list = nullptr;
};
