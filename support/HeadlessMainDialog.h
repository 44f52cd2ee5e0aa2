// The main dialog opened without a display, the way the dialog host opens
// it: the list is told its size before its control exists, then the dialog
// is initialised, which reads hv.dat from the working folder.
#pragma once

#include <memory>

#include "ui/MainDlg.h"

namespace halvenor_support {

// The list's inner size in pixels; the tests' column widths follow from it.
inline constexpr int kListWidth = 600;
inline constexpr int kListHeight = 150;

inline std::unique_ptr<CMainDlg> OpenMainDialog() {
    auto dlg = std::make_unique<CMainDlg>();
    dlg->SetControlClientSize(IDC_LIST, kListWidth, kListHeight);
    dlg->InitDialog();
    return dlg;
}

// The same, and told that its window is up, as the host tells it once the
// window shows: what the load found is told now.
inline std::unique_ptr<CMainDlg> OpenAndShowMainDialog() {
    auto dlg = OpenMainDialog();
    dlg->SendMessage(WM_SHOWWINDOW, TRUE);
    return dlg;
}

}  // namespace halvenor_support
