#include "entries/EntryList.h"

#include <algorithm>
#include <utility>

namespace {
const CString kNoText;
}  // namespace

const CString& EntryList::Text(int index, EntryColumn column) const {
    return IsIndex(index) ? FieldText(At(index), column) : kNoText;
}

int EntryList::Insert(int index, Entry entry) {
    index = std::clamp(index, 0, Count());
    const auto at =
        m_entries.insert(m_entries.begin() + index, std::make_unique<Entry>(std::move(entry)));
    for (IEntryListObserver* observer : m_observers) observer->OnEntryInserted(index, **at);
    return index;
}

bool EntryList::Change(int index, Entry entry) {
    if (!IsIndex(index)) return false;
    Entry& slot = *m_entries[static_cast<std::size_t>(index)];
    if (slot == entry) return false;
    Entry before = std::exchange(slot, std::move(entry));
    for (IEntryListObserver* observer : m_observers) observer->OnEntryChanged(index, before, slot);
    return true;
}

bool EntryList::Remove(int index) {
    if (!IsIndex(index)) return false;
    const std::unique_ptr<Entry> removed = std::move(m_entries[static_cast<std::size_t>(index)]);
    m_entries.erase(m_entries.begin() + index);
    for (IEntryListObserver* observer : m_observers) observer->OnEntryRemoved(index, *removed);
    return true;
}

bool EntryList::Reorder(const std::vector<int>& order) {
    if (!IsPermutation(order, m_entries.size())) return false;
    std::deque<std::unique_ptr<Entry>> moved;
    for (int from : order) moved.push_back(std::move(m_entries[static_cast<std::size_t>(from)]));
    m_entries.swap(moved);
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
