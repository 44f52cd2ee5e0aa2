// Every close request counts: one that comes while a message is being
// handled, or while a modal window is over the dialog (when GTK itself
// drops it), closes the dialog once the message has returned. A message
// that must not be lost waits for the one being handled in the same way.
#include <gtk/gtk.h>

#include <vector>

#include "GuiHarness.h"

namespace {

// The window manager's close request for a toolkit window, as GDK hands it
// to the program.
void SendCloseRequest(wxWindow& window) {
    GdkEvent* request = gdk_event_new(GDK_DELETE);
    request->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window.GetHandle())));
    request->any.send_event = TRUE;
    gdk_event_put(request);
    gdk_event_free(request);
}

// Lets GDK hand on the events it holds, as the main loop would.
void DispatchToolkitEvents() {
    for (int round = 0; round < 50 && gtk_events_pending(); ++round) gtk_main_iteration_do(FALSE);
}

}  // namespace

TEST_F(WidgetTest, CloseRequestedDuringAMessageClosesOnceTheMessageHasReturned) {
    RunMainDialog([](HostedDialog& window, CDialog& dialog) {
        window.Deliver([&](CDialog& d) {
            window.RequestClose();
            EXPECT_FALSE(d.HasEnded()) << "closed in the middle of a message";
        });
        Settle();
        EXPECT_TRUE(dialog.HasEnded());
    });
}

TEST_F(WidgetTest, CloseRequestThatAModalWindowHidesFromTheDialogIsKept) {
    RunMainDialog([](HostedDialog& window, CDialog& dialog) {
        window.Deliver([&](CDialog& d) {
            // A modal window over the dialog, as a box opened by a command.
            GtkWidget* modal = gtk_window_new(GTK_WINDOW_TOPLEVEL);
            gtk_window_set_transient_for(GTK_WINDOW(modal), GTK_WINDOW(window.GetHandle()));
            gtk_widget_show(modal);
            gtk_grab_add(modal);
            SendCloseRequest(window);
            DispatchToolkitEvents();
            gtk_grab_remove(modal);
            gtk_widget_destroy(modal);
            EXPECT_FALSE(d.HasEnded()) << "closed under the modal window";
        });
        Settle();
        EXPECT_TRUE(dialog.HasEnded());
    });
}

TEST_F(WidgetTest, MessageThatMustNotBeLostWaitsForTheOneBeingHandled) {
    RunMainDialog([](HostedDialog& window, CDialog&) {
        std::vector<int> delivered;
        window.Deliver([&](CDialog&) {
            window.DeliverWhenIdle([&](CDialog&) { delivered.push_back(1); });
            window.DeliverWhenIdle([&](CDialog&) { delivered.push_back(2); });
            EXPECT_TRUE(delivered.empty()) << "delivered in the middle of a message";
        });
        Settle();
        EXPECT_EQ(delivered, (std::vector<int>{1, 2}));
    });
}
