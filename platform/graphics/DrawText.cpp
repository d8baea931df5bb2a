// DrawText: line breaking, alignment, ellipses and '&' prefixes over the DC's font. The text is a caption:
// code page 1252 or, when it reads so, UTF-8; it is broken, cut and measured by characters, never bytes.
#include "platform/graphics/GdiInternals.h"
#include "platform/graphics/CaptionText.h"

#include <algorithm>
#include <cstring>

namespace {

using TChars = std::u32string;

// One line as it will be drawn, with prefixes already removed. Positions count decoded characters,
// not bytes.
struct TLine {
  TChars Text;
  int Underline = -1;  // index in Text of the prefixed character, or -1
};

// Removes '&' prefixes: "&&" gives '&', "&x" marks x. Returns the visible text and the marked position.
TLine StripPrefix(const TChars& S, bool Strip) {
  TLine L;
  if (!Strip) {
    L.Text = S;
    return L;
  }
  // "Save &As" gives "Save As" with Underline 5. When several characters are marked, the last one
  // wins.
  for (std::size_t I = 0; I < S.size(); ++I) {
    if (S[I] == U'&' && I + 1 < S.size()) {
      ++I;
      if (S[I] != U'&') {
        L.Underline = static_cast<int>(L.Text.size());
      }
    } else if (S[I] == U'&') {
      continue;  // a lone '&' at the end shows nothing
    }
    L.Text += S[I];
  }
  return L;
}

const TChars Ellipsis = U"...";

// Wrapping, ellipses, the measured size and the drawn advances all take their widths from here, so
// they agree. A TabWidth of 0 leaves a tab with its ordinary advance from the font.
struct TMeasure {
  const TFontInfo* F;
  int TabWidth;
  int Advance(char32_t C, int Pos) const {
    // A tab reaches to the next multiple of TabWidth, so its width depends on where it starts:
    // with 40, a tab at 50 is 30 wide.
    return C == U'\t' && TabWidth > 0 ? TabWidth - Pos % TabWidth : Gdi::CodePointAdvance(*F, C);
  }
  int Width(const TChars& S) const {
    int W = 0;
    for (char32_t C : S) {
      W += Advance(C, W);
    }
    return W;
  }
};

TChars EndEllipsis(const TChars& S, int Max, const TMeasure& M) {
  if (M.Width(S) <= Max) {
    return S;
  }
  TChars Cut = S;
  // The dots are measured along with the text. If even they do not fit, they are returned alone
  // and may be wider than Max.
  while (!Cut.empty() && M.Width(Cut + Ellipsis) > Max) {
    Cut.pop_back();
  }
  return Cut + Ellipsis;
}

TChars WordEllipsis(const TChars& S, int Max, const TMeasure& M) {
  if (M.Width(S) <= Max) {
    return S;
  }
  TChars Cut = S;
  while (!Cut.empty() && M.Width(Cut + Ellipsis) > Max) {
    std::size_t Sp = Cut.find_last_of(U' ');
    // Cuts at the last space, so whole words go: "Open the file" becomes "Open the..." and then
    // "Open...". With no space left, only the dots remain.
    Cut.erase(Sp == std::string::npos ? 0 : Sp);
  }
  return Cut + Ellipsis;
}

// Keeps the last path component and shortens what is in front of it: "C:\a\b\file.txt" -> "C:\a...\file.txt".
TChars PathEllipsis(const TChars& S, int Max, const TMeasure& M) {
  if (M.Width(S) <= Max) {
    return S;
  }
  std::size_t Sep = S.find_last_of(U"\\/");
  // Without a folder part in front there is nothing to shorten there, so the end is cut instead.
  if (Sep == std::string::npos || Sep == 0) {
    return EndEllipsis(S, Max, M);
  }
  TChars Head = S.substr(0, Sep);
  TChars Tail = S.substr(Sep);
  // Only Head gives way. Tail stays whole, so the result can still be wider than Max.
  while (!Head.empty() && M.Width(Head + Ellipsis + Tail) > Max) {
    Head.pop_back();
  }
  return Head + Ellipsis + Tail;
}

// Breaks one paragraph into lines no wider than Max at spaces; a word wider than Max stands alone (broken only
// with DT_EDITCONTROL). Spaces at a break are dropped.
std::vector<TChars> WrapParagraph(const TChars& P, int Max, const TMeasure& M, bool BreakWords) {
  std::vector<TChars> Lines;
  std::size_t Pos = 0;
  while (true) {
    std::size_t LastBreak = std::string::npos;
    std::size_t I = Pos;
    for (; I < P.size(); ++I) {
      // A space is allowed past the edge, so spaces at the end of a line do not push its last word
      // down.
      if (M.Width(P.substr(Pos, I - Pos + 1)) > Max && P[I] != U' ') {
        break;
      }
      if (P[I] == U' ' || P[I] == U'\t') {
        LastBreak = I;
      }
    }
    if (I >= P.size()) {
      Lines.push_back(P.substr(Pos));
      break;
    }
    std::size_t End = LastBreak != std::string::npos && LastBreak >= Pos ? LastBreak : std::string::npos;
    if (End == std::string::npos) {
      if (BreakWords) {
        // Takes at least one character, so the loop moves on even when Max is narrower than a
        // single one.
        End = std::max(I, Pos + 1);
        Lines.push_back(P.substr(Pos, End - Pos));
        Pos = End;
        continue;
      }
      // The word runs on to the next space.
      End = P.find(U' ', I);
      if (End == std::string::npos) {
        Lines.push_back(P.substr(Pos));
        break;
      }
    }
    TChars L = P.substr(Pos, End - Pos);
    while (!L.empty() && L.back() == U' ') {
      L.pop_back();
    }
    Lines.push_back(L);
    Pos = End;
    while (Pos < P.size() && P[Pos] == U' ') {
      ++Pos;
    }
    // Spaces that end the paragraph at a break do not add an empty line.
    if (Pos >= P.size()) {
      break;
    }
  }
  return Lines;
}

}  // namespace

