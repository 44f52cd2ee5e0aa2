// The window handed less room than its layout needs: its controls keep the
// least size GTK draws them in, and the edge of the window cuts them off.
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/window.h>

#include "GuiHarness.h"

namespace {

void ExpectNoButtonSqueezed(const wxWindow& parent) {
    for (const wxWindow* child : parent.GetChildren()) {
        if (const auto* button = dynamic_cast<const wxButton*>(child);
            button && button->IsShown()) {
            const wxSize least = button->GetEffectiveMinSize();
            EXPECT_GE(button->GetSize().y, least.y) << button->GetLabel();
            EXPECT_GE(button->GetSize().x, least.x) << button->GetLabel();
        }
        ExpectNoButtonSqueezed(*child);
    }
}

}  // namespace

TEST_F(WidgetTest, AWindowHandedLessThanItsLeastSizeSqueezesNoButton) {
    RunMainDialog([](HostedDialog& window, CDialog&) {
        Settle();  // up, and free to shrink to its least size
        // As a window manager that has not yet seen the window's hints.
        window.SetMinSize(wxDefaultSize);
        window.SetMinClientSize(wxDefaultSize);
        window.SetClientSize(window.FromDIP(wxSize(300, 200)));
        Settle();
        ASSERT_LT(window.GetClientSize().y, window.GetSizer()->GetMinSize().y)
            << "the window was not made smaller than its layout";
        ExpectNoButtonSqueezed(window);
    });
}
