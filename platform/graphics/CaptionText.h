// The bytes a caption is drawn with: program text that may hold a UTF-8 name beside code page 1252 text.
#pragma once

#include <string>
#include <string_view>

// Program text as the device context's 8-bit glyphs draw it: text that reads as UTF-8 (well-formed, with a
// non-ASCII byte: a file's name, a UTF-8 document's words) gives its characters in code page 1252, '?' for
// one 1252 lacks; any other text is returned as it is. Captions (the canvas's text, DrawText, the common
// controls' labels) are drawn through it, so that a UTF-8 name never shows as the 1252 reading of its bytes.
std::string ShownCaptionText(std::string_view Text);
