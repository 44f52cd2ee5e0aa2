/*
 * Gives a widget an accessible name. For a tree view, the name is kept on the widget and set only
 * when its accessible object is first requested. This works by replacing the tree view class's
 * get_accessible with NamedAccessible, which calls the class's own function first.
 */
#include "AccessibleName.h"

#include <gtk/gtk.h>

namespace {

constexpr char kNameKey[] = "halvenor-accessible-name";

AtkObject* (*g_treeViewAccessible)(GtkWidget*) = nullptr;

// Every request for a tree view's accessible object passes here; the first
// one names it.
AtkObject* NamedAccessible(GtkWidget* widget) {
    AtkObject* accessible = g_treeViewAccessible(widget);
    if (accessible == nullptr) return accessible;
    if (const auto* name =
            static_cast<const char*>(g_object_get_data(G_OBJECT(widget), kNameKey))) {
        atk_object_set_name(accessible, name);
        // Clearing the key frees the copy through g_free, and later requests then skip the naming.
        g_object_set_data(G_OBJECT(widget), kNameKey, nullptr);
    }
    return accessible;
}

void InterceptTreeViewAccessibles() {
    if (g_treeViewAccessible != nullptr) return;
    // The class reference is never released, so the replaced function stays in place for every
    // tree view.
    auto* tree = static_cast<GtkWidgetClass*>(g_type_class_ref(GTK_TYPE_TREE_VIEW));
    g_treeViewAccessible = tree->get_accessible;
    tree->get_accessible = &NamedAccessible;
}

}  // namespace

void NameAccessibleWhenAsked(GtkWidget* widget, const char* name) {
    if (GTK_IS_TREE_VIEW(widget)) {
        InterceptTreeViewAccessibles();
        g_object_set_data_full(G_OBJECT(widget), kNameKey, g_strdup(name), g_free);
        return;
    }
    atk_object_set_name(gtk_widget_get_accessible(widget), name);
}
