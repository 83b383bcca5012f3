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

using P = DispatchLookups::Search;

// One code row, in the form's order (region, load list, order, agent,
// client, product, production order).
struct CodeRow
{
    QCheckBox *check;
    forms::TNumEdit *edit;
    QLabel *label;
};

inline QList<CodeRow> codeRows(TF_RExpedicao &f)
{
    return {{f.cbRegiao(), f.nEdit6(), f.Label10()}, {f.cbRomaneio(), f.nEdit1(), f.Label1()},
            {f.cbPedido(), f.nEdit2(), f.Label2()},  {f.cbAgente(), f.nEdit5(), f.Label8()},
            {f.cbCliente(), f.nEdit4(), f.Label6()}, {f.cbProduto(), f.nEdit3(), f.Label3()},
            {f.cbOp(), f.nEdit7(), f.Label12()}};
}

inline QToolButton *button(TF_RExpedicao &f, P p)
{
    return f.findChild<QToolButton *>(DispatchLookups::button(p));
}

inline forms::TNumEdit *editOf(TF_RExpedicao &f, P p)
{
    switch (p) {
    case P::Region:
        return f.nEdit6();
    case P::LoadList:
        return f.nEdit1();
    case P::Order:
        return f.nEdit2();
    case P::Agent:
        return f.nEdit5();
    case P::Customer:
        return f.nEdit4();
    case P::Product:
        return f.nEdit3();
    case P::ProductionOrder:
        return f.nEdit7();
    }
    return nullptr;
}

inline QCheckBox *checkOf(TF_RExpedicao &f, P p)
{
    for (const CodeRow &l : codeRows(f)) {
        if (l.edit == editOf(f, p))
            return l.check;
    }
    return nullptr;
}

} // namespace korva::dispatch::test
