// Ends the test program, with a message, when a test that could hang on a
// file (a named pipe that blocks, a device that never ends) runs longer
// than it may: a regression then fails the run instead of stalling it.
#pragma once

#include <unistd.h>

#include <csignal>

class HangGuard {
public:
    explicit HangGuard(unsigned seconds) {
        m_previous = std::signal(SIGALRM, &HangGuard::OnAlarm);
        alarm(seconds);
    }
    ~HangGuard() {
        alarm(0);
        std::signal(SIGALRM, m_previous);
    }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;

private:
    static void OnAlarm(int) {
        static constexpr char kMessage[] = "\nthe test hung: ended after its time limit\n";
        (void)!write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
        _exit(1);
    }

    void (*m_previous)(int) = SIG_DFL;
};
