// The spell checker's text cursor over an editor, the live-spelling test and the spelling menu.
#include "spell/Easyspelladapter.h"

#include "platform/rtl/CodePage.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/WinUser.h"

#include <algorithm>
#include <climits>
#include <memory>

namespace {

// The spell checker's words are 1252, or UTF-8 where they hold a character 1252 lacks (or where their 1252
// form would itself read as UTF-8), as the program's controls give text: a word is in UTF-8 only when that is
// the form the controls would give.
bool InUtf8Form(const std::string& Word) {
  // Valid UTF-8 bytes alone do not settle it, since a 1252 word can happen to form them. The last
  // test asks whether the conversion leaves the word as it is; a word it would change counts as
  // 1252.
  return HasNonAscii(Word) && IsValidUtf8(Word) && Utf8ToAnsiOrUtf8(Word) == Word;
}

// A UTF-8 word in 1252; a character 1252 lacks becomes "?", as in text the editor takes into a 1252 document.
std::string Utf8WordTo1252(const std::string& Word) {
  std::string Out;
  for (std::size_t I = 0; I < Word.size();) {
    std::size_t Length = 0;
    const int B = UnicodeToCp1252(Utf8CodePointAt(Word, I, Length));
    Out += B >= 0 ? static_cast<char>(B) : '?';
    I += Length;
  }
  return Out;
}

bool UndefinedIn1252(int B) { return B == 0x81 || B == 0x8D || B == 0x8F || B == 0x90 || B == 0x9D; }

}  // namespace

// Control arrives untyped, so the caller must pass a TCustomEasyEdit pointer and not one to some
// other base of it. NeedReload makes the first CurrentLine fetch its line; an end set by an
// earlier SetPosition is forgotten here.
void TEasyLexiParser::Initialize(void* Control) {
  Editor = static_cast<TCustomEasyEdit*>(Control);
  HasEnd = false;
  CurPos = TPoint{0, 0};
  EndPos = TPoint{0, 0};
  NeedReload = true;
  LineLength = 0;
  LineCached = -1;
  LineText.clear();
  LineCount = Editor ? Editor->LineCount() : 0;
}

// Moves are made by changing CurPos.X alone; this method then carries an overrun to the
// neighbouring line and loads it. With "ab" cached as "ab ", LineLength is 3: X = 3 is the blank,
// and X = 4 becomes X = 0 on the next line. Past the first or last line it answers false and
// leaves CurPos there.
bool TEasyLexiParser::CurrentLine() {
  if (Editor == nullptr) {
    return false;
  }
  if (CurPos.Y == LineCached) {
    if (CurPos.X > LineLength) {
      ++CurPos.Y;
      CurPos.X = 0;
    } else if (CurPos.X < 0) {
      --CurPos.Y;
      CurPos.X = -1;
    }
  }
  bool Result = false;
  // An edit of the same line does not change Y, so code that alters the text must set NeedReload,
  // or the old text is still read.
  if (CurPos.Y == LineCached && !NeedReload) {
    Result = true;
  } else {
    LineCount = Editor->LineCount();
    if (CurPos.Y >= 0 && CurPos.Y < LineCount) {
      LineText = Editor->GetLines()->GetStr(CurPos.Y);
      if (Utf8View()) {
        LineText = CheckerView(LineText);
      }
      LineText += ' ';
      LineLength = static_cast<int>(LineText.size());
      LineCached = CurPos.Y;
      NeedReload = false;
      Result = true;
    }
  }
  // X = -1 marks an arrival from the line below and can be resolved once the length is known. For
  // "ab " it becomes 2, the "b", which passes over the added blank; an empty line gives 0.
  if (Result && CurPos.X == -1) {
    CurPos.X = LineLength - 1;
  }
  return Result;
}

char TEasyLexiParser::GetChar() {
  if (!CurrentLine() || CurPos.X < 1 || CurPos.X > LineLength) {
    return '\0';
  }
  return LineText[static_cast<std::size_t>(CurPos.X - 1)];
}

std::string TEasyLexiParser::GetLine() { return CurrentLine() ? LineText : std::string(); }

bool TEasyLexiParser::MoveNext() {
  ++CurPos.X;
  bool Result = CurrentLine();
  // With EndPos.X = 5 on the end line, X = 6 still succeeds and X = 7 fails, so the character
  // after the range can be read to end its last word. CurPos stays moved when the answer is false.
  if (HasEnd && (CurPos.Y > EndPos.Y || (CurPos.Y == EndPos.Y && CurPos.X > EndPos.X + 1))) {
    Result = false;
  }
  return Result;
}

bool TEasyLexiParser::MovePrevious() {
  --CurPos.X;
  return CurrentLine();
}

