#pragma once
// The coach gallery "教练信息管理": the employed staff as photo thumbnails, a
// notice with a coach's details on selection, and the coach's students on a
// double click.

#include "basedata/CoachGallery.h"

#include <QWidget>

class PopupNotice;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class ThumbnailView;

// The thumbnail last selected; -1 after the gallery is shown.
inline int SelectedCoachPhotoIndex = -1;

class TFormftgl : public QWidget {
    Q_OBJECT
public:
    explicit TFormftgl(QWidget *parent = nullptr);
    ~TFormftgl() override;

    QLineEdit *Edit1;      // 教练姓名/拼音助记符
    QComboBox *ComboBox1;  // 职称
    QComboBox *ComboBox2;  // 在职状态
    QLineEdit *Edit2;      // 联系电话
    QPushButton *BitBtn1;  // 查询
    QPushButton *BitBtn2;  // 返回
    QPushButton *BitBtn3;  // 刷新, never shown
    ThumbnailView *ImageEnMView1;
    PopupNotice *MSNPopUp;
    QMenu *PopupMenu1;     // "学员进度查询", attached to no control

    // The thumbnails of the employed staff, as on show.
    void loadEmployed();
    void queryClick();
    void returnClick();
    void imageSelect(int index);
    void viewDoubleClick();

protected:
    void showEvent(QShowEvent *e) override;
    bool event(QEvent *e) override;

private:
    void fill(const QVector<GalleryEntry> &entries);
    void applyFrames();
    bool m_shown = false;
    QVector<qint64> m_coachIds; // the coach row of each thumbnail
};

inline TFormftgl *Formftgl = nullptr;

// The tool button "教练信息图": closes the other working windows and opens the
// gallery maximised unless it is open.
void OpenCoachGallery();
