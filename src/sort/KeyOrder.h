// The order of sort keys: byte by byte, each byte an unsigned value, the
// first difference deciding and a shorter text before a longer one that it
// begins. No case folding, no locale, no numbers or dates. On UTF-8 text
// this is the order of the code points.
#pragma once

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
// KeyLess does.
inline std::uint64_t KeyWord(std::string_view key, std::size_t from) {
    if constexpr (std::endian::native == std::endian::little) {
        if (key.size() >= from + 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, key.data() + from, sizeof word);
            return __builtin_bswap64(word);
        }
    }
    std::uint64_t word = 0;
    for (std::size_t i = from; i < from + 8; ++i) {
        word <<= 8;
        if (i < key.size()) word |= static_cast<unsigned char>(key[i]);
    }
    return word;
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
    void AddAll(std::size_t count, const std::function<std::string_view(std::size_t)>& keyOf);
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

    std::vector<Key> m_keys;
};
