// Work to do once the event being handled has returned, before the toolkit
// paints its next frame. Queued to the toolkit's idle time instead, work
// that follows a click ran after the frame that showed the click, and what
// it changed waited for the frame after: a frame's time more for the user.
#pragma once

#include <deque>
#include <functional>

class BeforePaint {
public:
    BeforePaint() = default;
    // What has not run by then is dropped.
    ~BeforePaint();
    BeforePaint(const BeforePaint&) = delete;
    BeforePaint& operator=(const BeforePaint&) = delete;

    // Runs work after the work posted before it.
    void Post(std::function<void()> work);

private:
    static int RunNext(void* self);

    std::deque<std::function<void()>> m_work;
    unsigned m_source = 0;  // the main loop's source that runs m_work, 0 when none
};
