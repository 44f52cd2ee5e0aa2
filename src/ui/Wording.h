// Pieces of the texts the window's boxes and the command line's messages
// share, so that both say the same thing the same way.
#pragma once

#include <cstddef>
#include <string>

// "1 line", "3 lines".
inline std::string LineCount(int lines) {
    return std::to_string(lines) + (lines == 1 ? " line" : " lines");
}

// The last part of a path, as a message names a file.
inline std::string BaseName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
