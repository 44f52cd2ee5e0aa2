/*
 * Keeps one 32-bit hash of each entry's Item and Supplier in a deque that matches the list index
 * for index, updated through the observer calls. Holds scans the hashes and compares the texts
 * only where a hash matches. The indexes line up only if this object has heard every change the
 * list made.
 */
#include "entries/ItemSupplierHashes.h"

#include <algorithm>
#include <functional>
#include <string_view>

#include "entries/Reordered.h"

namespace {

std::uint32_t PairHash(std::string_view item, std::string_view supplier) {
    const std::hash<std::string_view> hash;
    // Multiplying the item's hash first makes the order of the pair count, and keeps an equal item
    // and supplier from cancelling to zero.
    const std::size_t mixed = hash(item) * 0x9E3779B97F4A7C15ULL ^ hash(supplier);
    return static_cast<std::uint32_t>(mixed ^ (mixed >> 32));
}

std::uint32_t PairHash(const FieldViews& entry) {
    return PairHash(FieldText(entry, EntryColumn::Item), FieldText(entry, EntryColumn::Supplier));
}

}  // namespace

bool ItemSupplierHashes::Holds(const EntryList& entries, const CString& item,
                               const CString& supplier) const {
    const std::uint32_t wanted = PairHash(item, supplier);
    // std::find walks the sequence a block at a time; reading each hash by
    // its index took four times as long at a million entries.
    const auto end = m_hashes.end();
    for (auto at = std::find(m_hashes.begin(), end, wanted); at != end;
         at = std::find(at + 1, end, wanted)) {
        const auto index = static_cast<int>(at - m_hashes.begin());
        // Different pairs can share a hash, so each hit is confirmed against the texts.
        if (entries.Text(index, EntryColumn::Item) == item &&
            entries.Text(index, EntryColumn::Supplier) == supplier)
            return true;
    }
    return false;
}

void ItemSupplierHashes::OnEntryInserted(int index, const FieldViews& entry) {
    m_hashes.insert(m_hashes.begin() + index, PairHash(entry));
}

void ItemSupplierHashes::OnEntryChanged(int index, const FieldViews&, const FieldViews& after) {
    m_hashes[static_cast<std::size_t>(index)] = PairHash(after);
}

void ItemSupplierHashes::OnEntryRemoved(int index, const FieldViews&) {
    m_hashes.erase(m_hashes.begin() + index);
}

void ItemSupplierHashes::OnEntriesReordered(const std::vector<int>& order) {
    Reorder(m_hashes, order);
}
