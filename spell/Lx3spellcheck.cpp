// The spell-check component: the interactive check, its commands and the undo stack.
#include "spell/Lx3spellbase.h"

#include "platform/controls/Forms.h"
#include "platform/win/MessageBox.h"
#include "spell/Lx3customdictionary.h"
#include "spell/Lx3hourglass.h"
#include "spell/Lx3parseengine.h"
#include "spell/Lx3winapiparser.h"

// Drives one spell check from start to finish over a text cursor, pausing for a decision when a
// word needs one. CheckParser attaches the cursor and resets the state, ContinueCheck pulls words
// from the parsing engine and has CheckWord judge them, and a Check_ command records an undo
// entry, acts on the word and calls ContinueCheck again. CompleteCheck detaches the cursor and
// clears FChecking, the flag that commands and the synchronous loop depend on. CheckSmart joins
// several passes into a sequence, so that the end message and the UI shutdown wait for
// StopSequenceCheck.
void TLexiSpell3Base::CheckParser(TControlParser* Parser, TCheckType CheckType) {
  // A running check, or a cancelled sequence, refuses new passes. The cursor still has to be
  // deleted here when FFreeCursorAtEnd is set, since CompleteCheck will not see it.
  if (FChecking || (FSequence && FCheckCancelled)) {
    if (FFreeCursorAtEnd) {
      delete Parser;
    }
    return;
  }
  if (!Parser) {
    return;
  }
  if (CheckType == ctSmart) {
    CheckSmart(Parser);
    return;
  }
  FBeforeChangeFired = false;
  FChecking = true;
  FCheckCancelled = false;
  FConfig->EnsureLoaded();
  FParser = Parser;
  FParser->GetCursorPosition(FStartX, FStartY);
  FPreviousWord.clear();
  FRepeatedWord = false;
  FParsingEngine->Initialize(FParser, static_cast<int>(CheckType));
  FUndo.clear();
  // In a sequence the word count and the countdown carry on from pass to pass; StartSequenceCheck
  // has already set them.
  if (!FSequence) {
    FWordsChecked = 0;
    FOrderCountdown = 100;
  }
  FDialogShown = FSequence && FDialogShown;
  if (DialogShowImmediate) {
    EnsureUI();
  }
  // FChecking is read again because the check may have ended while EnsureUI ran. With an immediate
  // modal dialog the scan is not started here.
  if (FChecking) {
    OptimizeMainDictionaryOrder();
    if (!(DialogShowImmediate && DialogShowModal)) {
      ContinueCheck();
    }
  }
  // ContinueCheck returns as soon as a word needs a decision, so a synchronous call pumps messages
  // until some command leads to CompleteCheck, which clears FChecking.
  while (SynchronousCheck && FChecking) {
    if (Application->Terminated()) {
      // The program is ending: no command will come to end the check, and the loop must not outlast the program.
      StopCheck(true);
      break;
    }
    Application->HandleMessage();
  }
}

void TLexiSpell3Base::CheckString(std::string& Text) {
  auto* P = new TStringParser();
  P->Initialize(&Text);
  const bool Sync = SynchronousCheck;
  // The string lives in the caller's frame: the check must end before this call returns.
  SynchronousCheck = true;
  CheckParser(P, ctAll);
  SynchronousCheck = Sync;
}

void TLexiSpell3Base::CheckWinControl(TWinControl* Control, TCheckType CheckType) {
  if (!Control) {
    return;
  }
  auto* P = new TWinAPIControlParser();
  P->Initialize(Control);
  CheckParser(P, CheckType);
}

void TLexiSpell3Base::CheckRichEdit(TWinControl* Control, TCheckType CheckType) {
  // The window cursor tells a rich edit from its window class itself.
  CheckWinControl(Control, CheckType);
}

void TLexiSpell3Base::CheckWinControlHWND(HWND Handle, TCheckType CheckType) {
  if (!Handle) {
    return;
  }
  auto* P = new TWinAPIControlParser();
  P->InitializeFromHWND(Handle);
  CheckParser(P, CheckType);
}

