#include "storage/MappedFile.h"

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstddef>
#include <functional>

namespace {

// The one file mapped at a time, as the handler of SIGBUS sees it: it may
// only look at lock-free atomics.
std::atomic<char*> g_begin{nullptr};
std::atomic<char*> g_end{nullptr};
std::atomic<bool> g_cutShort{false};
struct sigaction g_previous {};

void OnBusError(int signal, siginfo_t* info, void* context) {
    const auto* at = static_cast<const char*>(info->si_addr);
    char* const begin = g_begin.load();
    char* const end = g_end.load();
    const std::less<const char*> before;
    if (begin != nullptr && !before(at, begin) && before(at, end)) {
        // The rest of the mapping, from the page that failed, becomes zeros:
        // the read that failed is made again and goes on.
        const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        const auto offset = static_cast<std::size_t>(at - begin);
        char* const from = begin + (offset - offset % page);
        void* zeros = mmap(from, static_cast<std::size_t>(end - from), PROT_READ,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        if (zeros != MAP_FAILED) {
            g_cutShort.store(true);
            return;
        }
    }
    // A bus error of anything else is what it would have been without this
    // handler.
    sigaction(SIGBUS, &g_previous, nullptr);
    if ((g_previous.sa_flags & SA_SIGINFO) != 0 && g_previous.sa_sigaction != nullptr)
        g_previous.sa_sigaction(signal, info, context);
}

}  // namespace

MappedFile::~MappedFile() { Unmap(); }

bool MappedFile::Map(int fd, std::size_t size) {
    if (size == 0 || g_begin.load() != nullptr) return false;
    // The pages are entered as they are first read, many at a fault: a
    // large file's two halves are read on two threads at once, which then
    // enter their own halves' pages side by side, where entering them all
    // here first kept both threads waiting for one.
    void* data = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (data == MAP_FAILED) return false;
    m_data = static_cast<const char*>(data);
    m_size = size;
    g_cutShort.store(false);
    g_begin.store(static_cast<char*>(data));
    g_end.store(static_cast<char*>(data) + size);
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, &g_previous);
    return true;
}

void MappedFile::Unmap() {
    if (m_data == nullptr) return;
    sigaction(SIGBUS, &g_previous, nullptr);
    g_begin.store(nullptr);
    g_end.store(nullptr);
    munmap(const_cast<char*>(m_data), m_size);
    m_data = nullptr;
    m_size = 0;
}

bool MappedFile::CutShort() const { return m_data != nullptr && g_cutShort.load(); }
