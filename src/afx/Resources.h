// The program's resources: dialog templates, string table and icons. The
// framework holds none of its own: the program installs its source of them
// before it makes a dialog, and the framework looks them up by id there.
#pragma once

#include "afx/DialogTemplate.h"
#include "afx/Types.h"
#include "afx/Wnd.h"

class IResourceSource {
public:
    virtual ~IResourceSource() = default;
    // The template with that id, or none.
    virtual const DialogTemplate* FindDialogTemplate(int id) const = 0;
    // The string with that id, or an empty text.
    virtual CString LoadString(UINT id) const = 0;
    // The icon with that id, or none.
    virtual HICON LoadIcon(int id) const = 0;
};

// Installs a source of resources for the lifetime of this object and
// restores the previous one afterwards.
class ScopedResources {
public:
    explicit ScopedResources(const IResourceSource& source);
    ~ScopedResources();
    ScopedResources(const ScopedResources&) = delete;
    ScopedResources& operator=(const ScopedResources&) = delete;

private:
    const IResourceSource* m_previous;
};

// Look-ups in the installed source. Looking up with none installed is a
// programming error and aborts with a message: a dialog without its
// template would otherwise open empty.
const DialogTemplate* AfxFindDialogTemplate(int id);
CString AfxLoadString(UINT id);
HICON AfxLoadIcon(int id);
