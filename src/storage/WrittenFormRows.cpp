#include "storage/WrittenFormRows.h"

namespace data_file_detail {

std::vector<std::size_t> PieceBounds(std::string_view text, std::size_t from, std::size_t to) {
    // Pieces this small keep their rows in the cache until they are put.
    constexpr std::size_t kPiece = std::size_t{1} << 18;
    std::vector<std::size_t> bounds{from};
    for (std::size_t near = from + kPiece; near < to; near = bounds.back() + kPiece) {
        const std::size_t start = BlockStartNear(text.substr(0, to), near);
        if (start == std::string_view::npos) break;
        bounds.push_back(start);
    }
    bounds.push_back(to);
    return bounds;
}

}  // namespace data_file_detail
