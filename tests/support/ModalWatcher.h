#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>

class QDialog;
class QWidget;

// Acts on the modal windows that appear while a call under test runs its
// nested loop, so that the call returns. Stops watching when destroyed.
//
// Watching every modal window: the action runs once per showing; a window
// still open after the action is closed. Watching one dialog: the action
// runs once, as soon as the dialog is visible (modal or not); the dialog is
// rejected if still open afterwards (a dialog that closed by itself before
// showing is never acted on).
class ModalWatcher : public QObject
{
public:
    using Action = std::function<void(QWidget *modal)>;

    // Every modal window, with an optional action.
    explicit ModalWatcher(Action action = {});
    // Only dialog (not owned; must outlive the watcher).
    ModalWatcher(QDialog *dialog, std::function<void()> action);

    // The windows acted on, in order: object names; an unnamed message box
    // gives its text.
    QStringList seen() const { return m_seen; }
    // Whether any window was acted on.
    bool acted() const { return !m_seen.isEmpty(); }

private:
    void poll();
    void act(QWidget *window);

    QDialog *m_dialog = nullptr;
    Action m_action;
    QTimer m_timer;
    QPointer<QWidget> m_current;
    QElapsedTimer m_closedAt; // when the current window was closed
    QStringList m_seen;
};
