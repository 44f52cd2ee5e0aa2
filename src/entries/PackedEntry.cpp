/*
 * Packs an entry's texts into one heap block: a header of one 32-bit end offset per column,
 * followed by the texts back to back. Field takes a column's text as the span from the previous
 * column's end (zero for the first) to its own. The views therefore point into the block and last
 * only as long as it does.
 */
#include "entries/PackedEntry.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace {

constexpr std::size_t kEndsSize = kEntryColumnCount * sizeof(std::uint32_t);

}  // namespace

FieldViews ViewsOf(const Entry& entry) {
    FieldViews views;
    for (std::size_t column = 0; column < kEntryColumnCount; ++column)
        views[column] = entry[column];
    return views;
}

PackedEntry::PackedEntry(const Entry& entry) : PackedEntry(ViewsOf(entry)) {}

PackedEntry::PackedEntry(const FieldViews& fields) {
    std::size_t length = 0;
    for (const std::string_view field : fields) length += field.size();
    // The ends are 32-bit: an entry's texts together cannot reach 4 GiB
    // (the data file's reader and every editor field stop far below).
    if (length > std::numeric_limits<End>::max()) throw std::bad_alloc();
    // The block is left unset here; the loop below writes every header end and exactly length text
    // bytes.
    m_block = std::make_unique_for_overwrite<char[]>(kEndsSize + length);
    char* text = m_block.get() + kEndsSize;
    End end = 0;
    for (std::size_t column = 0; column < kEntryColumnCount; ++column) {
        std::copy(fields[column].begin(), fields[column].end(), text + end);
        end += static_cast<End>(fields[column].size());
        // The end is copied bytewise, so no alignment of the block is assumed.
        std::memcpy(m_block.get() + column * sizeof(End), &end, sizeof(End));
    }
}

PackedEntry::End PackedEntry::EndOf(std::size_t column) const {
    End end = 0;
    std::memcpy(&end, m_block.get() + column * sizeof(End), sizeof(End));
    return end;
}

std::string_view PackedEntry::Field(std::size_t column) const {
    const End begin = column == 0 ? 0 : EndOf(column - 1);
    // With Item "Pen", Status empty and Cost "12", the ends run 3, 3, 5: Status is [3,3), which is
    // empty, and Cost is [3,5).
    return {m_block.get() + kEndsSize + begin, EndOf(column) - begin};
}

FieldViews PackedEntry::Views() const {
    FieldViews views;
    for (std::size_t column = 0; column < kEntryColumnCount; ++column)
        views[column] = Field(column);
    return views;
}

Entry PackedEntry::Unpacked() const {
    Entry entry;
    for (std::size_t column = 0; column < kEntryColumnCount; ++column)
        entry[column] = CString(Field(column));
    return entry;
}

bool PackedEntry::Holds(const Entry& entry) const {
    for (std::size_t column = 0; column < kEntryColumnCount; ++column)
        if (Field(column) != entry[column]) return false;
    return true;
}
