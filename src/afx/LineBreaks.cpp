#include "afx/LineBreaks.h"

namespace {

constexpr std::string_view kBreakBytes = "\r\n";

// The bytes of the line break at text[at], a CR or an LF; 0 when the rule
// does not count it as one.
std::size_t BreakLength(std::string_view text, std::size_t at, LineBreaks breaks) {
    const bool crLf = text.substr(at, 2) == "\r\n";
    switch (breaks) {
        case LineBreaks::AnyOne: return crLf ? 2 : 1;
        case LineBreaks::EachByte: return 1;
        case LineBreaks::CrLfOnly: return crLf ? 2 : 0;
    }
    return 1;
}

}  // namespace

std::string ReplaceLineBreaks(std::string_view text, LineBreaks breaks, std::string_view with) {
    std::string out;
    out.reserve(text.size());
    std::size_t copied = 0;  // the text before this is in out
    std::size_t at = text.find_first_of(kBreakBytes);
    while (at != std::string_view::npos) {
        const std::size_t length = BreakLength(text, at, breaks);
        if (length > 0) {
            out.append(text.substr(copied, at - copied));
            out.append(with);
            copied = at + length;
        }
        at = text.find_first_of(kBreakBytes, at + (length > 0 ? length : 1));
    }
    out.append(text.substr(copied));
    return out;
}
