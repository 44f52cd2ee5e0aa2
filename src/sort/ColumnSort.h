// The order a click on a column's header puts the entries in: ascending by
// the column's texts, or reversed when they already are ascending.
#pragma once

#include <vector>

#include "entries/EntryList.h"

struct ColumnOrder {
    // Index i takes what index order[i] held.
    std::vector<int> order;
    bool reversed = false;
};

// A column that names none has only empty texts, which are ascending.
ColumnOrder OrderByColumn(const EntryList& entries, int column);
// The order that turns n entries upside down.
std::vector<int> ReversedOrder(int n);
