// The application object: runs the main dialog modally;
// the desktop program or the tests install the platform services first.
// The program's resources are installed from start-up, while the object
// lives, so that the framework finds the dialogs' templates, strings and
// icons.
#pragma once

#include "afx/WinApp.h"
#include "ui/Resources.h"

class CMainApp : public CWinApp {
public:
    CMainApp() = default;
    // name: the title of the program's boxes; empty: its executable's name.
    explicit CMainApp(const CString& name) : CWinApp(name.empty() ? nullptr : name.c_str()) {}
    BOOL InitInstance() override;

private:
    ScopedResources m_resources{ProgramResources()};
};
