#include "afx/DisplayText.h"

#include <string_view>

namespace {

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";
// Said at the end of a field that cannot show its whole value.
constexpr std::string_view kFieldNote = "\xE2\x80\xA6 [too long to show here; kept whole]";
constexpr std::size_t kFieldNoteChars = 37;

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Bytes of text's first maxChars characters, or npos when it has no more.
std::size_t PrefixBytes(const CString& text, std::size_t maxChars) {
    if (text.size() <= maxChars) return CString::npos;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsContinuationByte(text[i])) continue;
        if (chars == maxChars) return i;
        ++chars;
    }
    return CString::npos;
}

}  // namespace

CString DisplayText(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return CString(text);
    if (maxBytes < kEllipsis.size()) return {};
    std::size_t end = maxBytes - kEllipsis.size();
    while (end > 0 && IsContinuationByte(text[end])) --end;
    CString shown(text.substr(0, end));
    shown += kEllipsis;
    return shown;
}

CString FieldText(const CString& value) {
    if (PrefixBytes(value, kFieldDisplayChars) == CString::npos) return value;
    CString shown = value.substr(0, PrefixBytes(value, kFieldDisplayChars - kFieldNoteChars));
    shown += kFieldNote;
    return shown;
}
