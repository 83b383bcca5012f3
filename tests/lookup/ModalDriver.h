#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

class QDialog;

// Acts on a modal dialog while the call that shows it runs its loop: as
// soon as the dialog is visible, action runs once; if the dialog is still
// open afterwards it is cancelled, so the call returns. Stops watching when
// destroyed (a dialog that closed by itself before showing is never acted on).
class ModalDriver : public QObject
{
public:
    ModalDriver(QDialog *dialog, std::function<void()> action);

    bool acted() const { return m_acted; }

private:
    void poll();

    QDialog *m_dialog;
    std::function<void()> m_action;
    QTimer m_timer;
    bool m_acted = false;
};
