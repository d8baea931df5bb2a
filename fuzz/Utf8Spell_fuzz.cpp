// The interactive spell check over any bytes as a document's text: the first byte picks the encoding (odd UTF-8,
// even 1252), the rest is the text. With no dictionary every word stops the check; the answers change the word
// (to a replacement holding a character 1252 lacks), ignore it or undo. At every stop the selected text must be
// the word the checker shows, and undoing the editor's changes must give the bytes back, less the trailing blanks
// the editor trims from the lines the caret left.
#include "editor/Easyeditor.h"
#include "fuzz/FuzzEditorText.h"
#include "platform/controls/TestHarness.h"
#include "spell/Easyspelladapter.h"
#include "spell/Lx3spellbase.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const bool Started = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The checker keeps its custom dictionary in the working folder when no folder is named: a folder of its own,
    // removed at the end, keeps the runs from writing where they were started.
    static std::string Scratch = std::filesystem::temp_directory_path().string() + "/zubq-spellfuzz.XXXXXX";
    if (::mkdtemp(Scratch.data()) == nullptr || ::chdir(Scratch.c_str()) != 0) {
      std::abort();
    }
    std::atexit([] {
      std::error_code Ignored;
      std::filesystem::remove_all(Scratch, Ignored);
    });
    Harness::Start();
    return true;
  }();
  (void)Started;
  if (Size < 1 || Size > 2048) {
    return 0;
  }
  const bool Utf8 = (Data[0] & 1) != 0;
  const std::string Text(reinterpret_cast<const char*>(Data) + 1, Size - 1);
  std::unique_ptr<TEasyEdit> Edit(new TEasyEdit(nullptr));
  Edit->AfterConstruction();
  Edit->SetUtf8(Utf8);
  Edit->GetLines()->SetTextBuffer(Text.data(), Text.size());
  const std::vector<std::string> Before = FuzzEditor::RawLines(*Edit);

  // The configuration lives nowhere, and no dictionary folder, learning or custom dictionary is named.
  TLexiSpell3Base Spell(nullptr);
  Spell.WriteConfigStorage(csCallback);
  TStringList NoFolders;
  Spell.WriteConfigDictionaryDir(&NoFolders);
  Spell.WriteSuggestionsDictFN(std::string());
  Spell.ConfigDefaultActiveCustom.clear();
  Spell.SynchronousCheck = false;
  Spell.EndMessage = emNever;

  auto* Cursor = new TEasyLexiParser();
  Cursor->Initialize(Edit.get());
  Spell.CheckParser(Cursor, ctAll);
  for (int Stop = 0; Spell.Checking() && Stop < 64; ++Stop) {
    const std::string Selected = Edit->GetSelText();
    if ((Utf8 ? CheckerView(Selected) : Selected) != Spell.CurrentWord()) {
      std::abort();  // the word shown is not the word selected
    }
    switch (Stop % 3) {
      case 0: Spell.Check_Change("\xC3\xA9\xE6\x97\xA5"); break;  // as a control gives it: UTF-8
      case 1: Spell.Check_Ignore(); break;
      default: Spell.Check_Undo(); break;
    }
  }
  Spell.StopCheck(true);
  while (Edit->GetCanUndo()) {
    Edit->Undo();
  }
  if (!FuzzEditor::UndoneToTheTrailingBlanks(Before, FuzzEditor::RawLines(*Edit))) {
    std::abort();  // a change the editor cannot take back
  }
  return 0;
}
