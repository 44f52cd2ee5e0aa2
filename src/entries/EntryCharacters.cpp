#include "entries/EntryCharacters.h"

#include <array>
#include <new>
#include <system_error>

#include "afx/SideThread.h"
#include "entries/Reordered.h"

namespace {

constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
constexpr bool IsLetter(unsigned c) { return c >= 'a' && c <= 'z'; }

constexpr unsigned kLetterPairs = 26 * 26;
constexpr unsigned kSharedPairBits = CharacterSet::kPairWords * 64 - kLetterPairs;

constexpr int CharacterBit(unsigned char folded) {
    if (folded >= 0x80) return 63;
    if (IsLetter(folded)) return folded - 'a';
    if (folded >= '0' && folded <= '9') return 26 + (folded - '0');
    return 36 + folded % 27;
}

constexpr unsigned PairBit(unsigned first, unsigned second) {
    if (IsLetter(first) && IsLetter(second)) return (first - 'a') * 26 + (second - 'a');
    return kLetterPairs + (first * 31 + second) % kSharedPairBits;
}

// Every entry's texts pass through here at a load: the bits of each byte
// and of each pair of ASCII bytes are looked up, not worked out.
struct BitTables {
    std::array<std::uint64_t, 256> character{};
    std::array<std::uint16_t, std::size_t{128} * 128> pair{};
};

constexpr BitTables MakeBitTables() {
    BitTables tables;
    for (unsigned byte = 0; byte < 256; ++byte)
        tables.character[byte] = std::uint64_t{1} << CharacterBit(static_cast<unsigned char>(
                                     AsciiLower(static_cast<char>(byte))));
    for (unsigned first = 0; first < 128; ++first)
        for (unsigned second = 0; second < 128; ++second)
            tables.pair[first * 128 + second] = static_cast<std::uint16_t>(
                PairBit(static_cast<unsigned char>(AsciiLower(static_cast<char>(first))),
                        static_cast<unsigned char>(AsciiLower(static_cast<char>(second)))));
    return tables;
}

constexpr BitTables kBitTables = MakeBitTables();

void AddCharactersOf(std::string_view text, CharacterSet& set) {
    unsigned previous = 0x80;  // none, or beyond ASCII
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        set.characters |= kBitTables.character[byte];
        if ((previous | byte) < 0x80) {
            const unsigned pair = kBitTables.pair[previous * 128 + byte];
            set.pairs[pair / 64] |= std::uint64_t{1} << (pair % 64);
        }
        previous = byte;
    }
}

}  // namespace

CharacterSet CharactersOfText(std::string_view folded) {
    CharacterSet set;
    AddCharactersOf(folded, set);
    return set;
}

CharacterSet CharactersOf(const FieldViews& fields) {
    CharacterSet set;
    for (const std::string_view field : fields) AddCharactersOf(field, set);
    return set;
}

bool IsDecidedByCharacters(std::string_view folded) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(folded[i]); };
    if (folded.size() == 1) return CharacterBit(at(0)) < 36;
    return folded.size() == 2 && IsLetter(at(0)) && IsLetter(at(1));
}

EntryCharacters::Need::Need(const CharacterSet& needed) : m_characters(needed.characters) {
    for (std::size_t word = 0; word < needed.pairs.size(); ++word)
        if (needed.pairs[word] != 0) m_pairWords.emplace_back(word, needed.pairs[word]);
}

std::size_t EntryCharacters::Holding(std::size_t begin, std::size_t end, const Need& need,
                                     int* out) const {
    Settle();
    const auto from = static_cast<std::ptrdiff_t>(begin);
    const std::size_t words = need.m_pairWords.size();
    std::array<std::deque<std::uint64_t>::const_iterator, CharacterSet::kPairWords> pairs;
    for (std::size_t w = 0; w < words; ++w)
        pairs[w] = m_pairs[need.m_pairWords[w].first].cbegin() + from;
    auto characters = m_characters.cbegin() + from;
    std::size_t count = 0;
    for (std::size_t index = begin; index < end; ++index, ++characters) {
        std::uint64_t missing = (*characters & need.m_characters) ^ need.m_characters;
        for (std::size_t w = 0; w < words; ++w) {
            const std::uint64_t bits = need.m_pairWords[w].second;
            missing |= (*pairs[w]++ & bits) ^ bits;
        }
        out[count] = static_cast<int>(index);
        count += missing == 0 ? 1 : 0;
    }
    return count;
}

