#include "entries/EntryCharacters.h"

#include <array>
#include <system_error>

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

EntryCharacters::~EntryCharacters() { Settle(); }

void EntryCharacters::Settle() const {
    if (!m_reordering.thread.joinable()) return;
    m_reordering.thread.join();
    m_reordering = Reordering();
}

EntryCharacters::Reader EntryCharacters::Read() const {
    Settle();
    return Reader(*this);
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

// What the thread needs is had here, so that it cannot fail: a reorder
// that could not start leaves the sets as they were, and one that started
// finishes.
void EntryCharacters::Reorder(const std::vector<int>& order) {
    Settle();
    std::vector<std::uint64_t> scratch(m_characters.size());
    if (order.size() < kEntriesForReorderThread) {
        ReorderEach(order, scratch);
        return;
    }
    m_reordering.order = order;
    m_reordering.scratch = std::move(scratch);
    try {
        m_reordering.thread =
            std::thread([this] { ReorderEach(m_reordering.order, m_reordering.scratch); });
    } catch (const std::system_error&) {
        // No thread to be had: the reorder is waited for here.
        ReorderEach(m_reordering.order, m_reordering.scratch);
        m_reordering = Reordering();
    }
}

void EntryCharacters::ReorderEach(const std::vector<int>& order,
                                  std::vector<std::uint64_t>& scratch) {
    ReorderThrough(m_characters, order, scratch);
    for (auto& words : m_pairs) ReorderThrough(words, order, scratch);
}
