#include "BeforePaint.h"

#include <glib.h>

#include <utility>

BeforePaint::~BeforePaint() {
    if (m_source != 0) g_source_remove(m_source);
}

void BeforePaint::Post(std::function<void()> work) {
    m_work.push_back(std::move(work));
    // Above the toolkit's redraw, which runs at G_PRIORITY_HIGH_IDLE + 20,
    // and below its events.
    if (m_source == 0) m_source = g_idle_add_full(G_PRIORITY_HIGH_IDLE, &RunNext, this, nullptr);
}

// One piece of work a turn of the main loop, each after the event handling
// before it has returned. The work may end the owner: nothing of it is read
// after the work has run.
int BeforePaint::RunNext(void* self) {
    auto* queue = static_cast<BeforePaint*>(self);
    std::function<void()> work = std::move(queue->m_work.front());
    queue->m_work.pop_front();
    const bool more = !queue->m_work.empty();
    if (!more) queue->m_source = 0;
    work();
    return more ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}
