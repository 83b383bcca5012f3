#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QMenu;
class QWidget;

namespace korva::lookup {

// The keyboard interface of a lookup window: shortcut menus attached to its
// controls (and shown as their context menus). A key pressed anywhere in the
// window is offered to the menus of the focused control first, then to those
// of its parents up to the window; the first enabled item carrying that key
// is triggered and the key goes no further. Keys of items are plain keys
// (Qt::Key_Return also answers Qt::Key_Enter). Owned by its window.
class KeyMenus : public QObject
{
    Q_OBJECT
public:
    explicit KeyMenus(QWidget *window);

    // A new item of menu (owned by the menu), named name, showing caption
    // and its key; connect its triggered() signal to the item's work.
    static QAction *addItem(QMenu *menu, const QString &name, const QString &caption, int key);
    // The key an item answers, 0 for none.
    static int keyOf(const QAction *item);

    // menu serves owner's keys and is its context menu.
    void attach(QWidget *owner, QMenu *menu);

    // Offers key as if pressed in focused (a control of the window); true
    // when an item took it.
    bool dispatch(QWidget *focused, int key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Binding
    {
        QPointer<QWidget> owner;
        QPointer<QMenu> menu;
    };
    QWidget *m_window;
    QList<Binding> m_bindings;
};

} // namespace korva::lookup
