// UTF-8: the one place that tells valid UTF-8 from other bytes, decodes
// it and writes it. The data file's reader, the case folding of the drop
// lists and the front end's text all follow these rules, so a text that
// one of them takes for UTF-8 is UTF-8 to the others too.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A character read from UTF-8 text.
struct Utf8Char {
    char32_t codePoint = 0;
    // Its bytes; 0 when the bytes there are not valid UTF-8.
    std::size_t length = 0;
};

// The character that begins at text[at], which must exist. Valid UTF-8 is
// the shortest form of a code point up to U+10FFFF that is not a
// surrogate, with all its bytes present: a cut sequence, a stray
// continuation byte, an overlong form, a surrogate or a code point beyond
// Unicode has length 0.
inline Utf8Char DecodeUtf8At(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return {lead, 1};
    std::size_t length = 0;
    char32_t lowest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        lowest = 0x10000;
    } else {
        return {};
    }
    if (length > text.size() - at) return {};
    char32_t c = lead & (0x7Fu >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80) return {};
        c = (c << 6) | (next & 0x3Fu);
    }
    if (c < lowest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {};
    return {c, length};
}

// True when the whole text is valid UTF-8.
bool IsValidUtf8(std::string_view text);

// Appends the code point, which must be at most U+10FFFF and not a
// surrogate.
inline void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}
