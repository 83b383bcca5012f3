#pragma once

#include "module/standins/StandInWindow.h"

namespace korva::standins {

// Stand-in for the lookup dialog until the real one replaces it in the
// module's creation table. Hidden; owned by owner.
class TF_PesquisaGlobal2 : public StandInWindow
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget *owner)
        : StandInWindow(QStringLiteral("F_PesquisaGlobal2"), QStringLiteral("Pesquisa"), owner)
    {}
};

} // namespace korva::standins
