// What a find looks for: a text held in any of an entry's fields, ignoring
// case as the drop lists' searches do.
#pragma once

#include <string>
#include <string_view>

#include "entries/Entry.h"
#include "entries/EntryCharacters.h"
#include "entries/PackedEntry.h"

class EntryFind {
public:
    explicit EntryFind(const CString& text);

    bool IsEmpty() const { return m_folded.empty(); }
    // Every entry this find holds is also held by other's: this text holds
    // other's, so a find narrowed by typing only looks among the entries the
    // shorter text found.
    bool Narrows(const EntryFind& other) const;
    // Whether any field holds the text; every entry holds the empty text.
    bool Matches(const Entry& entry) const { return Matches(ViewsOf(entry)); }
    bool Matches(const FieldViews& fields) const;
    // The characters an entry must hold for the text to be in it, and
    // whether holding them is enough (a text of one letter or digit, or of
    // two letters).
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
