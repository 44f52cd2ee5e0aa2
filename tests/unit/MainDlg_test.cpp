// Start-up, window chrome, Help, the row click and the ways the dialog ends.
#include <algorithm>
#include <functional>

#include "MainDlgHarness.h"
#include "ProductInfo.h"
#include "afx/Resources.h"
#include "app/MainApp.h"

namespace {

// Adds nothing to the harness; it only gives these tests their suite name.
class MainDlgTest : public MainDlgHarness {};

TEST_F(MainDlgTest, OpensWithEightColumnsFittedToTheirTitles) {
    const char* titles[] = {
        "Item", "Status", "Cost", "Date", "Supplier", "Supplier Contact", "Supplier Detail",
        "Notes"};
    ASSERT_EQ(dlg->m_list.GetColumnCount(), 8);
    // The first seven columns fit their titles as the fake measures them; Notes takes what is left
    // of 600, so if the seven use 520, Notes gets 80.
    int used = 0;
    for (int c = 0; c < 7; ++c) {
        EXPECT_EQ(dlg->m_list.GetColumnTitle(c), titles[c]);
        EXPECT_EQ(dlg->m_list.GetColumnWidth(c), fake.measure.HeaderWidth(titles[c]));
        used += dlg->m_list.GetColumnWidth(c);
    }
    EXPECT_EQ(dlg->m_list.GetColumnTitle(7), "Notes");
    EXPECT_EQ(dlg->m_list.GetColumnWidth(kNotesColumn), 600 - used)
        << "Notes reaches the right edge";
    EXPECT_EQ(Shown(IDC_EDIT_ITEM_COUNT), "0");
    EXPECT_EQ(ShownEntry(), Entry{});
}

// The user makes the window larger, then smaller than the columns need.
TEST_F(MainDlgTest, AResizedListRefitsItsLastColumnToWhatIsLeft) {
    AddEntry({"Cake", "", "", "", "", "", "", "a rather long note about the cake"});
    int used = 0;
    for (int c = 0; c < 7; ++c) used += dlg->m_list.GetColumnWidth(c);
    const int notesFit = fake.measure.CellWidth("a rather long note about the cake");
    // More than enough room, 50 too little for the note, then a fixed 900: Notes gets
    // max(notesFit, width - used), so at the second width it stays at notesFit rather than
    // shrinking.
    for (int width : {used + notesFit + 400, used + notesFit - 50, 900}) {
        dlg->SetControlClientSize(IDC_LIST, width, 300);
        dlg->SendMessage(WM_SIZE);
        EXPECT_EQ(dlg->m_list.GetColumnWidth(kNotesColumn), std::max(notesFit, width - used))
            << width;
    }
    // Resizing keeps the one row.
    EXPECT_EQ(Rows().size(), 1U);
}

TEST_F(MainDlgTest, SystemMenuEndsWithAboutWhichOpensTheAboutBox) {
    const auto& items = dlg->GetSystemMenu(FALSE)->Items();
    ASSERT_GE(items.size(), 2u);
    EXPECT_EQ(items[items.size() - 2].flags, MF_SEPARATOR);
    EXPECT_EQ(items.back().text, "&About Halvenor...");
    EXPECT_EQ(items.back().id, 16u);

    AddEntry(MakeEntry("Cake"));
    Type(IDC_EDIT_NOTES, "typed");
    // The handler closes the About box with IDOK as soon as it runs, so the system command returns
    // and the main dialog can be checked.
    fake.host.OnDialog(IDD_ABOUTBOX, [](CDialog& about) { about.SendCommand(IDOK); });
    dlg->SendSysCommand(items.back().id);
    EXPECT_EQ(fake.host.Runs(), std::vector<int>{IDD_ABOUTBOX});
    // The main dialog stays open, with its typed note and its row kept.
    EXPECT_FALSE(dlg->HasEnded());
    EXPECT_EQ(Shown(IDC_EDIT_NOTES), "typed");
    EXPECT_EQ(Rows().size(), 1u);
}

TEST_F(MainDlgTest, HelpOpensTheHomePageAndKeepsTheFields) {
    struct Case {
        const char* how;
        std::function<void(CMainDlg&)> ask;
    };
    const Case cases[] = {
        {"Help button", [](CMainDlg& d) { d.SendCommand(IDC_BUTTON_HELP); }},
        {"F1", [](CMainDlg& d) { d.SendMessage(WM_HELP); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Cleared before each case, so each case must open the home page exactly once by itself.
        fake.shell.opened.clear();
        Type(IDC_EDIT_COST, "12");
        c.ask(*dlg);
        EXPECT_EQ(fake.shell.opened, std::vector<CString>{kHomePage});
        EXPECT_EQ(Shown(IDC_EDIT_COST), "12");
    }
}

TEST_F(MainDlgTest, QuitAndCancelEndTheDialog) {
    struct Case {
        const char* how;
        std::function<void(CMainDlg&)> act;
        int result;
    };
    const Case cases[] = {
        {"Quit or Enter", [](CMainDlg& d) { d.SendCommand(IDOK); }, IDOK},
        {"Escape", [](CMainDlg& d) { d.SendCommand(IDCANCEL); }, IDCANCEL},
        {"close request", [](CMainDlg& d) { d.SendSysCommand(SC_CLOSE); }, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // The previous case ended the dialog, so each case starts from a new one.
        StartAfresh();
        c.act(*dlg);
        EXPECT_TRUE(dlg->HasEnded());
        EXPECT_EQ(dlg->GetModalResult(), c.result);
    }
}

TEST_F(MainDlgTest, ButtonsWithoutAHandlerDoNothing) {
    AddEntry(MakeEntry("Cake"));
    Type(IDC_EDIT_NOTES, "typed");
    // 1234 is a command with no handler.
    Click(1234);
    EXPECT_FALSE(dlg->HasEnded());
    EXPECT_EQ(Shown(IDC_EDIT_NOTES), "typed");
}

TEST_F(MainDlgTest, RowClickLoadsTheRowAtTheSelectionMark) {
    const Entry a{"A", "Paid", "1", "2004-03-05", "S", "C", "D", "N"};
    AddEntry(a);
    AddEntry(MakeEntry("B"));
    Type(IDC_EDIT_NOTES, "unsaved");
    // The expected result puts a at row 1 after B was added; the click replaces the unsaved note
    // with a's fields.
    ClickRow(1);
    EXPECT_EQ(ShownEntry(), a);

    // With Item cleared and the highlight dropped, the click below the rows still reloads a,
    // because the selection mark stays on row 1.
    Type(IDC_COMBO_ITEM, "");
    dlg->m_list.DeselectByUser();  // GTK drops the highlight on a click below the rows
    ClickBelowRows();
    EXPECT_EQ(ShownEntry(), a);

    // Moving the mark to row 0 loads nothing, so a's fields remain until the next click.
    dlg->m_list.SelectByUser(0);  // a keyboard move loads nothing
    EXPECT_EQ(ShownEntry(), a);
    EXPECT_EQ(dlg->m_list.GetSelectionMark(), 0);
}

TEST_F(MainDlgTest, ClickWithoutSelectionMarkKeepsTheFields) {
    AddEntry(MakeEntry("A"));
    Type(IDC_EDIT_NOTES, "typed");
    // No row was ever clicked, so there is no mark and the typed note stays.
    ClickBelowRows();
    EXPECT_EQ(Shown(IDC_EDIT_NOTES), "typed");
}

TEST_F(MainDlgTest, ComboShowsTheListLineThatMatchesIgnoringCase) {
    AddEntry(MakeEntry("Cake", "", "Paid"));
    AddEntry(MakeEntry("Pie", "", "PAID"));
    ClickRow(0);
    // The combo shows its own line "Paid" for the row's "PAID" while the list keeps the row's text
    // as it was entered.
    EXPECT_EQ(Shown(IDC_COMBO_STATUS), "Paid");
    EXPECT_EQ(Rows()[0][kStatusColumn], "PAID");
}

TEST_F(MainDlgTest, LongCellTextComesBackWhole) {
    Entry entry = MakeEntry("Cake");
    // 5003 characters, so a read that stopped short would lose the "end" on the last three.
    entry[kNotesColumn] = std::string(5000, 'n') + "end";
    AddEntry(entry);
    ClickRow(0);
    EXPECT_EQ(Shown(IDC_EDIT_NOTES), entry[kNotesColumn]);
}

TEST(MainAppTest, RunsTheMainDialogModallyAndReturnsFalse) {
    ScopedWorkDir dir;
    FakePlatform fake;
    CMainApp app;
    bool focusable = false;
    fake.host.OnDialog(IDD_MAIN_DIALOG, [&](CDialog& d) {
        // The dialog's first control must be the Item box, so that it takes focus first in tab
        // order.
        focusable = d.GetControls().front()->GetDlgCtrlID() == IDC_COMBO_ITEM;
        d.SendCommand(IDOK);
    });
    // InitInstance returns FALSE once the modal main dialog has ended, so that no message loop
    // follows.
    EXPECT_EQ(app.InitInstance(), FALSE);
    EXPECT_EQ(fake.host.Runs(), std::vector<int>{IDD_MAIN_DIALOG});
    EXPECT_TRUE(focusable) << "the Item box is first in tab order";
}

TEST(AppNameTest, IsTheExecutableNameWithoutDirectoryAndExtension) {
    EXPECT_EQ(AppNameFromPath("/usr/bin/halvenor"), "halvenor");
    // Only the last extension goes: "hv.v2.exe" gives "hv.v2", and a name that starts with a dot,
    // like ".hidden", stays whole.
    EXPECT_EQ(AppNameFromPath("/opt/x/hv.v2.exe"), "hv.v2");
    EXPECT_EQ(AppNameFromPath("/opt/.hidden"), ".hidden");
}

}  // namespace
