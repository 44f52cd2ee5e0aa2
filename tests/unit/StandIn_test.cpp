// The framework stand-in: combo box, edit boxes and data exchange. The list
// view, which reads its rows from their owner, is tested with its owner in
// ShownEntries_test.cpp.

#include "FakePlatform.h"
#include "afx/CaseFold.h"
#include "afx/ComboBox.h"
#include "afx/DataExchange.h"

namespace {

// Each template carries the given id and kind, no text and a 200 by 100 box.
ControlTemplate Control(int id, ControlKind kind) {
    return ControlTemplate{id, kind, "", {0, 0, 200, 100}, 0};
}

// When one folded line is a prefix of another, the shorter comes first, so "apple" sorts before
// "Apples".
TEST(ComboBoxTest, KeepsLinesSortedIgnoringCase) {
    CComboBox combo;
    for (const char* t : {"pears", "Apples", "banana", "apple"}) combo.AddString(t);
    std::vector<CString> lines;
    lines.reserve(static_cast<std::size_t>(combo.GetCount()));
    for (int i = 0; i < combo.GetCount(); ++i) lines.push_back(combo.GetLBText(i));
    EXPECT_EQ(lines, (std::vector<CString>{"apple", "Apples", "banana", "pears"}));
}

// The match is on the whole line with case folded, accented capitals included. A prefix ("Pai") or
// a trailing blank fails. The empty text finds the empty line, but in an empty box it gives
// CB_ERR.
TEST(ComboBoxTest, FindStringExactComparesWholeLinesIgnoringCase) {
    CComboBox combo;
    for (const char* t : {"Paid", "Ordered", "Ärger", ""}) combo.AddString(t);
    EXPECT_EQ(combo.GetLBText(combo.FindStringExact(0, "PAID")), "Paid");
    EXPECT_EQ(combo.GetLBText(combo.FindStringExact(0, "ärger")), "Ärger");
    EXPECT_EQ(combo.GetLBText(combo.FindStringExact(0, "")), "");
    EXPECT_EQ(combo.FindStringExact(0, "Pai"), CB_ERR);
    EXPECT_EQ(combo.FindStringExact(0, "Paid "), CB_ERR);
    CComboBox empty;
    EXPECT_EQ(empty.FindStringExact(0, ""), CB_ERR);
}

// The lines sort to Ordered 0, Paid 1, Paid in full 2. Starting at -1 searches from the top, so
// "pa" takes index 1, and "PAID I" is needed to reach index 2. A failed select leaves the box's
// text as it was.
TEST(ComboBoxTest, SelectStringTakesTheFirstLineBeginningWithTheText) {
    CComboBox combo;
    combo.CreateFromTemplate(Control(1, ControlKind::ComboBox));
    for (const char* t : {"Paid in full", "Paid", "Ordered"}) combo.AddString(t);
    EXPECT_EQ(combo.SelectString(-1, "pa"), 1);
    EXPECT_EQ(combo.GetWindowText(), "Paid");
    EXPECT_EQ(combo.SelectString(-1, "PAID I"), 2);
    EXPECT_EQ(combo.GetWindowText(), "Paid in full");
    EXPECT_EQ(combo.SelectString(-1, "x"), CB_ERR);
    EXPECT_EQ(combo.GetWindowText(), "Paid in full");
}

// The drop list's type-ahead: the selection and the box's text stay.
TEST(ComboBoxTest, FindStringLooksUpAPrefixWithoutSelecting) {
    // The lines sort to Band, cab, Cake, Candles. "CA" therefore finds "cab" at index 1, and the
    // empty prefix matches index 0.
    CComboBox combo;
    combo.CreateFromTemplate(Control(1, ControlKind::ComboBox));
    for (const char* t : {"Cake", "cab", "Candles", "Band"}) combo.AddString(t);
    combo.SetWindowText("typed");
    EXPECT_EQ(combo.GetLBText(combo.FindString(-1, "CA")), "cab");
    EXPECT_EQ(combo.GetLBText(combo.FindString(-1, "can")), "Candles");
    EXPECT_EQ(combo.FindString(-1, "cx"), CB_ERR);
    EXPECT_EQ(combo.FindString(-1, ""), 0);
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);
    EXPECT_EQ(combo.GetWindowText(), "typed");
}

// The folded lines sort as ubung, über, übrig. "üb" therefore finds "Über" first, and "Ubung"
// never matches, because an accented letter is not its plain one.
TEST(ComboBoxTest, PrefixSearchIgnoresTheCaseOfAccentedLetters) {
    CComboBox combo;
    for (const char* t : {"übrig", "Ubung", "Über"}) combo.AddString(t);
    EXPECT_EQ(combo.GetLBText(combo.FindString(-1, "üb")), "Über");
    EXPECT_EQ(combo.GetLBText(combo.FindString(-1, "ÜBR")), "übrig");
    EXPECT_EQ(combo.FindString(-1, "Üx"), CB_ERR);
}

// A viewer learns where each new line went, so it can insert just that one.
TEST(ComboBoxTest, TellsItsViewerTheIndexOfEachNewLineAndOfTheEmptying) {
    struct Recorder : IComboObserver {
        std::vector<std::string> events;
        void OnLineInserted(int index) override { events.push_back(std::to_string(index)); }
        void OnLinesReset() override { events.emplace_back("reset"); }
    } viewer;
    CComboBox combo;
    combo.CreateFromTemplate(Control(1, ControlKind::ComboBox));
    combo.SetObserver(&viewer);
    // The inserts land at m 0, Z 1 (after m), a 0, then M at 2. A line that folds equal to an
    // existing one goes after it. DestroyWindow reports a reset.
    for (const char* t : {"m", "Z", "a", "M"}) combo.AddString(t);
    combo.DestroyWindow();
    EXPECT_EQ(viewer.events, (std::vector<std::string>{"0", "1", "0", "2", "reset"}));
}

// Capitals from several scripts fold. The third input comes back byte for byte.
TEST(CaseFoldTest, FoldsLettersAndKeepsOtherBytes) {
    EXPECT_EQ(FoldCase("ABC xyz 09"), "abc xyz 09");
    EXPECT_EQ(FoldCase("ÄÖÜ ÉŁΩЖ"), "äöü éłωж");
    EXPECT_EQ(FoldCase("\xC3\x28\xFF"), "\xC3\x28\xFF");
}

// Each of CRLF, LF and CR becomes one space in an edit box, while a label keeps its line breaks.
TEST(EditBoxTest, LineBreaksBecomeSpaces) {
    CWnd edit;
    edit.CreateFromTemplate(Control(1, ControlKind::Edit));
    edit.SetWindowText("one\r\ntwo\nthree\rfour");
    EXPECT_EQ(edit.GetWindowText(), "one two three four");
    CWnd label;
    label.CreateFromTemplate(Control(2, ControlKind::Label));
    label.SetWindowText("a\nb");
    EXPECT_EQ(label.GetWindowText(), "a\nb");
}

}  // namespace
