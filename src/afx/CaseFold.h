// Case folding for the combo boxes' searches, which ignore case.
#pragma once

#include <cstddef>
#include <string>

// Folds upper-case letters to lower case: ASCII, and in UTF-8 text the
// letters of Latin-1, Latin Extended-A, Greek and Cyrillic. Other bytes,
// invalid UTF-8 included, are kept as they are.
std::string FoldCase(const std::string& text);
// The same folding done on the bytes of text from the given one on, where
// they stand.
void FoldCaseInPlace(std::string& text, std::size_t from);
