// Names for screen readers that do not make the toolkit build a widget's
// accessible object early.
//
// A GTK tree view whose accessible object exists announces every cell of
// every row it gains, one signal each, even with no screen reader
// listening: 800,000 signals for a list of 100,000 entries. Giving such a
// view its name only when its accessible object is first asked for keeps a
// large list's loading free of that cost; a screen reader that asks later
// gets the rows as they are, and the name.
#pragma once

// GTK's own declaration, so that the header needs no GTK header.
typedef struct _GtkWidget GtkWidget;  // NOLINT(bugprone-reserved-identifier)

// The accessible object of widget takes name whenever it is created, now or
// later.
void NameAccessibleWhenAsked(GtkWidget* widget, const char* name);
