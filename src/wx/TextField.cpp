/*
 * Sees through a drop list box to its text field; other windows, and null, pass through.
 */
#include "TextField.h"

#include <wx/textctrl.h>

#include "DropListBox.h"

wxWindow* TextFieldOf(wxWindow* window) {
    if (auto* drop = dynamic_cast<DropListBox*>(window)) return drop->Entry();
    return window;
}

wxTextEntry* TextEntryOf(wxWindow* window) {
    return dynamic_cast<wxTextEntry*>(TextFieldOf(window));
}
