// Captions on device contexts: the reading of a caption's bytes, its extent and its drawing.
#include "platform/graphics/CaptionText.h"
#include "platform/rtl/CodePage.h"

// Chooses between two readings of a caption's bytes, UTF-8 or code page 1252, and measures, draws
// and converts it by that choice. The other functions ask this one each time, so extent, drawing
// and characters agree; a lone byte E9 is not valid UTF-8 and reads as 1252, while C3 A9 reads as
// one UTF-8 character.
bool IsUtf8Caption(std::string_view Text) { return HasNonAscii(Text) && IsValidUtf8(Text); }

std::u32string CaptionCharacters(std::string_view Text) {
  std::u32string Out;
  // A character takes at least one byte, so the byte count is enough room in either reading.
  Out.reserve(Text.size());
  if (!IsUtf8Caption(Text)) {
    for (char C : Text) {
      Out.push_back(Cp1252ToUnicode(static_cast<unsigned char>(C)));
    }
    return Out;
  }
  for (std::size_t I = 0; I < Text.size();) {
    std::size_t Length = 1;
    Out.push_back(Utf8CodePointAt(Text, I, Length));
    I += Length;
  }
  return Out;
}

std::string CaptionBytes(std::u32string_view Characters, bool Utf8) {
  std::string Out;
  Out.reserve(Characters.size());
  for (char32_t C : Characters) {
    if (Utf8) {
      AppendUtf8CodePoint(Out, C);
    } else {
      // A negative result means code page 1252 lacks the character, and '?' takes its place.
      const int B = UnicodeToCp1252(C);
      Out += static_cast<char>(B >= 0 ? B : '?');
    }
  }
  return Out;
}

BOOL CaptionTextOut(HDC DC, int X, int Y, UINT Options, const TRect* Rc, std::string_view Text, const int* Dx) {
  const UINT Count = static_cast<UINT>(Text.size());
  return IsUtf8Caption(Text) ? ExtTextOutUtf8(DC, X, Y, Options, Rc, Text.data(), Count, Dx)
                             : ExtTextOut(DC, X, Y, Options, Rc, Text.data(), Count, Dx);
}

TSize CaptionTextExtent(HDC DC, std::string_view Text) {
  TSize Size{0, 0};
  const int Count = static_cast<int>(Text.size());
  if (IsUtf8Caption(Text)) {
    GetTextExtentPointUtf8(DC, Text.data(), Count, &Size);
  } else {
    GetTextExtentPoint32(DC, Text.data(), Count, &Size);
  }
  return Size;
}
