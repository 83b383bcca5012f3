#pragma once

namespace korva::forms {

// A grid model whose rows can be put in the order of one of its columns;
// what a column-title click asks of the model behind a grid.
class ColumnOrdering
{
public:
    virtual ~ColumnOrdering() = default;

    // Orders the rows by column, ascending; failures propagate as the
    // model's own exceptions.
    virtual void orderByColumn(int column) = 0;
};

} // namespace korva::forms