void TEasyLexiParser::SetPosition(int X, int Y, TPositionType Kind) {
  const TPoint P{std::max(X, 0), std::max(Y, 0)};
  if (Kind == ptCurrent) {
    CurPos = P;
    NeedReload = true;
  } else {
    EndPos = P;
    HasEnd = true;
  }
}

void TEasyLexiParser::GetPosition(int& X, int& Y) {
  X = CurPos.X;
  Y = CurPos.Y;
}

// The cursor stands on the character after the word. In "the cat", after "cat", X is 8 and Length
// 3, so the 0-based range is 8 - 3 - 1 = 4 to 7. CurPos.X then drops to 5, the word's first
// character, from where ReplaceWord and IgnoreWord advance it again.
void TEasyLexiParser::SelectWord(int Length) {
  TCustomEasyEditSource* Source = Editor->GetEditSource();
  TPoint Start;
  TPoint End;
  TPoint Caret;
  if (CurPos.X > 0) {
    const int Y = CurPos.Y;
    Start = TPoint{Source->GetRealPos(Y, RealIndex(Y, std::max(CurPos.X - Length - 1, 0))), Y};
    End = TPoint{Source->GetRealPos(Y, RealIndex(Y, std::max(CurPos.X - 1, 0))), Y};
    CurPos.X -= Length;
    Caret = Start;
  } else {
    // At column 0 the cursor has already stepped to a new line, so the word is the tail of the
    // line above and is measured back from that line's end.
    const int Y = std::max(CurPos.Y - 1, 0);
    const std::string& Raw = Editor->GetLines()->GetStrRef(Y);
    const int L = static_cast<int>(Utf8View() ? Utf8CharCount(Raw) : Raw.size());
    Start = TPoint{Source->GetRealPos(Y, RealIndex(Y, std::max(L - Length, 0))), Y};
    End = TPoint{Source->GetRealPos(Y, static_cast<int>(Raw.size())), Y};
    Caret = TPoint{0, CurPos.Y};
  }
  ++Editor->SelectionHold;
  TScopeGuard Release([this] { --Editor->SelectionHold; });
  Source->JumpTo(Caret.X, Caret.Y);
  Editor->SetSelection(Rect(Start.X, Start.Y, End.X, End.Y), slStream);
}

void TEasyLexiParser::ReplaceWord(const std::string& Word, int State) {
  (void)State;
  TCustomEasyEditSource* Source = Editor->GetEditSource();
  const bool Utf8 = Utf8View();
  const int Old = Utf8 ? static_cast<int>(Utf8CharCount(Editor->GetSelText())) : Editor->GetSelLength();
  const std::string Text = DocumentWord(Source, Word);
  const int Length = TextLength(Word);
  // The end of the range moves with the text before it: replacing 3 characters by 5 turns EndPos.X
  // = 20 into 22.
  if (HasEnd && CurPos.Y == EndPos.Y) {
    EndPos.X += Length - Old;
  }
  {
    Source->LockUndo();
    TScopeGuard Unlock([Source] { Source->UnlockUndo(); });
    Source->Bracket(oprOther, [&] {
      if (Editor->SelType != slNone) {
        Editor->DeleteBlock();
      }
      Source->InsertString(Text);
    });
  }
  // SelectWord left the cursor on the word's first character; this puts it just after the
  // replacement. The line has to be read again although Y is the same.
  CurPos.X += Length;
  NeedReload = true;
}

void TEasyLexiParser::IgnoreWord(int State) {
  (void)State;
  if (Editor->SelType != slNone) {
    const TRect R = Editor->SelRect;
    CurPos.X += ViewColumn(R.Top, R.Right) - ViewColumn(R.Top, R.Left);
  }
  UpdateStrings(CurPos.Y, CurPos.Y);
}

bool TEasyLexiParser::WordCheckable(const std::string& Word) {
  return !Utf8View() || Word.find(ForeignCharacter) == std::string::npos;
}

int TEasyLexiParser::TextLength(const std::string& Text) {
  const std::string Inserted = DocumentWord(Editor != nullptr ? Editor->GetEditSource() : nullptr, Text);
  return static_cast<int>(Utf8View() ? Utf8CharCount(Inserted) : Inserted.size());
}

bool TEasyLexiParser::Utf8View() const { return Editor != nullptr && Editor->GetEditSource()->Utf8(); }

int TEasyLexiParser::ViewColumn(int Line, int Position) const {
  const int Real = Editor->GetRealChar(Line, std::max(Position, 0));
  if (!Utf8View()) {
    return Real;
  }
  return static_cast<int>(Utf8CharOfByte(Editor->GetLines()->GetStrRef(Line), static_cast<std::size_t>(Real)));
}

