// The walk over a data file exactly as WriteEntries writes it, which finds
// each value and block as it checks the text: what is done with each value
// and block found is the caller's (keep where it is, or write it out at
// once).
//
// A block's eight values are walked one after another, each line's lead
// compared whole and its value's line end found among the 32 bytes after
// the lead by one vector compare. Those bytes are handed on with the value,
// so that a short value is copied whole while the check has it, and what
// a value holds (empty, blank, a comma) costs no branch. The text's UTF-8
// is checked a stretch at a time just ahead of the walk, which then finds
// the stretch's bytes in the cache.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <utility>

#include "afx/QuickBytes.h"
#include "afx/SideThread.h"
#include "storage/DataFile.h"
#include "storage/Utf8Vectors.h"

namespace data_file_detail {

// Space, tab, line feed, vertical tab, form feed, carriage return: what the
// line reader takes off a value's end, so the writer never leaves one.
constexpr bool IsTrailingSpace(char c) {
    return (c == ' ') | (static_cast<unsigned char>(c - '\t') <= '\r' - '\t');
}

// Whether the few bytes of lead stand at text[at]: compared eight bytes at
// a time, the last eight overlapping, as a call to compare them would cost
// more than they do.
[[gnu::always_inline]] inline bool LeadStandsAt(std::string_view text, std::size_t at,
                                                std::string_view lead) {
    const std::size_t n = lead.size();
    if (text.size() - at < n) return false;
    const char* here = text.data() + at;
    auto same = [&](std::size_t i, auto word) {
        decltype(word) a{};
        decltype(word) b{};
        std::memcpy(&a, here + i, sizeof a);
        std::memcpy(&b, lead.data() + i, sizeof b);
        return a == b;
    };
    if (n < 4) return text.substr(at, n) == lead;
    if (n < 8) return same(0, std::uint32_t{}) && same(n - 4, std::uint32_t{});
    for (std::size_t i = 0; i + 8 < n; i += 8)
        if (!same(i, std::uint64_t{})) return false;
    return same(n - 8, std::uint64_t{});
}

// The fewest bytes a block takes: its leads, its line end and an Item of
// one byte.
inline constexpr std::size_t kLeastBlockBytes = [] {
    std::size_t bytes = kLineEnd.size() + 1;
    for (const std::string_view lead : kValueLeads) bytes += lead.size();
    return bytes;
}();

// The value of the column whose lead stands at `at`, which then moves past
// it to the value's line end. The value's last byte and its line feeds are
// judged without a branch, the findings kept in bad for the block's end.
template <std::size_t Column, class OnValue>
[[gnu::always_inline]] inline bool WalkValue(std::string_view text, std::size_t& at,
                                             std::uint32_t& bad, WrittenBlock& block,
                                             OnValue& onValue) {
    constexpr std::string_view lead = kValueLeads[Column];
    if (!LeadStandsAt(text, at, lead)) return false;
    at += lead.size();
    const char* const value = text.data() + at;
#if defined(__SSE2__)
    if (text.size() - at >= QuickBytes::kSize) [[likely]] {
        const QuickBytes bytes(value);
        if (const std::uint32_t crs = bytes.Where<'\r'>(); crs != 0) [[likely]] {
            const auto length = static_cast<std::size_t>(std::countr_zero(crs));
            const std::uint32_t own = (std::uint32_t{1} << length) - 1;
            // An empty value's last byte is its lead's "=", never a blank.
            bad |=
                (bytes.Where<'\n'>() & own) | std::uint32_t{IsTrailingSpace(text[at + length - 1])};
            if constexpr (Column == 0) bad |= std::uint32_t{length == 0};
            block.lengths[Column] = static_cast<std::uint32_t>(length);
            onValue(Column, std::string_view(value, length), &bytes);
            at += length;
            return true;
        }
    }
#endif
    const void* cr = std::memchr(value, '\r', text.size() - at);
    if (cr == nullptr) return false;
    const auto length = static_cast<std::size_t>(static_cast<const char*>(cr) - value);
    if (length > std::numeric_limits<std::uint32_t>::max()) return false;
    if (std::memchr(value, '\n', length) != nullptr) return false;
    if ((length > 0 && IsTrailingSpace(value[length - 1])) || (Column == 0 && length == 0))
        return false;
    block.lengths[Column] = static_cast<std::uint32_t>(length);
    onValue(Column, std::string_view(value, length), static_cast<const QuickBytes*>(nullptr));
    at += length;
    return true;
}

// A block's values in the columns' order, up to the first that is not as
// written.
template <class OnValue, std::size_t... Columns>
[[gnu::always_inline]] inline bool WalkBlockValues(std::string_view text, std::size_t& at,
                                                   std::uint32_t& bad, WrittenBlock& block,
                                                   OnValue& onValue,
                                                   std::index_sequence<Columns...>) {
    return (WalkValue<Columns>(text, at, bad, block, onValue) && ...);
}

// Where the stretch of text checked from `from` on ends: just past the
// first line end at least kStretch bytes on, so that no character is cut
// between two stretches, or at the text's end.
inline std::size_t StretchEnd(std::string_view text, std::size_t from) {
    constexpr std::size_t kStretch = std::size_t{1} << 14;
    if (text.size() - from <= kStretch) return text.size();
    const void* lf =
        std::memchr(text.data() + from + kStretch, '\n', text.size() - from - kStretch);
    return lf == nullptr ? text.size()
                         : static_cast<std::size_t>(static_cast<const char*>(lf) - text.data()) + 1;
}

// The blocks of text from `at` to its end, each exactly as WriteEntries
// writes it: each value handed to onValue(column, value, bytes) as it is
// found, bytes being the 32 bytes read at its start (nullptr for a value
// too long for them or too near the text's end), and each block to
// onBlock(block, end), end being where the block's last line end ends.
// False when any part is anything else (another line end, a line the
// writer never writes, a value with trailing blanks or bytes that are not
// UTF-8, an empty Item, a value of 4 GB or more, which the line reader
// takes as well) or there is no block; what was handed on before then is
// of no use, and a block whose values were handed on may not be.
template <class OnValue, class OnBlock>
bool WalkWrittenBlocks(std::string_view text, std::size_t at, OnValue&& onValue,
                       OnBlock&& onBlock) {
    std::size_t checked = at;  // the bytes before it are valid UTF-8
    WrittenBlock block;
    std::uint32_t bad = 0;
    while (true) {
        if (at >= checked) {
            const std::size_t end = StretchEnd(text, checked);
            if (!IsValidUtf8ByVectors(text.substr(checked, end - checked))) return false;
            checked = end;
        }
        block.itemStart = at + kValueLeads[0].size();
        if (!WalkBlockValues(text, at, bad, block, onValue,
                             std::make_index_sequence<kEntryColumnCount>{}))
            return false;
        if (bad != 0 || !LeadStandsAt(text, at, kLineEnd)) return false;
        at += kLineEnd.size();
        onBlock(static_cast<const WrittenBlock&>(block), at);
        if (at == text.size()) return IsValidUtf8ByVectors(text.substr(checked));
    }
}

// The views of a block the walk found: each value starts after its line's
// lead and takes the length found. Only the first `columns` views are
// made; the others stay empty.
inline FieldViews ViewsOf(std::string_view text, const WrittenBlock& block,
                          std::size_t columns = kEntryColumnCount) {
    FieldViews fields;
    const char* at = text.data() + block.itemStart;
    for (std::size_t column = 0; column < columns; ++column) {
        if (column > 0) at += kValueLeads[column].size();
        fields[column] = std::string_view(at, block.lengths[column]);
        at += block.lengths[column];
    }
    return fields;
}

// In the written form every CR LF ends a line and an empty line stands only
// between two blocks: the first "\r\n\r\nITEM=" at or after near marks
// where a block starts, two bytes on. npos when there is none.
inline std::size_t BlockStartNear(std::string_view text, std::size_t near) {
    constexpr std::string_view kBetweenBlocks = "\r\n\r\nITEM=";
    const std::size_t found = text.find(kBetweenBlocks, std::min(near, text.size()));
    return found == std::string_view::npos ? found : found + kLineEnd.size();
}

// Where a text is best split to be looked at in two halves at once: near
// its middle when it is large enough for a second thread to save more than
// it costs, and past its end (no split) otherwise.
inline std::size_t HalvesSplitNear(std::string_view text) {
    constexpr std::size_t kHalvesFrom = std::size_t{1} << 20;
    return text.size() >= kHalvesFrom ? text.size() / 2 : text.size();
}

// The blocks after the header of a text in the written form, handed to
// walkPart(half, from, to) in two halves at once: the text is split at the
// first block that starts at or after splitNear (BlockStartNear), and the
// second half (1) is walked on a thread of its own while this one walks
// the first (0); with no block there, the whole is the first. The text is
// in the written form exactly when it starts with the header and both
// walks say their part is: a text in any other form fails in one half or
// the other, and goes to the line reader whole.
template <class WalkPart>
bool WalkInHalves(std::string_view text, std::size_t splitNear, WalkPart&& walkPart) {
    if (!text.starts_with(kHeader)) return false;
    const std::size_t split = BlockStartNear(text, splitNear);
    if (split == std::string_view::npos) return walkPart(0, kHeader.size(), text.size());
    bool secondWhole = false;
    SideThread second([&] { secondWhole = walkPart(1, split, text.size()); });
    const bool firstWhole = walkPart(0, kHeader.size(), split);
    second.join();
    return firstWhole && secondWhole;
}

}  // namespace data_file_detail
