// Memory for large arrays made once and dropped whole, such as an export
// held until it is known to be right, or where each block of a large file
// lies. It comes from the system directly, in pages of 2 MB where the
// system gives them: many megabytes then cost a few page faults rather
// than one for each 4 KB filled. Memory is only ever given to the bytes
// written to.
#pragma once

#include <cstddef>
#include <memory>

namespace large_pages {
// Room for bytes, at the start of a large page; throws std::bad_alloc when
// there is none. Given back with Unmap and the same size.
void* Map(std::size_t bytes);
void Unmap(void* room, std::size_t bytes) noexcept;
// Arrays this large go to Map; smaller ones to the heap, as usual.
inline constexpr std::size_t kFrom = std::size_t{1} << 20;
}  // namespace large_pages

// An allocator for a vector that may grow large: what it holds beyond a
// megabyte goes to large pages.
template <class T>
class LargePageAllocator {
public:
    using value_type = T;
    LargePageAllocator() = default;
    template <class U>
    explicit LargePageAllocator(const LargePageAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < large_pages::kFrom) return std::allocator<T>().allocate(n);
        return static_cast<T*>(large_pages::Map(bytes));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < large_pages::kFrom)
            std::allocator<T>().deallocate(p, n);
        else
            large_pages::Unmap(p, bytes);
    }
    template <class U>
    bool operator==(const LargePageAllocator<U>&) const noexcept {
        return true;
    }
};

// A buffer of bytes of a fixed capacity, in large pages.
class LargeBuffer {
public:
    LargeBuffer() = default;
    explicit LargeBuffer(std::size_t capacity);  // throws std::bad_alloc
    ~LargeBuffer();
    LargeBuffer(LargeBuffer&& other) noexcept;
    LargeBuffer& operator=(LargeBuffer&& other) noexcept;
    LargeBuffer(const LargeBuffer&) = delete;
    LargeBuffer& operator=(const LargeBuffer&) = delete;

    char* data() { return m_data; }
    const char* data() const { return m_data; }
    std::size_t capacity() const { return m_capacity; }

private:
    char* m_data = nullptr;
    std::size_t m_capacity = 0;
};
