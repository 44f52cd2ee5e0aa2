# Writes a header with the bytes of the window icons' PNG files, one array
# per size in SIZES (read from ICON_DIR/<size>x<size>/apps/halvenor.png) and
# a table of them, smallest first.
set(text "// Generated from data/icons: the window icons as PNG bytes.\n#pragma once\n\n#include <cstddef>\n\n")
set(table "")
foreach(size IN LISTS SIZES)
  file(READ ${ICON_DIR}/${size}x${size}/apps/halvenor.png bytes HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
  string(APPEND text "inline constexpr unsigned char kAppIconPng${size}[] = {${bytes}};\n")
  string(APPEND table "    {${size}, kAppIconPng${size}, sizeof kAppIconPng${size}},\n")
endforeach()
string(APPEND text "\nstruct AppIconPng {\n    int size;\n    const unsigned char* data;\n    std::size_t length;\n};\n\n")
string(APPEND text "inline constexpr AppIconPng kAppIconPngs[] = {\n${table}};\n")
file(WRITE ${OUTPUT} "${text}")
