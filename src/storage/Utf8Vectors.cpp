#include "storage/Utf8Vectors.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#define HALVENOR_AVX2_UTF8 1
#endif

#include "afx/Utf8.h"

#if defined(HALVENOR_AVX2_UTF8)
namespace {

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

// The error bits of 64 bytes after previous, added to errors. Every window
// is looked at whole, ASCII or not: about half the windows of a list are
// ASCII alone, too unlike their neighbours for a branch on it to be
// guessed, and the guesses missed cost more than the looks they save.
[[gnu::target("avx2")]] inline void CheckWindow(const char* p, __m256i& previous, __m256i& errors,
                                                const Utf8Tables& tables) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    errors = _mm256_or_si256(
        errors, _mm256_or_si256(Utf8Errors(low, previous, tables), Utf8Errors(high, low, tables)));
    previous = high;
}

[[gnu::target("avx2")]] bool IsValidUtf8ByAvx2(std::string_view text) {
    constexpr std::size_t kWindow = 64;
    const Utf8Tables tables = MakeUtf8Tables();
    __m256i previous = _mm256_setzero_si256();
    __m256i errors = _mm256_setzero_si256();
    const std::size_t whole = text.size() / kWindow * kWindow;
    for (std::size_t at = 0; at < whole; at += kWindow)
        CheckWindow(text.data() + at, previous, errors, tables);
    if (whole < text.size()) {
        // The last bytes, as a window whose bytes past the end are zeros:
        // ASCII, which ends any character cut short there.
        alignas(32) char last[kWindow] = {};
        std::memcpy(last, text.data() + whole, text.size() - whole);
        CheckWindow(last, previous, errors, tables);
    }
    // A character the last window starts and the text does not end.
    return !RunsOn(previous) && _mm256_testz_si256(errors, errors) != 0;
}

}  // namespace
#endif

bool IsValidUtf8ByVectors(std::string_view text) {
#if defined(HALVENOR_AVX2_UTF8)
    static const bool avx2 = __builtin_cpu_supports("avx2") != 0;
    if (avx2) return IsValidUtf8ByAvx2(text);
#endif
    return IsValidUtf8(text);
}
