// Where the toolkit takes keys from.
#pragma once

// Makes GDK read the X server's core input events rather than XInput2's.
// Under XInput2, GDK drops the key events another client sends straight to
// the window (XSendEvent, as xdotool's --window and accessibility tools do):
// only the keyboard's keys would reach the dialog. Read from the core
// events, a sent key takes the keyboard's path: the focused widget, the
// dialog's key hook, the core. The program uses nothing XInput2 alone
// gives (touch, several pointers); a touchpad scrolls the list in wheel
// steps. Must run before the toolkit opens the display.
void AcceptKeysFromOtherClients();
