/*
 * Carries out EntryList's edits on a deque of packed entries. Each edit that takes effect bumps
 * the revision and then tells every observer, passing field views that are read from packed
 * entries still alive during the calls.
 */
#include "entries/EntryList.h"

#include <algorithm>
#include <utility>

#include "entries/Reordered.h"

std::string_view EntryList::Text(int index, EntryColumn column) const {
    return IsIndex(index) ? m_entries[static_cast<std::size_t>(index)].Field(column)
                          : std::string_view();
}

int EntryList::Insert(int index, Entry entry) {
    PackedEntry packed(entry);
    // The parameter is the caller's copy; emptying it frees its texts as soon as they are packed.
    entry = Entry();  // the list's copy is the one that stays
    return Insert(index, std::move(packed));
}

int EntryList::Insert(int index, PackedEntry entry) {
    // With five entries, -3 becomes 0 and 99 becomes 5, which is an append; the index actually
    // used is returned.
    index = std::clamp(index, 0, Count());
    const FieldViews fields =
        m_entries.emplace(m_entries.begin() + index, std::move(entry))->Views();
    ++m_revision;
    for (IEntryListObserver* observer : m_observers) observer->OnEntryInserted(index, fields);
    return index;
}

bool EntryList::Change(int index, const Entry& entry) {
    if (!IsIndex(index)) return false;
    PackedEntry& slot = m_entries[static_cast<std::size_t>(index)];
    // An equal entry changes nothing: the revision does not step and no observer is called, so
    // equal revisions keep meaning equal entries.
    if (slot.Holds(entry)) return false;
    // The old packed entry is kept in before, so that beforeFields stay valid through the
    // observers' calls.
    const PackedEntry before = std::exchange(slot, PackedEntry(entry));
    const FieldViews beforeFields = before.Views();
    const FieldViews afterFields = slot.Views();
    ++m_revision;
    for (IEntryListObserver* observer : m_observers)
        observer->OnEntryChanged(index, beforeFields, afterFields);
    return true;
}

bool EntryList::Remove(int index) {
    if (!IsIndex(index)) return false;
    // The entry is moved out before the erase, so the views passed to the observers still point at
    // live texts.
    const PackedEntry removed = std::move(m_entries[static_cast<std::size_t>(index)]);
    m_entries.erase(m_entries.begin() + index);
    ++m_revision;
    const FieldViews fields = removed.Views();
    for (IEntryListObserver* observer : m_observers) observer->OnEntryRemoved(index, fields);
    return true;
}

bool EntryList::Reorder(const std::vector<int>& order) {
    // A bad order is refused whole, leaving the list, the revision and the observers untouched.
    if (!IsPermutation(order, m_entries.size())) return false;
    ::Reorder(m_entries, order);
    ++m_revision;
    for (IEntryListObserver* observer : m_observers) observer->OnEntriesReordered(order);
    return true;
}

void EntryList::AddObserver(IEntryListObserver* observer) { m_observers.push_back(observer); }

void EntryList::RemoveObserver(IEntryListObserver* observer) { std::erase(m_observers, observer); }

bool IsPermutation(const std::vector<int>& order, std::size_t count) {
    if (order.size() != count) return false;
    std::vector<bool> seen(count, false);
    for (int from : order) {
        if (from < 0 || static_cast<std::size_t>(from) >= count ||
            seen[static_cast<std::size_t>(from)])
            return false;
        seen[static_cast<std::size_t>(from)] = true;
    }
    return true;
}