// The result is a byte index, not yet an editor position; SelectWord passes it through GetRealPos
// for that.
int TEasyLexiParser::RealIndex(int Line, int Column) const {
  if (!Utf8View()) {
    return Column;
  }
  return static_cast<int>(Utf8ByteOfChar(Editor->GetLines()->GetStrRef(Line), static_cast<std::size_t>(Column)));
}

void TEasyLexiParser::CenterSelection() {
  TCustomEasyEditSource* Source = Editor->GetEditSource();
  const TPoint Caret = Source->CurrentPosition;
  ++Editor->SelectionHold;
  TScopeGuard Release([this] { --Editor->SelectionHold; });
  Source->Bracket(oprNavigate, [&] {
    const TRect R = Editor->SelRect;
    if (Editor->SelType == slNone || R.Top == R.Bottom) {
      Source->JumpTo(R.Left, R.Top);
    } else {
      Source->JumpTo(0, (R.Top + R.Bottom) / 2);
    }
    Editor->Navigate(52);
    Source->JumpTo(Caret.X, Caret.Y);
  });
}

void TEasyLexiParser::GetCursorPosition(int& X, int& Y) {
  const TPoint P = Editor->SelType != slNone ? TPoint{Editor->SelRect.Left, Editor->SelRect.Top}
                                             : Editor->GetCurrentPosition();
  X = ViewColumn(P.Y, P.X);
  Y = P.Y;
}

void TEasyLexiParser::GetSelectionPosition(int& X1, int& Y1, int& X2, int& Y2) {
  if (Editor->SelType != slNone) {
    const TRect R = Editor->SelRect;
    X1 = ViewColumn(R.Top, R.Left);
    Y1 = R.Top;
    X2 = ViewColumn(R.Bottom, R.Right);
    Y2 = R.Bottom;
  } else {
    const TPoint P = Editor->GetCurrentPosition();
    X1 = X2 = ViewColumn(P.Y, P.X);
    Y1 = Y2 = P.Y;
  }
}

void TEasyLexiParser::GetControlScreenPosition(RECT& R) {
  if (Editor == nullptr || !Editor->HandleAllocated()) {
    R = RECT{-1, -1, -1, -1};
    return;
  }
  const TPoint A = Editor->ClientToScreen(TPoint{0, 0});
  R = RECT{A.X, A.Y, A.X + Editor->ClientWidth(), A.Y + Editor->ClientHeight()};
}

void TEasyLexiParser::GetSelectionScreenPosition(RECT& R) {
  if (Editor == nullptr || !Editor->HandleAllocated() || Editor->SelType == slNone) {
    R = RECT{-1, -1, -1, -1};
    return;
  }
  const TPoint S = Editor->ClientToScreen(
      Editor->TextToPixelPoint(TPoint{Editor->SelRect.Left, Editor->SelRect.Top}, Editor->SelStartAtRowEnd));
  const TPoint E = Editor->ClientToScreen(
      Editor->TextToPixelPoint(TPoint{Editor->SelRect.Right, Editor->SelRect.Bottom}, Editor->SelEndAtRowEnd));
  R = RECT{S.X, S.Y, E.X, E.Y + Editor->Painter()->GetLineHeight(Editor->SelRect.Bottom, 0, false)};
}

void TEasyLexiParser::UpdateStrings(int First, int Last) {
  TCustomEasyEditSource* Source = Editor->GetEditSource();
  Last = std::min(Last, Editor->LineCount() - 1);
  if (First > Last) {
    return;
  }
  // Lexing lines again changes no text: a document that was unchanged stays so.
  const bool WasModified = Source->Modified;
  Source->Bracket(oprOther, [&] {
    Source->LinesUpdated(0, INT_MAX, First, Last, false);
    Source->Strings()->ClearParsed(First, Last);
    Source->State.Include(csParagraphChanged);
    Source->State.Include(csBlockChanged);
  });
  if (!WasModified && Source->Modified) {
    Source->Modified = false;
    // A bracket of its own announces the restored flag, since the first one has already ended with
    // the document marked as modified.
    Source->Bracket(oprOther, [&] { Source->State.Include(csModifiedChanged); });
  }
  // Lines already lexed are lexed again now; the others are lexed when they are shown.
  const int Done = std::min(Last, Source->ParsedUpTo() - 1);
  if (Done >= First) {
    Source->ParseStrings(First, Done, true);
  }
  Editor->Invalidate();
}

// On false, Out holds the part converted so far and must not be used. Bytes that are not valid
// UTF-8 pass unchanged, as 1252.
bool DictionaryWord(const std::string& Word, std::string& Out) {
  if (!HasNonAscii(Word) || !IsValidUtf8(Word)) {
    Out = Word;
    return true;
  }
  Out.clear();
  for (std::size_t I = 0; I < Word.size();) {
    std::size_t Length = 0;
    const int B = UnicodeToCp1252(Utf8CodePointAt(Word, I, Length));
    if (B < 0) {
      return false;
    }
    Out += static_cast<char>(B);
    I += Length;
  }
  return true;
}

