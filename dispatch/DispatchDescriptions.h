#pragma once

#include "dispatch/DispatchFilters.h"

#include <QString>

namespace korva::dispatch {

// What the report form looks up when the focus leaves a code edit: the
// arguments of BuscaDescricao for the edit's code, and what the description
// label shows while the code is 0. Pure: no widget, no database work.
class DispatchDescriptions
{
public:
    // The code edits with a description label.
    enum class CodeField
    {
        Region,          // nEdit6 -> Label10
        LoadList,        // nEdit1 -> Label1 (vehicle plate and load date)
        Order,           // nEdit2 -> Label2 (the order's sales region)
        Agent,           // nEdit5 -> Label8
        Customer,        // nEdit4 -> Label6
        Product,         // nEdit3 -> Label3
        ProductionOrder, // nEdit7 -> Label12
    };

    // Arguments of BuscaDescricao (program texts; the key value is bound).
    struct Lookup
    {
        QString table;
        QString result;
        QString key;
        QString condition; // empty: no extra condition
    };

    // The lookup of campo's code. The region edit follows the mode; the load
    // list adds the region of nEdit6 when it is greater than 0 in region
    // mode (a team code is not a region, so team mode leaves it out).
    static Lookup lookup(CodeField field, const DispatchFilters &filters);

    // The label's text while the code is 0: "<Todas>" for the region/team
    // edit, empty for the others.
    static QString zeroText(CodeField field);
};

} // namespace korva::dispatch
