#pragma once

#include "module/standins/StandInWindow.h"

namespace korva::standins {

// Stand-in for the dispatch report form until the real one replaces it in
// the module's creation table: a window "Relatório de Expedição" with a
// close button. Owned by owner.
class TF_RExpedicao : public StandInWindow
{
    Q_OBJECT
public:
    explicit TF_RExpedicao(QWidget *owner)
        : StandInWindow(QStringLiteral("F_RExpedicao"), QStringLiteral("Relatório de Expedição"),
                        owner)
    {}
};

} // namespace korva::standins
