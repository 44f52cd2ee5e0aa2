// The date dialog's calendar: it opens on the core's day, a day the user
// picks reaches the core's calendar at once, and the Date field once the
// dialog has ended.
#include <gtk/gtk.h>
#include <wx/calctrl.h>

#include <vector>

#include "DateCalendar.h"
#include "GuiHarness.h"
#include "Text.h"
#include "afx/MonthCalCtrl.h"
#include "ui/ResourceIds.h"

namespace {

SYSTEMTIME CoreDay(CDialog& dialog) {
    SYSTEMTIME day{};
    auto* calendar = dynamic_cast<CMonthCalCtrl*>(dialog.GetDlgItem(IDC_MONTH_CALENDAR));
    if (calendar == nullptr || !calendar->GetCurSel(day)) ADD_FAILURE() << "no day in the core";
    return day;
}

wxString Iso(const SYSTEMTIME& day) {
    return wxString::Format("%04d-%02d-%02d", day.wYear, day.wMonth, day.wDay);
}

// Selects the day in the GTK calendar as a click does, so that GTK reports
// the change as it does for the user.
void ClickDay(DateCalendar& calendar, int year, int month, int day) {
    GtkCalendar* gtk = GTK_CALENDAR(calendar.GetHandle());
    gtk_calendar_select_month(gtk, static_cast<guint>(month - 1), static_cast<guint>(year));
    gtk_calendar_select_day(gtk, static_cast<guint>(day));
}

struct DayKey {
    const char* name;
    int key;
    int modifiers;
    const char* day;  // from Friday 11 December 2026
};

void PrintTo(const DayKey& key, std::ostream* out) { *out << key.name; }

const std::vector<DayKey> kDayKeys{
    {"right", WXK_RIGHT, wxMOD_NONE, "2026-12-12"},
    {"left", WXK_LEFT, wxMOD_NONE, "2026-12-10"},
    {"down", WXK_DOWN, wxMOD_NONE, "2026-12-18"},
    {"up", WXK_UP, wxMOD_NONE, "2026-12-04"},
    {"page down", WXK_PAGEDOWN, wxMOD_NONE, "2027-01-11"},
    {"page up", WXK_PAGEUP, wxMOD_NONE, "2026-11-11"},
    {"control page up", WXK_PAGEUP, wxMOD_CONTROL, "2025-12-11"},
    {"control right", WXK_RIGHT, wxMOD_CONTROL, "2027-01-11"},
    {"home", WXK_HOME, wxMOD_NONE, "2026-12-01"},
    {"end", WXK_END, wxMOD_NONE, "2026-12-31"},
};

class CalendarKey : public WidgetTest, public ::testing::WithParamInterface<DayKey> {};

}  // namespace

TEST_P(CalendarKey, MovesTheCoreDayAndTheDateField) {
    const DayKey& key = GetParam();
    gui.host.OnDialog(IDD_DATE_SELECT, [&key](HostedDialog& window, CDialog& dialog) {
        auto* calendar = WidgetOf<DateCalendar>(window, IDC_MONTH_CALENDAR);
        ASSERT_NE(calendar, nullptr);
        KeyDown(*calendar, key.key, key.modifiers);
        EXPECT_EQ(calendar->GetDate().FormatISODate(), key.day);
        EXPECT_EQ(Iso(CoreDay(dialog)), key.day);
        Click(window, IDOK);
    });
    RunMainDialog([&key](HostedDialog& window, CDialog&) {
        Click(window, IDC_BUTTON_SELECT);
        EXPECT_EQ(Shown(window, IDC_EDIT_DATE), key.day);
    });
    EXPECT_EQ(gui.host.Runs(), (std::vector<int>{IDD_MAIN_DIALOG, IDD_DATE_SELECT}));
}

INSTANTIATE_TEST_SUITE_P(Keys, CalendarKey, ::testing::ValuesIn(kDayKeys));

TEST_F(WidgetTest, CalendarOpensOnTheCoreDayAndAClickedDayReachesTheDateField) {
    gui.clock.now = CTime(2031, 2, 27, 9, 0, 0);
    gui.host.OnDialog(IDD_DATE_SELECT, [](HostedDialog& window, CDialog& dialog) {
        auto* calendar = WidgetOf<DateCalendar>(window, IDC_MONTH_CALENDAR);
        ASSERT_NE(calendar, nullptr);
        // The core's day, the clock's, not the real today.
        EXPECT_EQ(calendar->GetDate().FormatISODate(), "2031-02-27");

        ClickDay(*calendar, 2032, 2, 29);
        EXPECT_EQ(Iso(CoreDay(dialog)), "2032-02-29");
        ClickDay(*calendar, 1999, 12, 31);
        EXPECT_EQ(Iso(CoreDay(dialog)), "1999-12-31");
        // Closed like Escape: the day is still the result.
        window.RequestClose();
    });
    RunMainDialog([](HostedDialog& window, CDialog&) {
        Type(window, IDC_EDIT_COST, "12");
        Click(window, IDC_BUTTON_SELECT);
        EXPECT_EQ(Shown(window, IDC_EDIT_DATE), "1999-12-31");
        EXPECT_EQ(Shown(window, IDC_EDIT_COST), "12");
    });
}
