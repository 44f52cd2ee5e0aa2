// Work handed on from an event runs before the toolkit paints its next
// frame, so that its effect shows in the frame that shows the event, and
// before the toolkit's idle-time work; work its owner did not live to run
// is dropped.
#include "BeforePaint.h"

#include <gdk/gdk.h>
#include <gtest/gtest.h>
#include <wx/app.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The main loop as the program runs it: wx hands on its queued events from
// a source of the loop's own.
void RunMainLoopUntil(const std::vector<std::string>& order, std::size_t count) {
    for (int round = 0; round < 100 && order.size() < count; ++round)
        g_main_context_iteration(nullptr, FALSE);
}

gboolean Note(gpointer text) {
    auto* note = static_cast<std::pair<std::vector<std::string>*, const char*>*>(text);
    note->first->push_back(note->second);
    return G_SOURCE_REMOVE;
}

}  // namespace

TEST(BeforePaintTest, RunsInOrderBeforeTheRedrawAndTheIdleTimeWork) {
    std::vector<std::string> order;
    std::pair<std::vector<std::string>*, const char*> redraw{&order, "redraw"};
    g_idle_add_full(GDK_PRIORITY_REDRAW, &Note, &redraw, nullptr);
    wxTheApp->CallAfter([&order] { order.emplace_back("idle time"); });
    BeforePaint queue;
    queue.Post([&order] { order.emplace_back("first"); });
    queue.Post([&order] { order.emplace_back("second"); });
    RunMainLoopUntil(order, 4);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "redraw", "idle time"}));
}

TEST(BeforePaintTest, WorkItsOwnerDidNotLiveToRunIsDropped) {
    std::vector<std::string> order;
    std::pair<std::vector<std::string>*, const char*> later{&order, "later"};
    auto queue = std::make_unique<BeforePaint>();
    queue->Post([&order] { order.emplace_back("dropped"); });
    queue.reset();
    g_idle_add_full(G_PRIORITY_LOW, &Note, &later, nullptr);
    RunMainLoopUntil(order, 1);
    EXPECT_EQ(order, (std::vector<std::string>{"later"}));
}

TEST(BeforePaintTest, WorkMayEndItsOwner) {
    std::vector<std::string> order;
    std::pair<std::vector<std::string>*, const char*> later{&order, "later"};
    auto queue = std::make_unique<BeforePaint>();
    queue->Post([&order] { order.emplace_back("first"); });
    queue->Post([&queue] { queue.reset(); });
    queue->Post([&order] { order.emplace_back("after the end"); });
    g_idle_add_full(G_PRIORITY_LOW, &Note, &later, nullptr);
    RunMainLoopUntil(order, 2);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "later"}));
}
