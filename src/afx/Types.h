// Basic types and constants of the dialog framework this program is written
// against. Text is held as bytes in std::string (UTF-8 on this platform).
#pragma once

#include <cstdint>
#include <string>

using CString = std::string;
using BOOL = int;
using UINT = unsigned int;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

// GLib, and so the toolkit, defines TRUE and FALSE as macros of these values.
#ifndef TRUE
inline constexpr BOOL TRUE = 1;
#endif
#ifndef FALSE
inline constexpr BOOL FALSE = 0;
#endif

// Dialog results and standard command ids.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Message box flags.
inline constexpr UINT MB_OK = 0x0000;
inline constexpr UINT MB_YESNO = 0x0004;
inline constexpr UINT MB_TYPEMASK = 0x000F;
inline constexpr UINT MB_ICONEXCLAMATION = 0x0030;
inline constexpr UINT MB_ICONMASK = 0x00F0;

// Window messages the dialogs handle.
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_SIZE = 0x0005;
// Sent by the host once, when the window has first been shown.
inline constexpr UINT WM_SHOWWINDOW = 0x0018;
// Sent by the host when the session's display is gone: the program ends
// once the message is handled, and nothing can be shown any more.
inline constexpr UINT WM_ENDSESSION = 0x0016;
inline constexpr UINT WM_NOTIFY = 0x004E;
// Sent by the host when the user asks for help (F1).
inline constexpr UINT WM_HELP = 0x0053;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;

// Notification codes.
inline constexpr UINT BN_CLICKED = 0;
inline constexpr UINT EN_CHANGE = 0x0300;  // the user changed an edit box's text
inline constexpr UINT NM_CLICK = static_cast<UINT>(-2);
inline constexpr UINT LVN_COLUMNCLICK = static_cast<UINT>(-108);

// Keys.
inline constexpr WPARAM VK_ESCAPE = 0x1B;

// System commands.
inline constexpr UINT SC_CLOSE = 0xF060;

// A message on its way to a control of the dialog: idFrom is the control
// (the one with the focus, for a key), 0 for the dialog itself.
struct MSG {
    int idFrom = 0;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// Notification header sent with WM_NOTIFY.
struct NMHDR {
    int idFrom = 0;
    UINT code = 0;
};

// List-view notification: iSubItem names the clicked column.
struct NMLISTVIEW {
    NMHDR hdr;
    int iItem = -1;
    int iSubItem = -1;
};
