#pragma once

#include "DispatchFixture.h"

#include <QString>

namespace korva::dispatch::test {

// A company with load lists and orders of both regions and teams, for the
// report form's searches and checks:
//   a  region 10 / team 20, load list with plate and seal, a box, invoiced
//   b  region 11 / team 21, load list with plate and seal, a box, no invoice
//   c  region 10 / team 20, load list without seal, a box
//   d  region 10 / team 20, load list with plate and seal, no box
// plus two production tables (ids company * 100 + 51 and + 52, "OP 1" and
// "OP 2"); another company has an order of its own. Every fixture user may
// see the company (korva.permissao_empresa).
struct FormScenario
{
    FormScenario(const QVariant &modo = QStringLiteral("R"));

    int company() const { return s.company(); }
    static int loadList(int order);

    Scenario s;
    Scenario otherCompany;
    int a, b, c, d, romA, romB, romC, romD;
};

} // namespace korva::dispatch::test
