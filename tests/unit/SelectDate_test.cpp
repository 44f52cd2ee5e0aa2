// The Select button and the date dialog.
#include "MainDlgHarness.h"
#include "ui/DateSelectDlg.h"

namespace {

// Each test here starts from the main dialog that MainDlgHarness provides, drives it through
// Click, Type and Shown, and plays the date dialog through the script that Select registers.
class SelectDateTest : public MainDlgHarness {
protected:
    // Opens the dialog; the script plays the user's part in it.
    CString Select(const std::function<void(CDateSelectDlg&)>& user) {
        // The script is registered before the click because the dialog is modal: it runs while the
        // click is still being handled, and the dialog's cast type must be CDateSelectDlg.
        fake.host.OnDialog(IDD_DATE_SELECT,
                           [user](CDialog& d) { user(dynamic_cast<CDateSelectDlg&>(d)); });
        Click(IDC_BUTTON_SELECT);
        // The result is the date edit box's text once the dialog has closed, whichever way it was
        // closed.
        return Shown(IDC_EDIT_DATE);
    }
};

// Sending IDOK and IDCANCEL is how these tests press Return and Escape in the dialog.
void Return(CDateSelectDlg& d) { d.SendCommand(IDOK); }
void Escape(CDateSelectDlg& d) { d.SendCommand(IDCANCEL); }
// The day must be accepted by the calendar before the dialog is closed, or the expectation fails
// and the dialog closes on whatever day it showed.
std::function<void(CDateSelectDlg&)> Choose(SYSTEMTIME day, void (*close)(CDateSelectDlg&)) {
    return [day, close](CDateSelectDlg& d) {
        EXPECT_TRUE(d.m_calendar.SetCurSel(day));
        close(d);
    };
}

TEST_F(SelectDateTest, ReturnOrEscapeAtOnceGiveToday) {
    // The last second of the day: the date text must still name that day, 2004-07-09, and not the
    // next one.
    fake.clock.now = CTime(2004, 7, 9, 23, 59, 59);
    EXPECT_EQ(Select(Return), "2004-07-09");
    // The box is emptied so that the second Select has to write the date again, rather than leave
    // the first result standing.
    Type(IDC_EDIT_DATE, "");
    EXPECT_EQ(Select(Escape), "2004-07-09");
}

TEST_F(SelectDateTest, TheChosenDayBecomesTheDateText) {
    struct Case {
        SYSTEMTIME day;
        const char* text = nullptr;
    };
    // The cases cover both ends of the four-digit range, a leap day, a date before 1970 and
    // 2100-02-28, where 2100 is not a leap year.
    const Case cases[] = {
        {{2004, 3, 5}, "2004-03-05"},  {{2004, 11, 25}, "2004-11-25"},
        {{1969, 7, 20}, "1969-07-20"}, {{2100, 2, 28}, "2100-02-28"},
        {{1000, 1, 1}, "1000-01-01"},  {{9999, 12, 31}, "9999-12-31"},
        {{2024, 2, 29}, "2024-02-29"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Select(Choose(c.day, Return)), c.text);
        // Escape does not bring back the earlier text: the day chosen in the calendar is still
        // written to the box.
        EXPECT_EQ(Select(Choose(c.day, Escape)), c.text) << "Escape keeps the chosen day";
    }
}

TEST_F(SelectDateTest, OpensOnTodayWithinFourDigitYears) {
    Type(IDC_EDIT_DATE, "2004-12-31");
    SYSTEMTIME shown{};
    SYSTEMTIME first{};
    SYSTEMTIME last{};
    Select([&](CDateSelectDlg& d) {
        d.m_calendar.GetCurSel(shown);
        first = d.m_calendar.GetRangeMin();
        last = d.m_calendar.GetRangeMax();
        // A year below 1000 and 2023-02-29, which does not exist, are both refused, and the
        // selection stays where it was.
        EXPECT_FALSE(d.m_calendar.SetCurSel({999, 12, 31}));
        EXPECT_FALSE(d.m_calendar.SetCurSel({2023, 2, 29}));
        Return(d);
    });
    // The typed 2004-12-31 is not where the calendar opens: it is expected to open on 2026-12-11,
    // and Return writes that day back into the box.
    EXPECT_EQ(shown, (SYSTEMTIME{2026, 12, 11}));
    EXPECT_EQ(first, (SYSTEMTIME{1000, 1, 1}));
    EXPECT_EQ(last, (SYSTEMTIME{9999, 12, 31}));
    EXPECT_EQ(Shown(IDC_EDIT_DATE), "2026-12-11");
}

TEST_F(SelectDateTest, OtherFieldsKeepWhatWasTyped) {
    // The fourth field, index 3, is the date. It is left empty so that Select fills it.
    const Entry typed{"Cake", "Paid", "10", "", "Bakery", "Ann", "555", "note"};
    TypeEntry(typed);
    Select(Choose({2004, 3, 5}, Return));
    Entry expected = typed;
    expected[3] = "2004-03-05";
    EXPECT_EQ(ShownEntry(), expected);
}

TEST_F(SelectDateTest, DateTextsSortInCalendarOrder) {
    for (SYSTEMTIME day :
         {SYSTEMTIME{2004, 11, 2}, SYSTEMTIME{999 + 1, 1, 9}, SYSTEMTIME{2004, 2, 10}}) {
        Select(Choose(day, Return));
        // Naming each item after its date keeps the three added rows distinct.
        Type(IDC_COMBO_ITEM, "item" + Shown(IDC_EDIT_DATE));
        Click(IDC_BUTTON_ADD);
    }
    // The zero-padded YYYY-MM-DD texts sort as plain text in calendar order. Sorting on column 3
    // therefore puts 2004-02-10 before 2004-11-02, because "02" sorts before "11".
    ClickHeader(3);
    EXPECT_EQ(Rows()[0][kDateColumn], "1000-01-09");
    EXPECT_EQ(Rows()[1][kDateColumn], "2004-02-10");
    EXPECT_EQ(Rows()[2][kDateColumn], "2004-11-02");
}

}  // namespace
