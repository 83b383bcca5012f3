/*
 * Walks Qt's focus chain to pass the focus on, and clears the focus to make a control run its exit
 * handling, both within one window.
 */
#include "forms/FormFocus.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace korva::forms {

bool FormFocus::moveToNext(QWidget *from)
{
    if (!from)
        return false;
    QWidget *window = from->window();
    // The chain is a ring, so coming back to the start means no other control qualified.
    for (QWidget *w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain()) {
        if (w->window() != window || w == window || w->focusProxy())
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus)
            continue;
        if (!w->isVisibleTo(window) || !w->isEnabled())
            continue;
        w->setFocus(Qt::TabFocusReason);
        return true;
    }
    return false;
}

bool FormFocus::leaveActiveControl(QWidget *form)
{
    QWidget *window = form ? form->window() : nullptr;
    if (!window)
        return true;
    // Exit handling may delete the control; the pointer then reads null and the focus counts as
    // gone.
    QPointer<QWidget> control = window->focusWidget();
    if (!control)
        return true;
    control->clearFocus();
    return !(control && window->focusWidget() == control && control->hasFocus());
}

} // namespace korva::forms
