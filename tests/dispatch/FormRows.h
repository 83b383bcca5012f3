#pragma once

#include "dispatch/DispatchLookups.h"
#include "dispatch/TF_RExpedicao.h"
#include "forms/TNumEdit.h"

#include <QCheckBox>
#include <QLabel>
#include <QList>
#include <QToolButton>

// The code rows of the report form as tests reach them: check box, code
// edit and description label, and the row of each search.
namespace korva::dispatch::test {

using P = DispatchLookups::Pesquisa;

// One code row, in the form's order (region, load list, order, agent,
// client, product, production order).
struct Linha
{
    QCheckBox *check;
    forms::TNumEdit *edit;
    QLabel *label;
};

inline QList<Linha> linhasDeCodigo(TF_RExpedicao &f)
{
    return {{f.cbRegiao(), f.nEdit6(), f.Label10()}, {f.cbRomaneio(), f.nEdit1(), f.Label1()},
            {f.cbPedido(), f.nEdit2(), f.Label2()},  {f.cbAgente(), f.nEdit5(), f.Label8()},
            {f.cbCliente(), f.nEdit4(), f.Label6()}, {f.cbProduto(), f.nEdit3(), f.Label3()},
            {f.cbOp(), f.nEdit7(), f.Label12()}};
}

inline QToolButton *botao(TF_RExpedicao &f, P p)
{
    return f.findChild<QToolButton *>(DispatchLookups::botao(p));
}

inline forms::TNumEdit *editDe(TF_RExpedicao &f, P p)
{
    switch (p) {
    case P::Regiao:
        return f.nEdit6();
    case P::Romaneio:
        return f.nEdit1();
    case P::Pedido:
        return f.nEdit2();
    case P::Agente:
        return f.nEdit5();
    case P::Cliente:
        return f.nEdit4();
    case P::Produto:
        return f.nEdit3();
    case P::Op:
        return f.nEdit7();
    }
    return nullptr;
}

inline QCheckBox *checkDe(TF_RExpedicao &f, P p)
{
    for (const Linha &l : linhasDeCodigo(f)) {
        if (l.edit == editDe(f, p))
            return l.check;
    }
    return nullptr;
}

} // namespace korva::dispatch::test