namespace {
TControlParser* WindowCursor(TWinControl* Control) {
  auto* P = new TWinAPIControlParser();
  P->Initialize(Control);
  return P;
}
}  // namespace

int TLexiSpell3Base::GetWordCountWinControl(TWinControl* Control, TCheckType CheckType) {
  return Control ? GetWordCountParser(WindowCursor(Control), CheckType) : 0;
}

int TLexiSpell3Base::GetErrorCountWinControl(TWinControl* Control, TCheckType CheckType) {
  return Control ? GetErrorCountParser(WindowCursor(Control), CheckType) : 0;
}

bool TLexiSpell3Base::ErrorsPresentInWinControl(TWinControl* Control, TCheckType CheckType) {
  return Control && ErrorsPresentInParser(WindowCursor(Control), CheckType);
}

// Cancel must be stored before CompleteCheck runs, because the cursor placement and the end
// message both read it. Without a running check the call does nothing.
void TLexiSpell3Base::StopCheck(bool Cancel) {
  if (FChecking) {
    FCheckCancelled = Cancel;
    CompleteCheck();
  }
}

void TLexiSpell3Base::ContinueCheck() {
  if (!FChecking || !FParser) {
    return;
  }
  TScanHourglass Hourglass;
  for (;;) {
    const std::string Word = FParsingEngine->NextWord();
    FCurrentWord = Word;
    // An empty word marks the end of the text. The mouse cursor is restored first, as
    // CompleteCheck can show a message box.
    if (Word.empty()) {
      Hourglass.Restore();
      CompleteCheck();
      return;
    }
    ++FWordsChecked;
    // The main dictionaries are reordered once more after the 100th word, when the countdown goes
    // from 1 to 0. It then stays at 0, so later words do not trigger it.
    if (FOrderCountdown > 0) {
      --FOrderCountdown;
      if (FOrderCountdown == 0) {
        OptimizeMainDictionaryOrder();
      }
    }
    std::string Replacement;
    TWordCheckType Verdict = CheckWord(Word, Replacement);
    if (OnWordCheck) {
      OnWordCheck(this, Word, Verdict, Replacement);
    }
    // A correction is applied without a prompt and the loop goes on. Its undo record is marked
    // automatic, so PerformUndo rolls it back together with the user action before it.
    if (Verdict == wcCorrected) {
      FParser->SelectWord(static_cast<int>(Word.size()));
      SetUndoAction(saChange, Replacement, true);
      Fire_ReplaceWord(Replacement, 2);
    }
    Hourglass.Tick(UseHourglassCursor);
    if (Verdict == wcAccepted || Verdict == wcCorrected) {
      continue;
    }
    Hourglass.Restore();
    FRepeatedWord = Verdict == wcRepeated;
    // The selection has to cover both copies: for "the" found twice, FCurrentWord becomes "the
    // the" and 7 characters are selected. Check_RepeatDelete later splits this pair at the space.
    if (FRepeatedWord) {
      FCurrentWord = Word + " " + Word;
    }
    FParser->SelectWord(static_cast<int>(FCurrentWord.size()));
    FParser->CenterSelection();
    EnsureUI();
    if (FChecking) {
      DoWordPrompt();
    }
    return;
  }
}

// Acceptable words can still be stopped by the exclude list, replaced by an auto-correction, or
// reported as repeated, in that order. Unacceptable words are corrected if a correction exists and
// denied otherwise. Replacement matters to the caller when the verdict is wcCorrected.
TWordCheckType TLexiSpell3Base::CheckWord(const std::string& Word, std::string& Replacement) {
  if (WordAcceptable(Word)) {
    if (UseExcludeWords && WordExcluded(Word)) {
      return WordHasCorrection(Word, Replacement) ? wcCorrected : wcExcluded;
    }
    if (UseAutoCorrectFirst && WordHasCorrection(Word, Replacement)) {
      return wcCorrected;
    }
    TWordCheckType Verdict = wcAccepted;
    if (FRepeated) {
      if (FPreviousWord == Word && ValidRepeatedWord(Word, FParser)) {
        Verdict = wcRepeated;
      }
      FPreviousWord = Word;
    }
    return Verdict;
  }
  return WordHasCorrection(Word, Replacement) ? wcCorrected : wcDenied;
}

