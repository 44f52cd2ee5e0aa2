#include "sort/ColumnSort.h"

#include "sort/KeyOrder.h"

std::vector<int> ReversedOrder(int n) {
    std::vector<int> order(static_cast<size_t>(n));
    for (int row = 0; row < n; ++row) order[static_cast<size_t>(row)] = n - 1 - row;
    return order;
}

// The sort is stable, so entries with equal keys keep their relative order.
ColumnOrder OrderByColumn(const EntryList& entries, int column, const KnownAscending& ascending) {
    const int n = entries.Count();
    if (ascending.Holds(entries, column)) return {ReversedOrder(n), true};
    const bool known = column >= 0 && column < static_cast<int>(kEntryColumnCount);
    KeySorter sorter(static_cast<size_t>(n));
    for (int index = 0; index < n; ++index) {
        entries.Prefetch(index + EntryList::kPrefetchAhead);
        sorter.Add(known ? entries.Text(index, static_cast<EntryColumn>(column))
                         : std::string_view());
    }
    if (sorter.IsAscending()) return {ReversedOrder(n), true};
    return {sorter.AscendingOrder(), false};
}
