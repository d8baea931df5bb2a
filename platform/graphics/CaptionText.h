// Captions on device contexts: program text that may hold a UTF-8 name beside code page 1252 text.
#pragma once

#include "platform/win/WinGdi.h"

#include <string>
#include <string_view>

// True when a caption reads as UTF-8: well-formed, with a non-ASCII byte (a file's name, a UTF-8 document's
// words). Any other caption reads as code page 1252, one byte one character.
bool IsUtf8Caption(std::string_view Text);

// The characters of a caption as code points, in the reading IsUtf8Caption chooses.
std::u32string CaptionCharacters(std::string_view Text);
// The bytes of characters taken from a caption of the given reading (each must be one 1252 has when not
// Utf8); CaptionBytes(CaptionCharacters(T), IsUtf8Caption(T)) gives T back.
std::string CaptionBytes(std::u32string_view Characters, bool Utf8);

// The extent ExtTextOutUtf8 draws Count bytes of UTF-8 text with when it is given no advances.
BOOL GetTextExtentPointUtf8(HDC DC, const char* Text, int Count, TSize* Size);

// Draws a caption as ExtTextOut does, each character as its own glyph (a UTF-8 caption through
// ExtTextOutUtf8). Dx, when given, holds one advance per character, not per byte.
BOOL CaptionTextOut(HDC DC, int X, int Y, UINT Options, const TRect* Rc, std::string_view Text,
                    const int* Dx = nullptr);
// The extent CaptionTextOut draws a caption with, given no advances.
TSize CaptionTextExtent(HDC DC, std::string_view Text);
