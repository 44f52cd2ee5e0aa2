// The order a click on a column's header puts the entries in: ascending by
// the column's texts, or reversed when they already are ascending.
#pragma once

#include <cstdint>
#include <vector>

#include "entries/EntryList.h"

struct ColumnOrder {
    // Index i takes what index order[i] held.
    std::vector<int> order;
    bool reversed = false;
};

// The column the entries were last put in ascending order of, and the
// list's revision right after: while the list has not changed since, a
// second click on that header needs no key read to know they are ascending.
struct KnownAscending {
    int column = -1;
    std::uint64_t revision = 0;
    bool Holds(const EntryList& entries, int sortColumn) const {
        return column >= 0 && column == sortColumn && revision == entries.Revision();
    }
};

// A column that names none has only empty texts, which are ascending.
ColumnOrder OrderByColumn(const EntryList& entries, int column,
                          const KnownAscending& ascending = {});
// The order that turns n entries upside down.
std::vector<int> ReversedOrder(int n);
