// Keyboard input and the editing commands the key table reaches: the key lookup, typing, Return with
// auto-indentation, tabs, deletion, keyboard block marking, the block transformations, undo and redo,
// bookmarks and auto-correction.
#include "editor/Easyeditor.h"
#include "editor/Easyeditcodepage.h"
#include "platform/rtl/CodePage.h"

#include "editor/Easysettings.h"
#include "editor/Easyutils.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TextCase.h"
#include "platform/win/VirtualKeys.h"

#include <algorithm>

namespace {

constexpr int MaxInt = EasyMaxInt;

// The column of the next word start at or after Column, as a word-right move finds it: over the rest of the
// current word, then over the delimiters.
int NextWordColumn(TCustomEasyEditSource* Source, const std::string& Text, int Column) {
  const int Length = static_cast<int>(Text.size());
  int P = Column;
  while (P < Length && !Source->IsDelimiter(Text, P + 1)) {
    ++P;
  }
  while (P < Length && Source->IsDelimiter(Text, P + 1)) {
    ++P;
  }
  return P;
}

// The cast keeps bytes from 0x80 up from being negative and so counting as blanks where char is
// signed. Tabs and other control characters do count.
bool IsBlank(char C) { return static_cast<unsigned char>(C) <= ' '; }

}  // namespace

// ---- keys ----

void TCustomEasyEdit::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  KeyHandled = false;
  TShiftState Mods;
  // Shift may carry more than modifiers, such as mouse buttons. Only these three take part in the
  // table lookup.
  for (TShiftStateItem I : {ssShift, ssAlt, ssCtrl}) {
    if (Shift.Contains(I)) {
      Mods.Include(I);
    }
  }
  // An unwanted Return or Tab can still reach the editor with Ctrl held. The modifiers are then
  // cleared, so Ctrl+Tab is looked up as a plain Tab.
  if ((Key == VK_RETURN && !FWantReturns) || (Key == VK_TAB && !FWantTabs)) {
    if (!Mods.Contains(ssCtrl)) {
      return;  // the form uses the key
    }
    Mods = TShiftState{};
  }
  if (Key == 0 || ComponentState().Contains(csDesigning)) {
    return;
  }
  // A modifier pressed on its own is part of the next chord, not a key of its own: it neither runs a binding
  // nor ends a pending prefix (Ctrl+K, Ctrl released and pressed again, B).
  if (Key == VK_SHIFT || Key == VK_CONTROL || Key == VK_MENU || Key == VK_LSHIFT || Key == VK_RSHIFT ||
      Key == VK_LCONTROL || Key == VK_RCONTROL || Key == VK_LMENU || Key == VK_RMENU) {
    return;
  }
  TEasyKeyData* Data = FKeyList->FindKeyData(Key, Mods, KeyState);
  // An unbound key ends a pending prefix. Key and KeyHandled stay as they are, so its character
  // can still be typed through KeyPress.
  if (Data == nullptr) {
    KeyState = 0;
    return;
  }
  const int NewState = Data->NewState;
  const TEasyKeyboardMethod Proc = Data->Proc;  // the handler may change the table
  const Byte Cmd = Data->Cmd;
  // Both marks are set before the handler runs: the zero tells the caller that the key is used up,
  // and KeyHandled makes KeyPress drop its character.
  Key = 0;
  KeyHandled = true;
  if (Proc) {
    Proc(Cmd);
  }
  // Set last, so the handler still sees the state the key was looked up in, and whatever it does
  // to KeyState gives way to the binding's own next state.
  KeyState = NewState;
}

// A handled key need not produce a character. Clearing the flag on release keeps it from
// swallowing a later, unrelated one.
void TCustomEasyEdit::KeyUp(Word& Key, TShiftState Shift) {
  TCustomControl::KeyUp(Key, Shift);
  KeyHandled = false;
}

