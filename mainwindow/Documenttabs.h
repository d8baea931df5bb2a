// The document tabs of the main window: the two document editors with their tab rows, and the split view.
#pragma once

#include "editor/Easyeditor.h"
#include "platform/controls/ComCtrls.h"
#include "platform/controls/StdCtrls.h"
#include "platform/controls/Splitter.h"

#include <array>

class TZUBQEForm;

// The main window's document area, the views on its documents: the first and second document editor, each below
// its tab control (one tab a document of its tab set), the two in one panel and the splitter between them, with
// what is done on them: the tab sets made and forgotten, the split view shown beside or above or taken away, and
// the share of the split kept as the user moves the splitter or the window is resized. Which document a tab shows,
// and the documents themselves, stay the window's (its tab and file operations), as does the editor that last had
// the focus. The main window makes it once its layout is read and owns it until the window goes; the components
// are the window's (as every component of the layout), found here by the names the layout gives them. The
// window's handlers of these components hand their work to it.
class TDocumentTabs {
public:
  explicit TDocumentTabs(TZUBQEForm& AForm);
  TDocumentTabs(const TDocumentTabs&) = delete;
  TDocumentTabs& operator=(const TDocumentTabs&) = delete;

  // ---- Components of the area (the list is read from the layout at build time: Documenttabs_members.inc) ----
#define LAYOUT_COMPONENT(Class, Name) Class* Name = nullptr;
#include "mainwindow/Documenttabs_members.inc"

  // The document editor at that place (0 the first, 1 the second), else null.
  TEasyEdit* Editor(int Place) const;
  // The tab control above the editor at that place, else null.
  TTabControl* EditorTabs(int Place) const;
  // Both document editors, the first first.
  std::array<TEasyEdit*, 2> Editors() const { return {EasyEdit1, EasyEdit2}; }
  // Whether the control is one of the two document editors.
  bool IsDocumentEditor(const TObject* Control) const;
  // The place whose scroll position a document keeps for the editor: 0 for the first, 1 for any other.
  int ScrollPlace(const TEasyEdit* Editor) const { return Editor == EasyEdit1 ? 0 : 1; }

  // Each tab control with its editor becomes a tab set of the program's tab array (the tab control's own look
  // applied); a change of tab goes to the window's TabControlChange.
  void MakeTabSets();
  // Takes this window's tab sets out of the program's tab array, which would otherwise keep the tab controls that
  // go with the window.
  void ForgetTabSets();
  // Only the first editor shows, over the whole area.
  void ShowFirstOnly();
  // The split view as the settings ask: off, the second editor goes (and the first takes the focus); on, the
  // second shows beside or below the first, the first taking the stored share (a share that is no fraction is
  // stored as half).
  void ApplySplitView();
  // The splitter moved: its share is stored, when the user moved it (the layout is ready, the window has an
  // extent, and the split is beside or above).
  void StoreSplitShare();
  // The area resized: the first editor takes the stored share again.
  void KeepSplitShare();

private:
  TZUBQEForm& Form;
};
