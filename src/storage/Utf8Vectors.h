// Whether a text is valid UTF-8, looked at 64 bytes at a time with
// vectors of 32 bytes where the processor has them: the same answer as
// IsValidUtf8 (afx/Utf8.h), which it falls back on elsewhere, for the
// large texts a data file's check looks at.
#pragma once

#include <string_view>

bool IsValidUtf8ByVectors(std::string_view text);
