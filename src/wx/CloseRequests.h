// Close requests that GTK would drop. While a box, chooser or dialog is
// modal over a window, GTK discards the window manager's close request for
// the window behind it; the request is handed to that window's dialog
// instead, which carries it out once the modal one has gone.
#pragma once

// Installs the program's handler of toolkit events in front of GTK's. It is
// installed again before each modal run, since a toolkit yield puts GTK's
// own handler back.
void KeepCloseRequestsUnderModals();
