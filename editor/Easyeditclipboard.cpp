// The editor and the clipboard: copy, cut and paste (a block copied here pastes as a block), the one routine
// that inserts lines at the caret as a stream or a block, and moving or copying the selection to the caret.
#include "editor/Easyeditor.h"
#include "editor/Easyeditcodepage.h"
#include "editor/Easyutils.h"

#include "platform/graphics/Clipbrd.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Clipboard.h"
#include "platform/rtl/CodePage.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

// Opens the clipboard for the scope; it is closed also when an exception passes.
class TClipboardScope {
public:
  // The constructor and destructor pair Open with Close, so a scope should cover only the
  // clipboard calls themselves; text is best prepared before it.
  TClipboardScope() { Clipboard()->Open(); }
  ~TClipboardScope() { Clipboard()->Close(); }
  TClipboardScope(const TClipboardScope&) = delete;
  TClipboardScope& operator=(const TClipboardScope&) = delete;
};

TBeyondCodePageEvent& BeyondCodePageHandler() {
  // One handler serves the whole program. As a function-local static it is built on first use, so
  // another unit may set it during its own start-up.
  static TBeyondCodePageEvent Handler;
  return Handler;
}

// Whether UTF-8 text holds a character code page 1252 lacks.
bool HoldsBeyondCodePage(std::string_view Utf8) {
  for (std::size_t I = 0; I < Utf8.size();) {
    std::size_t Len = 1;
    if (UnicodeToCp1252(Utf8CodePointAt(Utf8, I, Len)) < 0) {
      return true;
    }
    I += Len;
  }
  return false;
}

// UTF-8 text in code page 1252; a character 1252 lacks becomes a numeric character reference or "?".
std::string CodePageText(std::string_view Utf8, bool References) {
  std::string Out;
  Out.reserve(Utf8.size());
  for (std::size_t I = 0; I < Utf8.size();) {
    std::size_t Len = 1;
    const char32_t Code = Utf8CodePointAt(Utf8, I, Len);
    const int B = UnicodeToCp1252(Code);
    if (B >= 0) {
      Out += static_cast<char>(B);
    } else if (References) {
      // The reference holds the decimal code point: U+0416 becomes "&#1046;".
      Out += "&#" + std::to_string(static_cast<std::uint32_t>(Code)) + ";";
    } else {
      Out += '?';
    }
    I += Len;
  }
  return Out;
}

// Code page 1252 text in UTF-8.
std::string CodePageToUtf8(std::string_view Text) {
  std::string Out;
  Out.reserve(Text.size() + Text.size() / 4);
  for (const char C : Text) {
    AppendUtf8CodePoint(Out, Cp1252ToUnicode(static_cast<unsigned char>(C)));
  }
  return Out;
}

// Appends to whatever To already holds and leaves From unchanged.
void CopyLines(TEasyStrings* From, TEasyStrings& To) {
  To.BeginUpdate();
  const int N = From->Count();
  for (int I = 0; I < N; ++I) {
    To.Add(From->Get(I));
  }
  To.EndUpdate();
}

}  // namespace


// ---- copy, cut, paste ----

std::string TCustomEasyEdit::DocumentText(std::string_view Text) {
  // Pure ASCII has the same bytes in 1252 and UTF-8, so it needs neither conversion nor a question
  // to the handler.
  if (!HasNonAscii(Text)) {
    return std::string(Text);
  }
  const std::string Utf8 = AnsiOrUtf8ToUtf8(Text);
  if (GetUtf8()) {
    return Utf8;
  }
  // A 1252 document holds what 1252 has; another character goes in as the program's handler says.
  const TBeyondCodePage How =
      HoldsBeyondCodePage(Utf8) ? AskBeyondCodePage(this, Utf8) : TBeyondCodePage::QuestionMarks;
  switch (How) {
    // Abort raises EAbort, so control does not run on into the next case; PasteBlock catches it
    // before anything has changed.
    case TBeyondCodePage::Cancel: Abort();
    case TBeyondCodePage::Utf8Document:
      // GetUtf8 is asked again because the handler may have converted the document while it ran,
      // for instance with ConvertToUtf8.
      if (!GetUtf8()) {
        Abort();  // the handler did not make the document UTF-8: nothing goes in rather than something lost
      }
      return Utf8;
    case TBeyondCodePage::CharacterReferences: return CodePageText(Utf8, true);
    case TBeyondCodePage::QuestionMarks: break;
  }
  return CodePageText(Utf8, false);
}

