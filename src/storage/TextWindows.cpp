#include "storage/TextWindows.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#define HALVENOR_AVX2_CHUNKS 1
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "afx/Utf8.h"

namespace {

// The CR and LF masks of the 64 bytes at p, and in high those above 127.
TextWindows::Masks MasksAt(const char* p, std::uint64_t& high) {
    TextWindows::Masks masks;
    high = 0;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (std::size_t k = 0; k < TextWindows::kWindow / 16; ++k) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        auto bits = [k](int mask) {
            return std::uint64_t{static_cast<std::uint16_t>(mask)} << (16 * k);
        };
        masks.cr |= bits(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, cr)));
        masks.lf |= bits(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf)));
        high |= bits(_mm_movemask_epi8(bytes));
    }
#else
    for (std::size_t i = 0; i < TextWindows::kWindow; ++i) {
        const auto c = static_cast<unsigned char>(p[i]);
        masks.cr |= std::uint64_t{c == '\r'} << i;
        masks.lf |= std::uint64_t{c == '\n'} << i;
        high |= std::uint64_t{c > 127} << i;
    }
#endif
    return masks;
}

#if defined(HALVENOR_AVX2_CHUNKS)

// The check of UTF-8 by table look-ups (Keiser and Lemire, "Validating
// UTF-8 in less than one instruction per byte"): each byte with the one
// before it is looked up by three nibbles, and any pair that cannot stand
// in UTF-8 keeps a bit that no valid text leaves. A fourth look at the
// bytes two and three back finds continuation bytes too many or too few.
namespace utf8_bits {
constexpr std::uint8_t kTooShort = 1 << 0;   // a lead not followed by a continuation
constexpr std::uint8_t kTooLong = 1 << 1;    // a continuation after ASCII
constexpr std::uint8_t kOverlong3 = 1 << 2;  // E0 80..9F
constexpr std::uint8_t kTooLarge = 1 << 3;   // F4 90..BF, F5..FF
constexpr std::uint8_t kSurrogate = 1 << 4;  // ED A0..BF
constexpr std::uint8_t kOverlong2 = 1 << 5;  // C0, C1
constexpr std::uint8_t kTooLarge1000 = 1 << 6;
constexpr std::uint8_t kOverlong4 = 1 << 6;  // F0 80..8F
constexpr std::uint8_t kTwoConts = 1 << 7;   // a continuation after a continuation
constexpr std::uint8_t kCarry = kTooShort | kTooLong | kTwoConts;
}  // namespace utf8_bits

[[gnu::target("avx2")]] inline __m256i Table16(const std::array<std::uint8_t, 16>& table) {
    const __m128i half = _mm_loadu_si128(reinterpret_cast<const __m128i*>(table.data()));
    return _mm256_broadcastsi128_si256(half);
}

// The bytes of input moved n places on, the last n of previous before them.
template <int N>
[[gnu::target("avx2")]] inline __m256i Before(__m256i input, __m256i previous) {
    return _mm256_alignr_epi8(input, _mm256_permute2x128_si256(previous, input, 0x21), 16 - N);
}

struct Utf8Tables {
    __m256i byte1High;
    __m256i byte1Low;
    __m256i byte2High;
};

[[gnu::target("avx2")]] inline Utf8Tables MakeUtf8Tables() {
    using namespace utf8_bits;
    const std::uint8_t largeCarry = kCarry | kTooLarge | kTooLarge1000;
    return {
        Table16({kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong,
                 kTwoConts, kTwoConts, kTwoConts, kTwoConts, kTooShort | kOverlong2, kTooShort,
                 kTooShort | kOverlong3 | kSurrogate,
                 kTooShort | kTooLarge | kTooLarge1000 | kOverlong4}),
        Table16({kCarry | kOverlong3 | kOverlong2 | kOverlong4, kCarry | kOverlong2, kCarry, kCarry,
                 kCarry | kTooLarge, largeCarry, largeCarry, largeCarry, largeCarry, largeCarry,
                 largeCarry, largeCarry, largeCarry, largeCarry | kSurrogate, largeCarry,
                 largeCarry}),
        Table16({kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort,
                 kTooShort,
                 kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge1000 | kOverlong4,
                 kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge,
                 kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge,
                 kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge, kTooShort, kTooShort,
                 kTooShort, kTooShort}),
    };
}

[[gnu::target("avx2")]] inline __m256i HighNibbles(__m256i bytes) {
    return _mm256_and_si256(_mm256_srli_epi16(bytes, 4), _mm256_set1_epi8(0x0F));
}

// The error bits of 32 bytes that follow previous; zero when they are
// valid UTF-8 so far.
[[gnu::target("avx2")]] inline __m256i Utf8Errors(__m256i input, __m256i previous,
                                                  const Utf8Tables& tables) {
    const __m256i lowNibbles = _mm256_set1_epi8(0x0F);
    const __m256i previous1 = Before<1>(input, previous);
    const __m256i special = _mm256_and_si256(
        _mm256_and_si256(
            _mm256_shuffle_epi8(tables.byte1High, HighNibbles(previous1)),
            _mm256_shuffle_epi8(tables.byte1Low, _mm256_and_si256(previous1, lowNibbles))),
        _mm256_shuffle_epi8(tables.byte2High, HighNibbles(input)));
    // A third or fourth byte of a character must be a continuation.
    const __m256i third = _mm256_subs_epu8(Before<2>(input, previous), _mm256_set1_epi8(0x60));
    const __m256i fourth = _mm256_subs_epu8(Before<3>(input, previous), _mm256_set1_epi8(0x70));
    const __m256i must =
        _mm256_and_si256(_mm256_or_si256(third, fourth), _mm256_set1_epi8(static_cast<char>(0x80)));
    return _mm256_xor_si256(must, special);
}

