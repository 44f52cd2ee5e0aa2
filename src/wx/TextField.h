// Where a field's text lives. A drop list box is a panel that holds a text
// field and a button; whatever types into a field, reads it, sizes it or
// gives it the focus wants that text field, and takes it from here.
#pragma once

class wxWindow;
class wxTextEntry;

// The window that holds a field's text and takes its focus: a drop list
// box's text field, or the window itself (none for none).
wxWindow* TextFieldOf(wxWindow* window);

// The text of an edit box or of a drop list box; none for other windows.
wxTextEntry* TextEntryOf(wxWindow* window);
