// Puts a sequence kept by entry index into a new order of the entries.
#pragma once

#include <cstddef>
#include <deque>
#include <vector>

// Index i takes what index order[i] held. The values are gathered from a
// contiguous copy: its random reads cost less than the sequence's, and the
// sequence is written in order.
template <class T>
void Reorder(std::deque<T>& values, const std::vector<int>& order) {
    const std::vector<T> copy(values.begin(), values.end());
    auto to = values.begin();
    for (const int from : order) *to++ = copy[static_cast<std::size_t>(from)];
}
