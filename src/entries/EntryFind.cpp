#include "entries/EntryFind.h"

#include "afx/CaseFold.h"

EntryFind::EntryFind(const CString& text) : m_folded(FoldCase(text)) {}

bool EntryFind::Narrows(const EntryFind& other) const {
    return !other.IsEmpty() && m_folded.find(other.m_folded) != std::string::npos;
}

// Folding keeps each character's length, so a field shorter than the text
// cannot hold it and is not folded at all.
bool EntryFind::Matches(const Entry& entry) const {
    if (m_folded.empty()) return true;
    for (const CString& field : entry) {
        if (field.size() < m_folded.size()) continue;
        m_scratch.assign(field);
        FoldCaseInPlace(m_scratch, 0);
        if (m_scratch.find(m_folded) != std::string::npos) return true;
    }
    return false;
}
