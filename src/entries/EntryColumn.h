// The columns of the Entry table by name. Their order is the table's order
// on screen, the order of the lines in each block of the data file and the
// order of the editor fields; everything else about a column is described
// once, in entries/EntryFields.h.
#pragma once

#include <cstddef>

enum class EntryColumn : int {
    Item,
    Status,
    Cost,
    Date,
    Supplier,
    SupplierContact,
    SupplierDetail,
    Notes,
};

inline constexpr std::size_t kEntryColumnCount = 8;

// The column's index in the list control.
constexpr int ColumnIndex(EntryColumn column) { return static_cast<int>(column); }

// The columns' indexes by name, for what indexes an entry's texts or the
// list control's columns by number.
inline constexpr int kItemColumn = ColumnIndex(EntryColumn::Item);
inline constexpr int kStatusColumn = ColumnIndex(EntryColumn::Status);
inline constexpr int kCostColumn = ColumnIndex(EntryColumn::Cost);
inline constexpr int kDateColumn = ColumnIndex(EntryColumn::Date);
inline constexpr int kSupplierColumn = ColumnIndex(EntryColumn::Supplier);
inline constexpr int kSupplierContactColumn = ColumnIndex(EntryColumn::SupplierContact);
inline constexpr int kSupplierDetailColumn = ColumnIndex(EntryColumn::SupplierDetail);
inline constexpr int kNotesColumn = ColumnIndex(EntryColumn::Notes);
