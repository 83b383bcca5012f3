#pragma once

namespace korva::lookup {

// Style of a lookup window: the list only, or the list with the search panel.
enum class pgStyle
{
    pgSingle = 0,
    pgWordSearch = 1
};

} // namespace korva::lookup
