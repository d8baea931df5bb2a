// What the core asks of the main window's document editors: their scroll positions, their font and the spell
// checker that serves them.
#pragma once

class TFont;
class SpellCheckService;

class EditorViewServices {
public:
  virtual ~EditorViewServices() = default;

  // The first visible column and top line of the first (0) or second (1) document editor; false without editor.
  virtual bool GetEditorScroll(int Editor, int& Column, int& TopLine) = 0;
  virtual void SetEditorScroll(int Editor, int Column, int TopLine) = 0;
  // The font of the editor that is current in the main window; null without one.
  virtual TFont* CurrentEditorFont() = 0;
  // The main window's spell checker, or null when it has none.
  virtual SpellCheckService* GetSpellChecker() = 0;
};

// The registered main window's editors, or a stand-in that does nothing; never null.
EditorViewServices& MainWindowEditors();
