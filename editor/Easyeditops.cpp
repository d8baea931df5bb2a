// The edit source's text operations: insert, delete, join, break, whole lines, clearing and style data.
#include "editor/Easyeditsource.h"
#include "editor/Easyutils.h"
#include "platform/rtl/ScopeGuard.h"

#include <algorithm>
#include <climits>
#include <string_view>
#include <utility>

// Edits the text at CurrentPosition and keeps four things in step with it: the style codes, the
// undo list, stored positions and what the editors show. The caret's X is a display column, while
// lines are cut by byte index, so where tabs are kept FTabs converts between the two. Insert,
// delete and replace share one path: BeforeTextChanged, a splice around the change in FStrings,
// AfterTextChanged, LinesUpdated, lexing unless it is deferred, EndSplice, then the move of stored
// positions. Undo data must be taken while the old text is still there. InternalEdit and Bracket
// enclose the steps, so nested calls such as those in AddString run inside the caller's bracket.
void TCustomEasyEditSource::CheckLastLine() {
  if (CurrentPosition.Y < FStrings->Count()) {
    return;
  }
  InternalEdit([&] {
    // With 2 lines and the caret on row 4, rows 2, 3 and 4 are added, so that index 4 exists for
    // the edit that follows.
    while (FStrings->Count() <= CurrentPosition.Y) {
      FStrings->Add(std::string());
    }
  });
  LinesUpdated(0, INT_MAX, CurrentPosition.Y, CurrentPosition.Y, true);
}

// Puts Text in at the caret, with Styles as its codes, two bytes for each character. Styles may be
// empty or shorter than the text. The caret may stand past the line's end or below the last line:
// blanks and empty lines then fill the gap.
void TCustomEasyEditSource::InsertStringWithData(const std::string& Text, const std::string& Styles) {
  if (ReadOnly()) {
    return;
  }
  InternalEdit([&] {
    Bracket(oprInsert, [&] {
      // Must come first, since the steps below fetch row Y and the caret may be under the last
      // line.
      CheckLastLine();
      const int X = CurrentPosition.X;
      const int Y = CurrentPosition.Y;
      NoteStepEdit(Y);
      int InTab = 0;
      int TabWidth = 0;
      const int N = NeedTabs() ? FTabs->LinePosToRealPos(*FStrings, Y, X, InTab, TabWidth) : X;
      // Inside a tab's expansion the text goes before the tab, after blanks up to the caret column.
      const std::string Inserted = std::string(static_cast<std::size_t>(std::max(InTab, 0)), ' ') + Text;
      const std::size_t At = static_cast<std::size_t>(N);
      BeforeTextChanged(N, Y, oprInsert, static_cast<int>(Inserted.size()), Styles);
      TEasyStringItem* Item = FStrings->GetItem(Y);
      // Taken before the line changes in place. The bytes before min(At, Old) and those after it
      // are the parts that stay, and these counts can't be worked out from the new line.
      const std::size_t Old = Item->Text.size();
      const bool KeepStyles = !Item->Styles.Empty() || !Styles.empty();
      // A long line is lexed again only around the change.
      BeginSplice(Y, static_cast<int>(std::min(At, Old)), 0);
      TSpliceScope Scope(*this);
      // The line and its styles are edited in place: a long line is moved once, not copied.
      FStrings->PutWith(
          Y,
          [&](std::string& Line) {
            // The caret is past the line's end: with 5 bytes and At 8, three blanks are added
            // before the text goes in at 8.
            if (Line.size() < At) {
              Line.resize(At, ' ');
            }
            Line.insert(At, Inserted);
          },
          static_cast<int>(std::min(At, Old)), static_cast<int>(Old - std::min(At, Old)));
      if (KeepStyles) {
        TEasyStyleCodes& NewStyles = FStrings->GetItem(Y)->Styles;
        // Codes beyond the old text are cut off first, then the array grows over any padding. With
        // Old 5 and At 8 it is brought to 5 and then to 8, so that inserting at 8 lines up with
        // the text.
        NewStyles.Resize(Old);
        NewStyles.Resize(std::max(Old, At));
        // Piece must end with one code for each inserted byte, or the codes after it would slip
        // against the text. For 3 characters with only 4 bytes of Styles it gets two codes and is
        // then resized to 3; surplus style bytes are cut off by the substr.
        TEasyStyleCodes Piece;
        Piece.Assign(static_cast<std::size_t>(std::max(InTab, 0)), TEasyStyleCodes::NoStyle);
        Piece.Append(
            TEasyStyleCodes::FromWide(std::string_view(Styles).substr(0, std::min(Styles.size(), Text.size() * 2))));
        Piece.Resize(Inserted.size());
        NewStyles.Insert(At, Piece);
      }
      AfterTextChanged(N, Y, oprInsert);
      // Touch the line before lexing it, so that editors hear of the change even when lexing fails.
      LinesUpdated(X, INT_MAX, Y, Y, true);
      const bool Deferred = DeferStyles(Y);
      // Lexing is skipped altogether when it is deferred. When NeedUpdate returns true the rows
      // below are affected as well, so everything from Y down is reported.
      if (!Deferred && NeedUpdate(Y)) {
        LinesUpdated(X, INT_MAX, Y, INT_MAX, true);
      }
      // The splice stays open until here because the lexing above works from its bounds.
      EndSplice();
      if (FOptions.Contains(srAllowUndo)) {
        // Three columns inside a tab, the text went in three columns left of the caret. The undo
        // list then gets a move by -3, the insert and a move by 3, locked together so that they
        // are undone as one.
        if (InTab <= 0) {
          AddUndoRecordEx(oprInsert, static_cast<NativeInt>(Inserted.size()));
        } else {
          LockUndo();
          AddUndoRecord(oprNavigate, PackMove(-InTab, 0));
          AddUndoRecordEx(oprInsert, static_cast<NativeInt>(Inserted.size()));
          AddUndoRecord(oprNavigate, PackMove(InTab, 0));
          UnlockUndo();
        }
      }
      TLineEdit Edit;
      Edit.Y = Y;
      Edit.At = At;
      Edit.Inserted = Inserted.size();
      UpdatePositionInLine(std::move(Edit), static_cast<int>(Inserted.size()));
      // The mark goes on the last inserted byte: 3 bytes at index 4 give 6. An empty insert has no
      // such byte and would point before At.
      if (!Inserted.empty()) {
        NoteLineEdit(Y, At + Inserted.size() - 1, TLineEditKind::Inserted);
      }
      if (!Deferred) {
        UpdateSpelling(Y);
      }
    });
  });
}

