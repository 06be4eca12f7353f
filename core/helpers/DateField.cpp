/*
 * Ties a date edit to the button that opens the date picker. A click runs pick, which writes the
 * chosen day into the edit, moves the focus on and emits picked. In ShowOnEnter mode the button
 * follows the edit's focus and is hidden again after each pick, accepted or not.
 */
#include "core/helpers/DateField.h"
#include "core/helpers/TypedText.h"

#include "core/FormKit.h"
#include "core/TypicalValues.h"
#include "core/helpers/TBrDateForm.h"

#include <QLineEdit>
#include <QPushButton>

DateField::DateField(QLineEdit *edit, QPushButton *button, Mode mode, QWidget *next)
    : QObject(edit), m_edit(edit), m_button(button), m_mode(mode), m_next(next)
{
    m_button->setVisible(mode == AlwaysShown);
    // a date is never cut to "026-06-20", however the layout squeezes the row
    FormKit::fitText(m_edit, TypicalValues::date());
    if (mode == ShowOnEnter)
        FormKit::showWhileFocused(m_edit, m_button);
    connect(m_button, &QPushButton::clicked, this, [this] { pick(); });
}

DateField *DateField::attach(QLineEdit *edit, QPushButton *button, Mode mode, QWidget *next)
{
    return new DateField(edit, button, mode, next);
}

QPushButton *DateField::makeButton(QWidget *parent, const QString &objectName, Mode mode)
{
    QPushButton *b = FormKit::button(parent, objectName, QStringLiteral(">>>"));
    // as narrow as its text allows, not a push button's usual width
    b->setMaximumWidth(b->fontMetrics().horizontalAdvance(b->text()) + 16);
    // shown and hidden with its field's focus, it keeps its place meanwhile
    QSizePolicy keep = b->sizePolicy();
    // Without this the row's layout would shift each time the button appears or disappears.
    keep.setRetainSizeWhenHidden(true);
    b->setSizePolicy(keep);
    b->setVisible(mode == AlwaysShown);
    return b;
}

QString DateField::toText(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QDate DateField::toDate(const QString &text)
{
    return TypedText::tryDate(text);
}

bool DateField::pick()
{
    bool written = false;
    {
        // The inner block destroys the picker before the button is hidden below.
        TBrDateForm picker(m_edit->window());
        if (picker.exec() == QDialog::Accepted) {
            const QDate d = picker.SelectedDate();
            m_edit->setText(toText(d));
            written = true;
            // The text is set and the focus moved before picked is emitted, so a receiver reads
            // the new date in the edit and may still move the focus elsewhere.
            if (m_next)
                m_next->setFocus();
            Q_EMIT picked(d);
        }
    }
    if (m_mode == ShowOnEnter)
        m_button->hide();
    return written;
}