void TCustomEasyEdit::KeyPress(char& Key) {
  TCustomControl::KeyPress(Key);
  if (KeyHandled) {
    KeyHandled = false;
    return;
  }
  // While a prefix is pending, a character belongs to the key sequence and is not typed.
  if (ComponentState().Contains(csDesigning) || KeyState != 0) {
    return;
  }
  const auto C = static_cast<unsigned char>(Key);
  // Control characters and 127 are not text here. Return, Tab and Backspace act through the key
  // table instead.
  if (!((C >= 32 && C <= 126) || C >= 128)) {
    return;
  }
  TCustomEasyEditSource* Source = GetEditSource();
  // An incremental search takes the character into its search text, not into the document, so it
  // may go on in a read-only source.
  if (Source->ReadOnly() && !IncrSearchActive) {
    return;
  }
  LastTypedChar = Key;
  DisableAutoCompleteTimer();
  if (IncrementalSearchKey(Key)) {
    return;
  }
  const char Typed = Key;
  // A UTF-8 document takes the character's UTF-8 form; the key's byte is a code page 1252 character.
  std::string Text(1, Typed);
  // One key can become several bytes: 0xE9 is U+00E9 and is inserted as C3 A9. Below 0x80 both
  // forms are the same single byte.
  if (Source->Utf8() && C >= 0x80) {
    Text.clear();
    AppendUtf8CodePoint(Text, Cp1252ToUnicode(C));
  }
  InsertTyped(Text);
  // Completion is told the byte of the key, not the UTF-8 text that went into the document.
  CompletionKeyTyped(Typed);
}

// Shared by KeyPress and UnicodeCharTyped. The bracket joins replacing the selection, overwriting,
// inserting and moving the caret into one edit. Text must already be in the document's encoding.
void TCustomEasyEdit::InsertTyped(const std::string& Text) {
  TCustomEasyEditSource* Source = GetEditSource();
  Source->Bracket(oprInsert, [&] {
    if (NeedDeleteBlock()) {
      DeleteBlock();
    }
    if (GetOverwrite()) {
      const TPoint P = Source->CurrentPosition;
      // The whole character at the caret goes, whatever its length in bytes. Deleting a single
      // byte would leave a broken UTF-8 sequence behind.
      Source->DeleteString(Source->CharLengthAt(P.Y, P.X));
    }
    Source->InsertString(Text);
    // Columns count bytes, so a two-byte character moves the caret by 2.
    Source->Navigate(static_cast<int>(Text.size()), 0);
    Source->UpdateSpelling(Source->CurrentPosition.Y);
  });
}

void TCustomEasyEdit::UnicodeCharTyped(char32_t Code) {
  // A character outside code page 1252: a 1252 document takes it as the program's handler says (DocumentText), and
  // leaves it out when there is none or the user cancels.
  TCustomEasyEditSource* Source = GetEditSource();
  // ASCII is left to KeyPress. Surrogate halves and values above 0x10FFFF are not characters and
  // have no valid UTF-8 form.
  if (ComponentState().Contains(csDesigning) || Source == nullptr || Code < 0x80 || Code > 0x10FFFF ||
      (Code >= 0xD800 && Code <= 0xDFFF)) {
    return;
  }
  std::string Text;
  AppendUtf8CodePoint(Text, Code);
  // Tested before ReadOnly, because searching leaves the document alone. During a search the
  // character is never inserted, even when the document is not UTF-8 and the search cannot take
  // it.
  if (IncrSearchActive) {
    if (Source->Utf8()) {
      IncrementalSearch(Text, false);
    }
    return;
  }
  if (Source->ReadOnly()) {
    return;
  }
  if (!Source->Utf8()) {
    if (!HasBeyondCodePageHandler()) {
      return;  // nothing says how a 1252 document could take it
    }
    try {
      Text = DocumentText(Text);
    } catch (const EAbort&) {
      return;  // the user cancelled the edit
    }
  }
  DisableAutoCompleteTimer();
  InsertTyped(Text);
}

// ---- auto-correction ----

bool TCustomEasyEdit::HasAutoCorrection(const std::string& Word, std::string& CorrectWord) {
  bool Has = false;
  if (OnWordAutoCorrect) {
    OnWordAutoCorrect(this, Word, CorrectWord, Has);
  }
  return Has;
}

