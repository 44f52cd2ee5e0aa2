#include "entries/EntryWidths.h"

#include <algorithm>

#include "afx/ListCtrl.h"
#include "afx/Platform.h"

namespace {

// A text is measured the same way each time, so the width it took away
// when it goes is the one it added when it came.
int CellWidth(std::string_view text) {
    return std::min(AfxPlatform().textMeasure().CellWidth(text), kMaxColumnWidth);
}

}  // namespace

int EntryWidths::Widest(EntryColumn column) const {
    return m_columns[static_cast<std::size_t>(column)].Widest();
}

void EntryWidths::Add(const FieldViews& entry) {
    for (std::size_t c = 0; c < entry.size(); ++c) m_columns[c].Add(CellWidth(entry[c]));
}

void EntryWidths::Remove(const FieldViews& entry) {
    for (std::size_t c = 0; c < entry.size(); ++c) m_columns[c].Remove(CellWidth(entry[c]));
}

void EntryWidths::OnEntryInserted(int, const FieldViews& entry) { Add(entry); }

void EntryWidths::OnEntryChanged(int, const FieldViews& before, const FieldViews& after) {
    for (std::size_t c = 0; c < before.size(); ++c) {
        if (before[c] == after[c]) continue;
        m_columns[c].Remove(CellWidth(before[c]));
        m_columns[c].Add(CellWidth(after[c]));
    }
}

void EntryWidths::OnEntryRemoved(int, const FieldViews& removed) { Remove(removed); }
