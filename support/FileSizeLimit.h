// A write that fails part-way, as on a full disk: this process's file size
// limit lowered for a while.
#pragma once

#include <sys/resource.h>

#include <stdexcept>

// Lowers this process's file size limit; restores it when it goes. (A
// write past the limit fails with EFBIG where SIGXFSZ is ignored.)
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes) {
        if (getrlimit(RLIMIT_FSIZE, &m_previous) != 0) throw std::runtime_error("getrlimit failed");
        rlimit limited = m_previous;
        limited.rlim_cur = bytes;
        if (setrlimit(RLIMIT_FSIZE, &limited) != 0) throw std::runtime_error("setrlimit failed");
    }
    ~ScopedFileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_previous); }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    rlimit m_previous{};
};
