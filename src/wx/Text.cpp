/*
 * Converts between the core's UTF-8 bytes and wxString. FromUTF8 gives an empty string for invalid
 * input, so such text is rebuilt with replacement characters and converted again.
 */
#include "Text.h"

#include "afx/Utf8.h"

wxString FromCore(const CString& text) {
    if (text.empty()) return {};
    wxString decoded = wxString::FromUTF8(text.data(), text.size());
    if (!decoded.empty()) return decoded;
    CString repaired;
    repaired.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = DecodeUtf8At(text, i).length;
        // A length of zero marks a byte that starts no valid sequence: it becomes U+FFFD and the
        // scan moves on by one byte.
        if (length == 0) {
            repaired += "\xEF\xBF\xBD";
            ++i;
        } else {
            repaired.append(text, i, length);
            i += length;
        }
    }
    return wxString::FromUTF8(repaired.data(), repaired.size());
}

CString ToCore(const wxString& text) {
    const wxScopedCharBuffer utf8 = text.ToUTF8();
    return CString(utf8.data(), utf8.length());
}