void TLexiSpell3Base::CompleteCheck() {
  // The handler and the end message run while FParser is still attached and FChecking is still
  // true, so a new CheckParser call made from them is refused.
  if (OnCompleteCheck) {
    OnCompleteCheck(this);
  }
  ShowEndMessage();
  // After a cancel the cursor stays where the check stopped. Otherwise it goes to the start, to
  // the position saved by CheckParser, or stays put, and the selection is reduced to zero length.
  if (!FCheckCancelled && FParser) {
    switch (EndCursorPosition) {
      case epHome:
        FParser->SetPosition(0, 0, ptCurrent);
        break;
      case epOriginal:
        FParser->SetPosition(FStartX, FStartY, ptCurrent);
        break;
      case epNoModify:
        break;
    }
    FParser->SelectWord(0);
  }
  // The member and the engine let go of the cursor before it is deleted, so neither is left with a
  // dangling pointer.
  TControlParser* Cursor = FParser;
  FParser = nullptr;
  FParsingEngine->Initialize(nullptr, 0);
  if (FFreeCursorAtEnd) {
    delete Cursor;
  }
  if (FCloseAtEnd) {
    ShutdownUI();
  }
  FUndo.clear();
  FChecking = false;
  UnloadDictionaries();
}

void TLexiSpell3Base::ShowEndMessage() {
  // Passes inside a sequence stay silent. StopSequenceCheck clears FSequence before calling this,
  // which gives one message for the whole sequence.
  if (UIType != suiDialog || FSequence) {
    return;
  }
  bool Due = false;
  switch (EndMessage) {
    case emNever:
      break;
    case emAlways:
      Due = true;
      break;
    case emExceptCancel:
      Due = !FCheckCancelled;
      break;
    case emNoDialog:
      Due = FDialogShown;
      break;
  }
  if (!Due) {
    return;
  }
  if (FCloseAtEnd) {
    CloseSpellDialog();
  }
  // A handler takes the place of the built-in message box.
  if (OnShowEndMessage) {
    OnShowEndMessage(this);
    return;
  }
  std::string Text = GetString(lsEndMessage);
  if (EndMessageWordCount) {
    Text += "\r\n\r\n" + GetString(lsWordsChecked) + " " + std::to_string(FWordsChecked);
  }
  Application->MessageBox(Text, GetString(lsSpelling), MB_ICONINFORMATION | MB_OK);
}

void TLexiSpell3Base::StartSequenceCheck() {
  FWordsChecked = 0;
  FOrderCountdown = 100;
  FCheckCancelled = false;
  FSequence = true;
  FDialogShown = false;
  // The user's settings are saved and overridden so that the dialog and the dictionaries survive
  // the gaps between passes; StopSequenceCheck puts them back.
  FSavedCloseAtEnd = FCloseAtEnd;
  FSavedKeepActive = FKeepDictionariesActive;
  FCloseAtEnd = false;
  FKeepDictionariesActive = true;
}

void TLexiSpell3Base::StopSequenceCheck() {
  if (!FSequence) {
    return;
  }
  FSequence = false;
  // Setting this lets ShowEndMessage close the dialog before its message appears. The saved value
  // returns after the shutdown.
  FCloseAtEnd = true;
  ShowEndMessage();
  ShutdownUI();
  FCloseAtEnd = FSavedCloseAtEnd;
  WriteKeepDictionariesActive(FSavedKeepActive);
}

