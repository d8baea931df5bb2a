// The edit source: the document behind one or more editors. It owns the line store, the caret, undo and
// redo, bookmarks and line styles and the tab stops, keeps the lexer states lazily valid and tells the
// attached editors what changed, once per outermost update bracket.
#pragma once

#include "editor/Easybookmarks.h"
#include "editor/Easyparser.h"
#include "editor/Easystrings.h"
#include "editor/Easytab.h"
#include "editor/Easyundo.h"
#include "platform/classes/Component.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Sets.h"

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

enum TEasySourceOption {
  srAutoIndent,
  srBackUnindents,
  srUseTab,
  srCursorThroughTabs,
  srAlwaysOnTabs,
  srOptimalFill,
  srSmartTab,
  srAllowUndo,
  srGroupUndo,
  srBeyondEof,
  srBeyondEol,
  srMoveUpAtLineBegin,
  srLeaveTrailSpaces,
  srLiveSpell,
  srMoveDownAtLineEnd,
  srAllowHiddenLines,
  srHighlightUrls,
  srUndoOnlyChanges,
  srAutoCorrect,
  srLeaveTabs
};
Z_ENUM_TYPEINFO(TEasySourceOption, "srAutoIndent", "srBackUnindents", "srUseTab", "srCursorThroughTabs",
                "srAlwaysOnTabs", "srOptimalFill", "srSmartTab", "srAllowUndo", "srGroupUndo", "srBeyondEof",
                "srBeyondEol", "srMoveUpAtLineBegin", "srLeaveTrailSpaces", "srLiveSpell", "srMoveDownAtLineEnd",
                "srAllowHiddenLines", "srHighlightUrls", "srUndoOnlyChanges", "srAutoCorrect", "srLeaveTabs")
using TEasySourceOptions = TSet<TEasySourceOption, srLeaveTabs>;
// srAutoIndent, srBackUnindents, srAllowUndo, srGroupUndo, srBeyondEol, srHighlightUrls.
inline const TEasySourceOptions DefaultSourceOptions = TEasySourceOptions::FromMask(0x10583);

enum TEasyEditSourceState {
  csParagraphChanged,
  csPositionChanged,
  csParserChanged,
  csEdit,
  csCountChanged,
  csUndo,
  csBookMarkChanged,
  csLineStyleChanged,
  csReadOnlyChanged,
  csBlockChanged,
  csVisibleChanged,
  csIncrementalSearchChanged,
  csInsModeChanged,
  csModifiedChanged
};
using TEasyEditSourceStates = TSet<TEasyEditSourceState, csModifiedChanged>;

// Passed by address as the Data of a notification; Data 0 means "read State and the touched area".
struct TEasySourceNotification {
  TEasyOperation Operation;
  NativeInt Info;  // a value, or the address of a TRect for oprUpdateBlock
  TPoint Position;
};

enum TEasyWordSelection { wsWord, wsWordAndSpace, wsToNextWord };

class TCustomEasyEditSource;
using TWordSpellEvent = std::function<void(TObject* Sender, const std::string& Word, bool& Correct)>;

class TCustomEasyEditSource : public TComponent {
  Z_CLASS(TCustomEasyEditSource, TComponent)
public:
  explicit TCustomEasyEditSource(TComponent* AOwner);
  ~TCustomEasyEditSource() override;
  void BeforeDestruction() override;

  // What editors read while they handle a notification.
  TEasyEditSourceStates State;
  TPoint OldPosition;
  TPoint CurrentPosition;
  int FirstChangedLine = -1, LastChangedLine = -1, FirstChangedChar = -1, LastChangedChar = -1;
  int OldLineCount = 0;
  TEasyCharSet Delimiters;
  TEasyCharSet SpellDelimiters;
  std::string FileName;
  bool Modified = false;
  bool GoingToBookmark = false;
  bool Jumping = false;
  bool UseGlobalSettings = false;
  int UrlStyle = -1;
  TWordSpellEvent OnWordSpell;
  // The editor that follows the caret among those showing this source (the last focused one); only
  // compared with editors, never followed.
  TObject* ActiveEditor = nullptr;

