/*
 * Holds the installed resource source in one file-local pointer that ScopedResources swaps in and
 * restores; each Afx look-up goes through InstalledResources, which aborts when none is installed.
 */
#include "afx/Resources.h"

#include <cstdio>
#include <cstdlib>

namespace {

const IResourceSource* g_resources = nullptr;

const IResourceSource& InstalledResources() {
    if (g_resources != nullptr) return *g_resources;
    std::fputs("halvenor: no resources installed\n", stderr);
    std::abort();
}

}  // namespace

ScopedResources::ScopedResources(const IResourceSource& source) : m_previous(g_resources) {
    g_resources = &source;
}

// Restoring rather than clearing lets nested scopes unwind in reverse order.
ScopedResources::~ScopedResources() { g_resources = m_previous; }

const DialogTemplate* AfxFindDialogTemplate(int id) {
    return InstalledResources().FindDialogTemplate(id);
}

CString AfxLoadString(UINT id) { return InstalledResources().LoadString(id); }

HICON AfxLoadIcon(int id) { return InstalledResources().LoadIcon(id); }