void TCustomEasyEdit::CheckAutoCorrect() {
  TCustomEasyEditSource* Source = GetEditSource();
  TPoint P = GetCurrentPosition();
  if (P.X > 0) {
    // The word of interest ends before the caret, so the lookup starts one column to the left.
    --P.X;
  }
  int Start = 0;
  int End = 0;
  const TEasyCharSet Saved = Source->Delimiters;
  // The extra delimiters apply to this one lookup. The guard puts the source's own set back even
  // if GetWord throws, since other word operations read the same field.
  Source->Delimiters |= WordDelimSet;
  {
    TScopeGuard Restore([Source, &Saved] { Source->Delimiters = Saved; });
    Source->GetWord(P, Start, End, wsWord);
  }
  // GetWord reports the word's first and last character counted from 1. Two zeros mean that there
  // is no word.
  if (Start > End || (Start == 0 && End == 0)) {
    return;
  }
  const std::string Line = GetLines()->GetStr(P.Y);
  // From counting from 1 to an offset and a length: Start 5 and End 7 give substr(4, 3).
  const std::string Word = Line.substr(static_cast<std::size_t>(Start - 1), static_cast<std::size_t>(End - Start + 1));
  if (Word.empty() || Source->CheckWordSpelling(Word)) {
    return;
  }
  // Preset with the word itself, so a handler that agrees to correct but leaves the text alone
  // puts the same word back.
  std::string Correction = Word;
  if (!HasAutoCorrection(Word, Correction)) {
    return;
  }
  Source->Bracket(oprOther, [&] {
    Source->JumpTo(Start - 1, P.Y);
    Source->DeleteString(End - Start + 1);
    Source->InsertString(Correction);
    // The extra step passes the character after the word. With "teh " and the caret at 4, a word
    // reported as 1 to 3 starts at column 0, and a three-letter correction leaves the caret at 0 +
    // 3 + 1 = 4, where it was.
    Source->Navigate(static_cast<int>(Correction.size()) + 1, 0);
  });
}

// ---- ProcessKey: Return, Escape, Tab, back-tab ----

void TCustomEasyEdit::ProcessKey(Byte Cmd) {
  TCustomEasyEditSource* Source = GetEditSource();
  switch (Cmd) {
    case 16: {
      if (Source->ReadOnly()) {
        return;
      }
      Source->Bracket(oprBreak, [&] {
        if (NeedDeleteBlock()) {
          DeleteBlock();
        }
        const bool Insert = !GetOverwrite();
        // In overwrite mode Return does not split the line, it only moves to the next one.
        // AutoIndentLine is told which of the two happened.
        if (Insert) {
          Source->BreakString();
        }
        // Must be read before the jump, since GetTabIndent works from the caret, which is still on
        // the upper line. With auto-indentation on, Return at the end of "    ab" (column 6) gives
        // column 4.
        const int Column = GetTabIndent(false);
        Source->JumpTo(0, Source->CurrentPosition.Y + 1);
        if (Source->Options().Contains(srAutoIndent)) {
          Source->AutoIndentLine(Insert, Column);
        }
      });
      Source->TranslateToSource(16);
      return;
    }
    case 17:
      DoneIncrementalSearch();
      Source->TranslateToSource(17);
      return;
    case 18: {
      if (Source->ReadOnly()) {
        return;
      }
      // Only a selection that spans lines is indented as a block. Within a single line, Tab acts
      // like typed text and may replace the selection.
      if (FOptions.Contains(eoEnTabBlock) && SelType != slNone && SelRect.Top != SelRect.Bottom) {
        EnTabBlock();
        return;
      }
      Source->Bracket(oprInsert, [&] {
        if (NeedDeleteBlock()) {
          DeleteBlock();
        }
        InsertTab();
      });
      return;
    }
    case 19:
      if (FOptions.Contains(eoEnTabBlock) && SelType != slNone && SelRect.Top != SelRect.Bottom) {
        if (!Source->ReadOnly()) {
          DeTabBlock();
        }
        return;
      }
      // Without a multi-line selection, back-tab just moves the caret to the previous tab stop. No
      // text changes, so read-only does not matter here.
      Source->JumpToChar(Source->TabStopList()->GetPrev(Source->CurrentPosition.X));
      return;
    default: return;
  }
}

