// The browser-source document: every page the browser finishes loading outside preview mode is copied, as the
// server sent it, into the "WB Source" document (by the browser pane), which can then be read, edited and validated.
#include "mainwindow/Quickeditmainform.h"

#include "core/Fileinfoclass.h"
#include "core/Prgclass.h"
#include "core/Volatileclass.h"

#include "mainwindow/Browserpane.h"
#include "mainwindow/Programrunning.h"

using namespace BrowserPane;

namespace {

fileinfoclass* FindBrowserSource(int* Index) {
  PointerArrayManager* Documents = prg->volatileState->documents;
  for (int I = 0; Documents != nullptr && I < Documents->getCount(); ++I) {
    auto* Document = static_cast<fileinfoclass*>(Documents->getPointer(I));
    if (Document != nullptr && (Document->flags & DOCFLAG_BROWSER_SOURCE) != 0) {
      if (Index != nullptr) {
        *Index = I;
      }
      return Document;
    }
  }
  return nullptr;
}

}  // namespace

fileinfoclass* TZUBQEForm::GetBrowserSourceDocument(int* Index) {
  if (Index != nullptr) {
    *Index = -1;
  }
  if (!ProgramRunning()) {
    return nullptr;
  }
  if (fileinfoclass* Found = FindBrowserSource(Index)) {
    return Found;
  }
  const int Flags = OPEN_BROWSER_SOURCE | (PreviewMode() ? OPEN_NO_SELECT : 0);
  if (AddNewFileTab(nullptr, nullptr, Flags, nullptr) < 0) {
    return nullptr;  // reported by AddNewFileTab
  }
  return ProgramRunning() ? FindBrowserSource(Index) : nullptr;
}

int TZUBQEForm::ShowBrowserSourceTab(int Flags) {
  if (!ProgramRunning() || CurrentEditor == nullptr) {
    return SOURCETAB_NONE;
  }
  int Index = -1;
  fileinfoclass* Source = GetBrowserSourceDocument(&Index);
  if (Source == nullptr || Index < 0) {
    return SOURCETAB_NONE;
  }
  if ((Flags & SOURCETAB_UNLESS_CURRENT) != 0 && GetCurrentFile() == Source) {
    return SOURCETAB_ALREADY_CURRENT;
  }
  auto* Tabs = reinterpret_cast<TComponent*>(CurrentEditor->Tag());
  (void)SelectTab(Tabs, Index, 0);  // reports its own failures
  return SOURCETAB_SELECTED;
}
