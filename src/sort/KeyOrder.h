// The order of sort keys: byte by byte, each byte an unsigned value, the
// first difference deciding and a shorter text before a longer one that it
// begins. No case folding, no locale, no numbers or dates. On UTF-8 text
// this is the order of the code points.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

inline bool KeyLess(const std::string& a, const std::string& b) {
    // std::char_traits<char> compares characters as unsigned char.
    return a.compare(b) < 0;
}

// Eight bytes of a key from the given one as a number, zero-padded past
// the key's end: where two such numbers differ, they order their keys as
// KeyLess does. A short key is read in two overlapping loads, or three
// bytes, rather than byte by byte: a sort reads a million keys, and a
// loop that ends at each key's own length was most of the time it took.
inline std::uint64_t KeyWord(std::string_view key, std::size_t from) {
    static_assert(std::endian::native == std::endian::little);
    if (key.size() <= from) return 0;
    const char* const at = key.data() + from;
    const std::size_t n = std::min<std::size_t>(key.size() - from, 8);
    if (n == 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, at, sizeof word);
        return __builtin_bswap64(word);
    }
    if (n >= 4) {
        std::uint32_t first = 0;
        std::uint32_t last = 0;
        std::memcpy(&first, at, sizeof first);
        std::memcpy(&last, at + n - 4, sizeof last);
        // The two loads overlap where n < 8; the bytes they share agree.
        return (std::uint64_t{__builtin_bswap32(first)} << 32) |
               (std::uint64_t{__builtin_bswap32(last)} << (64 - 8 * n));
    }
    const auto byte = [at](std::size_t i) {
        return std::uint64_t{static_cast<unsigned char>(at[i])} << (56 - 8 * i);
    };
    return byte(0) | byte(n / 2) | byte(n - 1);
}

// Puts rows in KeyLess order of their keys, rows with equal keys in the
// order they were added: the order std::stable_sort gives. Keys that share
// their first sixteen bytes are common (a name and a number), so those
// bytes are held beside each row and most comparisons never read the keys.
class KeySorter {
public:
    explicit KeySorter(std::size_t rows) { m_keys.reserve(rows); }
    // The key of the next row; it must outlive the sorter.
    void Add(std::string_view key);
    // The keys of rows 0 to count - 1, keyOf(row) each, read on two threads
    // for a long list (keyOf must allow that); they must outlive the sorter.
    // keyOf is called in line, not through a function object per key.
    template <class KeyAt>
    void AddAll(std::size_t count, const KeyAt& keyOf) {
        const std::size_t first = m_keys.size();
        m_keys.resize(first + count);
        ForRows(count, [this, first, &keyOf](std::size_t begin, std::size_t end) {
            for (std::size_t row = begin; row < end; ++row)
                m_keys[first + row] = KeyOf(keyOf(row), first + row);
        });
    }
    // Every key at most the next one.
    bool IsAscending() const;
    // Row i of the result holds the index of the row that goes there.
    std::vector<int> AscendingOrder();

private:
    // Left as it is made, unset: AddAll's threads each set their half.
    struct Key {
        Key() {}  // NOLINT(cppcoreguidelines-pro-type-member-init, modernize-use-equals-default)
        std::uint64_t head0;
        std::uint64_t head1;
        const char* text;
        std::uint32_t size;  // a field is shorter than 4 GiB
        int row;
    };
    // Negative, zero or positive as a orders before, with or after b.
    static int Compare(const Key& a, const Key& b);

    static Key KeyOf(std::string_view key, std::size_t row);
    // work(begin, end) over the rows from 0 to count, in two halves at once
    // when they are many.
    static void ForRows(std::size_t count,
                        const std::function<void(std::size_t, std::size_t)>& work);

    std::vector<Key> m_keys;
};