// Serves two callers. With UseTabStops false it gives the indentation for the line after Return,
// or 0. With true it gives the column a Tab should reach: the next tab stop, or with srSmartTab a
// column taken from the text at or above the caret.
int TCustomEasyEdit::GetTabIndent(bool UseTabStops) {
  TCustomEasyEditSource* Source = GetEditSource();
  const TPoint Caret = Source->CurrentPosition;
  const int X = Caret.X;
  int Result = UseTabStops ? Source->TabStopList()->Get(X) : 0;
  const bool Scan = (!UseTabStops && X > 0 && Source->Options().Contains(srAutoIndent)) ||
                    (UseTabStops && Source->Options().Contains(srSmartTab));
  if (!Scan) {
    return Result;
  }
  TEasyStrings* Lines = GetLines();
  // The caret may stand below the last line, hence the bound. The search starts at the caret's own
  // line and goes up until a line gives an answer.
  for (int P = std::min(Caret.Y, Lines->Count() - 1); P >= 0; --P) {
    const std::string Line = Lines->Get(P);
    if (Line.empty()) {
      continue;
    }
    // The text of the line's last display row.
    int RowStart = 0;
    if (FWordWrap) {
      const int I = FWrapList->IndexFromPoint(TPoint{MaxInt, P}, true);
      if (I >= 0) {
        RowStart = std::min(FWrapList->Row(I).StartChar, static_cast<int>(Line.size()));
      }
    }
    const std::string T = Line.substr(static_cast<std::size_t>(RowStart));
    // Only blanks are skipped. A tab counts as text, so a line that begins with one has
    // indentation 0.
    const auto First = T.find_first_not_of(' ');
    const int C = First == std::string::npos ? 0 : static_cast<int>(First);
    if (!UseTabStops) {
      // Indentation deeper than the caret's column is not taken over. The search then goes on to
      // the lines above.
      if (X >= C) {
        return C;
      }
      continue;
    }
    // A line that ends at or before the caret has nothing to align with.
    if (static_cast<int>(T.size()) <= X) {
      continue;
    }
    // A caret left of the text aligns with its first character, otherwise with the next word. On
    // an empty line at column 0 below "name   value", Tab goes to column 7.
    if (X < C) {
      return C;
    }
    return NextWordColumn(Source, Line, X);
  }
  return Result;
}

void TCustomEasyEdit::InsertTab() {
  TCustomEasyEditSource* Source = GetEditSource();
  if (Source->Options().Contains(srUseTab)) {
    Source->InsertString("\t");
    if (FHideCaret) {
      Navigate(3);
    } else {
      Source->MoveRightEx(true);
    }
    WrapColumnValid = false;
    return;
  }
  // The number of blanks needed to reach the target: from column 3 to a stop at 8 it is 5. Nothing
  // is inserted when the target is not to the right of the caret.
  const int N = GetTabIndent(true) - Source->CurrentPosition.X;
  if (N > 0) {
    Source->InsertString(std::string(static_cast<std::size_t>(N), ' '));
    Source->Navigate(N, 0);
  }
}

// The indentation one tab step gives the selected lines: a tab, or the blanks from the selection's start
// column to the next tab stop. The step is measured at the selection's start, not at the caret, so that a
// back-tab right after a tab (the caret then stands at the block's end) takes back what the tab added.
std::string TCustomEasyEdit::TabStepText() {
  TCustomEasyEditSource* Source = GetEditSource();
  if (Source->Options().Contains(srUseTab)) {
    return "\t";
  }
  const int X = SelType != slNone ? SelRect.Left : Source->CurrentPosition.X;
  // For example, a selection starting at column 2 with the next stop at 4 gives two blanks. The
  // lower bound of 0 matters because a negative count would turn into a huge string size.
  return std::string(static_cast<std::size_t>(std::max(Source->TabStopList()->Get(X) - X, 0)), ' ');
}

// IndentText hands the step to IndentProc, which runs deep inside ProcessBlock. It must be empty
// again afterwards, on an exception too, because an empty IndentText is what makes the plain
// indent command use FBlockIndent.
void TCustomEasyEdit::EnTabBlock() {
  IndentText = TabStepText();
  TScopeGuard Clear([this] { IndentText.clear(); });
  ProcessBlock(33);
}

// OutdentProc uses only the length of the step, so with srUseTab it takes away at most one blank
// or tab per line.
void TCustomEasyEdit::DeTabBlock() {
  IndentText = TabStepText();
  TScopeGuard Clear([this] { IndentText.clear(); });
  ProcessBlock(37);
}

// ---- deletion ----

