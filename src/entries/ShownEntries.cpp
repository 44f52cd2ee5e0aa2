#include "entries/ShownEntries.h"

#include <algorithm>
#include <utility>

#include "afx/SideThread.h"
#include "entries/EntryHistory.h"

ShownEntries::ShownEntries(EntryList& entries, CListCtrl& list) : m_entries(entries), m_list(list) {
    // The widths are up to date before the table hears of a change.
    m_entries.AddObserver(&m_widths);
    m_entries.AddObserver(this);
    for (int index = 0; index < m_entries.Count(); ++index)
        m_characters.Insert(static_cast<std::size_t>(index), CharactersOf(m_entries.Fields(index)));
    m_list.SetItems(this);
}

ShownEntries::~ShownEntries() {
    m_list.SetItems(nullptr);
    m_entries.RemoveObserver(this);
    m_entries.RemoveObserver(&m_widths);
}

int ShownEntries::ItemCount() const {
    return IsFinding() ? static_cast<int>(m_rows.size()) : m_entries.Count();
}

int ShownEntries::EntryAt(int row) const {
    if (row < 0 || row >= ItemCount()) return -1;
    return IsFinding() ? m_rows[static_cast<std::size_t>(row)] : row;
}

int ShownEntries::RowOf(int index) const {
    if (!IsFinding()) return m_entries.IsIndex(index) ? index : -1;
    const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), index);
    return at != m_rows.end() && *at == index ? static_cast<int>(at - m_rows.begin()) : -1;
}

std::string_view ShownEntries::ItemText(int nItem, int nSubItem) const {
    return m_entries.Text(EntryAt(nItem), static_cast<EntryColumn>(nSubItem));
}

int ShownEntries::WidestText(int nSubItem) const {
    if (nSubItem < 0 || nSubItem >= static_cast<int>(kEntryColumnCount)) return -1;
    return m_widths.Widest(static_cast<EntryColumn>(nSubItem));
}

namespace {

// Below this many entries to look through, a second thread costs more
// than it saves.
constexpr std::size_t kEntriesForTwoThreads = 20000;

// The indexes among candidates (all entries when null) from begin to end
// whose entry the find holds.
std::vector<int> Found(const EntryList& entries, const EntryCharacters& characters,
                       const EntryFind& find, const std::vector<int>* candidates, std::size_t begin,
                       std::size_t end) {
    const EntryCharacters::Need need(find.Needs());
    const bool decided = find.DecidedByCharacters();
    // Room for every entry looked at: a find of one common letter holds
    // most of a long list, and growing the rows step by step cost it more
    // than the look itself.
    std::vector<int> found(end - begin);
    found.resize(candidates == nullptr ? characters.Holding(begin, end, need, found.data())
                                       : characters.HoldingAmong(candidates->data() + begin,
                                                                 end - begin, need, found.data()));
    if (!decided)
        std::erase_if(found, [&](int index) { return !find.Matches(entries.Fields(index)); });
    return found;
}

}  // namespace

// A long list is looked through in two halves at once, each with a find of
// its own; the list is only read meanwhile.
std::vector<int> ShownEntries::EntriesFound(const EntryFind& find, bool narrowing) const {
    const std::vector<int>* candidates = narrowing ? &m_rows : nullptr;
    const std::size_t count =
        narrowing ? m_rows.size() : static_cast<std::size_t>(m_entries.Count());
    if (count < kEntriesForTwoThreads)
        return Found(m_entries, m_characters, find, candidates, 0, count);
    const std::size_t half = count / 2;
    std::vector<int> second;
    const EntryFind secondFind = find;
    SideThread worker(
        [&] { second = Found(m_entries, m_characters, secondFind, candidates, half, count); });
    std::vector<int> found = Found(m_entries, m_characters, find, candidates, 0, half);
    worker.join();
    found.insert(found.end(), second.begin(), second.end());
    return found;
}

void ShownEntries::SetFind(const CString& text) {
    EntryFind find(text);
    const int selected = EntryAt(m_list.GetSelectedRow());
    const int marked = EntryAt(m_list.GetSelectionMark());
    const bool narrowing = find.Narrows(m_find);
    m_rows = find.IsEmpty() ? std::vector<int>() : EntriesFound(find, narrowing);
    m_find = std::move(find);
    m_list.ItemsReplaced(RowOf(selected), RowOf(marked));
}

// While a find is active, an entry that comes in is shown whatever it
// holds: the user sees what was added, until the find text changes.
void ShownEntries::OnEntryInserted(int index, const FieldViews& entry) {
    m_characters.Insert(static_cast<std::size_t>(index), CharactersOf(entry));
    if (IsFinding()) {
        auto at = std::lower_bound(m_rows.begin(), m_rows.end(), index);
        for (auto later = at; later != m_rows.end(); ++later) ++*later;
        at = m_rows.insert(at, index);
        m_list.ItemInserted(static_cast<int>(at - m_rows.begin()));
        return;
    }
    m_list.ItemInserted(index);
}

// A changed entry stays shown, or hidden, until the find text changes.
void ShownEntries::OnEntryChanged(int index, const FieldViews&, const FieldViews& after) {
    m_characters.Set(static_cast<std::size_t>(index), CharactersOf(after));
    if (const int row = RowOf(index); row >= 0) m_list.ItemChanged(row);
}

void ShownEntries::OnEntryRemoved(int index, const FieldViews&) {
    m_characters.Erase(static_cast<std::size_t>(index));
    if (!IsFinding()) {
        m_list.ItemDeleted(index);
        return;
    }
    auto at = std::lower_bound(m_rows.begin(), m_rows.end(), index);
    const bool shown = at != m_rows.end() && *at == index;
    const int row = static_cast<int>(at - m_rows.begin());
    if (shown) at = m_rows.erase(at);
    for (auto later = at; later != m_rows.end(); ++later) --*later;
    if (shown) m_list.ItemDeleted(row);
}

// The shown entries stay the same ones, in their new order.
void ShownEntries::OnEntriesReordered(const std::vector<int>& order) {
    m_characters.Reorder(order);
    m_list.ItemsMoved(IsFinding() ? ShownOrderAfter(order) : order);
}

std::vector<int> ShownEntries::ShownOrderAfter(const std::vector<int>& order) {
    const std::vector<int> newIndex = InverseOrder(order);
    std::vector<std::pair<int, int>> moved;  // new index, old row
    moved.reserve(m_rows.size());
    for (std::size_t row = 0; row < m_rows.size(); ++row)
        moved.emplace_back(newIndex[static_cast<std::size_t>(m_rows[row])], static_cast<int>(row));
    std::sort(moved.begin(), moved.end());
    std::vector<int> rowOrder(moved.size());
    for (std::size_t row = 0; row < moved.size(); ++row) {
        m_rows[row] = moved[row].first;
        rowOrder[row] = moved[row].second;
    }
    return rowOrder;
}
