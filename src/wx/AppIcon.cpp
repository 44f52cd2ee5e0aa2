/*
 * Turns the PNG drawings compiled into kAppIconPngs into toolkit bitmaps, either one chosen by
 * size or all of them as an icon bundle; each call decodes from memory again.
 */
#include "AppIcon.h"

#include <wx/image.h>
#include <wx/mstream.h>

#include <iterator>

#include "AppIconData.h"

namespace {

wxImage DecodePng(const AppIconPng& png) {
    // The PNG handler is registered on the first decode, only when the toolkit has none yet.
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
    wxMemoryInputStream stream(png.data, png.length);
    return wxImage(stream, wxBITMAP_TYPE_PNG);
}

// A failed decode gives an invalid bitmap, which AppIconBundle leaves out.
wxBitmap ToBitmap(const wxImage& image) { return image.IsOk() ? wxBitmap(image) : wxBitmap(); }

}  // namespace

wxBitmap AppIconBitmap(int size) {
    // The smallest drawing that is at least that large, else the largest.
    for (const AppIconPng& png : kAppIconPngs)
        if (png.size >= size) return ToBitmap(DecodePng(png));
    // Reached only when no drawing is as large as size: the table's last entry is used.
    return ToBitmap(DecodePng(std::end(kAppIconPngs)[-1]));
}

wxIconBundle AppIconBundle() {
    wxIconBundle bundle;
    for (const AppIconPng& png : kAppIconPngs) {
        const wxBitmap bitmap = ToBitmap(DecodePng(png));
        if (!bitmap.IsOk()) continue;
        wxIcon icon;
        icon.CopyFromBitmap(bitmap);
        bundle.AddIcon(icon);
    }
    return bundle;
}
