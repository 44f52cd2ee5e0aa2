#include "afx/SideThread.h"

#include <pthread.h>
#include <sched.h>

#include <cstddef>
#include <exception>
#include <system_error>
#include <utility>

static_assert(sizeof(pthread_t) == sizeof(unsigned long),
              "a pthread_t is kept as an unsigned long");

struct SideThread::Start {
    std::function<void()> work;
    cpu_set_t allowed{};
    bool narrowed = false;  // started on fewer processors than allowed
};

namespace {

void* Run(void* start) {
    SideThread::Start* const own = static_cast<SideThread::Start*>(start);
    // Once running on a processor of its own, the thread may move as any
    // other.
    if (own->narrowed) pthread_setaffinity_np(pthread_self(), sizeof own->allowed, &own->allowed);
    try {
        own->work();
    } catch (...) {
        std::terminate();
    }
    return nullptr;
}

}  // namespace

SideThread::SideThread(std::function<void()> work) : m_start(std::make_unique<Start>()) {
    m_start->work = std::move(work);
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    const int here = sched_getcpu();
    if (here >= 0 && sched_getaffinity(0, sizeof m_start->allowed, &m_start->allowed) == 0) {
        cpu_set_t others = m_start->allowed;
        CPU_CLR(static_cast<std::size_t>(here), &others);
        m_start->narrowed = CPU_COUNT(&others) > 0 &&
                            pthread_attr_setaffinity_np(&attributes, sizeof others, &others) == 0;
    }
    // The start stays where it is, moved or not, until the thread is
    // joined.
    pthread_t thread{};
    const int failed = pthread_create(&thread, &attributes, Run, m_start.get());
    pthread_attr_destroy(&attributes);
    if (failed != 0) throw std::system_error(failed, std::generic_category(), "SideThread");
    m_thread = thread;
    m_started = true;
}

SideThread::SideThread() = default;

SideThread::SideThread(SideThread&& other) noexcept
    : m_start(std::move(other.m_start)), m_thread(other.m_thread),
      m_started(std::exchange(other.m_started, false)) {}

SideThread& SideThread::operator=(SideThread&& other) noexcept {
    if (this != &other) {
        join();
        m_start = std::move(other.m_start);
        m_thread = other.m_thread;
        m_started = std::exchange(other.m_started, false);
    }
    return *this;
}

SideThread::~SideThread() { join(); }

void SideThread::join() {
    if (!m_started) return;
    // A thread still waiting for the other processors (busy with other
    // work) may now run on this one, which waits for it.
    if (m_start->narrowed)
        pthread_setaffinity_np(m_thread, sizeof m_start->allowed, &m_start->allowed);
    pthread_join(m_thread, nullptr);
    m_started = false;
}