bool TCustomEasyEdit::NeedDeleteBlock() {
  return FOptions.Contains(eoOverwriteBlocks) && !FOptions.Contains(eoPersistentBlocks) && SelType != slNone &&
         FSelStrings->Count() > 0;
}

void TCustomEasyEdit::DeleteStr(Byte Cmd) {
  TCustomEasyEditSource* Source = GetEditSource();
  if (Source->ReadOnly() && !IncrSearchActive) {
    return;
  }
  // A selection that is not persistent is what gets deleted, whichever deletion command was given.
  if (SelType != slNone && !FOptions.Contains(eoPersistentBlocks)) {
    DeleteBlock();
    return;
  }
  Source->Bracket(oprDelete, [&] {
    const int X = Source->CurrentPosition.X;
    const int Y = Source->CurrentPosition.Y;
    switch (Cmd) {
      case 2:
        // Backspace during an incremental search changes the search text, not the document.
        if (IncrSearchActive && !IncrSearchText.empty()) {
          IncrementalSearch(std::string(), true);
        } else if (X > 0) {
          // Right of the line's end or below the last line there is no character to delete, so
          // Backspace only moves the caret left.
          if (Y < LineCount() && X <= Source->LineLength(Y)) {
            Source->DeleteLeft();
          } else {
            Navigate(2);
          }
        } else if (Y > 0) {
          const std::string Prev = GetLines()->Get(Y - 1);
          const int Full = Source->LineLength(Y - 1);
          int Column = Full;
          if (!Source->Options().Contains(srLeaveTrailSpaces)) {
            // Unless trailing blanks are kept, the lines meet where the upper one's text ends. For
            // "abc  " Full is 5 and Column is 3, so the two blanks are deleted before the join.
            Column = Source->GetRealPos(Y - 1, static_cast<int>(TrimRightEx(Source->Strings()->GetStrRef(Y - 1)).size()));
          }
          Source->JumpTo(Column, Y - 1);
          // Blanks after the column would keep the lines apart: they go.
          if (Column < Full) {
            Source->DeleteString(Full - Column);
          }
          Source->JoinStrings();
        }
        break;
      case 3:
        // At or beyond the end of the line, Delete pulls up the next line instead.
        if (X < Source->LineLength(Y)) {
          Source->DeleteString(Source->CharLengthAt(Y, X));
        } else {
          Source->JoinStrings();
        }
        break;
      // These four numbers are navigation commands as well: the text between the caret and the
      // place the navigation reaches is selected and then deleted by command 25.
      case 8: case 9: case 10: case 11: DoProcessBlock(-1, Cmd, 25, false); break;
      // Command 34 selects the caret's line and command 44 the whole text. Command 25 then deletes
      // the selection.
      case 48: DoProcessBlock(34, -1, 25, false); break;
      case 60: DoProcessBlock(44, -1, 25, false); break;
      default: break;
    }
  });
}

void TCustomEasyEdit::InsertStr(Byte Cmd) {
  if (Cmd == 51) {
    GetEditSource()->BreakString();
  }
}

void TCustomEasyEdit::DeleteBlock() {
  if (SelType == slNone) {
    return;
  }
  TCustomEasyEditSource* Source = GetEditSource();
  // Copied because the edits below and the final SetSelType change the selection while its bounds
  // are still needed.
  const TRect R = SelRect;
  const TEasySelType Type = SelType;
  ++SelectionHold;
  {
    TScopeGuard Release([this] { --SelectionHold; });
    Source->Bracket(oprDeleteBlock, [&] {
      Source->BeginBlockUpdate();
      {
        TScopeGuard EndBlock([Source] { Source->EndBlockUpdate(); });
        const int Count = LineCount();
        if (Type == slStream) {
          if (R.Top == R.Bottom) {
            Source->JumpTo(R.Left, R.Top);
            Source->DeleteString(R.Right - R.Left);
          } else {
            // Runs from the bottom up, so the joins do not shift the lines still to be handled.
            // The bound is needed because a selection may end on the line after the last one, as
            // SelectLine makes it.
            for (int L = std::min(R.Bottom, Count - 1); L >= R.Top; --L) {
              if (L == R.Bottom) {
                Source->JumpTo(0, L);
                Source->DeleteString(R.Right);
              } else if (L > R.Top) {
                Source->JumpTo(0, L);
                Source->DeleteString(Source->LineLength(L));
                Source->JoinStrings();
              } else {
                Source->JumpTo(R.Left, L);
                Source->DeleteString(std::max(Source->LineLength(L) - R.Left, 0));
                Source->JoinStrings();
              }
            }
            Source->JumpTo(R.Left, R.Top);
          }
        } else {
          // Other selection types keep their lines: each one loses only its own selected part, and
          // no lines are joined.
          for (int L = std::min(R.Bottom, Count - 1); L >= R.Top; --L) {
            int S = 0;
            int E = 0;
            // A line too short to reach into the block has an empty range and is left alone.
            if (GetSelBounds(L, L, false, S, E) && S < E) {
              Source->JumpTo(S, L);
              Source->DeleteString(E - S);
            }
          }
          Source->JumpTo(R.Left, R.Top);
        }
      }
    });
  }
  SetSelType(slNone);
}