// Deletes Count columns from the caret to the right, or the rest of the line for INT_MAX. Only a
// caret inside a tab needs work here; DeleteChars does the rest.
void TCustomEasyEditSource::DeleteString(int Count) {
  if (ReadOnly()) {
    return;
  }
  if (NeedTabs() && !Replaying() && CurrentPosition.Y < FStrings->Count()) {
    int InTab = 0;
    int TabWidth = 0;
    FTabs->LinePosToRealPos(*FStrings, CurrentPosition.Y, CurrentPosition.X, InTab, TabWidth);
    if (InTab > 0) {
      // Inside a tab: turn the part of the tab before the caret into blanks first, as one undo step.
      LockUndo();
      // Releases the undo lock on the return below and also when one of the edits throws.
      TScopeGuard Unlock([this] { UnlockUndo(); });
      // With the caret 3 columns into a tab, this goes back to the tab's start, puts 3 blanks
      // before it and returns. The caret then stands between the blanks and the tab, so
      // DeleteChars starts at a whole character.
      Navigate(-InTab, 0);
      InsertString(std::string(static_cast<std::size_t>(InTab), ' '));
      Navigate(InTab, 0);
      DeleteChars(Count);
      return;
    }
  }
  DeleteChars(Count);
}

// Cuts text out of the caret's line only; it never joins lines, and a caret at or past the line's
// end deletes nothing.
void TCustomEasyEditSource::DeleteChars(int Count) {
  InternalEdit([&] {
    Bracket(oprDelete, [&] {
      const int X = CurrentPosition.X;
      const int Y = CurrentPosition.Y;
      // This leaves only the inner lambda, so Bracket and InternalEdit still finish in the usual
      // way.
      if (Y >= FStrings->Count() || Count <= 0) {
        return;
      }
      NoteStepEdit(Y);
      const std::string& Line = FStrings->GetStrRef(Y);
      const int Length = static_cast<int>(Line.size());
      int InTab = 0;
      int TabWidth = 0;
      const int Q = NeedTabs() ? FTabs->LinePosToRealPos(*FStrings, Y, X, InTab, TabWidth) : X;
      if (Q >= Length) {
        return;
      }
      int Len = Count;
      // Handled apart because X + Count would overflow in the tab branch.
      if (Count == INT_MAX) {
        Len = Length - Q;
      } else if (NeedTabs() && !Replaying()) {
        int EndInTab = 0;
        // Count is in columns here, and a tab that is covered in part goes whole. Take a tab at
        // index 2 that fills columns 2 to 7, with X 2 and Count 1: column 3 lies inside it, so
        // EndIndex is 2 and Len becomes 2 - 2 + 1 = 1. While replaying, Count is taken as bytes.
        const int EndIndex = FTabs->LinePosToRealPos(*FStrings, Y, X + Count, EndInTab, TabWidth);
        Len = EndIndex - Q + (EndInTab > 0 ? 1 : 0);
      }
      Len = std::min(Len, Length - Q);
      if (Len <= 0) {
        return;
      }
      const std::size_t From = static_cast<std::size_t>(Q);
      const std::size_t Cut = static_cast<std::size_t>(Len);
      TEasyStringItem* Item = FStrings->GetItem(Y);
      // Codes are cut along with the text only if they reach to the end of the deleted range.
      // Otherwise they are cleared below, as they could not be matched to the remaining text.
      const bool StylesCover = Item->Styles.Count() >= From + Cut;
      std::string DeletedStyles;
      if (StylesCover) {
        DeletedStyles = Item->Styles.Sub(From, Cut).Wide();
      }
      if (FOptions.Contains(srAllowUndo)) {
        // Line refers to the stored text, so the deleted part is copied out before the erase. The
        // record is passed on as a pointer in a number and is not freed here.
        auto* Rec = new TStoreStringRec{Line.substr(From, Cut), DeletedStyles, CurrentPosition, 0};
        AddUndoRecord(oprDelete, reinterpret_cast<NativeInt>(Rec));
      }
      // Where tabs are kept, the points after the deleted text move by what it was (see MovedColumn).
      TLineEdit Edit;
      Edit.Y = Y;
      Edit.At = From;
      if (NeedTabs()) {
        Edit.Removed = Line.substr(From, Cut);
      }
      BeforeTextChanged(Q, Y, oprDelete, Len, std::string());
      // Q and Len bound the change. In a line of 10 bytes with Q 3 and Len 2, the first 3 and the
      // last 5 bytes stay, which are the two counts PutWith gets.
      BeginSplice(Y, Q, Len);
      TSpliceScope Scope(*this);
      // The line and its styles are edited in place: a long line is moved once, not copied.
      FStrings->PutWith(
          Y, [&](std::string& Text) { Text.erase(From, Cut); }, static_cast<int>(From),
          Length - static_cast<int>(From + Cut));
      TEasyStyleCodes& Styles = FStrings->GetItem(Y)->Styles;
      if (StylesCover) {
        Styles.Erase(From, Cut);
      } else {
        Styles.Clear();
      }
      AfterTextChanged(Q, Y, oprDelete);
      LinesUpdated(X, INT_MAX, Y, Y, true);
      const bool Deferred = DeferStyles(Y);
      if (!Deferred && NeedUpdate(Y)) {
        LinesUpdated(X, INT_MAX, Y, INT_MAX, true);
      }
      EndSplice();
      UpdatePositionInLine(std::move(Edit), -Len);
      NoteLineEdit(Y, From, TLineEditKind::Deleted);
      if (!Deferred) {
        UpdateSpelling(Y);
      }
    });
  });
}

