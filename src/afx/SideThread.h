// A thread that works beside the one that starts it, for the second half
// of a short task.
//
// A new thread may be queued on the processor of the thread that made it
// until the system next balances its load, which on an idle machine can be
// a few milliseconds later: longer than the half of a find or a sort takes.
// A side thread is started on another processor than its maker's, where
// the process may run on one, and may then run anywhere.
#pragma once

#include <functional>
#include <memory>

class SideThread {
public:
    SideThread();
    // Starts work; throws std::system_error, as std::thread does, when no
    // thread can be had.
    explicit SideThread(std::function<void()> work);
    SideThread(SideThread&& other) noexcept;
    SideThread& operator=(SideThread&& other) noexcept;
    SideThread(const SideThread&) = delete;
    SideThread& operator=(const SideThread&) = delete;
    // Waits for the work, if it was not waited for.
    ~SideThread();

    bool joinable() const { return m_started; }
    // Waits for the work to end. An exception out of the work ends the
    // program, as it would on a std::thread.
    void join();

    struct Start;

private:
    std::unique_ptr<Start> m_start;  // the thread's, until it is joined
    unsigned long m_thread = 0;      // the pthread_t
    bool m_started = false;
};