// Whether the last bytes start a character that runs on past them.
[[gnu::target("avx2")]] inline bool RunsOn(__m256i input) {
    const __m256i most =
        _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                         -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, static_cast<char>(0xEF),
                         static_cast<char>(0xDF), static_cast<char>(0xBF));
    return _mm256_testz_si256(_mm256_subs_epu8(input, most), _mm256_subs_epu8(input, most)) == 0;
}

[[gnu::target("avx2")]] inline std::uint32_t EqualMask(__m256i bytes, char c) {
    return static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(c))));
}

#endif

}  // namespace

TextWindows::TextWindows(std::string_view text, std::size_t from, Vectors vectors)
    : m_text(text), m_next(from), m_characterFrom(from) {
#if defined(HALVENOR_AVX2_CHUNKS)
    m_vectors = vectors == Vectors::Widest && __builtin_cpu_supports("avx2") != 0;
#else
    (void)vectors;
    m_vectors = false;
#endif
}

std::size_t TextWindows::NextChunk(ChunkMasks& masks) {
    if (m_next >= m_text.size()) return 0;
    m_chunkStart = m_next;
    const std::size_t n = std::min(kChunk, m_text.size() - m_next);
    m_next += n;
    const char* p = m_text.data() + m_chunkStart;
    const std::size_t whole = n / kWindow * kWindow;
    std::size_t windows =
        m_vectors ? ChunkWithVectors(p, whole, masks) : ChunkByBytes(p, m_chunkStart, whole, masks);
    if (whole < n) {
        // The text's last bytes, as a window whose bytes past the end are
        // zeros: ASCII, and neither CR nor LF.
        alignas(32) char last[kWindow] = {};
        std::memcpy(last, p + whole, n - whole);
        ChunkMasks tail;
        if (m_vectors)
            ChunkWithVectors(last, kWindow, tail);
        else
            ChunkByBytes(last, m_chunkStart + whole, kWindow, tail);
        masks[windows++] = tail[0];
    }
    // A character begun in the last bytes is cut short by the text's end.
    if (m_vectors && m_next == m_text.size() && m_previousIncomplete) m_valid = false;
    return windows;
}

#if defined(HALVENOR_AVX2_CHUNKS)
[[gnu::target("avx2")]] std::size_t TextWindows::ChunkWithVectors(const char* p, std::size_t n,
                                                                  ChunkMasks& masks) {
    const Utf8Tables tables = MakeUtf8Tables();
    __m256i previous = _mm256_load_si256(reinterpret_cast<const __m256i*>(m_previous.data()));
    __m256i errors = _mm256_setzero_si256();
    bool incomplete = m_previousIncomplete;
    std::size_t w = 0;
    for (std::size_t at = 0; at < n; at += kWindow, ++w) {
        std::uint64_t cr = 0;
        std::uint64_t lf = 0;
        for (std::size_t half = 0; half < 2; ++half) {
            const __m256i input =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + at + 32 * half));
            cr |= std::uint64_t{EqualMask(input, '\r')} << (32 * half);
            lf |= std::uint64_t{EqualMask(input, '\n')} << (32 * half);
            if (_mm256_movemask_epi8(input) == 0) {
                // ASCII only: nothing may be left unfinished before it.
                if (incomplete) errors = _mm256_set1_epi8(1);
            } else {
                errors = _mm256_or_si256(errors, Utf8Errors(input, previous, tables));
            }
            incomplete = RunsOn(input);
            previous = input;
        }
        masks[w] = {cr, lf};
    }
    _mm256_store_si256(reinterpret_cast<__m256i*>(m_previous.data()), previous);
    m_previousIncomplete = incomplete;
    if (_mm256_testz_si256(errors, errors) == 0) m_valid = false;
    return w;
}
#else
std::size_t TextWindows::ChunkWithVectors(const char*, std::size_t, ChunkMasks&) { return 0; }
#endif

std::size_t TextWindows::ChunkByBytes(const char* p, std::size_t textAt, std::size_t n,
                                      ChunkMasks& masks) {
    std::size_t w = 0;
    for (std::size_t at = 0; at < n; at += kWindow, ++w) {
        std::uint64_t high = 0;
        masks[w] = MasksAt(p + at, high);
        if (high != 0 && !CheckCharacters(textAt + at, high)) m_valid = false;
    }
    return w;
}

// The characters that start in the window at `at` (bits of high), each
// whole and valid; one may run on into the next window, which then starts
// past it.
bool TextWindows::CheckCharacters(std::size_t at, std::uint64_t high) {
    if (m_characterFrom > at) {
        const std::size_t skip = m_characterFrom - at;
        if (skip >= kWindow) return true;
        high &= ~std::uint64_t{0} << skip;
    }
    while (high != 0) {
        const std::size_t i = at + static_cast<std::size_t>(std::countr_zero(high));
        const std::size_t length = DecodeUtf8At(m_text, i).length;
        if (length == 0) return false;
        m_characterFrom = i + length;
        if (m_characterFrom - at >= kWindow) break;
        high &= ~std::uint64_t{0} << (m_characterFrom - at);
    }
    return true;
}
