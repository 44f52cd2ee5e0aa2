// Up to 32 bytes of a text, read at once by two vector loads where the
// text lies inside a larger one that reaches 32 bytes past its start: the
// bytes past the text are read but never used. A short value of a file's
// bytes is then looked at and copied whole, whatever its length, with no
// branch on that length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

class QuickBytes {
public:
    static constexpr std::size_t kSize = 32;

    // Whether text can be read so: it has at most 32 bytes, and lies inside
    // within at least 32 bytes before within's end.
    static bool Fits(std::string_view text, std::string_view within) {
#if defined(__SSE2__)
        const char* const end = within.data() + within.size();
        return text.size() <= kSize && !within.empty() && text.data() >= within.data() &&
               end - text.data() >= static_cast<std::ptrdiff_t>(kSize);
#else
        static_cast<void>(text);
        static_cast<void>(within);
        return false;
#endif
    }

#if defined(__SSE2__)
    // Reads text, which Fits.
    explicit QuickBytes(std::string_view text)
        : m_low(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data()))),
          m_high(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + 16))),
          m_own(text.size() == kSize ? ~std::uint32_t{0} : (std::uint32_t{1} << text.size()) - 1) {}

    // Reads the 32 bytes at p, all of them the text's own.
    explicit QuickBytes(const char* p) : QuickBytes(std::string_view(p, kSize)) {}

    // A bit for each of the 32 bytes read, own or not, that is one of Bytes.
    template <char... Bytes>
    [[gnu::always_inline]] std::uint32_t Where() const {
        auto found = [](__m128i bytes) {
            const __m128i any = (_mm_cmpeq_epi8(bytes, _mm_set1_epi8(Bytes)) | ...);
            return static_cast<std::uint32_t>(_mm_movemask_epi8(any));
        };
        return found(m_low) | found(m_high) << 16;
    }

    // Whether any of the text's own bytes is one of Bytes.
    template <char... Bytes>
    bool HoldsAny() const {
        auto found = [](__m128i bytes) {
            const __m128i any = (_mm_cmpeq_epi8(bytes, _mm_set1_epi8(Bytes)) | ...);
            return static_cast<std::uint32_t>(_mm_movemask_epi8(any));
        };
        return ((found(m_low) | found(m_high) << 16) & m_own) != 0;
    }

    // Writes the 32 bytes read to out, the text's own first.
    void CopyTo(char* out) const {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), m_low);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), m_high);
    }

private:
    __m128i m_low;
    __m128i m_high;
    std::uint32_t m_own;  // a bit for each of the text's own bytes
#else
    // Without vectors nothing Fits; these keep the callers' code one.
    explicit QuickBytes(std::string_view text) : m_text(text) {}
    template <char... Bytes>
    bool HoldsAny() const {
        for (const char c : m_text)
            if (((c == Bytes) || ...)) return true;
        return false;
    }
    void CopyTo(char* out) const { std::memcpy(out, m_text.data(), m_text.size()); }

private:
    std::string_view m_text;
#endif
};
