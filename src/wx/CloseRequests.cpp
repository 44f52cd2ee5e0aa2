#include "CloseRequests.h"

#include <gtk/gtk.h>

#include "DialogHost.h"

namespace {

// GTK's own rule: a close request is dropped when its window's group has a
// grab held by another window.
bool DroppedByGrab(GtkWidget* window) {
    if (!GTK_IS_WINDOW(window)) return false;
    GtkWidget* grab = gtk_window_group_get_current_grab(gtk_window_get_group(GTK_WINDOW(window)));
    return grab != nullptr && gtk_widget_get_toplevel(grab) != window;
}

void OnToolkitEvent(GdkEvent* event, gpointer /*unused*/) {
    if (event->type == GDK_DELETE) {
        GtkWidget* window = gtk_get_event_widget(event);
        if (window != nullptr && DroppedByGrab(window))
            if (DialogHost* host = DialogHost::Instance()) host->RequestClose(window);
    }
    gtk_main_do_event(event);
}

}  // namespace

void KeepCloseRequestsUnderModals() { gdk_event_handler_set(&OnToolkitEvent, nullptr, nullptr); }
