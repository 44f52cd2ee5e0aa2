// What a find looks for: a text held in any of an entry's fields, ignoring
// case as the drop lists' searches do.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "entries/Entry.h"

// The characters a text holds, as sets of bits, folded as the find folds
// them: a bit for each letter and digit, bits shared by the other ASCII
// characters and one for anything beyond ASCII; and the pairs of ASCII
// characters that stand side by side, hashed into 256 bits. A text can only
// hold what sets all of its bits, so most entries are passed over without
// reading their fields.
struct CharacterSet {
    std::uint64_t characters = 0;
    std::array<std::uint64_t, 4> pairs{};

    // Whether this set has every bit of need.
    bool Holds(const CharacterSet& need) const {
        if ((characters & need.characters) != need.characters) return false;
        for (std::size_t i = 0; i < pairs.size(); ++i)
            if ((pairs[i] & need.pairs[i]) != need.pairs[i]) return false;
        return true;
    }
};
CharacterSet CharactersOf(const Entry& entry);

class EntryFind {
public:
    explicit EntryFind(const CString& text);

    bool IsEmpty() const { return m_folded.empty(); }
    // Every entry this find holds is also held by other's: this text holds
    // other's, so a find narrowed by typing only looks among the entries the
    // shorter text found.
    bool Narrows(const EntryFind& other) const;
    // Whether any field holds the text; every entry holds the empty text.
    bool Matches(const Entry& entry) const;
    // The characters an entry must hold for the text to be in it, and
    // whether holding them is enough (a text of one letter or digit).
    CharacterSet Needs() const { return m_needs; }
    bool DecidedByCharacters() const { return m_decided; }

private:
    bool FieldHolds(std::string_view field) const;

    std::string m_folded;
    bool m_ascii = true;  // the text is ASCII only
    // Otherwise its longest run of ASCII, which a field that holds the text
    // holds too: most fields are passed over without being folded.
    std::string m_asciiRun;
    CharacterSet m_needs;
    bool m_decided = false;
    mutable std::string m_scratch;  // a field folded, reused from field to field
};