void TLexiSpell3Base::CheckSmart(TControlParser* Parser) {
  const bool SavedSync = SynchronousCheck;
  const bool SavedFree = FFreeCursorAtEnd;
  // Each pass must be finished before the next one sets new bounds, hence the synchronous mode.
  // The cursor is reused between passes, so CompleteCheck must not delete it; that is done once at
  // the end.
  SynchronousCheck = true;
  FFreeCursorAtEnd = false;
  StartSequenceCheck();
  int SX = 0;
  int SY = 0;
  int EX = 0;
  int EY = 0;
  Parser->GetSelectionPosition(SX, SY, EX, EY);
  // With no selection the text is checked from the caret to the end, then from the start back to
  // the caret. For a caret at column 40 of the first line, the second pass covers columns 0 to 40.
  if (SX == EX && SY == EY) {
    CheckParser(Parser, ctFromCursor);
    if (!FCheckCancelled) {
      Parser->SetPosition(0, 0, ptCurrent);
      Parser->SetPosition(SX, SY, ptEnd);
      CheckParser(Parser, ctCurrent);
    }
  } else {
    CheckParser(Parser, ctSelected);
    if (!FCheckCancelled) {
      const int Answer = UIType == suiDialog
                             ? Application->MessageBox(GetString(lsEndSelectionMessage), GetString(lsSpelling),
                                                       MB_ICONINFORMATION | MB_YESNO)
                             : IDNO;
      if (Answer == IDYES) {
        // The rest is checked in two parts: from the selection's end to the largest int position,
        // which lies past the text, then from the start to the selection's beginning. If the first
        // part is cancelled, the guard in CheckParser turns the second away.
        Parser->SetPosition(EX, EY, ptCurrent);
        Parser->SetPosition(2147483647, 2147483647, ptEnd);
        CheckParser(Parser, ctCurrent);
        Parser->SetPosition(0, 0, ptCurrent);
        Parser->SetPosition(SX, SY, ptEnd);
        CheckParser(Parser, ctCurrent);
      } else {
        // Declining counts as a cancel, so emExceptCancel shows no end message. Without a dialog
        // UI the question is not asked and the answer is taken as no.
        FCheckCancelled = true;
      }
    }
  }
  StopSequenceCheck();
  SynchronousCheck = SavedSync;
  FFreeCursorAtEnd = SavedFree;
  if (FFreeCursorAtEnd) {
    delete Parser;
  }
}

// Commands.

void TLexiSpell3Base::Check_Ignore() {
  if (!FChecking) {
    return;
  }
  // The record is made before the action, while the cursor position and FCurrentWord still
  // describe the word being handled. The other commands keep the same order.
  SetUndoAction(saIgnore, std::string(), false);
  Fire_IgnoreWord(10);
  ContinueCheck();
}

void TLexiSpell3Base::Check_IgnoreAll() {
  // For a repeated word FCurrentWord holds the pair, such as "the the", which must not enter a
  // dictionary as one word. Check_Ignore and Check_RepeatDelete handle that case.
  if (!FChecking || FRepeatedWord) {
    return;
  }
  SetUndoAction(saIgnoreAll, std::string(), false);
  InternalCustom->AddIgnore(FCurrentWord);
  Fire_IgnoreWord(11);
  ContinueCheck();
}

void TLexiSpell3Base::Check_Change(const std::string& Replacement) {
  if (!FChecking || FRepeatedWord) {
    return;
  }
  const std::string Word = FCurrentWord;
  SetUndoAction(saChange, Replacement, false);
  Fire_ReplaceWord(Replacement, 0);
  // Moving back over the replacement makes the engine read it again as the next word. A
  // replacement with a text length of 5 takes five steps; the parser does the measuring, since its
  // units may differ from bytes.
  if (RecheckReplacedWords && FParser) {
    for (int I = FParser->TextLength(Replacement); I > 0; --I) {
      FParser->MovePrevious();
    }
  }
  LearnSuggestion(Word, Replacement);
  ContinueCheck();
}

void TLexiSpell3Base::Check_ChangeAll(const std::string& Replacement) {
  if (!FChecking || FRepeatedWord) {
    return;
  }
  const std::string Word = FCurrentWord;
  SetUndoAction(saChangeAll, Replacement, false);
  // The pair goes into the internal dictionary, so later occurrences can come back from CheckWord
  // as corrected and be replaced without a prompt.
  InternalCustom->AddAutoCorrect(Word, Replacement);
  Fire_ReplaceWord(Replacement, 1);
  LearnSuggestion(Word, Replacement);
  ContinueCheck();
}