TBeyondCodePageEvent SetBeyondCodePageHandler(TBeyondCodePageEvent Handler) {
  // The old handler goes back to the caller, who can set it again later.
  TBeyondCodePageEvent Old = std::move(BeyondCodePageHandler());
  BeyondCodePageHandler() = std::move(Handler);
  return Old;
}

bool HasBeyondCodePageHandler() { return static_cast<bool>(BeyondCodePageHandler()); }

TBeyondCodePage AskBeyondCodePage(TCustomEasyEdit* Editor, const std::string& Text) {
  // A copy: the handler may replace itself while it runs.
  const TBeyondCodePageEvent Handler = BeyondCodePageHandler();
  return Handler ? Handler(Editor, Text) : TBeyondCodePage::QuestionMarks;
}

void ConvertToUtf8(TCustomEasyEdit* Editor) {
  TCustomEasyEditSource* Source = Editor->GetEditSource();
  if (Source->Utf8()) {
    return;
  }
  const TPoint Caret = Source->CurrentPosition;
  // The caret is remembered as a count of characters, because conversion lengthens the text before
  // it: "é" is one byte in 1252 and two in UTF-8. This must be read before any line changes.
  const int Column = Source->CharColumn(Caret);
  Source->Bracket(oprOther, [&] {
    TEasyStrings* Lines = Source->Strings();
    Lines->BeginUpdate();
    {
      // The inner scope ends the lines' update before the source is switched to UTF-8, and also
      // when a conversion throws.
      TScopeGuard EndUpdate([Lines] { Lines->EndUpdate(); });
      for (int I = 0; I < Lines->Count(); ++I) {
        const std::string& Line = Lines->GetStrRef(I);
        if (HasNonAscii(Line)) {
          Lines->PutStr(I, CodePageToUtf8(Line));
        }
      }
    }
    // By now each line holds UTF-8, so the flag and the text agree when the character column is
    // turned back into a position.
    Source->SetUtf8(true);
    Source->JumpTo(Source->PositionOfCharColumn(Caret.Y, Column), Caret.Y);
  });
}

std::string TCustomEasyEdit::ProgramText(std::string_view Text) {
  // The counterpart of DocumentText: only a UTF-8 document with non-ASCII text needs converting on
  // its way out.
  if (!GetUtf8() || !HasNonAscii(Text)) {
    return std::string(Text);
  }
  return Utf8ToAnsiOrUtf8(Text);
}

void TCustomEasyEdit::CopyBlock() {
  if (SelType != slNone) {
    const int N = FSelStrings->Count();
    std::string Text;
    for (int I = 0; I < N; ++I) {
      if (I > 0) {
        // Line breaks go between lines, not after the last. A selection of "ab" and an empty line
        // thus gives "ab\r\n", from which FillStringsFromClipboard makes two lines again.
        Text += "\r\n";
      }
      Text += FSelStrings->Get(I);
    }
    {
      TClipboardScope Scope;
      Clipboard()->SetAsText(ProgramText(Text));
    }
    // Set only once the text is on the clipboard. PasteBlock relies on it to choose between stream
    // and block.
    ClipboardSelType = SelType;
  } else if (FOptions.Contains(eoForceCutCopy)) {
    TClipboardScope Scope;
    Clipboard()->Clear();
  }
}

