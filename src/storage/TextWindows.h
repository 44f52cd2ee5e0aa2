// A text looked at in windows of 64 bytes: for each window, bit masks of
// its CR and LF bytes, found with vector compares, while the text is
// checked to be valid UTF-8 on the way. The check of a data file's written
// form then visits only the line ends one by one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

class TextWindows {
public:
    static constexpr std::size_t kWindow = 64;
    static constexpr std::size_t kChunkWindows = 64;
    static constexpr std::size_t kChunk = kWindow * kChunkWindows;

    struct Masks {
        std::uint64_t cr = 0;  // bit i: byte i of the window is a CR
        std::uint64_t lf = 0;
    };
    using ChunkMasks = std::array<Masks, kChunkWindows>;

    // How the windows are looked at: with vectors of 32 bytes where the
    // processor has them, or with those of 16 bytes every x86-64 has (or
    // byte by byte elsewhere), which the tests also ask for.
    enum class Vectors { Widest, Narrow };

    // Looks at text from `from` on; bytes before it are taken to be ASCII.
    TextWindows(std::string_view text, std::size_t from, Vectors vectors = Vectors::Widest);

    // The masks of the next chunk of up to kChunk bytes, from where the
    // last one ended: how many windows it filled, 0 at the text's end.
    // Bytes of the last window past the text's end are marked as none.
    std::size_t NextChunk(ChunkMasks& masks);
    // Where the chunk NextChunk last filled starts.
    std::size_t ChunkStart() const { return m_chunkStart; }
    // Whether every byte looked at so far is part of valid UTF-8 (strictly:
    // no overlong form, surrogate or code point above U+10FFFF); at the
    // text's end, whether the text is.
    bool ValidSoFar() const { return m_valid; }

private:
    std::size_t ChunkWithVectors(const char* p, std::size_t n, ChunkMasks& masks);
    // Without vectors of 32 bytes: the bytes at p, which stand at textAt.
    std::size_t ChunkByBytes(const char* p, std::size_t textAt, std::size_t n, ChunkMasks& masks);
    bool CheckCharacters(std::size_t at, std::uint64_t high);

    std::string_view m_text;
    std::size_t m_next;
    std::size_t m_chunkStart = 0;
    bool m_valid = true;
    bool m_vectors;
    // With vectors: the last 32 bytes looked at, and whether a character
    // they start runs on past them.
    alignas(32) std::array<unsigned char, 32> m_previous{};
    bool m_previousIncomplete = false;
    // Byte by byte: where the next character may start.
    std::size_t m_characterFrom = 0;
};
