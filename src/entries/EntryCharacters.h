// The characters each entry holds, kept beside the list so that a find
// passes over most entries without reading their fields.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "entries/PackedEntry.h"

// The characters a text holds, folded as a find folds them: a bit for each
// letter and digit, bits shared by the other ASCII characters and one for
// anything beyond ASCII. Beside them, the pairs of ASCII characters that
// stand side by side in one field: a bit of its own for each pair of
// letters, and shared bits for the other pairs. A text can only hold what
// sets all of its bits; a text of one letter or digit, or of two letters,
// holds exactly what sets its bits.
struct CharacterSet {
    static constexpr std::size_t kPairWords = 11;  // 26 * 26 letter pairs, 28 shared bits
    std::uint64_t characters = 0;
    std::array<std::uint64_t, kPairWords> pairs{};
};

// The set of a text already folded as the find folds it.
CharacterSet CharactersOfText(std::string_view folded);
CharacterSet CharactersOf(const FieldViews& fields);
// Whether every text that sets the bits of this folded text holds it.
bool IsDecidedByCharacters(std::string_view folded);

// The sets of the entries by index, as the list changes. Each word of the
// sets is kept in a sequence of its own, so that a find reads only the
// words its text sets bits in.
//
// A long list is put in a new order on a thread of its own: a header
// click's rows are painted meanwhile, and whatever reads or changes the
// sets next waits for that order first.
class EntryCharacters {
public:
    // What a find needs of an entry's set: its characters, and the words of
    // pairs it sets bits in.
    class Need {
    public:
        explicit Need(const CharacterSet& needed);

    private:
        friend class EntryCharacters;
        std::uint64_t m_characters;
        std::vector<std::pair<std::size_t, std::uint64_t>> m_pairWords;  // word, bits
    };

    // The sets as a find reads them, in the entries' current order; any
    // number of threads may read them at once.
    class Reader {
    public:
        bool Holds(std::size_t index, const Need& need) const {
            if ((m_sets.m_characters[index] & need.m_characters) != need.m_characters) return false;
            for (const auto& [word, bits] : need.m_pairWords)
                if ((m_sets.m_pairs[word][index] & bits) != bits) return false;
            return true;
        }

    private:
        friend class EntryCharacters;
        explicit Reader(const EntryCharacters& sets) : m_sets(sets) {}
        const EntryCharacters& m_sets;
    };

    EntryCharacters() = default;
    ~EntryCharacters();
    EntryCharacters(const EntryCharacters&) = delete;
    EntryCharacters& operator=(const EntryCharacters&) = delete;

    void Insert(std::size_t index, const CharacterSet& set);
    void Set(std::size_t index, const CharacterSet& set);
    void Erase(std::size_t index);
    // The entry at new index i was at index order[i].
    void Reorder(const std::vector<int>& order);
    Reader Read() const;

    // From this many entries on, a reorder runs on a thread of its own.
    static constexpr std::size_t kEntriesForReorderThread = std::size_t{1} << 16;

private:
    // Waits for a reorder still under way.
    void Settle() const;
    void ReorderEach(const std::vector<int>& order, std::vector<std::uint64_t>& scratch);

    // A reorder under way, and what it works with.
    struct Reordering {
        std::thread thread;
        std::vector<int> order;
        std::vector<std::uint64_t> scratch;
    };

    std::deque<std::uint64_t> m_characters;
    std::array<std::deque<std::uint64_t>, CharacterSet::kPairWords> m_pairs;
    mutable Reordering m_reordering;
};