void TLexiSpell3Base::Check_Add() {
  if (!FChecking || FRepeatedWord) {
    return;
  }
  SetUndoAction(saAdd, std::string(), false);
  if (ActiveCustom) {
    ActiveCustom->AddIgnore(FCurrentWord);
  }
  Fire_IgnoreWord(12);
  ContinueCheck();
}

void TLexiSpell3Base::Check_AutoCorrect(const std::string& Replacement) {
  if (!FChecking || FRepeatedWord) {
    return;
  }
  const std::string Word = FCurrentWord;
  SetUndoAction(saAutoCorrect, Replacement, false);
  if (ActiveCustom) {
    ActiveCustom->AddAutoCorrect(Word, Replacement);
  }
  LearnSuggestion(Word, Replacement);
  Fire_ReplaceWord(Replacement, 2);
  ContinueCheck();
}

void TLexiSpell3Base::Check_Undo() {
  if (!FChecking || FUndo.empty()) {
    return;
  }
  PerformUndo();
  ContinueCheck();
}

void TLexiSpell3Base::Check_RepeatIgnore() { Check_Ignore(); }

void TLexiSpell3Base::Check_RepeatDelete() {
  if (!FChecking || !FRepeatedWord) {
    return;
  }
  // Keeps the part before the first space, so "the the" is replaced by "the". The undo record
  // holds the full pair and can bring both words back.
  const std::string Single = FCurrentWord.substr(0, FCurrentWord.find(' '));
  SetUndoAction(saChange, Single, false);
  Fire_ReplaceWord(Single, 0);
  ContinueCheck();
}

void TLexiSpell3Base::Check_ControlEdited() {
  if (!FChecking || !FParser) {
    return;
  }
  // Recorded positions no longer match text that the user has edited, so the undo history is
  // dropped.
  FUndo.clear();
  int X = 0;
  int Y = 0;
  FParser->GetPosition(X, Y);
  // Steps back by the length of the current word, but not below 0: position 12 with a five-letter
  // word gives 7. If the caret stands earlier than that, or ResumeFromLastPosition is off, the
  // caret position is used instead.
  X = ADMax(0, X - static_cast<int>(FCurrentWord.size()));
  int CX = 0;
  int CY = 0;
  FParser->GetCursorPosition(CX, CY);
  if (!ResumeFromLastPosition || CY < Y || (CY == Y && CX < X)) {
    X = CX;
    Y = CY;
  }
  FParsingEngine->AdjustToPosition(X, Y);
  FPreviousWord.clear();
  FRepeatedWord = false;
  ContinueCheck();
}

void TLexiSpell3Base::Check_Cancel() {
  if (!FChecking) {
    return;
  }
  FCheckCancelled = true;
  CompleteCheck();
}

// Notifications and undo.

void TLexiSpell3Base::Fire_ReplaceWord(const std::string& Replacement, int State) {
  // OnBeforeChange fires once per check, ahead of the first replacement; CheckParser rearms it.
  // The flag is set before the call so that a nested replacement does not fire it again.
  if (!FBeforeChangeFired) {
    FBeforeChangeFired = true;
    if (OnBeforeChange) {
      OnBeforeChange(this);
    }
  }
  if (OnParserReplaceWord) {
    OnParserReplaceWord(this, true, Replacement, State);
  }
  // FParser is tested after the handlers have run, since one of them may have ended the check.
  // State tells listeners the source: 0 for a single change, 1 for change all, 2 for an
  // auto-correction.
  if (FParser) {
    FParser->ReplaceWord(Replacement, State);
  }
  if (OnParserReplaceWord) {
    OnParserReplaceWord(this, false, Replacement, State);
  }
}

void TLexiSpell3Base::Fire_IgnoreWord(int State) {
  if (OnParserIgnoreWord) {
    OnParserIgnoreWord(this, true, State);
  }
  IgnoreWordEventList.State = State;
  IgnoreWordEventList.Before = true;
  IgnoreWordEventList.Notify(this);
  if (FParser) {
    FParser->IgnoreWord(State);
  }
  if (OnParserIgnoreWord) {
    OnParserIgnoreWord(this, false, State);
  }
  IgnoreWordEventList.Before = false;
  IgnoreWordEventList.Notify(this);
}

