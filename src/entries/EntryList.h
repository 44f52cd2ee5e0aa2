// The entries of the list, in the table's order (the top row first). The
// one store of entries while the program runs: the commands, the data
// file, the report, the sort, undo, the find and every view read it, and
// each change is told to its observers, so that what is derived from the
// entries (the total, the widths, the rows shown) follows one change at a
// time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

#include "entries/Entry.h"
#include "entries/PackedEntry.h"

class IEntryListObserver {
public:
    virtual ~IEntryListObserver() = default;
    // An entry came in at index; those from index on moved down by one.
    virtual void OnEntryInserted(int index, const FieldViews& entry) = 0;
    // The entry at index changed from before to after (they differ).
    virtual void OnEntryChanged(int index, const FieldViews& before, const FieldViews& after) = 0;
    // The entry at index went; those below it moved up by one.
    virtual void OnEntryRemoved(int index, const FieldViews& removed) = 0;
    // Entries moved: index i now holds what index order[i] held.
    virtual void OnEntriesReordered(const std::vector<int>& order) = 0;
};

class EntryList {
public:
    int Count() const { return static_cast<int>(m_entries.size()); }
    bool IsIndex(int index) const { return index >= 0 && index < Count(); }
    // The entry at a valid index, as a copy of its own.
    Entry At(int index) const { return m_entries[static_cast<std::size_t>(index)].Unpacked(); }
    // The texts of the entry at a valid index, read where they are kept:
    // valid until the entry changes or goes.
    FieldViews Fields(int index) const {
        return m_entries[static_cast<std::size_t>(index)].Views();
    }
    // Starts fetching an entry's texts ahead of reading them. Entries stay
    // where they were made, so after a sort a walk in the list's order
    // jumps about memory; fetching a few entries ahead overlaps the waits
    // that one entry at a time would add up (a save of a million sorted
    // entries waited for memory most of its time). Any index is taken.
    void Prefetch(int index) const {
        if (IsIndex(index)) m_entries[static_cast<std::size_t>(index)].Prefetch();
    }
    // How far ahead a walk over the entries prefetches.
    static constexpr int kPrefetchAhead = 16;
    // A field's text; an empty text for an index that names no entry.
    std::string_view Text(int index, EntryColumn column) const;

    // Each operation refuses an index that names no place for it (Insert
    // clamps to the ends) and tells the observers of what it did.
    int Insert(int index, Entry entry);
    int Insert(int index, PackedEntry entry);
    bool Change(int index, const Entry& entry);  // true when the entry differed
    bool Remove(int index);
    // Index i takes what index order[i] held; order must be a permutation.
    bool Reorder(const std::vector<int>& order);

    // Moves on with every change the list makes (an insert, a change that
    // differs, a removal, a reorder): equal revisions, equal entries.
    std::uint64_t Revision() const { return m_revision; }

    void AddObserver(IEntryListObserver* observer);
    void RemoveObserver(IEntryListObserver* observer);

private:
    // Each entry stays where it was made: a reorder moves pointers only.
    std::deque<PackedEntry> m_entries;
    std::vector<IEntryListObserver*> m_observers;
    std::uint64_t m_revision = 0;
};

// Whether order holds each index below count exactly once.
bool IsPermutation(const std::vector<int>& order, std::size_t count);
