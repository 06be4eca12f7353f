#pragma once
// A wall of picture thumbnails, each with a caption under it: the coach
// gallery's view. Selecting a thumbnail with the mouse or the keys reports
// imageSelected; a double click anywhere on the view, or Enter, reports
// viewDoubleClicked.

#include <QImage>
#include <QListWidget>

class ThumbnailView : public QListWidget {
    Q_OBJECT
public:
    explicit ThumbnailView(QWidget *parent = nullptr);

    // Adds an entry (a null image leaves its thumbnail empty); returns its index.
    // The entry keeps the image's thumbnail only.
    int appendImage(const QImage &image, const QString &caption = QString());
    int imageCount() const { return count(); }
    QString imageCaption(int index) const;
    void setImageCaption(int index, const QString &caption);
    QImage image(int index) const;
    void clearImages();

    // The selected entry, -1 when none; selecting by code reports nothing.
    int selectedImage() const;
    void setSelectedImage(int index);

    // The look after the window was activated: rounded frames, white around
    // the thumbnails and lime around the selected one instead of the red frame.
    void setFramed(bool framed);
    bool framed() const { return m_framed; }

    static constexpr int ThumbSize = 70;
    // The image scaled once to fit a thumbnail, keeping its proportions; no
    // paint scales it again.
    static QImage thumbnail(const QImage &image);

Q_SIGNALS:
    void imageSelected(int index);
    void viewDoubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    bool m_framed = false;
    bool m_silent = false;
};
