// The check that a data file is exactly as WriteEntries writes it, which
// finds each block as it checks.
//
// The text is looked at through TextWindows: vector compares give each
// window of 64 bytes its line ends as bit masks and check its UTF-8, so
// that only the line ends are visited one by one. A value's own bytes are
// never looked at singly.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include "afx/SideThread.h"
#include "afx/Utf8.h"
#include "storage/DataFile.h"
#include "storage/TextWindows.h"

namespace {

using data_file_detail::WrittenBlock;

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

// Room for as many blocks as the text holds if they are all as long as
// the first, which took firstEnd bytes with the header: a list of similar
// entries is then never copied as it grows. Never more room than the text
// takes itself, so a long text of few entries costs no more than it did.
void ReserveLike(std::vector<WrittenBlock>& blocks, std::size_t firstEnd, std::size_t textSize) {
    const std::size_t likely = textSize / firstEnd + 1;
    blocks.reserve(std::min(likely + likely / 8, textSize / sizeof(WrittenBlock) + 1));
}

// The blocks of text from `at` to its end, each exactly as WriteEntries
// writes it, appended to blocks; false when any part is anything else
// (another line end, a line the writer never writes, a value with trailing
// blanks or bytes that are not UTF-8, an empty Item, a value of 4 GB or
// more, which the line reader takes as well) or there is no block.
// reserveFor is the size of the text whose blocks the list will hold.
//
// Each CR the windows show ends a value, or, right after a block, is the
// CR of the next block's lead, which was checked whole. The walk's state
// is kept in locals, so that it stays in registers from one line to the
// next.
bool ReadWrittenBlocks(std::string_view text, std::size_t at, std::vector<WrittenBlock>& blocks,
                       std::size_t reserveFor) {
    std::array<std::string_view, kEntryColumnCount> leads;
    std::copy(data_file_detail::ValueLeads().begin(), data_file_detail::ValueLeads().end(),
              leads.begin());
    const std::size_t first = at;
    const std::size_t before = blocks.size();
    WrittenBlock block;
    std::size_t valueStart = 0;
    std::size_t column = 0;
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
        if (blocks.size() == before) ReserveLike(blocks, p + 2 - first, reserveFor);
        blocks.push_back(block);
        const std::size_t next = p + data_file_detail::kLineEnd.size();
        if (next == text.size()) {
            ended = true;
            return true;
        }
        return startBlock(next);
    };
    if (!startBlock(first)) return false;
    TextWindows windows(text, first);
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
    return crBefore == 0 && ended && blocks.size() > before;
}

// Where each block's Item value starts in a text exactly as WriteEntries
// writes it, in the file's order; false when the text is anything else,
// which the line reader then reads. On such a file the line reader would
// take each line as it stands and pass none over.
bool ReadWrittenForm(std::string_view text, std::vector<WrittenBlock>& blocks,
                     std::size_t reserveFor) {
    return text.starts_with(data_file_detail::kHeader) &&
           ReadWrittenBlocks(text, data_file_detail::kHeader.size(), blocks, reserveFor);
}

}  // namespace

namespace data_file_detail {

// In the written form every CR LF ends a line and an empty line stands only
// between two blocks, so the first "\r\n\r\nITEM=" at or after splitNear
// marks where a block starts, two bytes on. The text is in the written form
// exactly when both halves are: the first with the header and its blocks,
// the second with blocks only; a file in any other form fails in one half
// or the other and goes to the line reader whole. The second half is
// looked at on a thread of its own while this one looks at the first.
bool ReadWrittenFormInHalves(std::string_view text, std::size_t splitNear, WrittenBlocks& blocks) {
    constexpr std::string_view kBetweenBlocks = "\r\n\r\nITEM=";
    blocks.clear();
    const std::size_t found = text.find(kBetweenBlocks, std::min(splitNear, text.size()));
    if (found == std::string_view::npos) return ReadWrittenForm(text, blocks.First(), text.size());
    const std::size_t split = found + kLineEnd.size();
    bool secondOk = false;
    SideThread second(
        [&] { secondOk = ReadWrittenBlocks(text, split, blocks.Second(), text.size() - split); });
    const bool firstOk = ReadWrittenForm(text.substr(0, split), blocks.First(), split);
    second.join();
    return firstOk && secondOk;
}

bool ReadWrittenFormOf(std::string_view text, WrittenBlocks& blocks) {
    // Below this size a second thread costs more than it saves.
    constexpr std::size_t kHalvesFrom = std::size_t{1} << 20;
    if (text.size() >= kHalvesFrom) return ReadWrittenFormInHalves(text, text.size() / 2, blocks);
    blocks.clear();
    return ReadWrittenForm(text, blocks.First(), text.size());
}

}  // namespace data_file_detail
