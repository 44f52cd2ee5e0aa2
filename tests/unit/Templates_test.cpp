// Every control the dialogs' data exchange and message maps name is in the
// dialog's template: a renumbered control would otherwise be skipped.
#include <string>

#include "MainDlgHarness.h"
#include "afx/Resources.h"
#include "ui/AboutDlg.h"
#include "ui/DateSelectDlg.h"

namespace {

// The data exchange both ways, then each handled id looked up.
void ExpectBoundToTemplate(CDialog& dialog, const std::string& which) {
    dialog.UpdateData(TRUE);
    dialog.UpdateData(FALSE);
    EXPECT_TRUE(dialog.UnboundControlIds().empty())
        << which << ": first unbound id " << dialog.UnboundControlIds().front();
    for (int id : dialog.HandledControlIds())
        EXPECT_NE(dialog.GetDlgItem(id), nullptr) << which << ": message map names " << id;
}

class TemplatesTest : public MainDlgHarness {};

TEST_F(TemplatesTest, TheDialogsNameOnlyControlsTheirTemplatesHold) {
    ExpectBoundToTemplate(*dlg, "main dialog");
    EXPECT_FALSE(dlg->HandledControlIds().empty());

    bool dateShown = false;
    fake.host.OnDialog(IDD_DATE_SELECT, [&dateShown](CDialog& d) {
        dateShown = true;
        ExpectBoundToTemplate(d, "date dialog");
        d.SendCommand(IDOK);
    });
    Click(IDC_BUTTON_SELECT);
    EXPECT_TRUE(dateShown);
}

// The check itself: an id that no template control has is reported.
TEST(TemplateBindingTest, AnIdMissingFromTheTemplateIsReported) {
    FakePlatform fake;
    CAboutDlg about;
    bool checked = false;
    fake.host.OnDialog(IDD_ABOUTBOX, [&checked](CDialog& d) {
        checked = true;
        CString text;
        CDataExchange exchange(&d, TRUE);
        DDX_Text(&exchange, 4242, text);
        CWnd member;
        DDX_Control(&exchange, 4243, member);
        EXPECT_EQ(d.UnboundControlIds(), (std::vector<int>{4242, 4243}));
        d.SendCommand(IDOK);
    });
    about.DoModal();
    EXPECT_TRUE(checked);
}

}  // namespace