// Phase 0 is sent when a record is made, 1 before it is undone and 2 afterwards. Data is passed by
// reference, so a value set in phase 0 is kept in the record and handed back later.
void TLexiSpell3Base::Fire_UndoLast(int Phase, TSpellAction Action, int& Data) {
  if (OnParserUndoLast) {
    OnParserUndoLast(this, Phase, Action, Data);
  }
  if (FParser) {
    FParser->UndoLast(Phase, static_cast<int>(Action), Data);
  }
}

void TLexiSpell3Base::SetUndoAction(TSpellAction Action, const std::string& Replacement, bool Automatic) {
  if (!FParser || MaxUndo == 0) {
    return;
  }
  TLexiUndo Record;
  FParser->GetPosition(Record.X, Record.Y);
  Record.Word = FCurrentWord;
  Record.Replacement = Replacement;
  Record.Action = Action;
  Record.Automatic = Automatic;
  FUndo.push_back(Record);
  // The record is pushed first so that Data refers to the stored copy. Trimming comes after the
  // call, because erasing from the front would invalidate that reference.
  Fire_UndoLast(0, Action, FUndo.back().Data);
  // A MaxUndo of -1 means no limit and 0 turns recording off. With a limit of 3, a fourth record
  // drops the oldest.
  while (MaxUndo != -1 && static_cast<int>(FUndo.size()) > MaxUndo) {
    FUndo.erase(FUndo.begin());
  }
}

void TLexiSpell3Base::PerformUndo() {
  // Undoes automatic corrections until one user action has been undone too. With a user change
  // followed by two automatic corrections, a single undo takes back all three, newest first.
  while (!FUndo.empty() && FParser) {
    TLexiUndo Record = FUndo.back();
    Fire_UndoLast(1, Record.Action, Record.Data);
    auto Restore = [&](int State) {
      const int Length = FParser->TextLength(Record.Replacement);
      // The cursor is placed behind the replacement before selecting it: X of 10 and a length of 5
      // give 15. It then returns to 10. The parser is called directly, so OnBeforeChange and
      // OnParserReplaceWord do not fire for an undo.
      FParser->SetPosition(Record.X + Length, Record.Y, ptCurrent);
      FParser->SelectWord(Length);
      FParser->ReplaceWord(Record.Word, State);
      FParser->SetPosition(Record.X, Record.Y, ptCurrent);
    };
    switch (Record.Action) {
      case saIgnore:
        FParser->SetPosition(Record.X, Record.Y, ptCurrent);
        break;
      case saIgnoreAll:
        InternalCustom->RemoveIgnore(Record.Word);
        FParser->SetPosition(Record.X, Record.Y, ptCurrent);
        break;
      case saChange:
        Restore(3);
        break;
      case saChangeAll:
        InternalCustom->RemoveAutoCorrect(Record.Word);
        Restore(4);
        break;
      case saAdd:
        if (ActiveCustom) {
          ActiveCustom->RemoveIgnore(Record.Word);
        }
        FParser->SetPosition(Record.X, Record.Y, ptCurrent);
        break;
      case saAutoCorrect:
        if (ActiveCustom) {
          ActiveCustom->RemoveAutoCorrect(Record.Word);
        }
        InternalCustom->RemoveAutoCorrect(Record.Word);
        Restore(5);
        break;
    }
    // Record is a copy, so phase 2 can still report it after the stack entry is gone.
    FUndo.pop_back();
    Fire_UndoLast(2, Record.Action, Record.Data);
    if (!Record.Automatic) {
      break;
    }
  }
  // The check reads the restored word again: the engine resumes where the cursor now stands.
  if (FParser) {
    int X = 0;
    int Y = 0;
    FParser->GetPosition(X, Y);
    FParsingEngine->AdjustToPosition(X, Y);
  }
  // Without this reset the restored word could match itself as the previous word and be reported
  // as repeated.
  FPreviousWord.clear();
  FRepeatedWord = false;
}
