// The sync step: whatever the core changes while it handles a message
// reaches the widgets in one step once the message has been handled, or
// before a dialog opens over the window in the middle of a message. Each
// kind of control: text fields, drop lists, read-only boxes, the Entry
// table's rows and selection, the calendar.
#include <gtk/gtk.h>
#include <wx/calctrl.h>
#include <wx/dataview.h>
#include <wx/textctrl.h>

#include <vector>

#include "DateCalendar.h"
#include "DropListBox.h"
#include "EntryListView.h"
#include "GuiHarness.h"
#include "Text.h"
#include "afx/ListCtrl.h"
#include "afx/MonthCalCtrl.h"
#include "ui/ResourceIds.h"

namespace {

// Adds an entry as the user would, typing the item and then clicking Add. The tests that count
// rows expect one row per call.
void AddEntry(HostedDialog& window, const wxString& item) {
    Type(window, IDC_COMBO_ITEM, item);
    Click(window, IDC_BUTTON_ADD);
}

// The tree view of the open drop list: the dialog's one tree view besides
// the Entry table.
wxDataViewCtrl* OpenDropList(const HostedDialog& window) {
    // Searches two levels down: the open list's view is a child of a shown child of the dialog.
    // The Entry table is also a data view, so it is skipped by its type.
    for (wxWindow* child : window.GetChildren()) {
        if (!child->IsShown()) continue;
        for (wxWindow* inner : child->GetChildren())
            if (auto* view = dynamic_cast<wxDataViewCtrl*>(inner);
                view != nullptr && dynamic_cast<EntryListView*>(inner) == nullptr)
                return view;
    }
    ADD_FAILURE() << "no drop list open";
    return nullptr;
}

// Only year, month and day are set; every other field stays zero from the value-initialisation.
SYSTEMTIME Day(int year, int month, int day) {
    SYSTEMTIME st{};
    st.wYear = year;
    st.wMonth = month;
    st.wDay = day;
    return st;
}

// One case of SyncStepText: name labels the case in test output through PrintTo, id is the
// control, and text is what the core sets.
struct TextChange {
    const char* name;
    int id;
    wxString text;
};

void PrintTo(const TextChange& change, std::ostream* out) { *out << change.name; }

// The read-only box gets a long number, so the test checks that the box widens to its text as well
// as showing it.
const std::vector<TextChange> kTextChanges{
    {"edit box", IDC_EDIT_NOTES, "Bring the long table"},
    {"drop list's field", IDC_COMBO_STATUS, "Confirmed"},
    {"read-only box", IDC_EDIT_TOTAL, "1,234,567,890,123.45"},
};

class SyncStepText : public WidgetTest, public ::testing::WithParamInterface<TextChange> {};

}  // namespace