void TCustomEasyEdit::CutBlock() {
  if (SelType == slNone) {
    if (FOptions.Contains(eoForceCutCopy)) {
      TClipboardScope Scope;
      Clipboard()->Clear();
    }
    return;
  }
  // Copying comes first because it reads the selection that DeleteBlock removes; if it throws, the
  // text stays in the document.
  CopyBlock();
  DeleteBlock();
}

bool TCustomEasyEdit::CanPaste() { return Clipboard()->HasFormat(CF_TEXT); }

void TCustomEasyEdit::FillStringsFromClipboard(TEasyStrings* Lines) {
  Lines->Clear();
  if (!Clipboard()->HasFormat(CF_TEXT)) {
    return;
  }
  const std::string Text = DocumentText(Clipboard()->AsText());
  Lines->SetTextBuffer(Text.data(), Text.size());
  // A final line break means that the paste ends on a new line: "ab\r\n" must give "ab" and an
  // empty line, or the text after the caret would join "ab".
  if (!Text.empty() && (Text.back() == '\r' || Text.back() == '\n')) {
    Lines->Add(std::string());
  }
}

void TCustomEasyEdit::PasteBlock() {
  TCustomEasyEditSource* Source = GetEditSource();
  // Text another program put on the clipboard knows nothing of blocks.
  if (GetClipboardOwner() != Clipboard()->Handle()) {
    ClipboardSelType = slStream;
  }
  // The text is read before anything changes: a paste cancelled for characters the document cannot hold leaves
  // the selection as it was.
  TEasyStrings Lines;
  if (!Source->NeedTabs()) {
    Lines.OnGetString = Source->Strings()->OnGetString;
  }
  try {
    FillStringsFromClipboard(&Lines);
  } catch (const EAbort&) {
    return;  // the user cancelled the paste
  }
  Source->Bracket(oprInsert, [&] {
    if (NeedDeleteBlock()) {
      DeleteBlock();
    }
    DoPaste(&Lines);
    PasteStrings(&Lines, ClipboardSelType);
    // PasteStrings leaves the pasted text selected; only persistent blocks keep that selection.
    if (!FOptions.Contains(eoPersistentBlocks)) {
      SetSelType(slNone);
    }
  });
}

bool TCustomEasyEdit::WriteToClipboard(UINT Format, const void* Buffer, int Size) {
  TClipboardScope Scope;
  // A negative size counts as 0; cast directly to size_t it would become a huge length.
  Clipboard()->SetBuffer(Format, Buffer, static_cast<std::size_t>(std::max(Size, 0)));
  return true;
}

int TCustomEasyEdit::ReadFromClipboard(UINT Format, TStream* Stream) {
  std::string Data;
  {
    TClipboardScope Scope;
    // The data is copied out and the clipboard closed before the stream is written, so a slow or
    // failing stream does not keep it open.
    Data = Clipboard()->GetBuffer(Format);
  }
  if (!Data.empty()) {
    Stream->WriteBuffer(Data.data(), static_cast<LongInt>(Data.size()));
  }
  return static_cast<int>(Data.size());
}

// ---- inserting lines ----

