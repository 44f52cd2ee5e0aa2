// The check that a data file is exactly as WriteEntries writes it, which
// keeps where each block is as it checks (see WrittenFormWalk.h).
#include <algorithm>
#include <string_view>
#include <vector>

#include "storage/DataFile.h"
#include "storage/WrittenFormWalk.h"

namespace {

using data_file_detail::WrittenBlock;
using BlockList = data_file_detail::WrittenBlocks::Part;

// Room for as many blocks as the text holds if they are all as long as
// the first, which took firstEnd bytes: a list of similar
// entries is then never copied as it grows. Never more room than the text
// takes itself, so a long text of few entries costs no more than it did.
void ReserveLike(BlockList& blocks, std::size_t firstEnd, std::size_t textSize) {
    const std::size_t likely = textSize / firstEnd + 1;
    blocks.reserve(std::min(likely + likely / 8, textSize / sizeof(WrittenBlock) + 1));
}

// The blocks of text from `at` to its end, appended to blocks, as
// WalkWrittenBlocks finds them.
bool ReadWrittenBlocks(std::string_view text, std::size_t at, BlockList& blocks) {
    const std::size_t before = blocks.size();
    return data_file_detail::WalkWrittenBlocks(
        text, at, [](std::size_t, std::string_view, const QuickBytes*) {},
        [&](const WrittenBlock& block, std::size_t end) {
            if (blocks.size() == before) ReserveLike(blocks, end - at, text.size() - at);
            blocks.push_back(block);
        });
}

}  // namespace

namespace data_file_detail {

bool ReadWrittenFormInHalves(std::string_view text, std::size_t splitNear, WrittenBlocks& blocks) {
    blocks.clear();
    return WalkInHalves(text, splitNear, [&](int half, std::size_t from, std::size_t to) {
        return ReadWrittenBlocks(text.substr(0, to), from,
                                 half == 0 ? blocks.First() : blocks.Second());
    });
}

bool ReadWrittenFormOf(std::string_view text, WrittenBlocks& blocks) {
    return ReadWrittenFormInHalves(text, HalvesSplitNear(text), blocks);
}

}  // namespace data_file_detail
