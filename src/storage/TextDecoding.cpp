/*
 * Turns older 8-bit text and byte-order-marked file streams into UTF-8. Windows1252ToUtf8 maps
 * every byte, while DecodeText keeps each valid UTF-8 sequence and maps only the stray bytes.
 * TextStreamDecoder holds back the first bytes until it can tell the mark, then passes UTF-8
 * pieces through or decodes UTF-16 code units. An odd byte and a high surrogate are carried from
 * one piece to the next in m_pending and m_highSurrogate, so Finish must follow the last Decode to
 * flush or flag what is left.
 */
#include "storage/TextDecoding.h"

#include <array>

#include "afx/Utf8.h"

namespace {

// Code points of the bytes 0x80 to 0x9F; the rest of the code page equals
// Latin-1.
constexpr std::array<char16_t, 32> kHighControls{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The character of one Windows-1252 byte, appended as UTF-8.
void AppendWindows1252(std::string& out, char ch) {
    const auto b = static_cast<unsigned char>(ch);
    // Only 0x80 to 0x9F use the table, indexed by b - 0x80: 0x80 gives index 0, U+20AC. Every
    // other byte is its own code point.
    if (b >= 0x80 && b <= 0x9F)
        AppendUtf8(out, kHighControls[b - 0x80]);
    else
        AppendUtf8(out, b);
}

}  // namespace

std::string Windows1252ToUtf8(std::string_view text) {
    std::string out;
    // Each byte above 0x7F grows to two or three bytes, so this is a first guess only; the string
    // still grows as needed.
    out.reserve(text.size() + text.size() / 2);
    for (const char ch : text) AppendWindows1252(out, ch);
    return out;
}

std::string DecodeText(std::string_view text) {
    if (IsValidUtf8(text)) return std::string(text);
    // A line written partly by this program and partly by an 8-bit one
    // keeps its UTF-8 characters as they are: only the bytes that are not
    // UTF-8 are taken as Windows-1252, so nothing is encoded twice.
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    for (std::size_t at = 0; at < text.size();) {
        // A length of 0 means no valid character starts at this byte, so that single byte is taken
        // as Windows-1252.
        const std::size_t length = DecodeUtf8At(text, at).length;
        if (length == 0) {
            AppendWindows1252(out, text[at]);
            ++at;
        } else {
            out.append(text.substr(at, length));
            at += length;
        }
    }
    return out;
}

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

}  // namespace

std::string_view TextStreamDecoder::Decode(std::string_view piece) {
    if (m_form == Form::Utf8) return piece;
    if (m_form == Form::Unknown) {
        // The mark is told from the first three bytes, which may come in
        // pieces of their own.
        m_pending.append(piece);
        // Bytes are held while they can still grow into a mark. "\xEF" and then "\xEF\xBB" wait,
        // and a lone "\xFF" or "\xFE" waits for its second byte. An empty start also waits, so an
        // empty piece yields nothing.
        const bool couldBeMark =
            (m_pending.size() < kUtf8Mark.size() && kUtf8Mark.starts_with(m_pending)) ||
            (m_pending.size() < 2 &&
             (kUtf16LeMark.starts_with(m_pending) || kUtf16BeMark.starts_with(m_pending)));
        if (couldBeMark) return {};
        // Cleared after the move, because a moved-from string is left in an unspecified state.
        std::string start = std::move(m_pending);
        m_pending.clear();
        std::string_view rest = start;
        if (rest.starts_with(kUtf8Mark)) {
            m_form = Form::Utf8;
            rest.remove_prefix(kUtf8Mark.size());
        } else if (rest.starts_with(kUtf16LeMark) || rest.starts_with(kUtf16BeMark)) {
            m_form = rest.starts_with(kUtf16LeMark) ? Form::Utf16Le : Form::Utf16Be;
            rest.remove_prefix(2);
        } else {
            m_form = Form::Utf8;
        }
        if (m_form == Form::Utf8) {
            m_out.assign(rest);
            return m_out;
        }
        m_out.clear();
        DecodeUtf16(rest);
        return m_out;
    }
    m_out.clear();
    DecodeUtf16(piece);
    return m_out;
}

std::string_view TextStreamDecoder::Finish() {
    m_out.clear();
    if (m_form == Form::Unknown) {
        m_out = std::move(m_pending);
        m_form = Form::Utf8;
    } else if (IsUtf16() && (!m_pending.empty() || m_highSurrogate != 0)) {
        m_undecodable = true;
    }
    m_pending.clear();
    return m_out;
}

void TextStreamDecoder::DecodeUtf16(std::string_view bytes) {
    m_out.reserve(m_out.size() + bytes.size() + bytes.size() / 2);
    const bool little = m_form == Form::Utf16Le;
    // In little endian, the bytes 0x41 0x00 give 0x0041.
    auto unit = [little](unsigned char first, unsigned char second) {
        return static_cast<char16_t>(little ? (second << 8) | first : (first << 8) | second);
    };
    auto take = [this](char16_t u) {
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (m_highSurrogate != 0) m_undecodable = true;
            m_highSurrogate = u;
            return;
        }
        if (u >= 0xDC00 && u <= 0xDFFF) {
            if (m_highSurrogate == 0) {
                m_undecodable = true;
                return;
            }
            // D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            AppendUtf8(m_out, 0x10000 + ((static_cast<char32_t>(m_highSurrogate) - 0xD800) << 10) +
                                  (static_cast<char32_t>(u) - 0xDC00));
            m_highSurrogate = 0;
            return;
        }
        // A high surrogate followed by a non-surrogate is dropped and flagged, and the unit itself
        // is still kept.
        if (m_highSurrogate != 0) {
            m_undecodable = true;
            m_highSurrogate = 0;
        }
        AppendUtf8(m_out, u);
    };
    size_t i = 0;
    // The odd byte held from the previous piece pairs with this piece's first byte.
    if (!m_pending.empty() && !bytes.empty()) {
        take(unit(static_cast<unsigned char>(m_pending[0]), static_cast<unsigned char>(bytes[0])));
        m_pending.clear();
        i = 1;
    }
    for (; i + 1 < bytes.size(); i += 2)
        take(unit(static_cast<unsigned char>(bytes[i]), static_cast<unsigned char>(bytes[i + 1])));
    // A trailing odd byte waits for the next piece, or for Finish.
    if (i < bytes.size()) m_pending.assign(1, bytes[i]);
}
