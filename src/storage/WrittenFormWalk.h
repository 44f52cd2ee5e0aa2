// The walk over a data file exactly as WriteEntries writes it, which finds
// each block as it checks the text: what is done with each block found is
// the caller's (keep where it is, or write it out at once).
//
// The text is looked at through TextWindows: vector compares give each
// window of 64 bytes its line ends as bit masks and check its UTF-8, so
// that only the line ends are visited one by one. A value's own bytes are
// never looked at singly.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

#include "afx/SideThread.h"
#include "storage/DataFile.h"
#include "storage/TextWindows.h"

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

// The blocks of text from `at` to its end, each exactly as WriteEntries
// writes it, each handed to onBlock(block, end) as it is found, end being
// where the block's last line end ends; false when any part is anything
// else (another line end, a line the writer never writes, a value with
// trailing blanks or bytes that are not UTF-8, an empty Item, a value of
// 4 GB or more, which the line reader takes as well) or there is no block.
// What onBlock was given before then is of no use.
//
// Each CR the windows show ends a value, or, right after a block, is the
// CR of the next block's lead, which was checked whole. The walk's state
// is kept in locals, so that it stays in registers from one line to the
// next.
template <class OnBlock>
bool WalkWrittenBlocks(std::string_view text, std::size_t at, OnBlock&& onBlock) {
    std::array<std::string_view, kEntryColumnCount> leads;
    std::copy(ValueLeads().begin(), ValueLeads().end(), leads.begin());
    WrittenBlock block;
    std::size_t valueStart = 0;
    std::size_t column = 0;
    bool any = false;
    bool ended = false;  // the last block's line end was the text's end
    auto startBlock = [&](std::size_t lead) {
        if (!LeadStandsAt(text, lead, leads[0])) return false;
        block.itemStart = lead + leads[0].size();
        valueStart = block.itemStart;
        column = 0;
        return true;
    };
    // The CR at p: the end of the value that started at valueStart.
    auto lineEnd = [&](std::size_t p) {
        if (p < valueStart) return true;  // the next block's lead, checked whole
        // A value ends in no blank, and the Item is not empty; computed
        // without a branch on which, as empty values come at random.
        const bool empty = p == valueStart;
        if ((!empty & IsTrailingSpace(text[p - 1])) | (empty & (column == 0))) return false;
        if (p - valueStart > std::numeric_limits<std::uint32_t>::max()) return false;
        block.lengths[column] = static_cast<std::uint32_t>(p - valueStart);
        if (column + 1 < leads.size()) {
            ++column;
            if (!LeadStandsAt(text, p, leads[column])) return false;
            valueStart = p + leads[column].size();
            return true;
        }
        // The block's line end; then either the text ends or a block starts.
        const std::size_t next = p + kLineEnd.size();
        onBlock(static_cast<const WrittenBlock&>(block), next);
        any = true;
        if (next == text.size()) {
            ended = true;
            return true;
        }
        return startBlock(next);
    };
    if (!startBlock(at)) return false;
    TextWindows windows(text, at);
    TextWindows::ChunkMasks chunk;
    std::uint64_t crBefore = 0;  // the last window's CR at its last byte
    while (const std::size_t count = windows.NextChunk(chunk)) {
        std::size_t window = windows.ChunkStart();
        for (std::size_t w = 0; w < count; ++w, window += TextWindows::kWindow) {
            const TextWindows::Masks masks = chunk[w];
            // Every LF follows a CR, and every CR is followed by an LF.
            if (masks.lf != ((masks.cr << 1) | crBefore)) return false;
            crBefore = masks.cr >> 63;
            for (std::uint64_t cr = masks.cr; cr != 0; cr &= cr - 1)
                if (!lineEnd(window + static_cast<std::size_t>(std::countr_zero(cr)))) return false;
        }
        if (!windows.ValidSoFar()) return false;
    }
    return crBefore == 0 && ended && any;
}

// The views of a block the walk found: each value starts after its line's
// lead and takes the length found. Only the first `columns` views are
// made; the others stay empty.
inline FieldViews ViewsOf(std::string_view text, const WrittenBlock& block,
                          std::size_t columns = kEntryColumnCount) {
    const auto& leads = ValueLeads();
    FieldViews fields;
    const char* at = text.data() + block.itemStart;
    for (std::size_t column = 0; column < columns; ++column) {
        if (column > 0) at += leads[column].size();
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
