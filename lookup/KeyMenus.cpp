/*
 * Routes plain key presses in one window to menu items before the focused control can use them.
 * eventFilter picks out the key presses that belong to the window, and dispatch climbs from the
 * focused widget, asking the menus bound by attach at each level. addItem stores the key as a
 * property of the item, where dispatch finds it through keyOf.
 */
#include "lookup/KeyMenus.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QWidget>

namespace korva::lookup {

namespace {

const char *const KeyProperty = "lookupMenuKey";

int normalisedKey(int key)
{
    return key == Qt::Key_Enter ? int(Qt::Key_Return) : key;
}

} // namespace

KeyMenus::KeyMenus(QWidget *window) : QObject(window), m_window(window)
{
    // Keys reach the focused control first; a filter on the application sees
    // them before any control of the window does.
    qApp->installEventFilter(this);
}

QAction *KeyMenus::addItem(QMenu *menu, const QString &name, const QString &caption, int key)
{
    auto *item = new QAction(menu);
    item->setObjectName(name);
    QString text = caption;
    // The tab moves the key name into the menu's shortcut column. It is only text: no QAction
    // shortcut is set, so the key works through dispatch.
    if (key != 0)
        text += QLatin1Char('\t') + QKeySequence(key).toString(QKeySequence::NativeText);
    item->setText(text);
    item->setProperty(KeyProperty, normalisedKey(key));
    menu->addAction(item);
    return item;
}

int KeyMenus::keyOf(const QAction *item)
{
    return item ? item->property(KeyProperty).toInt() : 0;
}

void KeyMenus::attach(QWidget *owner, QMenu *menu)
{
    m_bindings.append({owner, menu});
    owner->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(owner, &QWidget::customContextMenuRequested, menu,
            [owner, menu](const QPoint &pos) { menu->popup(owner->mapToGlobal(pos)); });
}

bool KeyMenus::dispatch(QWidget *focused, int key)
{
    key = normalisedKey(key);
    for (QWidget *widget = focused; widget; widget = widget->parentWidget()) {
        for (const Binding &binding : std::as_const(m_bindings)) {
            if (binding.owner != widget || !binding.menu)
                continue;
            const QList<QAction *> items = binding.menu->actions();
            for (QAction *item : items) {
                // A disabled item is passed over and the climb goes on, so a parent's menu may
                // still answer the key.
                if (keyOf(item) == key && item->isEnabled()) {
                    item->trigger();
                    return true;
                }
            }
        }
        if (widget == m_window)
            break;
    }
    return false;
}

bool KeyMenus::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    // Open menus and drop-down lists are windows of their own, so their keys are left to them.
    if (widget->window() != m_window || !m_window->isVisible())
        return false;
    const auto *keyEvent = static_cast<QKeyEvent *>(event);
    // Keypad keys carry KeypadModifier; masking it lets keypad Enter through, while Shift+Enter
    // stays with the control.
    const Qt::KeyboardModifiers modifiers =
        keyEvent->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier);
    if (modifiers != Qt::NoModifier)
        return false;
    return dispatch(widget, keyEvent->key());
}

} // namespace korva::lookup

#include "moc_KeyMenus.cpp"
