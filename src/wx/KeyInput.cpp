/*
 * Turns off GDK's multi-device input so keys reach the dialog through X's core events.
 */
#include "KeyInput.h"

#include <gdk/gdk.h>

void AcceptKeysFromOtherClients() { gdk_disable_multidevice(); }
