// The window's chrome: its style and window-manager decorations from the
// dialog's template.
#pragma once

#include <gtk/gtk.h>

#include "afx/DialogTemplate.h"

// A dialog with a list can be made larger to show more of it, and smaller
// to fit a small screen; the others keep the size their layout needs.
bool IsResizable(const DialogTemplate& t);

// The wx style of a dialog made from the template.
long DialogStyleOf(const DialogTemplate& t);

// Asks the window manager for the template's boxes and functions once the
// window is realised.
void DecorateWhenRealized(GtkWidget* widget, const DialogTemplate& t);
