// Puts a sequence kept by entry index into a new order of the entries.
#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <iterator>
#include <vector>

// Index i takes what index order[i] held, by way of scratch, which must
// hold values.size() values. The values are gathered from that contiguous
// copy: its random reads cost less than the sequence's, and the sequence
// is written in order. Nothing here allocates, so a reorder that has its
// scratch cannot fail halfway.
template <class T>
void ReorderThrough(std::deque<T>& values, const std::vector<int>& order, std::vector<T>& scratch) {
    std::move(values.begin(), values.end(), scratch.begin());
    auto to = values.begin();
    for (const int from : order) *to++ = std::move(scratch[static_cast<std::size_t>(from)]);
}

// The same with a scratch of its own: the values stay as they were when
// it cannot be had.
template <class T>
void Reorder(std::deque<T>& values, const std::vector<int>& order) {
    std::vector<T> moved(std::make_move_iterator(values.begin()),
                         std::make_move_iterator(values.end()));
    auto to = values.begin();
    for (const int from : order) *to++ = std::move(moved[static_cast<std::size_t>(from)]);
}
