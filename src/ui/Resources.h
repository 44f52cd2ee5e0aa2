// The program's resource script: its dialog templates, strings and icons.
// Whatever runs the dialogs installs it first (ScopedResources), so that the
// framework finds them by id.
#pragma once

#include "afx/Resources.h"

const IResourceSource& ProgramResources();