// ---- block commands ----

void TCustomEasyEdit::DoProcessBlock(int Before, int Navigation, int After, bool Restore) {
  TCustomEasyEditSource* Source = GetEditSource();
  const TPoint P = Source->CurrentPosition;
  Source->Bracket(oprOther, [&] {
    {
      // The guard sits inside the bracket, so the caret's return still belongs to the same edit
      // and also happens after an exception.
      TScopeGuard Cleanup([&] {
        TrackedPoint1 = TrackedPoint2 = nullptr;
        if (Restore) {
          Source->JumpTo(P.X, P.Y);
        }
      });
      if (Before >= 0) {
        ProcessBlock(static_cast<Byte>(Before));
      }
      if (Navigation >= 0) {
        ++NavigateCount;
        {
          TScopeGuard Navigated([this] { --NavigateCount; });
          Navigate(static_cast<Byte>(Navigation));
        }
        // A navigation to the left or upwards ends before its starting point. The ends are swapped
        // so that the selection runs forward.
        TPoint A = P;
        TPoint B = Source->CurrentPosition;
        if (B.Y < A.Y || (B.Y == A.Y && B.X < A.X)) {
          std::swap(A, B);
        }
        ++SelectionHold;
        SetSelection(Rect(A.X, A.Y, B.X, B.Y), slStream);
        --SelectionHold;
        if (After >= 0) {
          ProcessBlock(static_cast<Byte>(After));
        }
        SetSelType(slNone);
      } else if (After >= 0) {
        ProcessBlock(static_cast<Byte>(After));
      }
    }
  });
}

// Applies Proc to each selected string by taking the text out and pasting the changed copy in its
// place. The strings may therefore change their length.
void TCustomEasyEdit::DoProcessString(bool Restore, TEasyStrProc Proc) {
  if (SelType == slNone) {
    return;
  }
  TCustomEasyEditSource* Source = GetEditSource();
  const TPoint P = Source->CurrentPosition;
  ++SelectionHold;
  {
    TScopeGuard Release([this] { --SelectionHold; });
    Source->Bracket(oprOther, [&] {
      TEasyStrings Copy;
      const int N = FSelStrings->Count();
      for (int I = 0; I < N; ++I) {
        // DeleteBlock ends the selection, so its strings are copied first. For the same reason its
        // kind and start are saved below.
        Copy.Add(FSelStrings->Get(I));
      }
      if (N > 0) {
        for (int I = 0; I < N; ++I) {
          std::string S = Copy.GetStr(I);
          (this->*Proc)(S);
          Copy.Put(I, S);
        }
      }
      const TEasySelType Kind = SelType;
      const TPoint Start{SelRect.Left, SelRect.Top};
      DeleteBlock();
      Source->JumpTo(Start.X, Start.Y);
      // Pasted as the kind it was taken as, so a rectangular block goes back as a rectangle.
      PasteStrings(&Copy, Kind);
      if (Restore) {
        Source->JumpTo(P.X, P.Y);
      }
    });
  }
}

// Empty strings stay empty, so blank lines do not gain trailing blanks. A negative FBlockIndent
// counts as 0.
void TCustomEasyEdit::IndentProc(std::string& S) {
  if (S.empty()) {
    return;
  }
  S.insert(0, IndentText.empty() ? std::string(static_cast<std::size_t>(std::max(FBlockIndent, 0)), ' ') : IndentText);
}

