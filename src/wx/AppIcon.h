// The program's own icon, compiled in from data/icons.
#pragma once

#include <wx/bitmap.h>
#include <wx/iconbndl.h>

#include "afx/Types.h"

// The icon drawn for size pixels, or the nearest larger drawing.
wxBitmap AppIconBitmap(int size);
// Every drawn size, 16 to 256 pixels, for a window's icon.
wxIconBundle AppIconBundle();
