#include "sort/KeyOrder.h"

#include <algorithm>
#include <string_view>

void KeySorter::Add(std::string_view key) {
    m_keys.push_back({KeyWord(key, 0), KeyWord(key, 8), key.data(), key.size(),
                      static_cast<int>(m_keys.size())});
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

std::vector<int> KeySorter::AscendingOrder() {
    // Equal keys fall back to their rows, which makes the order that of a
    // stable sort without the stable sort's merging.
    std::sort(m_keys.begin(), m_keys.end(), [](const Key& a, const Key& b) {
        const int c = Compare(a, b);
        return c != 0 ? c < 0 : a.row < b.row;
    });
    std::vector<int> order(m_keys.size());
    for (std::size_t i = 0; i < m_keys.size(); ++i) order[i] = m_keys[i].row;
    return order;
}
