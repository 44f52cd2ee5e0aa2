#include "DateCalendar.h"

#include <gtk/gtk.h>
#include <wx/dialog.h>

#include <string>

namespace {

constexpr char kFocusStyle[] =
    "calendar { outline-style: none; }"
    "calendar:focus:selected { box-shadow: inset 0 0 0 1px @theme_selected_bg_color,"
    " inset 0 0 0 2px alpha(currentColor, 0.9); }";

// Every change of the selected day passes here, whether the user, the
// program or GTK itself made it; the name changes only when the day has.
void OnGtkDaySelected(GtkCalendar* calendar, gpointer) {
    guint year = 0, month = 0, day = 0;
    gtk_calendar_get_date(calendar, &year, &month, &day);
    const auto m = static_cast<wxDateTime::Month>(month);
    if (day == 0 || month > 11 || day > wxDateTime::GetNumberOfDays(m, static_cast<int>(year)))
        return;
    const wxDateTime date(static_cast<wxDateTime::wxDateTime_t>(day), m, static_cast<int>(year));
    const std::string words = DateCalendar::InWords(date).utf8_string();
    AtkObject* accessible = gtk_widget_get_accessible(GTK_WIDGET(calendar));
    const char* name = atk_object_get_name(accessible);
    if (name == nullptr || g_strcmp0(name, words.c_str()) != 0)
        atk_object_set_name(accessible, words.c_str());
}

}  // namespace

DateCalendar::DateCalendar(wxWindow* parent)
    : wxCalendarCtrl(parent, wxID_ANY, wxDateTime::Today(), wxDefaultPosition, wxDefaultSize,
                     wxCAL_SHOW_HOLIDAYS) {
    GtkWidget* widget = GetHandle();
    g_signal_connect_after(widget, "day-selected", G_CALLBACK(OnGtkDaySelected), nullptr);
    OnGtkDaySelected(GTK_CALENDAR(widget), nullptr);
    atk_object_set_description(gtk_widget_get_accessible(widget),
                               "Arrow keys move the day, Page Up and Page Down the month, "
                               "Control with Page Up and Page Down the year");
    // GTK's dotted box marks a cell the keys no longer move, and after a
    // click it would stay behind on the clicked day; the focus is shown on
    // the selected day instead, in the theme's colours.
    GtkCssProvider* css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css, kFocusStyle, -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(widget), GTK_STYLE_PROVIDER(css),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(css);
    Bind(wxEVT_KEY_DOWN, &DateCalendar::OnKeyDown, this);
    // Picking a day is all this dialog is for, so the keys start there.
    if (auto* dialog = dynamic_cast<wxDialog*>(wxGetTopLevelParent(parent))) {
        dialog->Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& event) {
            event.Skip();
            SetFocus();
        });
    }
}

wxString DateCalendar::InWords(const wxDateTime& date) {
    if (!date.IsValid()) return wxString();
    return wxString::Format("%s, %d %s %d", wxDateTime::GetEnglishWeekDayName(date.GetWeekDay()),
                            date.GetDay(), wxDateTime::GetEnglishMonthName(date.GetMonth()),
                            date.GetYear());
}

void DateCalendar::OnKeyDown(wxKeyEvent& event) {
    const int modifiers = event.GetModifiers();
    const bool plain = modifiers == wxMOD_NONE;
    const bool control = modifiers == wxMOD_CONTROL;
    if (!plain && !control) {
        event.Skip();
        return;
    }
    const wxDateTime date = GetDate();
    if (!date.IsValid()) {
        event.Skip();
        return;
    }
    // Control with an arrow keeps GTK's meaning: a month sideways, a year
    // up or down.
    const wxDateSpan day = wxDateSpan::Day();
    const wxDateSpan week = wxDateSpan::Week();
    const wxDateSpan month = wxDateSpan::Month();
    const wxDateSpan year = wxDateSpan::Year();
    switch (event.GetKeyCode()) {
        case WXK_LEFT:
        case WXK_NUMPAD_LEFT: MoveTo(date - (control ? month : day)); return;
        case WXK_RIGHT:
        case WXK_NUMPAD_RIGHT: MoveTo(date + (control ? month : day)); return;
        case WXK_UP:
        case WXK_NUMPAD_UP: MoveTo(date - (control ? year : week)); return;
        case WXK_DOWN:
        case WXK_NUMPAD_DOWN: MoveTo(date + (control ? year : week)); return;
        case WXK_PAGEUP:
        case WXK_NUMPAD_PAGEUP: MoveTo(date - (control ? year : month)); return;
        case WXK_PAGEDOWN:
        case WXK_NUMPAD_PAGEDOWN: MoveTo(date + (control ? year : month)); return;
        case WXK_HOME:
        case WXK_NUMPAD_HOME:
            if (plain) return MoveTo(wxDateTime(1, date.GetMonth(), date.GetYear()));
            break;
        case WXK_END:
        case WXK_NUMPAD_END:
            if (plain) return MoveTo(wxDateTime(date).SetToLastMonthDay());
            break;
        default: break;
    }
    event.Skip();
}

void DateCalendar::MoveTo(wxDateTime target) {
    wxDateTime first, last;
    GetDateRange(&first, &last);
    if (first.IsValid() && target < first) target = first;
    if (last.IsValid() && target > last) target = last;
    const wxDateTime before = GetDate();
    if (target.IsSameDate(before)) return;
    SetDate(target);
    GenerateAllChangeEvents(before);
}
