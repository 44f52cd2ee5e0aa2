// The characters each entry holds, kept beside the list so that a find
// passes over most entries without reading their fields.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

#include "afx/SideThread.h"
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
// A long list's sets are put in a new order on a thread of their own while
// the caller goes on: a sort's wait ends when its rows are painted, and
// the sets are only needed by the next find or change, which waits for
// them first.
class EntryCharacters {
public:
    EntryCharacters();
    EntryCharacters(const EntryCharacters&) = delete;
    EntryCharacters& operator=(const EntryCharacters&) = delete;
    ~EntryCharacters();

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

    void Insert(std::size_t index, const CharacterSet& set);
    void Set(std::size_t index, const CharacterSet& set);
    void Erase(std::size_t index);
    // The entry at new index i was at index order[i]. A long list's sets
    // are reordered beside the caller, and the call returns at once.
    void Reorder(const std::vector<int>& order);
    // From this length on, a reorder runs on a thread of its own.
    static constexpr std::size_t kEntriesReorderedBeside = std::size_t{1} << 16;

    // Writes each index from begin to end whose set holds need to out, in
    // order, and returns how many it wrote; out has room for end - begin.
    // The sequences the need reads are walked side by side a block at a
    // time, and every index is written, the count moving on only past one
    // that holds: a branch per entry, taken half the time for a text of two
    // letters, cost more than the whole walk.
    std::size_t Holding(std::size_t begin, std::size_t end, const Need& need, int* out) const;
    // The same among the indexes candidates[0] to candidates[count - 1].
    std::size_t HoldingAmong(const int* candidates, std::size_t count, const Need& need,
                             int* out) const;

private:
    static constexpr std::size_t kSequences = 1 + CharacterSet::kPairWords;
    // The characters first, then the words of pairs.
    std::deque<std::uint64_t>& Sequence(std::size_t k) {
        if (k == 0) return m_characters;
        return m_pairs[k - 1];
    }
    // Waits for a reorder still under way; every other call does so first.
    void Settle() const;
    struct PendingReorder;

    std::deque<std::uint64_t> m_characters;
    std::array<std::deque<std::uint64_t>, CharacterSet::kPairWords> m_pairs;
    // A reorder under way; the find's two halves may both wait for it at
    // once.
    mutable std::mutex m_settling;
    mutable SideThread m_reordering;
    mutable std::atomic<bool> m_underWay{false};
    mutable std::unique_ptr<PendingReorder> m_pending;
};
