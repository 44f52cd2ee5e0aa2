// Text from files written by older 8-bit programs.
#pragma once

#include <string>
#include <string_view>

// Windows-1252 bytes as UTF-8. The five bytes that code page leaves
// undefined become the control characters of the same value, so every
// byte survives.
std::string Windows1252ToUtf8(std::string_view text);

// Each valid UTF-8 character as it is; each byte that is not part of one
// taken as Windows-1252.
std::string DecodeText(std::string_view text);

// Turns a file's bytes, piece by piece, into the text the loader reads: a
// UTF-8 byte-order mark is dropped, and a UTF-16 file (little or big
// endian, told by its byte-order mark) becomes UTF-8. Any other file passes
// through untouched, without being copied.
class TextStreamDecoder {
public:
    // The text of the next piece, valid until the next call.
    std::string_view Decode(std::string_view piece);
    // What is left once the file has ended.
    std::string_view Finish();
    // True when the file held something that is not text in its encoding
    // (half a UTF-16 code unit, a lone surrogate).
    bool HadUndecodable() const { return m_undecodable; }
    bool IsUtf16() const { return m_form == Form::Utf16Le || m_form == Form::Utf16Be; }

private:
    enum class Form { Unknown, Utf8, Utf16Le, Utf16Be };
    void DecodeUtf16(std::string_view bytes);

    Form m_form = Form::Unknown;
    std::string m_pending;  // bytes held back: the start of the file, or half a code unit
    std::string m_out;
    char16_t m_highSurrogate = 0;
    bool m_undecodable = false;
};