  TEasyStrings* Strings() const { return FStrings.get(); }
  void SetStrings(TStrings* Value);  // an external change
  int UpdateCount() const { return FUpdateCount; }
  TEasyOperation UpdateOperation() const { return FUpdateOperation; }
  int ParsedUpTo() const { return FParsedUpTo; }

  // Options and settings.
  TEasySourceOptions Options() const { return FOptions; }
  void SetOptions(TEasySourceOptions Value);
  bool NeedTabs() const { return FOptions.Contains(srUseTab) || FOptions.Contains(srLeaveTabs); }
  TCustomEasyParser* Parser() const { return FParser; }
  void SetParser(TCustomEasyParser* Value);
  bool ReadOnly() const { return GetReadOnly(); }
  void SetReadOnly(bool Value);
  std::string GetTabStops() const { return FTabs->GetTabStops(); }
  void SetTabStops(const std::string& Value);  // raises "Invalid Tab Stop"
  TTabStopList* TabStopList() const { return FTabs.get(); }
  void SetUseGlobalSettings(bool Value);
  bool UsePages() const { return FUsePages; }
  void SetUsePages(bool Value);
  // How the text's bytes are read: as UTF-8 sequences when true, one byte one character (code page 1252)
  // when false. The bytes themselves are never converted.
  // Changing it tells the editors (they wrap and paint again) and puts the caret on a character's start.
  bool Utf8() const { return FUtf8; }
  void SetUtf8(bool Value);
  // The positions (bytes, tab-expanded) that the character at position X of Line, or the one before it,
  // takes: a whole sequence in UTF-8 text, 1 otherwise and in the space after the line's end.
  int CharLengthAt(int Line, int X);
  int CharLengthBefore(int Line, int X);
  // The character position in the line that users see (0-based): the characters of line P.Y before position
  // P.X (a tab counts one however wide it shows, a UTF-8 sequence one, each position after the line's end one),
  // and its inverse, the position of such a character on Line.
  int CharColumn(const TPoint& P);
  int PositionOfCharColumn(int Line, int Column);
  // The display cell position P.X of line P.Y starts at (an East Asian wide character takes two), and its
  // inverse: the position on Line at a cell, which inside a wide character is its start, or its end with
  // RoundUp. Both are the position itself in code page text.
  int CellColumn(const TPoint& P);
  int PositionOfCell(int Line, int Cell, bool RoundUp);
  TStringList* SpellTokens() const { return FSpellTokens.get(); }
  bool Focused() const { return FFocused; }
  virtual void SetFocused(bool Value) { FFocused = Value; }
  void SetSpellTokens(TStrings* Value);

  // Update brackets and notification.
  virtual void BeginSourceUpdate(TEasyOperation Operation);
  virtual void EndSourceUpdate();
  virtual void BeginBlockUpdate();
  virtual void EndBlockUpdate();
  void RegisterNotifier(const TEasyNotifyMethod& Method);
  void UnRegisterNotifier(const TEasyNotifyMethod& Method);
  void Notify();
  void NotifyChanges(int X, int Y, TEasyOperation Operation);
  void LinesChanged(int First, int Last) { NotifyChanges(First, Last, oprUpdateLines); }
  void UpdateBlock(int X, int Y, int DX, int DY);
  void LinesUpdated(int X1, int X2, int Y1, int Y2, bool Edit);
  void UpdateString(int Line);

