#include "sort/KeyOrder.h"

#include <algorithm>
#include <string_view>

#include "afx/SideThread.h"

namespace {

// A list this long is read and sorted in two halves at once. Reading keys
// waits on memory (after a sort the entries lie scattered), and sorting a
// million keys takes a few hundred milliseconds: both halve on two cores.
constexpr std::size_t kKeysForTwoThreads = std::size_t{1} << 16;

// work(begin, end) over [0, count), in two halves at once when long.
template <class Work>
void InTwoHalves(std::size_t count, const Work& work) {
    if (count < kKeysForTwoThreads) {
        work(0, count);
        return;
    }
    const std::size_t half = count / 2;
    SideThread worker([&work, half, count] { work(half, count); });
    work(0, half);
    worker.join();
}

}  // namespace

KeySorter::Key KeySorter::KeyOf(std::string_view key, std::size_t row) {
    Key made;
    made.head0 = KeyWord(key, 0);
    made.head1 = KeyWord(key, 8);
    made.text = key.data();
    made.size = static_cast<std::uint32_t>(key.size());
    made.row = static_cast<int>(row);
    return made;
}

void KeySorter::Add(std::string_view key) { m_keys.push_back(KeyOf(key, m_keys.size())); }

void KeySorter::ForRows(std::size_t count,
                        const std::function<void(std::size_t, std::size_t)>& work) {
    InTwoHalves(count, work);
}

inline int KeySorter::Compare(const Key& a, const Key& b) {
    if (a.head0 != b.head0) return a.head0 < b.head0 ? -1 : 1;
    if (a.head1 != b.head1) return a.head1 < b.head1 ? -1 : 1;
    // The first sixteen bytes agree, zero padding included: a key of at
    // most sixteen bytes then begins the other, so the shorter is smaller.
    if (a.size <= 16 || b.size <= 16) return a.size < b.size ? -1 : (a.size > b.size ? 1 : 0);
    return std::string_view(a.text + 16, a.size - 16).compare({b.text + 16, b.size - 16});
}

bool KeySorter::IsAscending() const {
    return std::adjacent_find(m_keys.begin(), m_keys.end(), [](const Key& a, const Key& b) {
               return Compare(a, b) > 0;
           }) == m_keys.end();
}

namespace {

// How many of the first `taken` of a and b merged come from a, where a and
// b are each in order and no two keys are equal under before.
template <class Before, class Key>
std::size_t TakenFromFirst(const Key* a, std::size_t aSize, const Key* b, std::size_t bSize,
                           std::size_t taken, const Before& before) {
    std::size_t low = taken > bSize ? taken - bSize : 0;
    std::size_t high = std::min(taken, aSize);
    while (low < high) {
        const std::size_t fromA = low + (high - low) / 2;
        if (before(a[fromA], b[taken - fromA - 1]))
            low = fromA + 1;
        else
            high = fromA;
    }
    return low;
}

}  // namespace

std::vector<int> KeySorter::AscendingOrder() {
    // Equal keys fall back to their rows, which makes the order that of a
    // stable sort without the stable sort's merging, and a total order: two
    // halves sorted apart and merged come out as one sort would.
    const auto before = [](const Key& a, const Key& b) {
        const int c = Compare(a, b);
        return c != 0 ? c < 0 : a.row < b.row;
    };
    const std::size_t count = m_keys.size();
    std::vector<int> order(count);
    if (count < kKeysForTwoThreads) {
        std::sort(m_keys.begin(), m_keys.end(), before);
        for (std::size_t i = 0; i < count; ++i) order[i] = m_keys[i].row;
        return order;
    }
    InTwoHalves(count, [this, &before](std::size_t begin, std::size_t end) {
        std::sort(m_keys.begin() + static_cast<std::ptrdiff_t>(begin),
                  m_keys.begin() + static_cast<std::ptrdiff_t>(end), before);
    });
    // The sorted halves are merged straight into the rows, the first half
    // of the rows on one thread and the second on the other, each finding
    // where its part of each half starts and ends.
    const Key* const first = m_keys.data();
    const std::size_t firstSize = count / 2;
    const Key* const second = first + firstSize;
    const std::size_t secondSize = count - firstSize;
    InTwoHalves(count, [&](std::size_t begin, std::size_t end) {
        std::size_t a = TakenFromFirst(first, firstSize, second, secondSize, begin, before);
        std::size_t b = begin - a;
        const std::size_t aEnd = TakenFromFirst(first, firstSize, second, secondSize, end, before);
        const std::size_t bEnd = end - aEnd;
        for (std::size_t out = begin; out < end; ++out) {
            const bool fromFirst = b == bEnd || (a < aEnd && before(first[a], second[b]));
            order[out] = fromFirst ? first[a++].row : second[b++].row;
        }
    });
    return order;
}