std::size_t EntryCharacters::HoldingAmong(const int* candidates, std::size_t count,
                                          const Need& need, int* out) const {
    Settle();
    std::size_t held = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const auto index = static_cast<std::size_t>(candidates[i]);
        std::uint64_t missing = (m_characters[index] & need.m_characters) ^ need.m_characters;
        for (const auto& [word, bits] : need.m_pairWords)
            missing |= (m_pairs[word][index] & bits) ^ bits;
        out[held] = candidates[i];
        held += missing == 0 ? 1 : 0;
    }
    return held;
}

void EntryCharacters::Insert(std::size_t index, const CharacterSet& set) {
    Settle();
    const auto at = static_cast<std::ptrdiff_t>(index);
    m_characters.insert(m_characters.begin() + at, set.characters);
    for (std::size_t word = 0; word < m_pairs.size(); ++word)
        m_pairs[word].insert(m_pairs[word].begin() + at, set.pairs[word]);
}

void EntryCharacters::Set(std::size_t index, const CharacterSet& set) {
    Settle();
    m_characters[index] = set.characters;
    for (std::size_t word = 0; word < m_pairs.size(); ++word)
        m_pairs[word][index] = set.pairs[word];
}

void EntryCharacters::Erase(std::size_t index) {
    Settle();
    const auto at = static_cast<std::ptrdiff_t>(index);
    m_characters.erase(m_characters.begin() + at);
    for (auto& words : m_pairs) words.erase(words.begin() + at);
}

// A long list's reorder under way: its sequences are claimed one at a
// time, by its thread and by whoever comes to wait for it, so that a find
// typed just after a sort waits for half the rest at most.
struct EntryCharacters::PendingReorder {
    std::vector<int> order;
    std::array<std::deque<std::uint64_t>*, kSequences> sequences{};
    std::atomic<std::size_t> next{0};
    std::vector<std::uint64_t> threadScratch;

    void ReorderClaimed(std::vector<std::uint64_t>& scratch) {
        for (std::size_t k = next.fetch_add(1); k < sequences.size(); k = next.fetch_add(1))
            ReorderThrough(*sequences[k], order, scratch);
    }
};

EntryCharacters::EntryCharacters() = default;
EntryCharacters::~EntryCharacters() { Settle(); }

// The order and the scratch are had before anything moves: a reorder that
// cannot have its room leaves the sets as they were.
void EntryCharacters::Reorder(const std::vector<int>& order) {
    Settle();
    std::vector<std::uint64_t> scratch(m_characters.size());
    if (order.size() < kEntriesReorderedBeside) {
        for (std::size_t k = 0; k < kSequences; ++k) ReorderThrough(Sequence(k), order, scratch);
        return;
    }
    auto pending = std::make_unique<PendingReorder>();
    pending->order = order;
    pending->threadScratch = std::move(scratch);
    for (std::size_t k = 0; k < kSequences; ++k) pending->sequences[k] = &Sequence(k);
    PendingReorder* const reorder = pending.get();
    try {
        m_reordering = SideThread([reorder] {
            reorder->ReorderClaimed(reorder->threadScratch);
            reorder->threadScratch = {};  // given back here, not by whoever waits
        });
    } catch (const std::system_error&) {
        reorder->ReorderClaimed(reorder->threadScratch);  // no second thread to be had
        return;
    }
    m_pending = std::move(pending);
    m_underWay.store(true, std::memory_order_release);
}

// Every insert of a load passes here: without a reorder under way it costs
// one load, not a lock. One who waits takes what is left of the reorder
// with a scratch of its own, or, without the room for one, only waits.
void EntryCharacters::Settle() const {
    if (!m_underWay.load(std::memory_order_acquire)) return;
    const std::lock_guard lock(m_settling);
    if (m_pending != nullptr && m_pending->next.load() < kSequences) {
        try {
            std::vector<std::uint64_t> scratch(m_characters.size());
            m_pending->ReorderClaimed(scratch);
        } catch (const std::bad_alloc&) {
        }
    }
    if (m_reordering.joinable()) m_reordering.join();
    m_pending.reset();
    m_underWay.store(false, std::memory_order_release);
}