  // Text operations; each runs in its own bracket. The first five do nothing while read-only.
  virtual void InsertString(const std::string& Text) { InsertStringWithData(Text, std::string()); }
  void InsertStringWithData(const std::string& Text, const std::string& Styles);
  virtual void DeleteString(int Count);
  virtual void JoinStrings();
  virtual void BreakString();
  virtual void AddString(int Index, const std::string& Text);
  // Replaces the parts Spans of line Y (0-based bytes, each [first, second), in order, none overlapping the next) by
  // With, as one edit of the part from the first one's start to the last one's end: the line is moved once and one
  // change is kept for undo, and the points in the line move as they would had the parts been replaced one by one
  // from the first. The caret is left at the start of the last replacement.
  using TLineSpans = std::vector<std::pair<std::size_t, std::size_t>>;
  // Returns where the last replacement ends (a byte of line Y), or -1 when nothing was replaced.
  int ReplaceInLine(int Y, const TLineSpans& Spans, const std::string& With);
  virtual void Clear();
  void UpdateStringData(const TPoint& Position, const std::string& Styles);
  void StringDataChanged(int X, int Line, int Count, const std::string& Styles);
  void MoveLeft();
  void MoveRight() { MoveRightEx(false); }
  void MoveRightEx(bool Force);
  void DeleteLeft();
  int GetPrevIndent();
  void AutoIndentLine(bool Insert, int Column);
  bool RemoveTrailSpaces(bool Undoable);
  // Whether the user changed the caret's line since the caret came to it: a vertical move off the line removes
  // the blanks at its end then, and only then, unless trailing blanks are kept. A line is changed by typing,
  // deleting, breaking, joining, pasting or auto-indenting on it; a replacement or another command run over the
  // text (an update opened as oprOther) changes it only where it puts, or leaves, blanks at its end. Moves, finds
  // and undo change nothing.
  bool CaretLineChanged() const { return FCaretLineChanged; }
  void CheckLastLine();
  bool OutOfText() const;

  // Positions.
  void Navigate(int DX, int DY);
  void JumpTo(int X, int Y);
  void JumpToLine(int Y) { JumpTo(CurrentPosition.X, Y); }
  void JumpToChar(int X) { JumpTo(X, CurrentPosition.Y); }
  void SetCurrentPosition(const TPoint& P) { JumpTo(P.X, P.Y); }
  TPoint GetCharacterPos();
  int GetRealPos(int Line, int Index);
  int LineLength(int Line);  // the length of the line as shown (tab-expanded when tabs stay)
  void GetWord(const TPoint& Position, int& Start, int& End, TEasyWordSelection Type);
  std::string GetTextAt(const TPoint& Position, bool OnlyOnWord);
  bool IsDelimiter(const std::string& Text, int Index) const;

  // Lexing.
  void ParseToString(int Line);
  // The same for a view that shows the lines from ShownFrom to Line: the lines before it that were never lexed
  // are lexed only for the state they end in; they get their styles, addresses and spelling when shown or when
  // asked for through ParseToString(int).
  void ParseToString(int Line, int ShownFrom);
  void ParseStrings(int First, int Last, bool Force);
  void ParseString(int Line, bool Force) { ParseStrings(Line, Line, Force); }
  void SetParsedState(int First, int Last);
  bool NeedUpdate(int Line);
  virtual void ParserChanged(TObject* Sender, NativeInt Data);
  void UpdateDelimiters();
  void UpdateInternalStyles();
  virtual bool AllowParsing() { return true; }

  // Files.
  void LoadFromFile(const std::string& Name);
  void SaveToFile(const std::string& Name);
  virtual void LoadFromStream(TStream* Stream);
  virtual void SaveToStream(TStream* Stream);

  // Undo and redo.
  void Undo();
  void Redo();
  bool UndoAvailable() const;
  bool RedoAvailable() const;
  TEasyUndoList* UndoList() const { return FUndoSwapped ? FRedo.get() : FUndo.get(); }
  TEasyUndoList* RedoList() const { return FUndoSwapped ? FUndo.get() : FRedo.get(); }
  TEasyUndoRecord* LastRedoRecord() const { return RedoList()->Last(); }
  void LockUndo() { ++FUndoLockCount; }
  void UnlockUndo();
  void AddUndoRecord(TEasyOperation Operation, NativeInt Data);
  void AddUndoRecordEx(TEasyOperation Operation, NativeInt Data);
  virtual void ProcessUndo(const TEasyUndoRecord& Record);

