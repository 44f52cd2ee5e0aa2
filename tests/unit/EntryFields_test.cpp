// The entry's fields are described once: each one travels from its editor
// control to its column, its line in the data file and its placeholder in
// the report, and back into its editor control, by that description alone.
#include <string>

#include "FileFixtures.h"
#include "MainDlgHarness.h"
#include "afx/Resources.h"
#include "afx/WinApp.h"
#include "ui/Resources.h"

namespace {

class EntryFieldsTest : public MainDlgHarness {};

// One entry per field, with a text only in that field (and an Item, which
// every entry needs).
Entry EntryShowing(const EntryField& field) {
    Entry entry;
    entry[static_cast<size_t>(EntryColumn::Item)] = "for " + std::string(field.title);
    entry[static_cast<size_t>(field.column)] = "value of " + std::string(field.title);
    return entry;
}

TEST_F(EntryFieldsTest, EachFieldReachesItsColumnFileLineAndPlaceholderAndComesBack) {
    for (const EntryField& field : kEntryFields) AddEntry(EntryShowing(field));

    std::string rowTemplate;
    for (const EntryField& field : kEntryFields)
        if (!field.placeholder.empty()) rowTemplate += std::string(field.placeholder) + "|";
    WriteBytes("ReportOutside.htm", "#DATA#");
    WriteBytes("ReportInside.htm", rowTemplate + "\n");
    fake.boxes.Expect(
        "Your Page Has Been Generated.\nYour page was written to:\nreport.htm\nWould "
        "you like to view it?",
        AfxGetAppName(), MB_YESNO | MB_ICONEXCLAMATION, IDNO);
    Click(IDC_BUTTON_LIST);
    const std::string report = ReadBytes("report.htm");
    const std::string file = dlg->DataFileText();

    // The entries were added at the top: the last field's is row 0.
    const int n = static_cast<int>(kEntryFields.size());
    for (int i = 0; i < n; ++i) {
        const EntryField& field = kEntryFields[static_cast<size_t>(i)];
        SCOPED_TRACE(std::string(field.title));
        const std::string value = "value of " + std::string(field.title);
        EXPECT_EQ(dlg->m_list.GetItemText(n - 1 - i, ColumnIndex(field.column)), value);
        EXPECT_NE(file.find("\r\n" + std::string(field.fileKey) + "=" + value + "\r\n"),
                  std::string::npos);
        EXPECT_EQ(report.find(value) != std::string::npos, !field.placeholder.empty());
    }

    Close();
    Open();
    for (int i = 0; i < n; ++i) {
        const EntryField& field = kEntryFields[static_cast<size_t>(i)];
        SCOPED_TRACE(std::string(field.title));
        ClickRow(n - 1 - i);
        EXPECT_EQ(ShownEntry(), EntryShowing(field));
    }
}

// The front end names each field by the label whose template names it
// (ControlTemplate::labelFor): that label is the one the description gives.
TEST(EntryFieldsTemplateTest, EachFieldHasItsControlAndLabelInTheMainDialog) {
    const ScopedResources resources(ProgramResources());
    const DialogTemplate* main = AfxFindDialogTemplate(IDD_MAIN_DIALOG);
    ASSERT_NE(main, nullptr);
    for (const EditorField& field : kEditorFields) {
        SCOPED_TRACE(std::string(field.label));
        const ControlTemplate* control = main->Find(field.controlId);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->kind,
                  field.dropList != nullptr ? ControlKind::ComboBox : ControlKind::Edit);
        const ControlTemplate* label = nullptr;
        for (const ControlTemplate& c : main->controls)
            if (c.kind == ControlKind::Label && c.labelFor == field.controlId) label = &c;
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text, field.label);
    }
}

}  // namespace
