#include "entries/EntryFind.h"

#include <algorithm>

#include "afx/CaseFold.h"

namespace {

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Whether text holds the lower-case ASCII run, ignoring ASCII case.
bool HoldsIgnoringAsciiCase(std::string_view text, std::string_view run) {
    const std::size_t length = run.size();
    if (length == 0) return true;
    for (std::size_t at = 0; at + length <= text.size(); ++at) {
        if (AsciiLower(text[at]) != run[0]) continue;
        std::size_t same = 1;
        while (same < length && AsciiLower(text[at + same]) == run[same]) ++same;
        if (same == length) return true;
    }
    return false;
}

std::string LongestAsciiRun(std::string_view text) {
    std::string_view longest;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = at;
        while (end < text.size() && static_cast<unsigned char>(text[end]) < 0x80) ++end;
        if (end - at > longest.size()) longest = text.substr(at, end - at);
        at = end + 1;
    }
    return std::string(longest);
}

}  // namespace

EntryFind::EntryFind(const CString& text)
    : m_folded(FoldCase(text)), m_ascii(IsAscii(text)), m_asciiRun(LongestAsciiRun(m_folded)),
      m_needs(CharactersOfText(m_folded)), m_decided(IsDecidedByCharacters(m_folded)) {}

bool EntryFind::Narrows(const EntryFind& other) const {
    return !other.IsEmpty() && m_folded.find(other.m_folded) != std::string::npos;
}

bool EntryFind::Matches(const Entry& entry) const {
    if (m_folded.empty()) return true;
    return std::any_of(entry.begin(), entry.end(),
                       [this](const CString& field) { return FieldHolds(field); });
}

// Folding keeps every character's length, and keeps ASCII bytes ASCII and
// the others not: a field shorter than the text cannot hold it, an ASCII
// text is found by folding the ASCII letters alone, and a text with other
// characters is never in a field of ASCII only.
bool EntryFind::FieldHolds(std::string_view field) const {
    if (field.size() < m_folded.size()) return false;
    if (m_ascii) return HoldsIgnoringAsciiCase(field, m_folded);
    if (!HoldsIgnoringAsciiCase(field, m_asciiRun) || IsAscii(field)) return false;
    m_scratch.assign(field);
    FoldCaseInPlace(m_scratch, 0);
    return m_scratch.find(m_folded) != std::string::npos;
}
