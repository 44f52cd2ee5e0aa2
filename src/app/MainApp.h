// The application object: sets up sockets and runs the main dialog modally;
// the desktop program or the tests install the platform services first.
#pragma once

#include "afx/WinApp.h"

class CMainApp : public CWinApp {
public:
    CMainApp() = default;
    BOOL InitInstance() override;
};
