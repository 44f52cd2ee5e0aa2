// The entries the Entry table shows, row by row: every entry in the list's
// order, or, while a find is active, the entries it holds and those that
// came in since it was typed, still in the list's order. The table reads
// its rows from here and hears of each change in the rows it shows.
#pragma once

#include <vector>

#include "afx/ListCtrl.h"
#include "entries/EntryCharacters.h"
#include "entries/EntryFind.h"
#include "entries/EntryList.h"
#include "entries/EntryWidths.h"

class ShownEntries : public IListItems, private IEntryListObserver {
public:
    ShownEntries(EntryList& entries, CListCtrl& list);
    ~ShownEntries() override;
    ShownEntries(const ShownEntries&) = delete;
    ShownEntries& operator=(const ShownEntries&) = delete;

    // Shows the entries that hold text, every entry when it is empty. The
    // highlighted and the marked entry keep their highlight and mark where
    // they are still shown.
    void SetFind(const CString& text);
    bool IsFinding() const { return !m_find.IsEmpty(); }
    // The entry a row shows, -1 when the row shows none.
    int EntryAt(int row) const;

    int ItemCount() const override;
    std::string_view ItemText(int nItem, int nSubItem) const override;
    int WidestText(int nSubItem) const override;

private:
    void OnEntryInserted(int index, const FieldViews& entry) override;
    void OnEntryChanged(int index, const FieldViews& before, const FieldViews& after) override;
    void OnEntryRemoved(int index, const FieldViews& removed) override;
    void OnEntriesReordered(const std::vector<int>& order) override;

    // The row that shows the entry, -1 when none does.
    int RowOf(int index) const;
    std::vector<int> EntriesFound(const EntryFind& find, bool narrowing) const;
    std::vector<int> ShownOrderAfter(const std::vector<int>& order);

    EntryList& m_entries;
    CListCtrl& m_list;
    EntryWidths m_widths;
    EntryFind m_find{CString()};
    // While a find is active: the entries shown, by index, in ascending order.
    std::vector<int> m_rows;
    EntryCharacters m_characters;
};
