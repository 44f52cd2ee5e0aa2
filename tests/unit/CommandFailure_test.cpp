// A command that ends in an exception ends there: a box says so, the
// window stays with its entries, and the close saves them.
#include <functional>
#include <new>
#include <stdexcept>

#include "FileFixtures.h"
#include "MainDlgHarness.h"

namespace {

class CommandFailureTest : public MainDlgHarness {};

// fail throws the exception under test, and why is the part of the failure box's text expected for
// it.
struct FailureCase {
    const char* name;
    std::function<void()> fail;
    CString why;
};

// gtest prints a parameter through this overload; the case is shown by its name, since the
// std::function has no printable form.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class CommandFailureCaseTest : public CommandFailureTest,
                               public ::testing::WithParamInterface<FailureCase> {};

// List's question is the command's last step: its box fails once, as an
// allocation deep in any command may.
TEST_P(CommandFailureCaseTest, BoxSaysSoAndTheWindowSavesItsEntriesAtTheClose) {
    // The templates are written so that the List command gets as far as its question box.
    WriteBytes("ReportOutside.htm", "#DATA#");
    WriteBytes("ReportInside.htm", "#ITEM#");
    AddEntry(MakeEntry("Cake"));
    bool failed = false;
    // The first box asked throws. The flag keeps the box that reports the failure from throwing
    // again, and every box is answered IDOK.
    fake.boxes.AnswerUnexpected([&](const CString&, const CString&, UINT) {
        if (!failed) {
            failed = true;
            GetParam().fail();
        }
        return IDOK;
    });
    Click(IDC_BUTTON_LIST);
    ASSERT_TRUE(failed);
    // Two boxes: the question that threw and the failure report.
    ASSERT_EQ(fake.boxes.Shown().size(), 2u);
    EXPECT_EQ(fake.boxes.Shown().back().text,
              "Halvenor could not finish that command: " + GetParam().why +
                  ". The list stays open and will be saved when the window closes.");
    EXPECT_EQ(fake.boxes.Shown().back().caption, "Halvenor");
    EXPECT_EQ(fake.boxes.Shown().back().type, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
    EXPECT_TRUE(dlg->IsWindow());
    EXPECT_FALSE(dlg->HasEnded());
    // The window still takes entries after the failure, and the close writes both entries to
    // hv.dat.
    AddEntry(MakeEntry("Balloons"));
    EXPECT_EQ(Rows().size(), 2u);
    Close();
    const std::string saved = ReadBytes("hv.dat");
    EXPECT_NE(saved.find("ITEM=Cake\r\n"), std::string::npos);
    EXPECT_NE(saved.find("ITEM=Balloons\r\n"), std::string::npos);
}

// bad_alloc and length_error both count as running out of memory. Other std::exception types add
// their what() text in brackets. A thrown int gets the general text with no detail.
INSTANTIATE_TEST_SUITE_P(
    Exceptions, CommandFailureCaseTest,
    ::testing::Values(
        FailureCase{"OutOfMemory", [] { throw std::bad_alloc(); },
                    "there was not enough memory for it"},
        FailureCase{"StringTooLong", [] { throw std::length_error("basic_string::_M_create"); },
                    "there was not enough memory for it"},
        FailureCase{"OtherError", [] { throw std::runtime_error("disk on fire"); },
                    "an unexpected error occurred (disk on fire)"},
        FailureCase{"NotAnException", [] { throw 42; }, "an unexpected error occurred"}),
    [](const ::testing::TestParamInfo<FailureCase>& c) { return std::string(c.param.name); });

}  // namespace
