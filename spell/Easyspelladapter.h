// Spell checking in the editor: the text cursor the spell checker walks over an editor's text, the one-word test
// that live spelling uses, and the editor's right-click spelling menu. They reach the spell checker only through
// TEasySpeller; TEasyLexiSpeller adapts the spell-check component (or anything with its members) to that
// interface.
#pragma once

#include "editor/Easyeditor.h"
#include "spell/Lx3parserbase.h"
#include "spell/Lx3spellbase.h"

#include <string>

// What the editor uses of a spell checker.
class TEasySpeller {
public:
  virtual ~TEasySpeller() = default;
  virtual bool WordAcceptable(const std::string& Word) = 0;
  virtual bool WordExcluded(const std::string& Word) = 0;
  virtual bool UseExcludeWords() = 0;
  // Shows the suggestion menu for Word at a screen point; the choice, with a chosen suggestion in Word.
  virtual TSpellPopupOption ShowPopupMenu(TObject* Sender, TSpellPopupOptions Options, int X, int Y,
                                          std::string& Word) = 0;
  // Runs the interactive check over the text Parser walks; the checker takes ownership of Parser.
  virtual void CheckParser(TControlParser* Parser, TCheckType CheckType) = 0;
  virtual TSpellEndMessage EndMessage() = 0;
  virtual void SetEndMessage(TSpellEndMessage Value) = 0;
  virtual TSpellDialogInitialPos DialogInitialPos() = 0;
  virtual void SetDialogInitialPos(TSpellDialogInitialPos Value) = 0;
};

// TEasySpeller over the spell-check component; it refers to the component, which must outlive it.
template <class TSpell> class TEasyLexiSpeller final : public TEasySpeller {
public:
  explicit TEasyLexiSpeller(TSpell& Spell) : FSpell(Spell) {}
  bool WordAcceptable(const std::string& Word) override { return FSpell.WordAcceptable(Word); }
  bool WordExcluded(const std::string& Word) override { return FSpell.WordExcluded(Word); }
  bool UseExcludeWords() override { return FSpell.UseExcludeWords; }
  TSpellPopupOption ShowPopupMenu(TObject* Sender, TSpellPopupOptions Options, int X, int Y,
                                  std::string& Word) override {
    return FSpell.ShowPopupMenu(Sender, Options, X, Y, Word);
  }
  void CheckParser(TControlParser* Parser, TCheckType CheckType) override { FSpell.CheckParser(Parser, CheckType); }
  TSpellEndMessage EndMessage() override { return FSpell.EndMessage; }
  void SetEndMessage(TSpellEndMessage Value) override { FSpell.EndMessage = Value; }
  TSpellDialogInitialPos DialogInitialPos() override { return FSpell.DialogInitialPos; }
  void SetDialogInitialPos(TSpellDialogInitialPos Value) override { FSpell.DialogInitialPos = Value; }

private:
  TSpell& FSpell;
};

// The spell checker's text cursor over an editor: X is a 1-based character index in the current line (0 is
// before its first character), Y the line. The cursor reads each line with one blank appended, so that the
// blank ends a word at the line's end. It does not own the editor.
//
// The checker works in the dictionaries' code page (1252). A UTF-8 text is shown to it as one 1252 byte per
// character, so that X counts characters; a character 1252 lacks (or a malformed byte) reads as
// ForeignCharacter, a word character whose words are not checked. The cursor maps its columns to the
// editor's byte positions when it selects, and puts replacements into the text in UTF-8. Positions it reports
// (caret, selection) are in its own columns.
class TEasyLexiParser : public TControlParser {
public:
  TEasyLexiParser() = default;
  // Control is the TCustomEasyEdit to walk.
  void Initialize(void* Control) override;
  char GetChar() override;
  std::string GetLine() override;
  bool MoveNext() override;
  bool MovePrevious() override;
  void SetPosition(int X, int Y, TPositionType Kind) override;
  void GetPosition(int& X, int& Y) override;
  void SelectWord(int Length) override;
  void ReplaceWord(const std::string& Word, int State) override;
  void IgnoreWord(int State) override;
  void CenterSelection() override;
  void GetCursorPosition(int& X, int& Y) override;
  void GetSelectionPosition(int& X1, int& Y1, int& X2, int& Y2) override;
  void GetControlScreenPosition(RECT& Rect) override;
  void GetSelectionScreenPosition(RECT& Rect) override;
  void UndoLast(int, int, int&) override {}
  bool WordCheckable(const std::string& Word) override;
  int TextLength(const std::string& Text) override;
  // Loads the cursor's line when needed and steps over line ends; true while the cursor is on a line.
  bool CurrentLine();
  // Lexes lines First .. Last again, so that live-spelling marks follow a changed dictionary.
  void UpdateStrings(int First, int Last);
  // True when the editor's text is UTF-8 and the cursor shows it in 1252.
  bool Utf8View() const;
  // The cursor's column (0-based character index) of an editor position, and the byte index in Line of a
  // column.
  int ViewColumn(int Line, int Position) const;
  int RealIndex(int Line, int Column) const;

  // The byte a character 1252 lacks reads as in a UTF-8 text (one of the bytes 1252 leaves undefined, a word
  // character of the parsing engine).
  static constexpr char ForeignCharacter = '\x8D';

  TCustomEasyEdit* Editor = nullptr;
  TPoint EndPos{0, 0};
  TPoint CurPos{0, 0};
  bool HasEnd = false;
  std::string LineText;
  int LineCached = -1;
  int LineLength = 0;
  int LineCount = 0;
  bool NeedReload = true;
};

// The form of a document's word the dictionaries hold (code page 1252): a word that reads as UTF-8 is converted;
// false when it holds a character 1252 lacks (such a word is never flagged). Other words are taken as they are.
bool DictionaryWord(const std::string& Word, std::string& Out);
// A dictionary's word (1252) as Source's text holds it: UTF-8 in a UTF-8 text. A word that holds a character
// 1252 lacks comes in UTF-8, as the program's controls give such text: it stays so in a UTF-8 text, and in a
// 1252 text such a character becomes "?" (a text never mixes encodings).
std::string DocumentWord(TCustomEasyEditSource* Source, const std::string& Word);
// The 1252 view of a UTF-8 line that the spell checker's cursor reads: one byte per character, ForeignCharacter
// for a character 1252 lacks.
std::string CheckerView(const std::string& Utf8Line);
// The live-spelling test: acceptable to the speller and not an excluded word; a word of a UTF-8 text is tested
// in the dictionaries' code page.
bool IsWordCorrect(TEasySpeller* Speller, const std::string& Word);
// The spelling menu at a client point of the editor. Over a word the speller rejects it selects the word,
// shows the menu with Options and acts on the choice, and answers true; over anything else it shows nothing
// and answers false. The source's delimiters are as before afterwards.
bool HandlePopup(TCustomEasyEdit* Editor, TEasySpeller* Speller, const TPoint& Point, TSpellPopupOptions Options);
