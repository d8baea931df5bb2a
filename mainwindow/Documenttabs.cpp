// The document tabs of the main window: the two document editors with their tab rows, and the split view.
#include "mainwindow/Documenttabs.h"

#include "core/Mainsetup.h"
#include "core/Prgclass.h"
#include "core/Tabinfoclass.h"
#include "core/Volatileclass.h"
#include "mainwindow/Programrunning.h"
#include "mainwindow/Quickeditmainform.h"
#include "mainwindow/Splitlayout.h"

TDocumentTabs::TDocumentTabs(TZUBQEForm& AForm) : Form(AForm) {
#define LAYOUT_COMPONENT(Class, Name) Name = dynamic_cast<Class*>(Form.FindComponent(#Name));
#include "mainwindow/Documenttabs_members.inc"
}

TEasyEdit* TDocumentTabs::Editor(int Place) const { return Place == 0 ? EasyEdit1 : Place == 1 ? EasyEdit2 : nullptr; }

TTabControl* TDocumentTabs::EditorTabs(int Place) const {
  return Place == 0 ? TabControl1 : Place == 1 ? TabControl2 : nullptr;
}

bool TDocumentTabs::IsDocumentEditor(const TObject* Control) const {
  return Control != nullptr && (Control == EasyEdit1 || Control == EasyEdit2);
}

void TDocumentTabs::MakeTabSets() {
  const std::pair<TTabControl*, TEasyEdit*> Sets[] = {{TabControl1, EasyEdit1}, {TabControl2, EasyEdit2}};
  for (const auto& [Tabs, Editor] : Sets) {
    if (!Tabs || !Editor) {
      continue;
    }
    (void)SetupTabControl(Tabs, SETUP_APPLY);  // hot tracking and double buffering; no failure
    auto* Record = new tabinfoclass;
    Record->Bind(Tabs, prg->volatileState->documents, Editor);
    Tabs->OnChange = [this](TObject* Sender) { Form.TabControlChange(Sender); };
    if (prg->volatileState->tabs->addPointer(Record) < 0) {
      delete Record;
    }
  }
}

void TDocumentTabs::ForgetTabSets() {
  // In the program the root object (and the tab array with it) is gone before the window; a window that goes
  // first takes its tab sets out of the array, which would otherwise keep its deleted tab controls.
  if (!prg || !prg->volatileState || !prg->volatileState->tabs) {
    return;
  }
  PointerArrayManager* Tabs = prg->volatileState->tabs;
  for (int I = Tabs->getCount() - 1; I >= 0; --I) {
    auto* Record = static_cast<tabinfoclass*>(Tabs->getPointer(I));
    if (Record && (Record->tabControl == TabControl1 || Record->tabControl == TabControl2)) {
      (void)Tabs->removePointer(I, 1);  // the index is in range: nothing can fail
    }
  }
}

void TDocumentTabs::ShowFirstOnly() {
  Editor2Panel->SetVisible(false);
  EditorsSplitter->SetVisible(false);
  Editor1Panel->SetAlign(alClient);
}

void TDocumentTabs::ApplySplitView() {
  interfaceclass* I = prg->interface;
  if (!I->flags.has(IF40::SplitView)) {
    if (Editor2Panel->Visible()) {
      ShowFirstOnly();
      (void)SafeSetFocus(EasyEdit1);  // a hidden window cannot take the focus: nothing to do then
    }
    return;
  }
  const TAlign Wanted = I->flags.has(IF40::SplitHorizontal) ? alTop : alLeft;
  I->editorSplit = UsableSplitShare(I->editorSplit);
  // The first editor takes its size before the splitter shows, so that the splitter lands right after it.
  const auto SizeFirst = [&] {
    SetExtentAlong(Editor1Panel, Wanted, SplitExtent(I->editorSplit, ExtentAlong(BothEditorsPanel, Wanted)));
  };
  if (!Editor2Panel->Visible()) {
    Editor1Panel->SetAlign(Wanted);
    SizeFirst();
    Editor2Panel->SetVisible(true);
    PlaceSplitterAfter(EditorsSplitter, Editor1Panel, Wanted);
    SetSplitterThickness(EditorsSplitter);
    EditorsSplitter->SetVisible(true);
    SizeFirst();
  }
  if (EditorsSplitter->Align() != Wanted || Editor1Panel->Align() != Wanted) {
    Editor1Panel->SetAlign(Wanted);
    SizeFirst();
    if (Wanted == alLeft) {
      Editor1Panel->SetLeft(0);
    } else {
      Editor1Panel->SetTop(0);
    }
    PlaceSplitterAfter(EditorsSplitter, Editor1Panel, Wanted);
    SetSplitterThickness(EditorsSplitter);
    SizeFirst();
  }
}

void TDocumentTabs::StoreSplitShare() {
  const TAlign Align = Editor1Panel->Align();
  const int Whole = ExtentAlong(BothEditorsPanel, Align);
  // A window not laid out yet (or minimised) has no extent to divide by; a layout pass that moves the splitter
  // itself is no choice of the user's.
  if (ProgramRunning() && Whole > 0 && prg->volatileState->layoutReady != 0 && (Align == alLeft || Align == alTop)) {
    prg->interface->editorSplit =
        UsableSplitShare(static_cast<float>(ExtentAlong(Editor1Panel, Align)) / static_cast<float>(Whole));
  }
}

void TDocumentTabs::KeepSplitShare() {
  const TAlign Align = Editor1Panel->Align();
  if (ProgramRunning() && (Align == alLeft || Align == alTop)) {
    SetExtentAlong(Editor1Panel, Align, SplitExtent(prg->interface->editorSplit, ExtentAlong(BothEditorsPanel, Align)));
  }
}