// Returns the height of the text. A negative Count means that Text ends at its terminator; a null
// Text is accepted only with Count 0.
int DrawText(HDC DC, LPCSTR Text, int Count, TRect* Rc, UINT Format) {
  auto D = Gdi::DC(DC);
  if (!D || !Rc || (!Text && Count != 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::string_view Bytes =
      Count < 0 ? std::string_view(Text) : std::string_view(Text, static_cast<std::size_t>(Count));
  // Remembered so that the characters can be turned back into the caller's encoding when they are
  // drawn.
  const bool Utf8 = IsUtf8Caption(Bytes);
  const TChars S = CaptionCharacters(Bytes);
  const TFontInfo& F = Gdi::FontInfo(D->S.Font);
  int TabChars = (Format & DT_TABSTOP) ? static_cast<int>((Format >> 8) & 0xFF) : 8;
  TMeasure M{&F, (Format & DT_EXPANDTABS) ? F.Tm.tmAveCharWidth * (TabChars ? TabChars : 8) : 0};
  // The tab size must be read before this, and the flags in those bits after it. A tab size of 4,
  // for example, is the same bit as DT_CALCRECT and would otherwise stop the drawing.
  if (Format & DT_TABSTOP) {
    Format &= ~0xFF00u;  // the tab size shares bits with other flags
  }
  int LineHeight = F.Tm.tmHeight + ((Format & DT_EXTERNALLEADING) ? F.Tm.tmExternalLeading : 0);
  int MaxW = Rc->Width();
  bool Prefix = !(Format & DT_NOPREFIX);

  // Paragraphs, then lines.
  std::vector<TLine> Lines;
  std::vector<TChars> Paras;
  if (Format & DT_SINGLELINE) {
    Paras.push_back(S);
  } else {
    std::size_t Start = 0;
    // Runs one step past the end so that the last paragraph is added too; empty text thus gives
    // one empty paragraph.
    for (std::size_t I = 0; I <= S.size(); ++I) {
      if (I == S.size() || S[I] == U'\r' || S[I] == U'\n') {
        Paras.push_back(S.substr(Start, I - Start));
        if (I + 1 < S.size() && S[I] == U'\r' && S[I + 1] == U'\n') {
          ++I;
        }
        Start = I + 1;
      }
    }
    // A break at the very end opens an empty paragraph, which is dropped: "a" and a line feed make
    // one line.
    if (!S.empty() && (S.back() == U'\n' || S.back() == U'\r')) {
      Paras.pop_back();
    }
  }
  for (const TChars& P : Paras) {
    TLine Stripped = StripPrefix(P, Prefix);
    std::vector<TChars> Parts;
    if ((Format & DT_WORDBREAK) && !(Format & DT_SINGLELINE)) {
      Parts = WrapParagraph(Stripped.Text, MaxW, M, Format & DT_EDITCONTROL);
    } else {
      Parts.push_back(Stripped.Text);
    }
    int Offset = 0;
    for (TChars& Part : Parts) {
      TLine L;
      L.Text = Part;
      // Wrapping drops spaces, so each part is searched for from the end of the previous one to
      // carry the mark over: in "Save As" broken in two, mark 5 becomes 0 in "As".
      int Found = static_cast<int>(Stripped.Text.find(Part, static_cast<std::size_t>(Offset)));
      if (Stripped.Underline >= 0 && Found >= 0 && Stripped.Underline >= Found &&
          Stripped.Underline < Found + static_cast<int>(Part.size())) {
        L.Underline = Stripped.Underline - Found;
      }
      if (Found >= 0) {
        Offset = Found + static_cast<int>(Part.size());
      }
      if (Format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS)) {
        TChars E = (Format & DT_PATH_ELLIPSIS)   ? PathEllipsis(L.Text, MaxW, M)
                   : (Format & DT_WORD_ELLIPSIS) ? WordEllipsis(L.Text, MaxW, M)
                                                 : EndEllipsis(L.Text, MaxW, M);
        // The shortened text no longer matches the old index, so the underline is given up.
        if (E != L.Text) {
          L.Underline = -1;
          L.Text = E;
        }
      }
      Lines.push_back(L);
    }
  }
  if (Lines.empty()) {
    Lines.push_back(TLine{});
  }
  int TextW = 0;
  for (const TLine& L : Lines) {
    TextW = std::max(TextW, M.Width(L.Text));
  }
  int TextH = LineHeight * static_cast<int>(Lines.size());
  // Only measures: Left and Top stay, Right and Bottom are fitted to the text, and nothing is
  // drawn.
  if (Format & DT_CALCRECT) {
    Rc->Right = Rc->Left + TextW;
    Rc->Bottom = Rc->Top + TextH;
    return TextH;
  }
  int Y = Rc->Top;
  // Vertical placement applies to single lines only: a 16-high line in a 30-high rectangle starts
  // 7 down.
  if (Format & DT_SINGLELINE) {
    if (Format & DT_VCENTER) {
      Y = Rc->Top + (Rc->Height() - LineHeight) / 2;
    } else if (Format & DT_BOTTOM) {
      Y = Rc->Bottom - LineHeight;
    }
  }
  // The alignment set next is undone by the RestoreDC at the end, so the caller's DC keeps its
  // own.
  int Saved = SaveDC(DC);
  SetTextAlign(DC, TA_LEFT | TA_TOP);
  UINT Eto = (Format & DT_NOCLIP) ? 0 : ETO_CLIPPED;
  for (const TLine& L : Lines) {
    int W = M.Width(L.Text);
    int X = (Format & DT_CENTER) ? Rc->Left + (MaxW - W) / 2 : (Format & DT_RIGHT) ? Rc->Right - W : Rc->Left;
    // Tabs are expanded into per-character advances.
    std::vector<int> Dx(L.Text.size());
    int Pos = 0;
    for (std::size_t I = 0; I < L.Text.size(); ++I) {
      Dx[I] = M.Advance(L.Text[I], Pos);
      Pos += Dx[I];
    }
    TChars Shown = L.Text;
    // The tab's width is already in Dx; replacing one character by one keeps the two in step.
    std::replace(Shown.begin(), Shown.end(), U'\t', U' ');
    if (!(Format & DT_PREFIXONLY)) {
      CaptionTextOut(DC, X, Y, Eto, Rc, CaptionBytes(Shown, Utf8), Dx.data());
    }
    if (L.Underline >= 0 && !(Format & DT_HIDEPREFIX)) {
      int Ux = X;
      for (int I = 0; I < L.Underline; ++I) {
        Ux += Dx[static_cast<std::size_t>(I)];
      }
      // A bar one pixel high, just below the ascent and as wide as the marked character's advance.
      TRect U = Rect(Ux, Y + F.Tm.tmAscent + 1, Ux + Dx[static_cast<std::size_t>(L.Underline)], Y + F.Tm.tmAscent + 2);
      if (!(Format & DT_NOCLIP)) {
        // ETO_CLIPPED covers only the text call, so the bar is cut to the rectangle here.
        U = Rect(std::max(U.Left, Rc->Left), U.Top, std::min(U.Right, Rc->Right), std::min(U.Bottom, Rc->Bottom));
      }
      HBRUSH B = CreateSolidBrush(GetTextColor(DC));
      FillRect(DC, &U, B);
      DeleteObject(B);
    }
    Y += LineHeight;
  }
  RestoreDC(DC, Saved);
  return TextH;
}
