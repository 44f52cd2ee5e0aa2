#include "FakePlatform.h"

// Boxes are matched strictly in the order they were expected, so a test must queue them in the
// order the code shows them.
void FakeMessageBoxes::Expect(const CString& text, const CString& caption, UINT type, int answer) {
    m_expected.push_back({text, caption, type, answer});
}

int FakeMessageBoxes::Show(const CString& text, const CString& caption, UINT type) {
    // Recorded with answer 0 before any check, so Shown() lists unexpected boxes too.
    m_shown.push_back({text, caption, type, 0});
    if (m_expected.empty()) {
        ADD_FAILURE() << "unexpected message box: \"" << text << "\" captioned \"" << caption
                      << '"';
        // MB_TYPEMASK drops the icon bits, so MB_YESNO | MB_ICONEXCLAMATION still gets IDNO here,
        // the cautious answer, while the test is already failing.
        return (type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
    }
    // Copied rather than referenced, because pop_front on the next line would leave a reference to
    // the front dangling.
    const ExpectedBox expected = m_expected.front();
    m_expected.pop_front();
    EXPECT_EQ(text, expected.text);
    EXPECT_EQ(caption, expected.caption);
    // The whole type is compared, icon bits included, so MB_OK and MB_OK | MB_ICONEXCLAMATION
    // count as different boxes.
    EXPECT_EQ(type, expected.type) << "flags of \"" << text << '"';
    return expected.answer;
}

// Clearing the queue stops a later call, or the fixture's teardown, from reporting the same
// missing boxes a second time.
void FakeMessageBoxes::VerifyAllShown() {
    for (const auto& box : m_expected) ADD_FAILURE() << "expected box never shown: " << box.text;
    m_expected.clear();
}

// Each run is recorded before anything else, so Runs() also lists dialogs that had no script.
int FakeDialogHost::RunModal(CDialog& dialog) {
    m_runs.push_back(dialog.GetTemplateId());
    dialog.InitDialog();
    dialog.SendMessage(WM_SHOWWINDOW, TRUE);
    auto script = m_scripts.find(dialog.GetTemplateId());
    if (script == m_scripts.end())
        ADD_FAILURE() << "dialog " << dialog.GetTemplateId() << " opened without a script";
    else
        script->second(dialog);
    // A script that leaves the dialog open has it cancelled, so the result returned is whatever
    // IDCANCEL leads to.
    if (!dialog.HasEnded()) dialog.SendCommand(IDCANCEL);
    dialog.DestroyDialog();
    // Read after DestroyDialog; the result set when the dialog ended is returned.
    return dialog.GetModalResult();
}
