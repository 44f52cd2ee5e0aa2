// What a control shows of a text too long for it. The text itself is never
// shortened: the table, the data file and the report keep it whole; only
// what is drawn, measured or put in an edit field is.
#pragma once

#include <cstddef>
#include <string_view>

#include "afx/Types.h"

// Table cells show at most this many bytes of text; drawing and measuring
// a cell of millions costs the toolkit gigabytes.
inline constexpr std::size_t kCellDisplayChars = 4000;

// The longest text a single-line edit field is given, in characters: the
// toolkit's entries cut anything near 65,535 characters.
inline constexpr std::size_t kFieldDisplayChars = 65000;

// The text when it has at most maxBytes bytes; else as many of its first
// whole characters as leave room for "…", and "…": never more than
// maxBytes, so what it gives is shown as it is.
CString DisplayText(std::string_view text, std::size_t maxBytes);

// What an edit field shows of a value: the value itself when the field can
// hold it, else its beginning and a note that the whole value is kept.
CString FieldText(const CString& value);
