// The check that a data file is exactly as WriteEntries writes it, which
// keeps where each block is as it checks (see WrittenFormWalk.h).
#include <algorithm>
#include <string_view>
#include <vector>

#include "afx/SideThread.h"
#include "storage/DataFile.h"
#include "storage/WrittenFormWalk.h"

namespace {

using data_file_detail::WrittenBlock;
using BlockList = data_file_detail::WrittenBlocks::Part;

// Room for as many blocks as the text holds if they are all as long as
// the first, which took firstEnd bytes with the header: a list of similar
// entries is then never copied as it grows. Never more room than the text
// takes itself, so a long text of few entries costs no more than it did.
void ReserveLike(BlockList& blocks, std::size_t firstEnd, std::size_t textSize) {
    const std::size_t likely = textSize / firstEnd + 1;
    blocks.reserve(std::min(likely + likely / 8, textSize / sizeof(WrittenBlock) + 1));
}

// The blocks of text from `at` to its end, appended to blocks, as
// WalkWrittenBlocks finds them. reserveFor is the size of the text whose
// blocks the list will hold.
bool ReadWrittenBlocks(std::string_view text, std::size_t at, BlockList& blocks,
                       std::size_t reserveFor) {
    const std::size_t before = blocks.size();
    return data_file_detail::WalkWrittenBlocks(text, at,
                                               [&](const WrittenBlock& block, std::size_t end) {
                                                   if (blocks.size() == before)
                                                       ReserveLike(blocks, end - at, reserveFor);
                                                   blocks.push_back(block);
                                               });
}

// Where each block's Item value starts in a text exactly as WriteEntries
// writes it, in the file's order; false when the text is anything else,
// which the line reader then reads. On such a file the line reader would
// take each line as it stands and pass none over.
bool ReadWrittenForm(std::string_view text, BlockList& blocks, std::size_t reserveFor) {
    return text.starts_with(data_file_detail::kHeader) &&
           ReadWrittenBlocks(text, data_file_detail::kHeader.size(), blocks, reserveFor);
}

}  // namespace

namespace data_file_detail {

// The text is split at the first block that starts at or after splitNear
// (BlockStartNear). It is in the written form exactly when both halves
// are: the first with the header and its blocks, the second with blocks
// only; a file in any other form fails in one half or the other and goes
// to the line reader whole. The second half is
// looked at on a thread of its own while this one looks at the first.
bool ReadWrittenFormInHalves(std::string_view text, std::size_t splitNear, WrittenBlocks& blocks) {
    blocks.clear();
    const std::size_t split = BlockStartNear(text, splitNear);
    if (split == std::string_view::npos) return ReadWrittenForm(text, blocks.First(), text.size());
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