// Puts With in place of each span of line Y and leaves the caret at the start of the last
// replacement. Returns the byte index where that replacement ends, or -1 if nothing could be done.
// Spans are byte ranges, end exclusive, from left to right.
int TCustomEasyEditSource::ReplaceInLine(int Y, const TLineSpans& Spans, const std::string& With) {
  if (ReadOnly() || Spans.empty() || Y < 0 || Y >= FStrings->Count()) {
    return -1;
  }
  // Where the last replacement will end.
  long long End = static_cast<long long>(Spans.back().first + With.size());
  // Each earlier replacement shifts the last one by its change in size. Spans 2-4 and 6-9 with a
  // text of 5 bytes: End starts at 6 + 5 = 11, the first span adds 5 - 2 = 3, and the result is
  // 14.
  for (std::size_t I = 0; I + 1 < Spans.size(); ++I) {
    End += static_cast<long long>(With.size()) - static_cast<long long>(Spans[I].second - Spans[I].first);
  }
  int Result = -1;
  Bracket(oprInsert, [&] {
    JumpTo(GetRealPos(Y, static_cast<int>(Spans.front().first)), Y);
    ReplaceLineParts(Y, Spans, With, nullptr);
    const long long Last = End - static_cast<long long>(With.size());
    // ReplaceLineParts returns nothing, even when it refuses the spans, so the line is looked at
    // again and an end beyond it is not reported. The max keeps a negative End from turning into a
    // huge unsigned number.
    if (Y < FStrings->Count() && FStrings->GetStrRef(Y).size() >= static_cast<std::size_t>(std::max(End, 0LL))) {
      JumpTo(GetRealPos(Y, static_cast<int>(Last)), Y);
      Result = static_cast<int>(End);
    }
  });
  return Result;
}

