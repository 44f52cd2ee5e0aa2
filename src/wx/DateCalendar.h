// The date dialog's calendar. GTK's own calendar keys move a focus box that
// selects nothing, so a keyboard user who pressed Return got the day that was
// selected before; here the keys move the selected day itself. The calendar
// takes the focus when its dialog opens, and its accessible name is the
// selected day in words, so a screen reader says which day it is.
#pragma once

#include <wx/calctrl.h>

class DateCalendar : public wxCalendarCtrl {
public:
    explicit DateCalendar(wxWindow* parent);

    // "Saturday, 12 December 2026": the same words whatever the locale, as
    // the rest of the program speaks English.
    static wxString InWords(const wxDateTime& date);

private:
    void OnKeyDown(wxKeyEvent& event);
    // Selects target, kept within the calendar's range, as the user's choice.
    void MoveTo(wxDateTime target);
};
