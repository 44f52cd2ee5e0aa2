// The width of every field of every entry as the table measures its cells,
// tallied per column, so that fitting a column to its widest text never
// measures the list again.
#pragma once

#include <array>

#include "afx/WidthTally.h"
#include "entries/EntryList.h"

class EntryWidths : public IEntryListObserver {
public:
    // The widest text of the column, -1 when there is no entry.
    int Widest(EntryColumn column) const;

    void OnEntryInserted(int index, const FieldViews& entry) override;
    void OnEntryChanged(int index, const FieldViews& before, const FieldViews& after) override;
    void OnEntryRemoved(int index, const FieldViews& removed) override;
    void OnEntriesReordered(const std::vector<int>&) override {}

private:
    void Add(const FieldViews& entry);
    void Remove(const FieldViews& entry);

    std::array<WidthTally, kEntryColumnCount> m_columns;
};
