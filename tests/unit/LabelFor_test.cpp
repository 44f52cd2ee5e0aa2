// The labels of the dialog templates name their fields by id: a label-for
// that names no control, or a control that holds no value, would leave a
// field without its name for screen readers and its label's mnemonic, and
// an editor field with no label or two would be announced wrongly.
#include <gtest/gtest.h>

#include <string>

#include "afx/Resources.h"
#include "ui/EditorFields.h"
#include "ui/ResourceIds.h"
#include "ui/Resources.h"

namespace {

constexpr int kDialogIds[] = {IDD_MAIN_DIALOG, IDD_ABOUTBOX, IDD_DATE_SELECT};

TEST(LabelForTest, EachLabelForNamesAFieldOfItsOwnDialog) {
    const ScopedResources resources(ProgramResources());
    for (const int dialogId : kDialogIds) {
        SCOPED_TRACE("dialog " + std::to_string(dialogId));
        const DialogTemplate* dialog = AfxFindDialogTemplate(dialogId);
        ASSERT_NE(dialog, nullptr);
        for (const ControlTemplate& control : dialog->controls) {
            if (control.labelFor == -1) continue;
            SCOPED_TRACE(control.text);
            EXPECT_EQ(control.kind, ControlKind::Label);
            const ControlTemplate* named = dialog->Find(control.labelFor);
            ASSERT_NE(named, nullptr) << "names control " << control.labelFor;
            EXPECT_TRUE(IsField(named->kind)) << "names control " << control.labelFor;
        }
    }
}

TEST(LabelForTest, EachEditorFieldHasExactlyOneLabel) {
    const ScopedResources resources(ProgramResources());
    const DialogTemplate* main = AfxFindDialogTemplate(IDD_MAIN_DIALOG);
    ASSERT_NE(main, nullptr);
    for (const EditorField& field : kEditorFields) {
        SCOPED_TRACE(std::string(field.label));
        int labels = 0;
        for (const ControlTemplate& control : main->controls)
            if (control.labelFor == field.controlId) ++labels;
        EXPECT_EQ(labels, 1);
    }
}

}  // namespace