// Replaces several parts of one line as a single edit. With Ends null every part gets the whole of
// Texts; otherwise Texts holds the new parts one after another and Ends says where each stops. The
// undo record built below has the same form.
void TCustomEasyEditSource::ReplaceLineParts(int Y, const TLineSpans& Spans, const std::string& Texts,
                                             const std::vector<std::size_t>* Ends) {
  if (ReadOnly() || Spans.empty() || Y < 0 || Y >= FStrings->Count() || (Ends && Ends->size() != Spans.size())) {
    return;
  }
  {
    // Everything is checked before anything changes: spans must be in order, inside the line and
    // without overlap, though they may touch or be empty. Ends must not fall and must stay within
    // Texts, or the substr calls below would go wrong.
    const std::size_t Size = FStrings->GetStrRef(Y).size();
    std::size_t Last = 0;
    for (const auto& [From, To] : Spans) {
      if (From < Last || To < From || To > Size) {
        return;
      }
      Last = To;
    }
    if (Ends && (Ends->back() > Texts.size() || !std::is_sorted(Ends->begin(), Ends->end()))) {
      return;
    }
  }
  // The text part I gets.
  auto Text = [&](std::size_t I) {
    if (!Ends) {
      return std::string_view(Texts);
    }
    // With Texts "abcde" and Ends 2, 2, 5 the parts are "ab", an empty one and "cde".
    const std::size_t Begin = I == 0 ? 0 : (*Ends)[I - 1];
    return std::string_view(Texts).substr(Begin, (*Ends)[I] - Begin);
  };
  InternalEdit([&] {
    Bracket(oprInsert, [&] {
      // The change runs from the first part's start to the last part's end, at display column X.
      const std::size_t From = Spans.front().first;
      const std::size_t To = Spans.back().second;
      JumpTo(GetRealPos(Y, static_cast<int>(From)), Y);
      const int X = CurrentPosition.X;
      // A copy, not a reference: SpanMovedColumn still needs the old line after PutWith has
      // changed the stored one.
      const std::string Old = FStrings->GetStrRef(Y);
      const std::size_t OldSize = Old.size();
      // The line's part from From to To as it will be, and the undo record: the parts where they will be, holding
      // what they hold now.
      std::string Part;
      auto* Rec = FOptions.Contains(srAllowUndo) ? new TLineReplaceRec : nullptr;
      if (Rec) {
        Rec->Line = Y;
        Rec->Spans.reserve(Spans.size());
        Rec->Ends.reserve(Spans.size());
      }
      // Take "aXbYYc" with spans 1-2 and 3-5, both replaced by "--". Part grows to "--b--", and
      // the record gets spans 1-3 and 4-6, Texts "XYY" and Ends 1, 3. The new spans are noted
      // before New is appended, while Part's size is still the start of the replacement.
      for (std::size_t I = 0; I < Spans.size(); ++I) {
        if (I > 0) {
          Part.append(Old, Spans[I - 1].second, Spans[I].first - Spans[I - 1].second);
        }
        const std::string_view New = Text(I);
        if (Rec) {
          Rec->Spans.emplace_back(From + Part.size(), From + Part.size() + New.size());
          Rec->Texts.append(Old, Spans[I].first, Spans[I].second - Spans[I].first);
          Rec->Ends.push_back(Rec->Texts.size());
        }
        Part.append(New);
      }
      // The edits of this line kept apart until now stay as they are; this one is recorded as one.
      CloseLineStep(true);
      if (Rec) {
        AddUndoRecord(oprReplaceInLine, reinterpret_cast<NativeInt>(Rec));
      }
      // Announced as a deletion of the whole stretch from first to last part, and reported
      // afterwards as an insertion, although the text between the parts stays.
      BeforeTextChanged(static_cast<int>(From), Y, oprDelete, static_cast<int>(To - From), std::string());
      BeginSplice(Y, static_cast<int>(From), static_cast<int>(To - From));
      TSpliceScope Scope(*this);
      FStrings->PutWith(
          Y, [&](std::string& Line) { Line.replace(From, To - From, Part); }, static_cast<int>(From),
          static_cast<int>(OldSize - To));
      TEasyStyleCodes& Styles = FStrings->GetItem(Y)->Styles;
      if (Styles.Count() >= To) {
        // The codes of the kept characters stay; the replacements have none until they are styled.
        TEasyStyleCodes Codes = Styles.Sub(0, From);
        Codes.Reserve(OldSize + Part.size() - (To - From));
        TEasyStyleCodes Blank;
        for (std::size_t I = 0; I < Spans.size(); ++I) {
          if (I > 0) {
            Codes.Append(Styles, Spans[I - 1].second, Spans[I].first - Spans[I - 1].second);
          }
          const std::size_t Size = Text(I).size();
          // Built again only when the size differs, so equal replacements share one block of
          // codes.
          if (Blank.Count() != Size) {
            Blank.Assign(Size, TEasyStyleCodes::NoStyle);
          }
          Codes.Append(Blank);
        }
        Codes.Append(Styles, To, OldSize - To);
        Styles = std::move(Codes);
      } else {
        Styles.Clear();
      }
      AfterTextChanged(static_cast<int>(From), Y, oprInsert);
      LinesUpdated(X, INT_MAX, Y, Y, true);
      // A run of edits counts each part replaced as one of them.
      if (FDeferStyles.Count > 0) {
        FDeferStyles.Edits += static_cast<int>(Spans.size()) - 1;
      }
      const bool Deferred = DeferStyles(Y);
      if (!Deferred && NeedUpdate(Y)) {
        LinesUpdated(X, INT_MAX, Y, INT_MAX, true);
      }
      EndSplice();
      {
        const TSpanEdit Edit{Y, &Old, &Spans, &Texts, Ends};
        // Edit points at locals of this block, so the guard clears FSpanEdit before they die, also
        // on an exception. UpdatePosition is given a shift of at least 1 even if the line kept its
        // length or shrank; the true shift is found for each point through FSpanEdit.
        FSpanEdit = &Edit;
        TScopeGuard Done([this] { FSpanEdit = nullptr; });
        // Every point from X on asks SpanMovedColumn where it goes.
        UpdatePosition(std::max(static_cast<int>(Part.size()) - static_cast<int>(To - From), 1), 0);
      }
      NoteLineEdit(Y, Part.empty() ? From : From + Part.size() - 1,
                   Part.empty() ? TLineEditKind::Deleted : TLineEditKind::Inserted);
      if (!Deferred) {
        UpdateSpelling(Y);
      }
    });
  });
}

