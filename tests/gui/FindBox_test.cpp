// The find box: what is typed in it narrows the table the user sees and the
// count beside it says how many; Escape in it, or emptying it, shows every
// row again; Ctrl+F reaches it from another field.
#include <gtk/gtk.h>
#include <wx/textctrl.h>

#include "EntryListView.h"
#include "GuiHarness.h"
#include "ui/ResourceIds.h"

namespace {

// Fills only the Item and Supplier fields before Add; the other fields keep whatever they held.
void AddItem(const HostedDialog& window, const wxString& item, const wxString& supplier) {
    Type(window, IDC_COMBO_ITEM, item);
    Type(window, IDC_EDIT_SUPPLIER, supplier);
    Click(window, IDC_BUTTON_ADD);
}

}  // namespace

TEST_F(WidgetTest, TypingInTheFindBoxNarrowsTheTableAndEscapeShowsEveryRow) {
    const int result = RunMainDialog([](HostedDialog& window, CDialog& dialog) {
        auto* view = WidgetOf<EntryListView>(window, IDC_LIST);
        auto* find = WidgetOf<wxTextCtrl>(window, IDC_EDIT_FIND);
        ASSERT_TRUE(view != nullptr && find != nullptr);
        // The first and third suppliers differ only in case, so "Old M" finding both shows that
        // the find ignores case.
        AddItem(window, "Chairs", "Old Mill");
        AddItem(window, "Cake", "Town Bakery");
        AddItem(window, "Wine", "old mill");
        // With no find in effect the count label stays empty.
        EXPECT_EQ(Shown(window, IDC_STATIC_FOUND), "");

        Type(window, IDC_EDIT_FIND, "Old M");
        Settle();
        EXPECT_EQ(GtkRowCount(*view), 2);
        // The label reads as the rows shown of all rows, here 2 of the 3 added.
        EXPECT_EQ(Shown(window, IDC_STATIC_FOUND), "2 of 3");
        EXPECT_EQ(dialog.GetDlgItem(IDC_EDIT_FIND)->GetWindowText(), "Old M");

        // Escape is sent to the focused widget, so the find box takes focus first.
        find->SetFocus();
        PressKey(*find, WXK_ESCAPE);
        Settle();
        EXPECT_EQ(Shown(window, IDC_EDIT_FIND), "");
        EXPECT_EQ(GtkRowCount(*view), 3);
        EXPECT_EQ(Shown(window, IDC_STATIC_FOUND), "");
        EXPECT_FALSE(dialog.HasEnded()) << "the first Escape only empties the find box";

        auto* notes = window.Widget(IDC_EDIT_NOTES);
        ASSERT_NE(notes, nullptr);
        notes->SetFocus();
        // The find gets text while focus is in Notes, so Ctrl+F has something to select: "cake" is
        // 4 characters, the selection length checked below.
        Type(window, IDC_EDIT_FIND, "cake");
        PressKey(*notes, 'F', wxMOD_CONTROL);
        Settle();
        EXPECT_EQ(wxWindow::FindFocus(), find) << "Ctrl+F from the Notes field";
        long from = 0, to = 0;
        find->GetSelection(&from, &to);
        EXPECT_EQ(to - from, 4) << "the find's text is selected, to type over";
        Type(window, IDC_EDIT_FIND, "");
        Settle();
        EXPECT_EQ(GtkRowCount(*view), 3) << "an emptied find box shows every row";
        // The box is empty now, so this Escape ends the dialog, which then returns IDCANCEL.
        PressKey(*find, WXK_ESCAPE);
        Settle();
        EXPECT_TRUE(dialog.HasEnded()) << "Escape in an empty find box ends the dialog";
    });
    EXPECT_EQ(result, IDCANCEL);
}