void TCustomEasyEdit::PasteStrings(TEasyStrings* Lines, TEasySelType Kind) {
  const int N = Lines->Count();
  if (N == 0) {
    return;
  }
  TCustomEasyEditSource* Source = GetEditSource();
  const TPoint Start = Source->CurrentPosition;
  const int X = Start.X;
  const int Y = Start.Y;
  // HandleEvents drops a selection that is not persistent after an edit unless SelectionHold is
  // above 0. The hold surrounds the whole Bracket, so the selection set inside survives the
  // notifications.
  ++SelectionHold;
  {
    TScopeGuard Release([this] { --SelectionHold; });
    Source->Bracket(oprInsertBlock, [&] {
      Source->BeginBlockUpdate();
      {
        TScopeGuard EndBlock([Source] { Source->EndBlockUpdate(); });
        if (N > 1 && Kind != slBlock) {
          // The line is split first, then the first and last lines are joined to its halves, and
          // the middle ones go in between. Pasting "1", "2", "3" after "ab" in "abcd" gives "ab1"
          // and "3cd", then "2" between them.
          Source->BreakString();
          Source->InsertString(Lines->Get(0));
          Source->JumpTo(0, Y + 1);
          const std::string LastLine = Lines->Get(N - 1);
          Source->InsertString(LastLine);
          for (int I = 1; I < N - 1; ++I) {
            Source->JumpTo(0, Y + I);
            Source->BreakString();
            Source->InsertString(Lines->Get(I));
          }
          const int EndX = Source->GetRealPos(Y + N - 1, static_cast<int>(LastLine.size()));
          Source->JumpTo(EndX, Y + N - 1);
          SetSelection(Rect(X, Y, EndX, Y + N - 1), slStream);
        } else if (N == 1) {
          const std::string Line = Lines->Get(0);
          const int Length = static_cast<int>(Line.size());
          // The string index is taken before inserting, since it may differ from the column X.
          // With index 4 and 3 inserted bytes, GetRealPos turns index 7 into the end column.
          const TPoint C = Source->GetCharacterPos();
          Source->InsertString(Line);
          const int EndX = Source->GetRealPos(Y, C.X + Length);
          SetSelection(Rect(X, Y, EndX, Y), slStream);
          if (Kind == slBlock) {
            WrapNavigate(0, 1);
          } else if (Source->NeedTabs()) {
            Source->JumpTo(EndX, Y);
          } else {
            WrapNavigate(Length, 0);
          }
        } else {
          const TEasySourceOptions Saved = Source->Options();
          TEasySourceOptions Beyond = Saved;
          // The rows of a block may reach below the last line, so the caret is allowed there until
          // the guard restores the saved options.
          Beyond.Include(srBeyondEof);
          Source->SetOptions(Beyond);
          {
            TScopeGuard RestoreOptions([Source, &Saved] { Source->SetOptions(Saved); });
            WrapNavigate(0, N - 1);
            for (int I = N - 1; I >= 0; --I) {
              Source->InsertString(Lines->Get(I));
              if (I > 0) {
                WrapNavigate(0, -1);
              }
            }
            WrapNavigate(0, N - 1);
          }
          if (FWordWrap) {
            SetSelType(slNone);
          } else {
            // The pasted block is as many cells wide as its first line.
            const std::string First = Lines->Get(0);
            const int Width =
                Source->Utf8() ? Utf8Cells(First, 0, static_cast<int>(First.size())) : static_cast<int>(First.size());
            const int Left = Source->CellColumn(TPoint{X, Y});
            SetSelection(BlockPositions(Rect(Left, Y, Left + Width - 1, Y + N - 1)), slBlock);
          }
        }
      }
    });
  }
}

bool TCustomEasyEdit::MoveBlock(bool Move) {
  TCustomEasyEditSource* Source = GetEditSource();
  const TPoint P = Source->CurrentPosition;
  // A target inside the selection is refused, as is an empty selection; nothing has changed when
  // false is returned.
  if (SelType == slNone || InsideBlock(P.X, P.Y)) {
    return false;
  }
  TEasyStrings Copy;
  // The lines and the kind are saved because deleting the block and selecting the pasted text both
  // replace the current selection.
  CopyLines(FSelStrings.get(), Copy);
  const TEasySelType Kind = SelType;
  Source->Bracket(oprOther, [&] {
    if (Move) {
      TPoint Target = P;
      TrackedPoint1 = &Target;
      {
        // Target is a local, so the pointer must be cleared before it goes out of scope, also when
        // DeleteBlock throws.
        TScopeGuard Untrack([this] { TrackedPoint1 = nullptr; });
        DeleteBlock();
      }
      Source->JumpTo(Target.X, Target.Y);
    }
    PasteStrings(&Copy, Kind);
  });
  return true;
}