// Removes at most one step and stops at the first character that is not blank: with a step of 4, "
// x" becomes "x". A tab counts as one character.
void TCustomEasyEdit::OutdentProc(std::string& S) {
  if (S.empty()) {
    return;
  }
  const int N = IndentText.empty() ? FBlockIndent : static_cast<int>(IndentText.size());
  int K = 0;
  while (K < N && K < static_cast<int>(S.size()) && IsBlank(S[static_cast<std::size_t>(K)])) {
    ++K;
  }
  S.erase(0, static_cast<std::size_t>(K));
}

namespace {

// The case commands read the document's text as the document is stored.
TTextEncoding EncodingOf(const TCustomEasyEdit* Editor) {
  return Editor->GetUtf8() ? TTextEncoding::Utf8 : TTextEncoding::CodePage;
}

}  // namespace

void TCustomEasyEdit::UpperCaseProc(std::string& S) { S = TextUpperCase(S, EncodingOf(this)); }

void TCustomEasyEdit::LowerCaseProc(std::string& S) { S = TextLowerCase(S, EncodingOf(this)); }

void TCustomEasyEdit::CapitalizeProc(std::string& S) {
  // A word begins after one of the source's delimiters; a character of a UTF-8 document is one when its code page
  // form is, as the word walks read it.
  const TCustomEasyEditSource* Source = GetEditSource();
  const bool Utf8 = GetUtf8();
  S = TextCapitalize(S, EncodingOf(this), [Source, Utf8](char32_t C) {
    const int B = Utf8 ? UnicodeToCp1252(C) : static_cast<int>(C);
    // A character without a code page form gives a negative number. It is then no delimiter and
    // continues the word.
    return B >= 0 && InCharSet(static_cast<char>(B), Source->Delimiters);
  });
}

void TCustomEasyEdit::ToggleCaseProc(std::string& S) { S = TextToggleCase(S, EncodingOf(this)); }

// Ends at column 0 of the next line, so the line break is included and deleting the selection
// removes the line itself.
void TCustomEasyEdit::SelectLine() {
  const int Y = GetCurrentPosition().Y;
  SetSelection(Rect(0, Y, 0, Y + 1), slStream);
}

void TCustomEasyEdit::SelectWrapLine() {
  const TPoint P = GetCurrentPosition();
  int Start = 0;
  int End = GetEditSource()->LineLength(P.Y);
  if (FWordWrap) {
    // A position where a line wraps is both the end of one row and the start of the next.
    // CaretAtRowEnd decides which row is meant.
    const int I = FWrapList->IndexFromPoint(P, CaretAtRowEnd);
    if (I >= 0) {
      Start = FWrapList->Row(I).StartChar;
      End = std::min(FWrapList->Row(I).EndChar, End);
    }
  }
  SetSelection(Rect(Start, P.Y, End, P.Y), slStream);
}

void TCustomEasyEdit::MarkWord() {
  TCustomEasyEditSource* Source = GetEditSource();
  const TPoint P = Source->CurrentPosition;
  int Start = 0;
  int End = 0;
  Source->GetWord(P, Start, End, wsWord);
  if (Start == 0 && End == 0) {
    return;
  }
  ++SelectionHold;
  {
    TScopeGuard Release([this] { --SelectionHold; });
    Source->JumpTo(End, P.Y);
    // GetWord counts from 1 and selections from 0 with an open end: a word from 5 to 7 becomes
    // columns 4 to 7, with the caret at 7.
    SetSelection(Rect(Start - 1, P.Y, End, P.Y), slStream);
  }
}

