// One entry of the list: its eight texts in column order. Rows of the
// table, steps of undo, the data file, the report and the tests all hold
// entries as this one type.
#pragma once

#include <array>

#include "afx/Types.h"
#include "entries/EntryColumn.h"

using Entry = std::array<CString, kEntryColumnCount>;

inline const CString& FieldText(const Entry& entry, EntryColumn column) {
    return entry[static_cast<std::size_t>(column)];
}
inline CString& FieldText(Entry& entry, EntryColumn column) {
    return entry[static_cast<std::size_t>(column)];
}
