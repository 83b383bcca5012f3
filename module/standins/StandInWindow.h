#pragma once

#include <QWidget>

namespace korva::standins {

// A plain module window standing in for a form that is not built yet: a
// caption, a line of text and a "Fechar" button that closes it. Owned by its
// owner widget (Qt parent) and shown as a window of its own.
class StandInWindow : public QWidget
{
    Q_OBJECT
public:
    StandInWindow(const QString &objectName, const QString &caption, QWidget *owner);
};

} // namespace korva::standins
