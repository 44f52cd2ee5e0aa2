// An entry as the list keeps it: one block that holds where each of the
// eight texts ends, then the texts one after another. A list of a million
// entries costs one allocation an entry and the bytes of its texts, not
// eight strings' worth of room each.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "entries/Entry.h"

// The eight texts of an entry, read where they are held.
using FieldViews = std::array<std::string_view, kEntryColumnCount>;
FieldViews ViewsOf(const Entry& entry);
inline std::string_view FieldText(const FieldViews& fields, EntryColumn column) {
    return fields[static_cast<std::size_t>(column)];
}

class PackedEntry {
public:
    explicit PackedEntry(const Entry& entry);
    explicit PackedEntry(const FieldViews& fields);

    std::string_view Field(EntryColumn column) const {
        return Field(static_cast<std::size_t>(column));
    }
    std::string_view Field(std::size_t column) const;
    FieldViews Views() const;
    Entry Unpacked() const;
    bool Holds(const Entry& entry) const;  // the same eight texts
    // Starts fetching the block into the processor's cache.
    void Prefetch() const { __builtin_prefetch(m_block.get()); }

private:
    using End = std::uint32_t;
    End EndOf(std::size_t column) const;

    std::unique_ptr<char[]> m_block;
};