  // Bookmarks, line styles and brackets.
  TEasyBookMarkList* BookMarks() const { return FBookMarks.get(); }
  TEasyBookMarkList* LineStyles() const { return FLineStyles.get(); }
  void SetBookMark(int Number, const TPoint& Point);
  void ClearBookmark(int Number);
  void ToggleBookMark(int Number, const TPoint& Point);
  void SetLineBookMark(int Line, int Number);
  void GoToBookmark(int Number);
  bool FindBookMark(int Number, TPoint& Point) const;
  int GetLineBookMark(int Line) { return FBookMarks->GetLineBookMark(Line); }
  int MaxBookMarkNumber() const;
  void UpdateBookMark(int Line);
  int GetLineStyle(int Line);
  void SetLineStyle(int Line, int Style);
  void ToggleLineStyle(int Line, int Style);
  virtual void UpdatePosition(int DX, int DY);
  // While the points after an edit at (X, Y) move (UpdatePosition's DX and DY): the position a point at Column goes
  // to on the line the edit leaves it on, so that it stays on its character however the edit changed the widths of
  // the tabs before it. The point is one of line Y at or after X (DY 0: within the line; DY 1: a break), or one of
  // line Y + 1 joined to line Y (DY -1).
  int MovedColumn(int Column, int X, int Y, int DX, int DY);
  // Whether the edit whose points move is a break or join of line Y by DY lines that MovedColumn follows.
  bool MovesLines(int Y, int DY) const {
    return FLineEdit != nullptr && FLineEdit->Y == Y && FLineEdit->Lines == DY && DY != 0;
  }
  int FindBracket(char Ch, const TPoint& Point, bool Forward);
  bool FindCloseBracket(char Ch, TPoint& Point);
  bool FindOpenBracket(char Ch, TPoint& Point);

  // URLs and live spelling.
  int GetUrlStyle() const;
  void DoCheckUrl(const std::string& Text, TEasyStyleCodes& Styles);
  // The same over the characters From to To (0-based, To excluded) alone; neither may split a run of
  // address characters.
  void DoCheckUrlRange(const std::string& Text, TEasyStyleCodes& Styles, std::size_t From, std::size_t To);
  void DoCheckSpelling(int Line, const std::string& Text, TEasyStyleCodes& Styles);
  // The same over the words that meet the characters From to To (0-based, To excluded) alone; marks already
  // there are taken off first.
  void DoCheckSpellingRange(int Line, const std::string& Text, TEasyStyleCodes& Styles, std::size_t From,
                            std::size_t To);
  // The words that begin in From to To, checked over styles that carry no marks.
  void CheckWords(int Line, const std::string& Text, TEasyStyleCodes& Styles, std::size_t From, std::size_t To);
  virtual bool CheckWordSpelling(const std::string& Word);
  // What the current update (or, once it is over, the last one) restyled: Ranges receives the characters of Line
  // (0-based bytes From, To excluded, in the text as it is now) whose styles its lexing, address marking and
  // spelling checks may have changed, none when they changed none. False when that is not known: a line lexed or
  // checked whole, styles set directly, or another line restyled too.
  bool RestyledRanges(int Line, std::vector<std::pair<std::size_t, std::size_t>>& Ranges) const;
  bool NeedSpell();
  bool NeedUrls();
  void UpdateSpelling(int Line);
  virtual void SpellTokensChanged(TObject* Sender);
  // Runs Body inside one update bracket; the bracket is closed when an exception passes.
  template <class F>
  void Bracket(TEasyOperation Operation, F&& Body);
  // A run of many edits (a Replace All, the undo or redo of one) restyles lazily: after its first few edits, the
  // lines it changes are neither lexed nor checked for spelling one edit at a time; when the outermost such run
  // ends they are marked for lexing, which the views do once for the lines they show, and the editors hear that
  // everything from the first of them on may have changed. Nested runs count.
  void BeginDeferredStyles();
  void EndDeferredStyles();
  bool DeferringStyles() const { return FDeferStyles.Count > 0; }

