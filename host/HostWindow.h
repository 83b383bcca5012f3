#pragma once

#include <QMainWindow>
#include <functional>

namespace korva::host {

// The host's small main window: a menu that opens the dispatch report of
// the loaded module, modal or not, and a status line with the session.
class HostWindow : public QMainWindow
{
    Q_OBJECT
public:
    // openReport(modal) calls the module; it reports its own errors.
    // openRecall, when given, opens the recall window the same way.
    HostWindow(const QString &sessionText, std::function<void(bool modal)> openReport,
               QWidget *parent = nullptr, std::function<void(bool modal)> openRecall = {});

private:
    std::function<void(bool modal)> m_openReport;
    std::function<void(bool modal)> m_openRecall;
};

} // namespace korva::host
