// Whether an entry with a given Item and Supplier is in the list: the pair
// of each entry is kept hashed, by index, so that the question reads four
// bytes an entry and the entries themselves only where a hash matches.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "entries/EntryList.h"

class ItemSupplierHashes : public IEntryListObserver {
public:
    bool Holds(const EntryList& entries, const CString& item, const CString& supplier) const;

    void OnEntryInserted(int index, const FieldViews& entry) override;
    void OnEntryChanged(int index, const FieldViews& before, const FieldViews& after) override;
    void OnEntryRemoved(int index, const FieldViews& removed) override;
    void OnEntriesReordered(const std::vector<int>& order) override;

private:
    std::deque<std::uint32_t> m_hashes;
};
