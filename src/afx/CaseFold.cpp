#include "afx/CaseFold.h"

#include "afx/Utf8.h"

namespace {

char32_t LowerCodePoint(char32_t c) {
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;  // Latin-1
    if (c >= 0x100 && c <= 0x137 && c % 2 == 0) return c + 1;  // Latin Ext-A
    if (c >= 0x139 && c <= 0x148 && c % 2 == 1) return c + 1;
    if (c >= 0x14A && c <= 0x177 && c % 2 == 0) return c + 1;
    if (c == 0x178) return 0xFF;
    if (c >= 0x179 && c <= 0x17E && c % 2 == 1) return c + 1;
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20;  // Greek
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;                // Cyrillic
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;
    return c;
}

}  // namespace

// Every letter that is folded keeps the length of its UTF-8 form (two
// bytes stay two bytes), so the copy is folded where it stands.
std::string FoldCase(const std::string& text) {
    std::string out = text;
    FoldCaseInPlace(out, 0);
    return out;
}

void FoldCaseInPlace(std::string& text, std::size_t from) {
    std::string& out = text;
    const std::size_t n = out.size();
    for (std::size_t i = from; i < n;) {
        const auto b = static_cast<unsigned char>(out[i]);
        if (b < 0x80) {
            if (b >= 'A' && b <= 'Z') out[i] = static_cast<char>(b + 32);
            ++i;
            continue;
        }
        // Every letter that is folded is a two-byte character; the bytes
        // of anything else, invalid UTF-8 included, are kept.
        const Utf8Char c = DecodeUtf8At(out, i);
        if (c.length == 2) {
            const char32_t lower = LowerCodePoint(c.codePoint);
            out[i] = static_cast<char>(0xC0 | (lower >> 6));
            out[i + 1] = static_cast<char>(0x80 | (lower & 0x3F));
        }
        i += c.length == 0 ? 1 : c.length;
    }
}
