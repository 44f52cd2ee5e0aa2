// The widget tests start the toolkit themselves, as the program does, but
// run no main loop of their own: each dialog's modal loop is where the
// tests act.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>

#include "KeyInput.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    wxApp::SetInstance(new wxApp);
    AcceptKeysFromOtherClients();  // as the program does
    if (!wxEntryStart(argc, argv)) {
        std::fputs("the toolkit did not start: no display?\n", stderr);
        return 1;
    }
    // Toolkit errors go to standard error, never into a message box.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    if (!wxTheApp->CallOnInit()) {
        wxEntryCleanup();
        return 1;
    }
    const int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
