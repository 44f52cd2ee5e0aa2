/*
 * Keeps a template as a list of pieces, each its own text or a numbered gap, which Mark splits
 * further one placeholder at a time, and escapes values for HTML. Which bytes need escaping is
 * looked up in two tables built at compile time, one also flagging the line feed for pages written
 * with CR LF. The escapes come in forms that append to a string, write into a buffer the caller
 * sized, count the escaped size, or first test up to 32 bytes with vector compares.
 */
#include "report/TemplateText.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "afx/QuickBytes.h"

// The template begins as a single piece of its own text.
TemplateText::TemplateText(std::string_view text) { m_pieces.push_back({std::string(text), -1}); }

size_t TemplateText::OwnTextSize() const {
    size_t size = 0;
    for (const Piece& piece : m_pieces) size += piece.text.size();
    return size;
}

size_t TemplateText::GapCount(int slot) const {
    size_t count = 0;
    for (const Piece& piece : m_pieces) count += piece.slot == slot ? 1 : 0;
    return count;
}

void TemplateText::Mark(std::string_view placeholder, int slot) {
    // An empty placeholder would be found again at the same place each time, and the loop would
    // never end.
    if (placeholder.empty()) return;
    std::vector<Piece> marked;
    for (Piece& piece : m_pieces) {
        // Gaps from earlier calls pass through unchanged, so a later placeholder is matched only
        // in text that is still the template's own.
        if (piece.slot >= 0) {
            marked.push_back(std::move(piece));
            continue;
        }
        size_t start = 0;
        for (size_t at = piece.text.find(placeholder); at != std::string::npos;
             at = piece.text.find(placeholder, start)) {
            // Marking "#X#" in "a#X#b#X#" gives "a", a gap, "b" and a gap; adjacent placeholders
            // leave no empty text piece between them.
            if (at > start) marked.push_back({piece.text.substr(start, at - start), -1});
            marked.push_back({std::string(), slot});
            start = at + placeholder.size();
        }
        if (start < piece.text.size()) marked.push_back({piece.text.substr(start), -1});
    }
    m_pieces = std::move(marked);
}

namespace {

// What stands in HTML for each character that must not stand as itself;
// empty for every other.
constexpr std::string_view HtmlEscapeOf(char c) {
    switch (c) {
        case '&': return "&amp;";
        case '<': return "&lt;";
        case '>': return "&gt;";
        case '"': return "&quot;";
        case '\'': return "&#39;";
        default: return {};
    }
}

// Which bytes a value cannot stand with as they are: one look-up a byte,
// as most values hold none.
using ByteTable = std::array<bool, 256>;
constexpr ByteTable SpecialBytes(bool lineFeed) {
    ByteTable table{};
    for (std::size_t c = 0; c < table.size(); ++c)
        table[c] = !HtmlEscapeOf(static_cast<char>(c)).empty();
    // The line feed is flagged only in the table used when line feeds become CR LF.
    table['\n'] = lineFeed;
    return table;
}
constexpr ByteTable kEscaped = SpecialBytes(false);
constexpr ByteTable kEscapedOrLineFeed = SpecialBytes(true);

}  // namespace

// Counts without line feeds: "a<b" takes 3 + 3 = 6 bytes, as "a&lt;b".
size_t HtmlEscapedSize(std::string_view text) {
    size_t size = text.size();
    for (const char c : text)
        if (kEscaped[static_cast<unsigned char>(c)]) size += HtmlEscapeOf(c).size() - 1;
    return size;
}

void AppendHtmlEscaped(std::string& out, std::string_view text, bool lineFeedAsCrLf) {
    const ByteTable& special = lineFeedAsCrLf ? kEscapedOrLineFeed : kEscaped;
    size_t start = 0;
    // Runs of bytes that need nothing are appended whole, one append per run.
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!special[static_cast<unsigned char>(c)]) continue;
        out.append(text.data() + start, i - start);
        out += c == '\n' ? std::string_view("\r\n") : HtmlEscapeOf(c);
        start = i + 1;
    }
    out.append(text.data() + start, text.size() - start);
}

// Nothing checks room here; up to kMostHtmlEscapedBytes bytes per input byte may be written.
char* WriteHtmlEscaped(char* out, std::string_view text, bool lineFeedAsCrLf) {
    const ByteTable& special = lineFeedAsCrLf ? kEscapedOrLineFeed : kEscaped;
    for (const char c : text) {
        if (!special[static_cast<unsigned char>(c)]) {
            *out++ = c;
            continue;
        }
        const std::string_view escaped = c == '\n' ? std::string_view("\r\n") : HtmlEscapeOf(c);
        std::memcpy(out, escaped.data(), escaped.size());
        out += escaped.size();
    }
    return out;
}

void AppendHtmlEscaped(std::string& out, std::string_view text, bool lineFeedAsCrLf,
                       std::string_view readable) {
    // Text that does not fit in readable, or holds any flagged byte, falls through to the
    // byte-by-byte escape.
    if (QuickBytes::Fits(text, readable)) {
        const QuickBytes bytes(text);
        if (lineFeedAsCrLf ? !bytes.HoldsAny<'&', '<', '>', '"', '\'', '\n'>()
                           : !bytes.HoldsAny<'&', '<', '>', '"', '\''>()) {
            out.append(text);
            return;
        }
    }
    AppendHtmlEscaped(out, text, lineFeedAsCrLf);
}
