#include "afx/Utf8.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        // Most text is ASCII: up to eight bytes at a time, the short end of
        // a line included, while no byte has its top bit set.
        const std::size_t take = std::min<std::size_t>(8, n - i);
        std::uint64_t word = 0;
        if (take == 8)
            std::memcpy(&word, text.data() + i, 8);
        else
            for (std::size_t k = 0; k < take; ++k)
                word |= std::uint64_t{static_cast<unsigned char>(text[i + k])} << (8 * k);
        const std::uint64_t high = word & 0x8080808080808080ULL;
        if (high == 0) {
            i += take;
            continue;
        }
        if constexpr (std::endian::native == std::endian::little) {
            // Straight to the first byte with its top bit set.
            i += static_cast<std::size_t>(std::countr_zero(high)) / 8;
        } else {
            while (static_cast<unsigned char>(text[i]) < 0x80) ++i;
        }
        const std::size_t length = DecodeUtf8At(text, i).length;
        if (length == 0) return false;
        i += length;
    }
    return true;
}
