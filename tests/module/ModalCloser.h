#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

// Watches for modal windows while a test runs a nested event loop: each one
// found is recorded (its object name; for an unnamed message box, its
// text) and closed, so the call under test returns.
class ModalCloser : public QObject
{
public:
    ModalCloser();

    // The modal windows seen, in order.
    QStringList seen() const { return m_seen; }

private:
    void poll();

    QTimer m_timer;
    QStringList m_seen;
};
