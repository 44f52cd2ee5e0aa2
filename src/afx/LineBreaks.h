// Line breaks replaced by something else: by a space where a text must stay
// on one line, by a line feed where the toolkit wants plain breaks.
#pragma once

#include <string>
#include <string_view>

// Which bytes make one line break. The places that replace breaks differ
// only in this; each says why it takes its rule.
enum class LineBreaks {
    // CR LF, a lone CR or a lone LF: text as typed or pasted on any system.
    AnyOne,
    // Every CR byte and every LF byte on its own, so that CR LF is two.
    EachByte,
    // CR LF only; a lone CR or LF is text. A text-mode file read.
    CrLfOnly,
};

// True when text holds a CR or an LF byte: only then can replacing its
// breaks change it. Two byte searches: a search for either of two bytes
// would look at each byte in turn, and every value of a save passes here.
inline bool HasLineBreakByte(std::string_view text) {
    return text.find('\n') != std::string_view::npos || text.find('\r') != std::string_view::npos;
}

// The text with each of its line breaks, by the rule given, replaced by
// `with`.
std::string ReplaceLineBreaks(std::string_view text, LineBreaks breaks, std::string_view with);
