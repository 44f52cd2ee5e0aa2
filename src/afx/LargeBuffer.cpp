#include "afx/LargeBuffer.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>
#include <utility>

namespace {

// The size of the system's large pages on x86-64 and most others.
constexpr std::size_t kLargePage = std::size_t{2} << 20;

constexpr std::size_t RoundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

}  // namespace

namespace large_pages {

void* Map(std::size_t bytes) {
    // A large page must start at a multiple of its size: a page's worth
    // more is asked for, and what lies outside the aligned room given back.
    const std::size_t rounded = RoundUp(bytes, kLargePage);
    const std::size_t asked = rounded + kLargePage;
    void* mapping = mmap(nullptr, asked, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapping == MAP_FAILED) throw std::bad_alloc();
    char* const start = static_cast<char*>(mapping);
    const std::size_t before = RoundUp(reinterpret_cast<std::uintptr_t>(start), kLargePage) -
                               reinterpret_cast<std::uintptr_t>(start);
    char* const room = start + before;
    if (before > 0) munmap(start, before);
    if (kLargePage > before) munmap(room + rounded, kLargePage - before);
    // Only advice: where the system keeps no large pages, small ones serve.
    madvise(room, rounded, MADV_HUGEPAGE);
    return room;
}

void Unmap(void* room, std::size_t bytes) noexcept {
    if (room != nullptr) munmap(room, RoundUp(bytes, kLargePage));
}

}  // namespace large_pages

LargeBuffer::LargeBuffer(std::size_t capacity) {
    if (capacity == 0) return;
    m_data = static_cast<char*>(large_pages::Map(capacity));
    m_capacity = capacity;
}

LargeBuffer::~LargeBuffer() { large_pages::Unmap(m_data, m_capacity); }

LargeBuffer::LargeBuffer(LargeBuffer&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_capacity(std::exchange(other.m_capacity, 0)) {
}

LargeBuffer& LargeBuffer::operator=(LargeBuffer&& other) noexcept {
    if (this != &other) {
        large_pages::Unmap(m_data, m_capacity);
        m_data = std::exchange(other.m_data, nullptr);
        m_capacity = std::exchange(other.m_capacity, 0);
    }
    return *this;
}
