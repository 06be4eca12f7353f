#pragma once
// The fields both coach dialogs share: the coach row, the photo box with its
// path and buttons, 保存 and 返回. TFormxzjl and TFormxgjl add their own steps.

#include "basedata/Coaches.h"

#include "core/EntryDialog.h"
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CoachDialog : public EntryDialog {
    Q_OBJECT
public:
    QLineEdit *Edit1;      // 教练编号 jlbh
    QLineEdit *Edit2;      // 教练姓名 Jlxm
    QComboBox *ComboBox1;  // 性别 Xb
    QLineEdit *Edit3;      // 上岗日期 Sgrq
    QLineEdit *Edit4;      // 籍贯 Jg
    QComboBox *ComboBox2;  // 民族 Mz
    QComboBox *ComboBox3;  // 在职状态 Zzzt
    QComboBox *ComboBox4;  // 驾照类型 Jzlx
    QLineEdit *Edit5;      // 驾照编号 Jzbh
    QLineEdit *Edit6;      // 身份证号 Sfzh
    QComboBox *ComboBox5;  // 职务 Zw
    QComboBox *ComboBox6;  // 职称 Zc
    QLineEdit *Edit7;      // 联系电话 Lxdh
    QLineEdit *Edit8;      // 车牌号码 Cphm
    QLineEdit *Edit9;      // photo path
    QLineEdit *Edit10;     // 出生日期 Csrq
    QLineEdit *Edit11;     // 住所地址 Zsaddr
    QLineEdit *Edit12;     // 联系地址 Lxdz
    QLineEdit *Edit13;     // 备注 bz
    QLineEdit *Edit14;     // 教练证号 jlzh, never shown
    QCheckBox *CheckBox1;  // 是否教练 Sfjl
    QLabel *Image1;        // the picture box
    QPushButton *SpeedButton1; // ">>>" of 上岗日期 (new dialog only)
    QPushButton *SpeedButton2; // ">>>" of 出生日期
    QPushButton *SpeedButton3; // ">>>" of 车牌号码: vehicle pick list (new dialog only)
    QPushButton *BitBtn1;  // 照片
    QPushButton *BitBtn2;  // 删除图片
    QPushButton *BitBtn3;  // 保存
    QPushButton *BitBtn4;  // 返回

    // The list behind the dialog was re-opened (its grid shows the new rows).
    std::function<void()> listReopened;

    CoachFields fields() const;
    void setFields(const CoachFields &f);
    // Fills the 民族, 职务, 职称 and 驾照类型 lists, keeping the typed texts.
    void fillCodeLists();
    void fillNationAndPost();

    // The picture box: what is shown, and the JPEG bytes it came from, if any.
    void setPicture(const QImage &image, const QByteArray &jpeg = {});
    void clearPicture();
    QImage picture() const { return m_picture; }

    // "照片" after the file dialog: the path and the picture; a file that
    // cannot be loaded leaves the picture as it was. A photo too large, or a
    // damaged one the operator declines, leaves the path as it was too.
    void loadPictureFile(const QString &path);
    void choosePicture();
    void deletePicture();

    // The photo the save stores: only when the path names an existing file.
    // A picture that cannot be converted gives a problem, before anything is written.
    CoachPhoto photoToStore(CoachProblem *problem) const;

    virtual void saveClick() = 0;

    // The picture-open filter of "照片".
    static QString pictureFilter();

protected:
    CoachDialog(QWidget *owner, const QString &objectName, const QString &caption);

    void reopenList();
    // Shows the problem's message and stops the handler (the focus stays).
    [[noreturn]] void failWith(const CoachProblem &p);

private:
    QImage m_picture;
    QByteArray m_pictureJpeg;
};