// Carries out the numbered block commands, for the key table as well as for DoProcessBlock, which
// chains them by number.
void TCustomEasyEdit::ProcessBlock(Byte Cmd) {
  TCustomEasyEditSource* Source = GetEditSource();
  const TPoint C = Source->CurrentPosition;
  switch (Cmd) {
    case 22: CopyBlock(); return;
    case 23: CutBlock(); return;
    case 24: PasteBlock(); return;
    case 25: case 41: DeleteBlock(); return;
    // Command 29 sets the block's start at the caret and 38 its end. With a selection, that corner
    // moves to the caret. Without one, the first use only remembers the caret, and the second
    // selects the text between the two places.
    case 29: case 38: {
      auto Ordered = [](TPoint A, TPoint B) {
        if (B.Y < A.Y || (B.Y == A.Y && B.X < A.X)) {
          std::swap(A, B);
        }
        return Rect(A.X, A.Y, B.X, B.Y);
      };
      if (SelType != slNone) {
        TRect R = SelRect;
        if (Cmd == 29) {
          R.Left = C.X;
          R.Top = C.Y;
        } else {
          R.Right = C.X;
          R.Bottom = C.Y;
        }
        if (SelType == slStream) {
          R = Ordered(TPoint{R.Left, R.Top}, TPoint{R.Right, R.Bottom});
        } else {
          // The sides of a rectangle are independent, so they are swapped one by one. Stream ends
          // are compared by line first and then by column.
          if (R.Left > R.Right) std::swap(R.Left, R.Right);
          if (R.Top > R.Bottom) std::swap(R.Top, R.Bottom);
        }
        SetSelection(R, SelType);
      } else if (BlockAnchor.Y >= 0) {
        SetSelection(Cmd == 29 ? Ordered(C, BlockAnchor) : Ordered(BlockAnchor, C), slStream);
        BlockAnchor = C;
      } else {
        BlockAnchor = C;
      }
      return;
    }
    case 30: {
      if (SelType == slNone) {
        return;
      }
      TEasyStrings Copy;
      for (int I = 0; I < FSelStrings->Count(); ++I) {
        Copy.Add(FSelStrings->Get(I));
      }
      const TEasySelType Kind = SelType;
      // The strings are copied before this, and the selection is dropped before the paste, so the
      // original text stays and the copy is added at the caret.
      SetSelType(slNone);
      PasteStrings(&Copy, Kind);
      return;
    }
    // Marks the word at the caret, changes its case and returns the caret to its old place.
    // Command 31 gives lower case and 32 upper case.
    case 31: DoProcessBlock(39, -1, 36, true); return;
    case 32: DoProcessBlock(39, -1, 35, true); return;
    // Called directly, this finds IndentText empty and indents by FBlockIndent. Command 64 goes
    // through EnTabBlock and uses the tab step.
    case 33: DoProcessString(false, &TCustomEasyEdit::IndentProc); return;
    case 37: DoProcessString(false, &TCustomEasyEdit::OutdentProc); return;
    case 35: DoProcessString(true, &TCustomEasyEdit::UpperCaseProc); return;
    case 36: DoProcessString(true, &TCustomEasyEdit::LowerCaseProc); return;
    case 46: DoProcessString(true, &TCustomEasyEdit::ToggleCaseProc); return;
    case 59: DoProcessString(true, &TCustomEasyEdit::CapitalizeProc); return;
    case 34: SelectLine(); return;
    case 39: MarkWord(); return;
    case 40: MoveBlock(true); return;
    case 44: {
      const int Last = std::max(LineCount() - 1, 0);
      SetSelection(Rect(0, 0, Source->LineLength(Last), Last), slStream);
      return;
    }
    case 58: SetSelType(slNone); return;
    case 64: EnTabBlock(); return;
    case 65: DeTabBlock(); return;
    case 66: SelectWrapLine(); return;
    default: return;
  }
}

// ---- undo, modes and bookmarks ----

void TCustomEasyEdit::UndoOrRedo(Byte Cmd) {
  if (Cmd == 20) {
    GetEditSource()->Undo();
  } else if (Cmd == 21) {
    GetEditSource()->Redo();
  }
}

void TCustomEasyEdit::Toggle(Byte Cmd) {
  switch (Cmd) {
    case 53: SetOverwrite(!GetOverwrite()); break;
    case 54: SearchSettings()->CaseSensitive = !SearchSettings()->CaseSensitive; break;
    case 55: SearchSettings()->RegularExpr = !SearchSettings()->RegularExpr; break;
    default: break;
  }
}

void TCustomEasyEdit::ToggleBookMark(Byte Number) { GetEditSource()->ToggleBookMark(Number, GetCurrentPosition()); }

void TCustomEasyEdit::GoToBookMark(Byte Number) {
  GetEditSource()->GoToBookmark(Number);
  EnsureCaretVisible();
}
