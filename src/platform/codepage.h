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

// File bytes -> UTF-8 text. Given the bytes to keep, valid UTF-8 without a
// byte-order mark (most files) becomes the text without a copy.
std::string decodefiletext(std::string_view bytes);
std::string decodefiletext(std::string &&bytes);
inline std::string decodefiletext(const char *bytes) { return decodefiletext(std::string_view(bytes)); }

// True when the bytes are valid UTF-8. Line breaks are ASCII and never part
// of a character, so a file's bytes are valid exactly when every part of
// them cut at line breaks is.
bool validutf8(std::string_view bytes);

// True when the bytes start with UTF-8's byte-order mark, which
// decodefiletext drops: such bytes are not their own text.
bool startswithbom(std::string_view bytes);

// True when no byte has its high bit set: such text is its own file bytes.
bool allascii(std::string_view s);

// UTF-8 text -> file bytes. Given the text to keep, ASCII text (most files)
// becomes the bytes without a copy.
std::string encodefiletext(std::string_view utf8);
std::string encodefiletext(std::string &&utf8);
inline std::string encodefiletext(const char *utf8) { return encodefiletext(std::string_view(utf8)); }
