// The text encoding of data files.
//
// Files are read as: UTF-8 when they start with a UTF-8 byte-order mark (which
// is dropped) or when the whole content is valid UTF-8, otherwise Windows-1252.
// They are written in Windows-1252 when every character fits, otherwise in
// UTF-8 with a byte-order mark, so older readers of 8-bit files keep working
// and no character is ever lost.
#pragma once

#include <string>
#include <string_view>

// File bytes -> UTF-8 text.
std::string decodefiletext(std::string_view bytes);

// UTF-8 text -> file bytes.
std::string encodefiletext(std::string_view utf8);