  // A hook for sources that act on the editor's keys: Key is 16 after Return, 17 after Escape and 63 after a double
  // click in the text. The plain source does nothing with it.
  virtual void TranslateToSource(char Key) { (void)Key; }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  virtual bool GetReadOnly() const { return FReadOnly; }
  virtual void BeforeTextChanged(int, int, TEasyOperation, int, const std::string&) {}
  virtual void AfterTextChanged(int, int, TEasyOperation) {}
  bool Replaying() const { return FUpdateCount > 0 && State.Contains(csUndo); }
  // Runs Body as the source's own edit of the line store.
  template <class F>
  void InternalEdit(F&& Body);

private:
  void StringsChanged(TObject* Sender);
  void GetString(TObject* Sender, std::string& S, bool Storing);
  void ExpandTabStrings();
  void DeleteChars(int Count);
  // Notes an edit of line Y (see CaretLineChanged): one that inserted text whose last character is now at
  // Touched, or deleted text at Touched.
  enum class TLineEditKind { Inserted, Deleted };
  void NoteLineEdit(int Y, std::size_t Touched, TLineEditKind Kind);
  TEasyNotifyMethod ParserNotifier();
  // Lexing a long line again after an edit starts from the last lexing point the edit cannot have changed and
  // stops where the states meet those of the line as it was. An edit operation names the change before it
  // makes it (taking the line's points) and drops it when done; ParseStrings uses it for that line.
  struct TLineSplice {
    int Line = -1;
    int At = 0;       // where the change begins
    int Removed = 0;  // how many characters it took out there
    std::unique_ptr<TEasyLexPoints> Points;
  };
  void BeginSplice(int Line, int At, int Removed);
  void EndSplice() { FSplice = TLineSplice(); }
  // Drops the pending splice when an edit operation leaves, also by an exception.
  struct TSpliceScope {
    explicit TSpliceScope(TCustomEasyEditSource& ASource) : Source(ASource) {}
    TSpliceScope(const TSpliceScope&) = delete;
    TSpliceScope& operator=(const TSpliceScope&) = delete;
    ~TSpliceScope() { Source.EndSplice(); }
    TCustomEasyEditSource& Source;
  };
  // Inside a deferred run: notes the edit of Line and tells whether its restyling is left for the run's end.
  bool DeferStyles(int Line);
  // At the run's end: lexes the changed lines that had been lexed only for the states they end in (leaving them to
  // be lexed whole when shown), and tells whether any of them ends in another state than before, which restyles
  // the lines below.
  bool DeferredStatesChanged(std::vector<int>& Lines);
  // Edits a deferred run makes with their own restyling before it defers (small runs stay as they were).
  static constexpr int DeferAfterEdits = 8;
  // The same for a long line, which is lexed again around each edit (a word typed there and undone stays so).
  static constexpr int DeferLongLineAfterEdits = 64;
  struct TDeferredStyles {
    int Count = 0;
    int Edits = 0;
    int First = -1;  // the lines changed with their restyling left, -1 while none
    int Last = -1;
    int LineCount = 0;        // the store's line count when the run began
    bool CountMoved = false;  // the count differed from it after a change of the run
    std::vector<int> Lines;   // those lines, in the order of their edits
  };
  TDeferredStyles FDeferStyles;
  // Lines First to Last whose states the end of a deferred run left right, though not lexed (the lines it changed
  // lexed for their states, the others as they were, every one starting in the state it did), at text stamp Stamp
  // and lexing generation Generation: lexing for states passes over them.
  struct TKnownStates {
    int First = 0;
    int Last = -1;
    Cardinal Stamp = 0;
    Cardinal Generation = 0;
  };
  TKnownStates FKnownStates;
  bool StatesKnown(int Line) const;
  // Lexes the lines First to Last only as far as the state at their ends, leaving them not lexed.
  void LexStates(int First, int Last);
  // Lexes the whole line from RunState, leaving RunState as the state at its end.
  void LexLine(TEasyStringItem* Item, int& RunState, bool Urls);
  // Lexes again only what the pending splice of the line can have changed; false (and nothing done) when
  // that cannot be told.
  bool RelexSplice(TEasyStringItem* Item, int& RunState, bool Urls);
  // Styles of a line without a highlighter: none, or addresses marked when Urls.
  void MarkPlainLine(TEasyStringItem* Item, bool Urls);
  // A long line styled whole gets room in its text for the keys typed into it, before its codes are sized by
  // it, so that its first edit moves its bytes once and allocates nothing.
  static void RoomForEdits(TEasyStringItem* Item);
  // Its codes get their gap where the caret stands in it (the end when the caret is on another line).
  void GapAtCaret(int Line, TEasyStringItem* Item);
  // Marks again only the addresses the pending splice of a plain line touched; false (and nothing done) when
  // that cannot be told.
  bool RemarkSplice(TEasyStringItem* Item, bool Urls);
  // Line was lexed again around its edit just now: an edit inside a block update (an undo step) need not lex it
  // whole at the block's end, unless the store changes again before.
  void NoteFreshLine(int Line) {
    FFreshLine = Line;
    FFreshAt = FChangeCount;
  }
  // The spelling of a long line edited is checked again only in the words the edit touched, once, when the
  // edit's update closes: the words lexed again, the word the caret is in, and the word an earlier check left
  // alone because the caret was in it. Positions are 0-based, To excluded.
  struct TSpellRange {
    std::size_t From = 0;
    std::size_t To = 0;
  };
  struct TPendingSpelling {
    int Line = -1;
    int LineCount = 0;  // the store's line count when the words were noted
    std::vector<TSpellRange> Ranges;
  };
  void NoteSpelling(int Line, std::size_t From, std::size_t To);
  void NoteCaretWord(int Line);
  // Moves the noted words and the word left alone on Line by a change at X that replaced Removed characters
  // with Inserted ones.
  void MoveSpellPositions(int Line, std::size_t X, std::size_t Removed, std::size_t Inserted);
  void DropPendingSpelling(int Line);
  void CheckPendingSpelling();
  // Where the words of the last splice of a line are to be checked again: the text it put in, and what its
  // lexing and address marking changed (0-based, To excluded). A word it lexed again to the same codes keeps its
  // mark, since its text and styles are as they were.
  std::vector<TSpellRange> FSplicedRanges;
  // The lexing points a splice made, kept between splices for their room.
  std::vector<TEasyLexPoint> FMadePoints;
  // The characters restyled in the current update (see RestyledRange); Line -1 while none was.
  struct TRestyled {
    int Line = -1;
    std::vector<TSpellRange> Ranges;
    bool Unknown = false;
  };
  TRestyled FRestyled;
  void NoteRestyled(int Line, std::size_t From, std::size_t To);
  // Notes the span of the codes of Styles from From on that differ from Before (the codes they had there).
  // The span is returned (empty when nothing changed).
  TSpellRange NoteRestyledSince(int Line, const TEasyStyleCodes& Styles, std::size_t From,
                                const std::vector<Word>& Before);
  void NoteRestyledWhole() { FRestyled.Unknown = true; }