// Turns a display column of the old line into the matching one of the new line. It may be called
// only while FSpanEdit is set and after the new text is stored, as it reads both versions.
int TCustomEasyEditSource::SpanMovedColumn(int Column) {
  const TSpanEdit& E = *FSpanEdit;
  const std::string& Old = *E.Old;
  const bool Tabs = NeedTabs() && Old.find('\t') != std::string::npos;
  int InTab = 0;
  int TabWidth = 0;
  const long long At = Tabs ? FTabs->PosToRealPos(Old, Column, InTab, TabWidth) : Column;
  // As the parts are replaced in turn, a point in one (or at its start or end; inside a tab there, within it) goes
  // after its replacement, which may be the start of the next; a point after one moves by what it changed.
  long long P = At;
  bool Inside = InTab > 0;
  long long Shift = 0;
  std::size_t Part = 0;
  for (const auto& [From, To] : *E.Spans) {
    const auto S = static_cast<long long>(From);
    const auto T = static_cast<long long>(To);
    if (P < S) {
      break;
    }
    // With spans 2-4 and 6-9 and 5 new bytes each, point 3 snaps to 4 and moves by 3 to 7, the
    // first replacement's end. Point 5 lies between the spans and goes to 8; point 10 gets both
    // shifts, 3 and 2, and goes to 15.
    if (Inside ? P < T : P <= T) {
      P = T;
      Inside = false;
    }
    Shift += static_cast<long long>(E.Size(Part++)) - (T - S);
  }
  const int New = static_cast<int>(P + Shift);
  if (!Tabs) {
    return New;
  }
  const std::string& Line = FStrings->GetStrRef(E.Y);
  const int Col = FTabs->RealPosToPos(Line, New);
  if (!Inside || InTab <= 0) {
    return Col;
  }
  // A point inside a kept tab stays inside it. If it was 5 columns in and the tab is now 3 wide,
  // it ends 2 columns in, the last place before the next character.
  return Col + std::min(InTab, FTabs->RealPosToPos(Line, New + 1) - Col - 1);
}

