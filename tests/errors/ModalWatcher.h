#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>

class QWidget;

// Acts on every modal window that appears while a call under test runs its
// nested loop: the action runs once per showing; a window still open after
// the action is closed, so the call returns.
class ModalWatcher : public QObject
{
public:
    using Action = std::function<void(QWidget *modal)>;
    explicit ModalWatcher(Action action = {});

    // Object names of the modal windows seen, in order.
    QStringList seen() const { return m_seen; }

private:
    void poll();

    Action m_action;
    QTimer m_timer;
    QPointer<QWidget> m_current;
    QStringList m_seen;
};