  std::unique_ptr<TEasyStrings> FStrings;
  std::unique_ptr<TEasyNotifierList> FNotifiers;
  std::unique_ptr<TEasyBookMarkList> FBookMarks;
  std::unique_ptr<TEasyBookMarkList> FLineStyles;
  std::unique_ptr<TTabStopList> FTabs;
  // An edit whose points are being moved: within line Y (Lines 0), the characters it removed at character At and
  // the count it inserted there; a break of line Y at character At (Lines 1); a join of line Y + 1 to line Y at
  // character At (Lines -1). The line as it was is made only when a point after a tab needs it.
  struct TLineEdit {
    int Y = 0;
    int Lines = 0;
    std::size_t At = 0;
    std::string Removed;
    std::size_t Inserted = 0;
    // Tabs looked for while points move: whether Removed holds one (-1: not yet known) and, in the line as it is
    // from At on, the first one found (npos: none before Clean).
    int RemovedTab = -1;
    std::size_t Clean = 0;
    std::size_t FirstTab = std::string::npos;
    bool OldMade = false;
    std::string Old;
  };
  TLineEdit* FLineEdit = nullptr;
  // A ReplaceLineParts whose points are being moved: line Y as it was and the parts replaced (with their texts).
  struct TSpanEdit {
    int Y = 0;
    const std::string* Old = nullptr;
    const TLineSpans* Spans = nullptr;
    const std::string* Texts = nullptr;
    const std::vector<std::size_t>* Ends = nullptr;
    // The length of part I's new text.
    std::size_t Size(std::size_t I) const { return !Ends ? Texts->size() : (*Ends)[I] - (I == 0 ? 0 : (*Ends)[I - 1]); }
  };
  const TSpanEdit* FSpanEdit = nullptr;
  // MovedColumn for it.
  int SpanMovedColumn(int Column);
  // ReplaceInLine with the caret at the first part's start, left there: part I gets Texts from Ends[I - 1] (0 for
  // the first) to Ends[I], or all of Texts when Ends is null. The undo record holds what the parts held.
  void ReplaceLineParts(int Y, const TLineSpans& Spans, const std::string& Texts, const std::vector<std::size_t>* Ends);
  // UpdatePosition for the edit described by Edit.
  void UpdatePositionInLine(TLineEdit Edit, int DX);
  // MovedColumn for a break or join.
  int MovedAcrossLines(TLineEdit& E, int Column);
  // Whether the edit E removed a tab or line Y as it is holds one from E.At up to Upto (excluded).
  bool TabInEdit(TLineEdit& E, const std::string& Line, std::size_t Upto);
  std::unique_ptr<TStringList> FSpellTokens;
  std::unique_ptr<TEasyUndoList> FUndo;
  std::unique_ptr<TEasyUndoList> FRedo;
  std::unique_ptr<TEasyStrings> FBracketStore;
  TCustomEasyParser* FParser = nullptr;
  TEasySourceOptions FOptions = DefaultSourceOptions;
  TEasyOperation FUpdateOperation = oprNavigate;
  int FUpdateCount = 0;
  int FUndoLockCount = 0;
  int FInternalEditCount = 0;
  int FBlockUpdateCount = 0;
  int FParsedUpTo = 0;
  int FStatesOnlyFrom = INT_MAX;  // no line before this was lexed only for its state
  bool FGroupStart = false;
  bool FUndoSwapped = false;
  // The edits one long step (a Replace All, its undo) makes in one long line are kept in the undo list as one
  // change of the part of the line they touched, so that undoing the step moves the rest of the line once, not
  // once an edit. What the line was when the step's first edit in it began:
  struct TLineStep {
    TEasyUndoList* List = nullptr;  // the list its records went to; null while no such step is open
    int Line = -1;
    int LineCount = 0;  // the store's line count then
    int Index = 0;      // the list's first record of its edits
    TPoint Caret{};     // the caret before them
    std::string Text;
    TEasyStyleCodes Styles;
  };
  TLineStep FLineStep;
  // Called by an edit of Line before it changes or records anything.
  void NoteStepEdit(int Line);
  // Ends the open line step: its records become one change when Fold holds and there are enough of them.
  void CloseLineStep(bool Fold);
  bool FReadOnly = false;
  bool FUsePages = false;
  bool FUtf8 = false;
  bool FFocused = false;
  bool FUpdatingStyles = false;
  bool FCaretLineChanged = false;  // see CaretLineChanged; cleared whenever the caret goes to another line
  TLineSplice FSplice;
  TPendingSpelling FPendingSpelling;
  int FSpellSkipLine = -1;  // the word a check left alone because the caret was in it
  TSpellRange FSpellSkip;
  Cardinal FChangeCount = 0;  // changes the store has reported
  int FFreshLine = -1;
  Cardinal FFreshAt = 0;
  Cardinal FLexGeneration = 1;  // advances whenever the styles lexing gives may change
};

// The source as the application uses it.
class TEasyEditSource : public TCustomEasyEditSource {
  Z_CLASS(TEasyEditSource, TCustomEasyEditSource)
public:
  using TCustomEasyEditSource::TCustomEasyEditSource;
  static void Publish(TMetaClass& Meta);

private:
  bool IsTabStopsStored() const { return GetTabStops() != "8"; }
};

template <class F>
void TCustomEasyEditSource::Bracket(TEasyOperation Operation, F&& Body) {
  BeginSourceUpdate(Operation);
  TScopeGuard Ended([this] { EndSourceUpdate(); });
  Body();
}

template <class F>
void TCustomEasyEditSource::InternalEdit(F&& Body) {
  ++FInternalEditCount;
  TScopeGuard Done([this] { --FInternalEditCount; });
  Body();
}