// Appends the next line to the caret's line and removes it. Nothing happens on the last line or
// when more than one character follows the caret.
void TCustomEasyEditSource::JoinStrings() {
  if (ReadOnly()) {
    return;
  }
  const int Y = CurrentPosition.Y;
  if (FStrings->Count() <= 1 || Y >= FStrings->Count() - 1 || Y < 0) {
    return;
  }
  const std::string& Raw = FStrings->GetStrRef(Y);
  const int C = NeedTabs() ? FTabs->PosToRealPos(Raw, CurrentPosition.X) : CurrentPosition.X;
  int Length = static_cast<int>(Raw.size());
  // While undoing a break, blanks the break left beyond the caret are dropped first.
  const bool CutBlanks =
      Replaying() && C < Length && Raw.find_first_not_of(' ', static_cast<std::size_t>(C)) == std::string::npos;
  if (CutBlanks) {
    Length = C;
  }
  if (C + 1 < Length) {
    return;
  }
  // The inner call finds the caret at the line's end and so takes the main path below; it does not
  // nest further.
  if (C < Length) {
    // On the line's last character: join at the line end, so that breaking at the caret undoes it.
    Bracket(oprJoin, [&] {
      Navigate(LineLength(Y) - CurrentPosition.X, 0);
      JoinStrings();
    });
    return;
  }
  InternalEdit([&] {
    Bracket(oprJoin, [&] {
      std::string Line = FStrings->GetStr(Y);
      const int Cut = C;
      if (CutBlanks) {
        Line.resize(static_cast<std::size_t>(Cut));
      }
      const int OldLength = static_cast<int>(Line.size());
      // A caret past the end is honoured: in a line of 3 bytes with the caret at 6, three blanks
      // are added and the next line's text starts at index 6.
      const int Pad = std::max(Cut - OldLength, 0);
      TEasyStringItem* Item = FStrings->GetItem(Y);
      TEasyStringItem* Next = FStrings->GetItem(Y + 1);
      TEasyStyleCodes Styles;
      const bool KeepStyles = !Item->Styles.Empty() || !Next->Styles.Empty();
      if (KeepStyles) {
        // Both halves are brought to the exact length of their text, padding included, so that the
        // second line's codes begin where its text does.
        Styles = Item->Styles.Sub(0, static_cast<std::size_t>(OldLength));
        Styles.Resize(static_cast<std::size_t>(OldLength + Pad));
        TEasyStyleCodes NextStyles = Next->Styles.Sub(0, Next->Text.size());
        NextStyles.Resize(Next->Text.size());
        Styles.Append(NextStyles);
      }
      Line.append(static_cast<std::size_t>(Pad), ' ');
      Line += Next->Text;
      FStrings->Put(Y, Line);
      if (KeepStyles) {
        FStrings->GetItem(Y)->Styles = std::move(Styles);
      }
      FStrings->Delete(Y + 1);
      if (FOptions.Contains(srAllowUndo)) {
        AddUndoRecordEx(oprJoin, 0);
      }
      AfterTextChanged(Cut, Y, oprJoin);
      LinesUpdated(Cut, INT_MAX, Y, INT_MAX, true);
      NeedUpdate(Y);
      // Positions on the removed row go one row up and right by the joined length: with 6 bytes
      // before the seam, index 2 of the next line becomes index 8.
      TLineEdit Edit;
      Edit.Y = Y;
      Edit.Lines = -1;
      Edit.At = static_cast<std::size_t>(OldLength + Pad);
      UpdatePositionInLine(std::move(Edit), OldLength + Pad);
      NoteLineEdit(Y, static_cast<std::size_t>(OldLength + Pad), TLineEditKind::Inserted);
    });
  });
}

