#pragma once

#include "dispatch/RunProgress.h"

#include <QObject>
#include <QPointer>
#include <atomic>

class QLabel;
class QWidget;

namespace korva::db {
class Session;
}

namespace korva::dispatch {

// How the report form shows a run while it works: from construction to
// destruction the wait cursor, and on the status line the step that runs
// ("Consultando...", "Resumindo...", "Gerando a página N...", in the
// interface language). Each statement runs on a thread of its own while the
// form's thread goes on painting; meanwhile the user's input to any window
// is held back (the session serves one statement at a time), except Esc,
// which asks the session to stop the statement (db::Session::cancel(): the
// server's cancel request, the file engine's interrupt) and stops the run
// at the next statement or page. A stopped run throws db::DbError
// ErrorCancelled. Lives on the form's thread, for one run.
class DispatchRunMonitor : public QObject, public RunProgress
{
    Q_OBJECT
public:
    // status: the form's status line (not owned); session: the session the
    // statements run on (not owned, outlives the monitor); language: the
    // interface language (1 to 3).
    DispatchRunMonitor(QLabel *status, db::Session &session, int language,
                       QObject *parent = nullptr);
    ~DispatchRunMonitor() override;

    void run(Step step, const std::function<void()> &statement) override;
    // Shows the page, lets the form's thread handle its events, and throws
    // when Esc was pressed.
    void page(int number) override;

    // True once Esc was pressed.
    bool cancelled() const { return m_cancelled.load(); }
    // Does what Esc does.
    void cancel();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void show(const QString &text);

    QPointer<QLabel> m_status;
    db::Session &m_session;
    int m_language;
    std::atomic<bool> m_cancelled{false};
};

} // namespace korva::dispatch
