/*
 * Builds the named controls of the query windows as children of the widget passed in, so Qt
 * deletes them with it; a delegate draws the row numbers.
 */
#include "students/ListWindowParts.h"

#include "core/helpers/DateField.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>

namespace ListWindowParts {

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // In a dialog a push button is otherwise auto-default, and Enter in an edit could press it.
    b->setAutoDefault(false);
    return b;
}

QLineEdit *edit(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

QPushButton *dateButton(QWidget *parent, const char *name)
{
    return DateField::makeButton(parent, QString::fromLatin1(name));
}

QStatusBar *statusBar(QWidget *parent, const QStringList &panels, QVector<QLabel *> *labels)
{
    auto *bar = new QStatusBar(parent);
    bar->setObjectName(QStringLiteral("sb1"));
    bar->setSizeGripEnabled(false);
    for (int i = 0; i < panels.size(); ++i) {
        auto *l = new QLabel(panels.at(i), bar);
        l->setObjectName(QStringLiteral("sb1_%1").arg(i));
        l->setMinimumWidth(60);
        bar->addWidget(l);
        // labels may be null; otherwise the labels are appended in panel order and stay owned by
        // the bar.
        if (labels)
            labels->append(l);
    }
    return bar;
}

void RowNumberDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // A column without data leaves HasDisplay unset in the base class, and the style then draws no
    // text.
    option->features |= QStyleOptionViewItem::HasDisplay;
    option->text = QString::number(index.row() + 1);
    option->displayAlignment = Qt::AlignLeft | Qt::AlignTop;
}

} // namespace ListWindowParts