// Splits the line at the caret. With the caret at or past the line's end, the text stays whole and
// an empty line is added below.
void TCustomEasyEditSource::BreakString() {
  if (ReadOnly()) {
    return;
  }
  if (FStrings->Count() == 0) {
    InternalEdit([&] { FStrings->Add(std::string()); });
  }
  const int Y = CurrentPosition.Y;
  if (Y > FStrings->Count() - 1 || Y < 0) {
    return;
  }
  InternalEdit([&] {
    Bracket(oprBreak, [&] {
      const int X = CurrentPosition.X;
      FStrings->Insert(Y + 1, std::string());
      TEasyStringItem* Item = FStrings->GetItem(Y);
      if ((Item->Flags & (sfHidden | sfExpanded | sfCollapsed)) != 0) {
        FStrings->SetVisible(Y + 1, false);
        FStrings->SetLevel(Y + 1, Item->Level);
      }
      // A copy, because both halves are cut from it after the first Put.
      const std::string Line = Item->Text;
      int InTab = 0;
      int TabWidth = 0;
      int C = NeedTabs() ? FTabs->PosToRealPos(Line, X, InTab, TabWidth) : X;
      // A caret inside a tab breaks after the tab, which stays whole on the upper line.
      if (InTab > 0) {
        ++C;
      }
      const int Length = static_cast<int>(Line.size());
      if (C < Length) {
        TEasyStyleCodes Styles = Item->Styles;
        FStrings->Put(Y + 1, Line.substr(static_cast<std::size_t>(C)));
        FStrings->Put(Y, Line.substr(0, static_cast<std::size_t>(C)));
        // The codes can be split at C only if there is exactly one for each byte. Otherwise the
        // upper line's codes are cleared, as they might not fit the shortened text.
        if (Styles.Count() == Line.size()) {
          FStrings->GetItem(Y + 1)->Styles = Styles.Sub(static_cast<std::size_t>(C));
          Styles.Resize(static_cast<std::size_t>(C));
          FStrings->GetItem(Y)->Styles = std::move(Styles);
        } else {
          FStrings->GetItem(Y)->Styles.Clear();
        }
      }
      if (FOptions.Contains(srAllowUndo)) {
        AddUndoRecordEx(oprBreak, 0);
      }
      AfterTextChanged(C, Y, oprBreak);
      LinesUpdated(X, INT_MAX, Y, INT_MAX, true);
      NeedUpdate(Y);
      // The reverse of the shift in JoinStrings: for a break at 6, index 9 becomes index 3 one row
      // down. A caret past the end counts as the line's end, hence the min.
      TLineEdit Edit;
      Edit.Y = Y;
      Edit.Lines = 1;
      Edit.At = static_cast<std::size_t>(std::min(C, Length));
      UpdatePositionInLine(std::move(Edit), -std::min(C, Length));
      // Blanks are tidied only after a fresh break; while history is replayed this would be an
      // edit of its own.
      if (!Replaying()) {
        RemoveTrailSpaces(true);
      }
    });
  });
}