// Source decides the target encoding, InUtf8Form the encoding the word comes in. The 1252 byte E9
// ("é") becomes C3 A9 in a UTF-8 text and stays E9 in a 1252 one; a null Source counts as 1252.
std::string DocumentWord(TCustomEasyEditSource* Source, const std::string& Word) {
  if (Source != nullptr && Source->Utf8()) {
    return InUtf8Form(Word) ? Word : AnsiToUtf8(Word);
  }
  return InUtf8Form(Word) ? Utf8WordTo1252(Word) : Word;
}

std::string CheckerView(const std::string& Utf8Line) {
  std::string View;
  View.reserve(Utf8Line.size());
  for (std::size_t I = 0; I < Utf8Line.size();) {
    std::size_t Length = 0;
    const char32_t C = Utf8CodePointAt(Utf8Line, I, Length);
    const int B = UnicodeToCp1252(C);  // a malformed byte reads as U+FFFD, which 1252 lacks
    View += B < 0 || UndefinedIn1252(B) ? TEasyLexiParser::ForeignCharacter : static_cast<char>(B);
    I += Length;
  }
  return View;
}

bool IsWordCorrect(TEasySpeller* Speller, const std::string& Word) {
  std::string Checked;
  if (!DictionaryWord(Word, Checked)) {
    return true;  // a character the dictionary cannot hold: nothing to say about the word
  }
  return Speller->WordAcceptable(Checked) && !(Speller->UseExcludeWords() && Speller->WordExcluded(Checked));
}

bool HandlePopup(TCustomEasyEdit* Editor, TEasySpeller* Speller, const TPoint& Point, TSpellPopupOptions Options) {
  TCustomEasyEditSource* Source = Editor->GetEditSource();
  const TPoint P = Editor->PixelToTextPoint(Point, false);
  const TEasyCharSet Saved = Source->Delimiters;
  // The wider delimiters must hold for both GetTextAt and MarkWord, so that the word tested and
  // the word selected have the same bounds. The guard restores them on each way out.
  Source->Delimiters |= WordDelimSet;
  TScopeGuard RestoreDelimiters([&] { Source->Delimiters = Saved; });
  std::string Word;
  if (!DictionaryWord(Source->GetTextAt(P, true), Word) || Word.empty() || Speller->WordAcceptable(Word)) {
    return false;
  }
  // MarkWord works at the caret, hence the jump first; ReplaceWord and IgnoreWord below act on the
  // selection it makes.
  Source->JumpTo(P.X, P.Y);
  Editor->MarkWord();
  const TPoint Screen = Editor->ClientToScreen(Point);
  std::string Choice = Word;
  const TSpellPopupOption Action = Speller->ShowPopupMenu(Editor, Options, Screen.X, Screen.Y, Choice);
  auto Parser = std::make_unique<TEasyLexiParser>();
  Parser->Initialize(Editor);
  const TRect R = Editor->SelRect;
  const TPoint At = Editor->SelType != slNone ? TPoint{R.Left, R.Top} : P;
  // ViewColumn is 0-based and the cursor 1-based: a word at column 4 starts at X = 5.
  Parser->SetPosition(Parser->ViewColumn(At.Y, At.X) + 1, At.Y, ptCurrent);
  switch (Action) {
    case spCancel: break;
    case spDialog: {
      const TSpellEndMessage OldEnd = Speller->EndMessage();
      const TSpellDialogInitialPos OldPos = Speller->DialogInitialPos();
      Speller->SetEndMessage(emNever);
      Speller->SetDialogInitialPos(ipUnderSelection);
      TScopeGuard RestoreDialog([&] {
        Speller->SetEndMessage(OldEnd);
        Speller->SetDialogInitialPos(OldPos);
      });
      // The checker becomes owner of the parser, so the unique_ptr lets it go. The two dialog
      // settings above hold for this call and are then put back.
      Speller->CheckParser(Parser.release(), ctSelected);
      break;
    }
    case spAutoCorrect:
    case spChangeAll:
    case spReplace: Parser->ReplaceWord(Choice, 0); break;
    case spAdd:
    // Either choice can make the same word acceptable elsewhere, so the whole text is lexed again.
    case spIgnoreAll: Parser->UpdateStrings(0, Editor->LineCount() - 1); break;
    case spIgnore: Parser->IgnoreWord(0); break;
  }
  // A cancelled menu also answers true, because the menu was shown.
  return true;
}
