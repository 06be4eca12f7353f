/*
 * Sets the application-wide look and draws the pictures it needs in code, without image files.
 * PrepareApplication needs a live QApplication, because the translator, the style and the pixmaps
 * of the icon depend on it, and it should run before widgets are made so that they start with
 * these settings. Backdrop repaints its gradient to fit whenever the workspace changes size.
 */
#include "core/ProgramLook.h"

#include "core/FormKit.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QResizeEvent>
#include <QTranslator>

namespace {
class ProgramStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *ret) const override
    {
        // Only this hint is answered here; the others go to the underlying style.
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }
};
} // namespace

void PrepareApplication(QApplication &app)
{
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    auto *qtbase = new QTranslator(&app);
    // If the translation cannot be loaded, the toolkit's texts stay as they are and the start goes
    // on.
    if (qtbase->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(qtbase);
    QApplication::setApplicationName(QStringLiteral("devadurudu"));
    // The application takes ownership of the style.
    QApplication::setStyle(new ProgramStyle);
    QApplication::setWindowIcon(ProgramIcon());
    FormKit::installKeyboard(app);
}

QIcon ProgramIcon()
{
    QIcon icon;
    // Drawn once per size, with measures in proportion to the side: at 48 the plate's corner
    // radius is 8 and the rim 4.8 wide.
    for (const int side : {16, 32, 48}) {
        QPixmap pm(side, side);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        // a steering wheel on a blue plate
        p.setBrush(QColor(0x2A, 0x6F, 0xBF));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(0, 0, side, side), side / 6.0, side / 6.0);
        QPen rim(Qt::white, side / 10.0);
        p.setPen(rim);
        p.setBrush(Qt::NoBrush);
        // 0.18 + 0.64 + 0.18 = 1, so the wheel sits in the middle.
        const QRectF wheel(side * 0.18, side * 0.18, side * 0.64, side * 0.64);
        p.drawEllipse(wheel);
        const QPointF c = wheel.center();
        p.drawLine(QPointF(wheel.left(), c.y()), QPointF(wheel.right(), c.y()));
        p.drawLine(c, QPointF(c.x(), wheel.bottom()));
        // The painter must let go of the pixmap before the icon takes it.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

Backdrop::Backdrop(QWidget *parent) : QMdiArea(parent)
{
}

QPixmap Backdrop::picture(const QSize &size)
{
    // A painter cannot work on an empty pixmap, so a workspace of no size still gets one pixel.
    QPixmap pm(size.expandedTo(QSize(1, 1)));
    QPainter p(&pm);
    QLinearGradient bg(0, 0, 0, pm.height());
    bg.setColorAt(0, QColor(0xDD, 0xEE, 0xFF));
    bg.setColorAt(1, QColor(0x88, 0xAA, 0xCC));
    p.fillRect(pm.rect(), bg);
    return pm;
}

void Backdrop::resizeEvent(QResizeEvent *event)
{
    QMdiArea::resizeEvent(event);
    // a brush of one picture anchored at the workspace's corner: every part
    // repainted shows its own piece of the same picture
    setBackground(QBrush(picture(viewport()->size())));
}