// Makes Text the line at Index. For Index 3 it breaks at the end of row 2 and fills the new row 3;
// for 0 it breaks before the first character, which pushes the old first line down.
void TCustomEasyEditSource::AddString(int Index, const std::string& Text) {
  Bracket(oprInsert, [&] {
    if (Index <= 0) {
      JumpTo(0, 0);
    } else {
      JumpTo(LineLength(Index - 1), Index - 1);
    }
    BreakString();
    JumpTo(0, Index);
    InsertString(Text);
  });
}

void TCustomEasyEditSource::Clear() {
  Bracket(oprOther, [&] {
    FStrings->Clear();
    // The change flags are set only if there was something to drop, so that nobody is told of a
    // change that did not happen.
    if (FBookMarks->Count() > 0) {
      FBookMarks->Clear();
      State.Include(csBookMarkChanged);
    }
    if (FLineStyles->Count() > 0) {
      FLineStyles->Clear();
      State.Include(csLineStyleChanged);
    }
  });
}

// Saves the codes that are about to be overwritten, so it must run before UpdateStringData writes
// the new ones.
void TCustomEasyEditSource::StringDataChanged(int X, int Line, int Count, const std::string&) {
  if (!FOptions.Contains(srAllowUndo) || Line < 0 || Line >= FStrings->Count() || Count <= 0) {
    return;
  }
  std::string Old;
  for (int I = 0; I < Count; ++I) {
    // GetData counts columns from 1, while X and the codes' own index count from 0.
    const int Code = FStrings->GetData(Line, X + I + 1);
    const Word W = static_cast<Word>(Code);
    Old.append(reinterpret_cast<const char*>(&W), 2);
  }
  AddUndoRecord(oprUpdateData,
                reinterpret_cast<NativeInt>(new TStoreStringRec{std::string(), Old, TPoint{X, Line}, 0}));
}

// Overwrites style codes from Position on without touching the text. Styles holds two bytes a
// code, and an odd last byte is ignored.
void TCustomEasyEditSource::UpdateStringData(const TPoint& Position, const std::string& Styles) {
  const int Line = Position.Y;
  if (Line < 0 || Line >= FStrings->Count() || Position.X < 0) {
    return;
  }
  const int Count = static_cast<int>(Styles.size() / 2);
  StringDataChanged(Position.X, Line, Count, Styles);
  FStrings->DropLexPoints(FStrings->GetItem(Line));  // the styles are no longer what lexing gave
  NoteRestyledWhole();
  TEasyStyleCodes& Target = FStrings->GetItem(Line)->Styles;
  const std::size_t Need = static_cast<std::size_t>(Position.X + Count);
  if (Target.Count() < Need) {
    Target.Resize(Need);
  }
  for (int I = 0; I < Count; ++I) {
    // The low byte comes first: bytes 0x34 and 0x12 give 0x1234. Without the unsigned cast, a byte
    // of 0x80 or more could turn negative and spoil the upper half.
    const auto Half = [&](int B) { return static_cast<unsigned char>(Styles[static_cast<std::size_t>(I * 2 + B)]); };
    Target.Set(static_cast<std::size_t>(Position.X + I), static_cast<Word>(Half(0) | (Half(1) << 8)));
  }
}