TEST_P(SyncStepText, TextTheCoreSetsShowsOnceTheMessageIsHandled) {
    const TextChange& change = GetParam();
    RunMainDialog([&change](HostedDialog& window, CDialog&) {
        Settle();  // the window is up, and measures its read-only boxes
        // Taken before the change, so the check inside Deliver can tell the widget has not been
        // updated yet.
        const wxString before = Shown(window, change.id);
        // The lambda runs as the handling of one message, and the widgets are synced only after it
        // returns.
        window.Deliver([&](CDialog& d) {
            d.GetDlgItem(change.id)->SetWindowText(ToCore(change.text));
            EXPECT_EQ(Shown(window, change.id), before) << "shown before the step";
        });
        EXPECT_EQ(Shown(window, change.id), change.text);
        // A read-only box is wide enough for the whole of its text.
        auto* box = dynamic_cast<wxTextCtrl*>(window.Widget(change.id));
        // Only non-editable text controls get the width check; the edit box and the drop list's
        // field do not.
        if (box != nullptr && !box->IsEditable()) {
            // The least width that fits the text's extent in the box's own font, with GTK's
            // borders and padding added.
            const int needed = box->GetSizeFromTextSize(box->GetTextExtent(change.text).x).x;
            EXPECT_GE(box->GetMinSize().x, needed);
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Kinds, SyncStepText, ::testing::ValuesIn(kTextChanges));

TEST_F(WidgetTest, RowsTheCoreAddsShowOnceTheMessageIsHandled) {
    RunMainDialog([](HostedDialog& window, CDialog&) {
        auto* view = WidgetOf<EntryListView>(window, IDC_LIST);
        ASSERT_NE(view, nullptr);
        AddEntry(window, "Cake");
        // The user's add is already shown, so a count of 1 inside Deliver means the two new rows
        // have not been synced yet.
        ASSERT_EQ(GtkRowCount(*view), 1);
        window.Deliver([&](CDialog& d) {
            d.GetDlgItem(IDC_COMBO_ITEM)->SetWindowText("Tent");
            // The Add command is handled within the same message, so both rows reach the core
            // before any sync.
            d.SendCommand(IDC_BUTTON_ADD);
            d.GetDlgItem(IDC_COMBO_ITEM)->SetWindowText("Band");
            d.SendCommand(IDC_BUTTON_ADD);
            EXPECT_EQ(GtkRowCount(*view), 1) << "shown before the step";
        });
        // One row from the user plus two from the core, all reaching GTK's model in one step.
        EXPECT_EQ(GtkRowCount(*view), 3);
    });
}

TEST_F(WidgetTest, SelectionTheCoreMakesShowsOnceTheMessageIsHandled) {
    RunMainDialog([](HostedDialog& window, CDialog& dialog) {
        auto* view = WidgetOf<EntryListView>(window, IDC_LIST);
        auto* list = dynamic_cast<CListCtrl*>(dialog.GetDlgItem(IDC_LIST));
        ASSERT_NE(view, nullptr);
        ASSERT_NE(list, nullptr);
        for (const char* item : {"Cake", "Tent", "Band"}) AddEntry(window, item);
        // Nothing is selected after the three adds, so -1 inside Deliver means unsynced rather
        // than cleared.
        ASSERT_EQ(list->GetSelectedRow(), -1);
        window.Deliver([&](CDialog&) {
            // Row 1 is the second entry, Tent; the mask limits the change to the selected bit.
            list->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
            EXPECT_EQ(HighlightedRow(*view), -1) << "shown before the step";
        });
        EXPECT_EQ(HighlightedRow(*view), 1);
        // A state of 0 under the same mask clears the selection, which also reaches the view only
        // after the message.
        window.Deliver([&](CDialog&) { list->SetItemState(1, 0, LVIS_SELECTED); });
        EXPECT_EQ(HighlightedRow(*view), -1);
    });
}

TEST_F(WidgetTest, LineTheCoreAddsReachesTheOpenDropListOnceTheMessageIsHandled) {
    RunMainDialog([](HostedDialog& window, CDialog&) {
        AddEntry(window, "Cake");
        auto* box = WidgetOf<DropListBox>(window, IDC_COMBO_ITEM);
        ASSERT_NE(box, nullptr);
        // F4 through the field's key hook opens the drop list.
        PressKey(*box->Entry(), WXK_F4);
        ASSERT_TRUE(box->IsListShown());
        wxDataViewCtrl* lines = OpenDropList(window);
        ASSERT_NE(lines, nullptr);
        // The list already holds one line, so a count of 1 inside Deliver shows the two new lines
        // have not yet reached GTK.
        ASSERT_EQ(GtkRowCount(*lines), 1);
        window.Deliver([&](CDialog& d) {
            auto* combo = dynamic_cast<CComboBox*>(d.GetDlgItem(IDC_COMBO_ITEM));
            // AddString changes the core's combo box; the already open list's GTK model must catch
            // up in the step.
            combo->AddString("Tent");
            combo->AddString("Band");
            EXPECT_EQ(GtkRowCount(*lines), 1) << "shown before the step";
        });
        EXPECT_EQ(GtkRowCount(*lines), 3);
    });
}

TEST_F(WidgetTest, DayAndRangeTheCoreSetsReachTheCalendarOnceTheMessageIsHandled) {
    // Registered before the main dialog runs; it acts when the Select button below opens the date
    // dialog.
    gui.host.OnDialog(IDD_DATE_SELECT, [](HostedDialog& window, CDialog& dialog) {
        auto* calendar = WidgetOf<DateCalendar>(window, IDC_MONTH_CALENDAR);
        auto* core = dynamic_cast<CMonthCalCtrl*>(dialog.GetDlgItem(IDC_MONTH_CALENDAR));
        ASSERT_NE(calendar, nullptr);
        ASSERT_NE(core, nullptr);
        window.Deliver([&](CDialog&) {
            // The range is set before the selection, so 14 March 2027 falls inside it.
            core->SetRange(Day(2027, 1, 1), Day(2027, 12, 31));
            core->SetCurSel(Day(2027, 3, 14));
        });
        EXPECT_EQ(calendar->GetDate().FormatISODate(), "2027-03-14");
        wxDateTime first, last;
        calendar->GetDateRange(&first, &last);
        EXPECT_EQ(first.FormatISODate(), "2027-01-01");
        EXPECT_EQ(last.FormatISODate(), "2027-12-31");
        // OK ends the date dialog, so the main dialog can show the chosen day.
        Click(window, IDOK);
    });
    RunMainDialog([](HostedDialog& window, CDialog&) {
        Click(window, IDC_BUTTON_SELECT);
        // The date box shows the day the core set in the calendar, in the same ISO form.
        EXPECT_EQ(Shown(window, IDC_EDIT_DATE), "2027-03-14");
    });
}

// The core changes the main window, then opens the date dialog in the same
// message: the window behind the dialog shows the changes while it is open.
TEST_F(WidgetTest, ChangesMadeDuringAMessageShowBehindADialogItOpens) {
    // Set by the main dialog's script before the date dialog opens, so the date script can inspect
    // the window behind it.
    HostedDialog* main = nullptr;
    gui.host.OnDialog(IDD_DATE_SELECT, [&main](HostedDialog& window, CDialog&) {
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(Shown(*main, IDC_EDIT_NOTES), "Changed first");
        auto* view = WidgetOf<EntryListView>(*main, IDC_LIST);
        ASSERT_NE(view, nullptr);
        // Cake from the user's add plus Tent from the command, with row 0, Cake, highlighted.
        EXPECT_EQ(GtkRowCount(*view), 2);
        EXPECT_EQ(HighlightedRow(*view), 0);
        Click(window, IDOK);
    });
    RunMainDialog([&main](HostedDialog& window, CDialog& dialog) {
        main = &window;
        AddEntry(window, "Cake");
        auto* list = dynamic_cast<CListCtrl*>(dialog.GetDlgItem(IDC_LIST));
        ASSERT_NE(list, nullptr);
        window.Deliver([&](CDialog& d) {
            d.GetDlgItem(IDC_COMBO_ITEM)->SetWindowText("Tent");
            d.SendCommand(IDC_BUTTON_ADD);
            list->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
            d.GetDlgItem(IDC_EDIT_NOTES)->SetWindowText("Changed first");
            // Opens the date dialog within the same message, so the changes above must reach the
            // widgets before its modal loop starts.
            d.SendCommand(IDC_BUTTON_SELECT);
        });
    });
    // Exactly two dialogs ran, the main one first and the date dialog from inside it.
    EXPECT_EQ(gui.host.Runs(), (std::vector<int>{IDD_MAIN_DIALOG, IDD_DATE_SELECT}));
}
