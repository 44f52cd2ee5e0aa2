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
    // Starts fetching the block into the processor's cache: its first two
    // lines, which hold most entries whole. Past a short block the second
    // address is only a hint to the processor; nothing reads there.
    void Prefetch() const {
        const auto at = reinterpret_cast<std::uintptr_t>(m_block.get());
        __builtin_prefetch(m_block.get());
        // NOLINTNEXTLINE(performance-no-int-to-ptr): a hint, never dereferenced
        __builtin_prefetch(reinterpret_cast<const void*>(at + kCacheLine));
    }

private:
    using End = std::uint32_t;
    static constexpr std::size_t kCacheLine = 64;
    End EndOf(std::size_t column) const;

    std::unique_ptr<char[]> m_block;
};
