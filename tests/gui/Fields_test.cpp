// Text fields, labels, buttons and the window's title: what the user types
// reaches the core's controls, and what the core shows reaches the widgets.
#include <wx/button.h>
#include <wx/stattext.h>

#include <utility>
#include <vector>

#include "GuiHarness.h"
#include "Text.h"
#include "ui/ResourceIds.h"

namespace {

struct TypedField {
    int id;
    wxString typed;
    CString kept;  // what the core keeps, and the widget then shows
};

const std::vector<TypedField> kTypedFields{
    {IDC_COMBO_ITEM, "Flowers", "Flowers"},
    {IDC_COMBO_STATUS, "Ordered", "Ordered"},
    {IDC_EDIT_COST, "120", "120"},
    {IDC_EDIT_SUPPLIER, wxString::FromUTF8("Blüte & Söhne"), "Blüte & Söhne"},
    {IDC_EDIT_SUPPLIER_CONTACT, "Ann Marsh", "Ann Marsh"},
    {IDC_EDIT_SUPPLIER_DETAIL, "555 0199", "555 0199"},
    // A pasted line break: fields hold one line.
    {IDC_EDIT_NOTES, "White lilies\nno roses", "White lilies no roses"},
};

}  // namespace

TEST_F(WidgetTest, TypedTextReachesTheCoreAndAddShowsItsResult) {
    RunMainDialog([](HostedDialog& window, CDialog& dialog) {
        for (const TypedField& field : kTypedFields) {
            Type(window, field.id, field.typed);
            EXPECT_EQ(dialog.GetDlgItem(field.id)->GetWindowText(), field.kept) << field.id;
            EXPECT_EQ(Shown(window, field.id), FromCore(field.kept)) << field.id;
        }
        Click(window, IDC_BUTTON_ADD);

        // The core's new entry, its emptied fields and its count reach the
        // widgets once the click has been handled.
        auto& core = static_cast<CMainDlg&>(dialog);
        ASSERT_EQ(core.m_list.GetItemCount(), 1);
        EXPECT_EQ(core.m_list.GetItemText(0, kItemColumn), "Flowers");
        EXPECT_EQ(core.m_list.GetItemText(0, kNotesColumn), "White lilies no roses");
        for (const TypedField& field : kTypedFields)
            EXPECT_EQ(Shown(window, field.id), wxString()) << field.id;
        EXPECT_EQ(Shown(window, IDC_EDIT_ITEM_COUNT), "1");
    });
}

// Text the core sets while it handles a message shows in the widget once
// the message has been handled, whichever kind of control holds it.
TEST_F(WidgetTest, CoreTextReachesLabelsButtonsFieldsAndTitle) {
    struct CoreText {
        int id;  // IDD_MAIN_DIALOG: the window's title
        CString text;
    };
    const std::vector<CoreText> changes{
        {IDC_STATIC_PRODUCT, "Product line: 2 of 3"},
        {IDC_BUTTON_ADD, "Add entry"},
        {IDOK, "Leave"},
        {IDC_EDIT_ITEM_COUNT, "41"},
        {IDC_EDIT_COST, "75.50"},
        {IDC_COMBO_STATUS, "Waiting"},
        {IDD_MAIN_DIALOG, "Halvenor: Summer party"},
    };
    RunMainDialog([&changes](HostedDialog& window, CDialog& dialog) {
        for (const CoreText& change : changes) {
            CWnd* control = change.id == IDD_MAIN_DIALOG ? &dialog : dialog.GetDlgItem(change.id);
            ASSERT_NE(control, nullptr) << change.id;
            control->SetWindowText(change.text);
        }
        // Help asks the shell to open the manual and changes no text: the
        // changes above show because a message was handled.
        Click(window, IDC_BUTTON_HELP);
        for (const CoreText& change : changes) {
            const wxString shown =
                change.id == IDD_MAIN_DIALOG ? window.GetTitle() : Shown(window, change.id);
            EXPECT_EQ(shown, FromCore(change.text)) << change.id;
        }
    });
    EXPECT_EQ(gui.shell.opened.size(), 1U);
}

// A button the user clicks is the core's command: Quit ends the dialog
// with IDOK, and the window goes.
TEST_F(WidgetTest, ClickedButtonIsTheCoreCommand) {
    bool ended = false;
    const int result = RunMainDialog([&ended](HostedDialog& window, CDialog& dialog) {
        Click(window, IDOK);
        ended = dialog.HasEnded();
    });
    EXPECT_TRUE(ended);
    EXPECT_EQ(result, IDOK);
}
