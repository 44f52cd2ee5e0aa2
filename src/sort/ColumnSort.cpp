/*
 * Orders entries by one column's texts: reversed when those texts already ascend (known from the
 * last sort, or found by reading them), otherwise stably ascending.
 */
#include "sort/ColumnSort.h"

#include "sort/KeyOrder.h"

std::vector<int> ReversedOrder(int n) {
    std::vector<int> order(static_cast<size_t>(n));
    // For n = 3 this gives {2, 1, 0}.
    for (int row = 0; row < n; ++row) order[static_cast<size_t>(row)] = n - 1 - row;
    return order;
}

// The sort is stable, so entries with equal keys keep their relative order.
ColumnOrder OrderByColumn(const EntryList& entries, int column, const KnownAscending& ascending) {
    const int n = entries.Count();
    if (ascending.Holds(entries, column)) return {ReversedOrder(n), true};
    const bool known = column >= 0 && column < static_cast<int>(kEntryColumnCount);
    KeySorter sorter(static_cast<size_t>(n));
    const auto key = known ? static_cast<EntryColumn>(column) : EntryColumn::Item;
    sorter.AddAll(static_cast<size_t>(n), [&entries, known, key](std::size_t index) {
        const int at = static_cast<int>(index);
        entries.Prefetch(at + EntryList::kPrefetchAhead);
        return known ? entries.Text(at, key) : std::string_view();
    });
    // Keys that never decrease count as ascending, equal ones included, so a second click on the
    // header reverses them.
    if (sorter.IsAscending()) return {ReversedOrder(n), true};
    return {sorter.AscendingOrder(), false};
}
