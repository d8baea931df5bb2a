// Document tabs: captions kept in step across the controls that share a document array.
#include "core/Tabinfoclass.h"

#include "core/Fileinfoclass.h"
#include "core/Mainwindowtabs.h"

#include "platform/classes/Component.h"

#include <algorithm>
#include <vector>

namespace {

// Keeps several tab controls in step with the document arrays they show. Each record ties a
// control to an array, and the position of a tab is the index of its document there. The functions
// walk the records, pick those with the given array and repeat the same change on their controls
// through MainWindowTabs. Bind has to run first: it stores the record in the control's Tag, from
// which GetTabControlDocument finds its way back to the document.
tabinfoclass* RecordAt(PointerArrayManager* Tabs, int I) { return static_cast<tabinfoclass*>(Tabs->getPointer(I)); }

}  // namespace

tabinfoclass::~tabinfoclass() {
  if (tabControl != nullptr) {
    // The Tag holds a pointer to this record. Set to 0, it makes GetTabControlDocument return null
    // instead of following a deleted record. The control must still exist at this point.
    tabControl->SetTag(0);
  }
}

void tabinfoclass::Bind(TComponent* Control, PointerArrayManager* Documents, TComponent* Editor) {
  tabControl = Control;
  documents = Documents;
  editor = Editor;
  if (Control != nullptr) {
    Control->SetTag(reinterpret_cast<NativeInt>(this));
  }
  if (Editor != nullptr) {
    // The editor's Tag leads to the tab control, not to the record, so an editor must not be
    // passed to GetTabControlDocument.
    Editor->SetTag(reinterpret_cast<NativeInt>(Control));
  }
}

int FreeTabInfo(void* Element) {
  delete static_cast<tabinfoclass*>(Element);
  return 1;
}

fileinfoclass* GetTabDocument(tabinfoclass* Record, int Index) {
  if (Record == nullptr || Record->documents == nullptr) {
    return nullptr;
  }
  // -1 asks for the current tab. Without a control the index stays -1 and the range check below
  // returns null.
  if (Index == -1) {
    Index = Record->tabControl != nullptr ? MainWindowTabs().TabIndex(Record->tabControl) : -1;
  }
  if (Index < 0 || Index >= Record->documents->getCount()) {
    return nullptr;
  }
  auto* Doc = static_cast<fileinfoclass*>(Record->documents->getPointer(Index));
  if (Doc != nullptr) {
    // The lookup also writes: the document remembers the index at which it was last found, so the
    // call is not free of side effects.
    Doc->tabIndex = Index;
  }
  return Doc;
}

fileinfoclass* GetTabControlDocument(TComponent* TabControl, int Index) {
  if (TabControl == nullptr) {
    return nullptr;
  }
  // The Tag must be 0 or a record stored by Bind, as the cast cannot check it. With 0 the call
  // returns null.
  return GetTabDocument(reinterpret_cast<tabinfoclass*>(TabControl->Tag()), Index);
}

// Adds the caption only. Documents serves to pick the records and is not changed, so the caller
// has to put the document at the returned index.
int AddTabName(PointerArrayManager* Tabs, const char* Caption, PointerArrayManager* Documents) {
  if (Tabs == nullptr || Caption == nullptr || Documents == nullptr) {
    return TAB_BAD_ARGUMENTS;
  }
  // Every bound control must agree on where the new tab goes before any of them gets it.
  int Count = -1;
  // Bound tells the first matching control, which sets Count, from later ones, which must have the
  // same number of tabs.
  int Bound = 0;
  for (int I = 0; I < Tabs->getCount(); ++I) {
    tabinfoclass* R = RecordAt(Tabs, I);
    if (R == nullptr || R->documents != Documents) {
      continue;
    }
    if (R->tabControl == nullptr) {
      return TAB_NO_CONTROL;
    }
    const int N = MainWindowTabs().TabCount(R->tabControl);
    if (Bound > 0 && N != Count) {
      return TAB_COUNTS_DIFFER;
    }
    Count = N;
    ++Bound;
  }
  if (Bound == 0) {
    return TAB_NONE_BOUND;
  }
  int Index = -1;
  for (int I = 0; I < Tabs->getCount(); ++I) {
    tabinfoclass* R = RecordAt(Tabs, I);
    if (R != nullptr && R->documents == Documents) {
      const int Added = MainWindowTabs().AddTab(R->tabControl, Caption);
      // The first control decides the index; the others must report the same one, since a single
      // index is returned for all.
      if (Index >= 0 && Added != Index) {
        return TAB_COUNTS_DIFFER;
      }
      Index = Added;
    }
  }
  return Index;
}

int UpdateTabName(PointerArrayManager* Tabs, int Index, PointerArrayManager* Documents, int Flags) {
  if (Tabs == nullptr || Documents == nullptr || Index < 0) {
    return TAB_BAD_ARGUMENTS;
  }
  auto* Doc = static_cast<fileinfoclass*>(Documents->getPointer(Index));
  if (Doc == nullptr) {
    // Flag 1 turns an empty slot into a plain result of 1, for callers that may meet an index
    // without a document.
    return (Flags & 1) != 0 ? 1 : TAB_NO_DOCUMENT;
  }
  const StrStore Caption(Doc->GetName(NAME_TAB_CAPTION | NAME_EMPTY_NOT_NULL));
  for (int I = 0; I < Tabs->getCount(); ++I) {
    tabinfoclass* R = RecordAt(Tabs, I);
    if (R == nullptr || R->documents != Documents) {
      continue;
    }
    if (R->tabControl == nullptr) {
      return TAB_NO_CONTROL;
    }
    // A control that has no tab at Index yet is passed over without an error.
    if (MainWindowTabs().TabCount(R->tabControl) > Index) {
      MainWindowTabs().SetTabCaption(R->tabControl, Index, Caption.text);
    }
  }
  return 0;
}

int UpdateTabNameOfDocument(PointerArrayManager* Tabs, fileinfoclass* Document) {
  if (Tabs == nullptr || Document == nullptr) {
    return TAB_BAD_ARGUMENTS;
  }
  // UpdateTabName already serves all controls of an array, so each array is handled once. Two
  // records sharing one array lead to one call; a document held in two arrays leads to two.
  std::vector<PointerArrayManager*> Done;
  for (int I = 0; I < Tabs->getCount(); ++I) {
    tabinfoclass* R = RecordAt(Tabs, I);
    if (R == nullptr || R->documents == nullptr ||
        std::find(Done.begin(), Done.end(), R->documents) != Done.end()) {
      continue;
    }
    Done.push_back(R->documents);
    const int Index = R->documents->findPointer(Document);
    if (Index >= 0) {
      UpdateTabName(Tabs, Index, R->documents, 1);
    }
  }
  return 0;
}

int tabinfoclass::UpdateForFileInfoChange(PointerArrayManager* Tabs, fileinfoclass* Document, int Index,
                                          PointerArrayManager* Documents, int Flags) {
  if (Index < 0 || Tabs == nullptr || Document == nullptr || Documents == nullptr) {
    return TAB_BAD_ARGUMENTS;
  }
  // Stored before the tabs are handled, because UpdateTabName reads the caption from the document
  // in the array. Document itself is used for nothing else here.
  if ((Flags & 1) != 0 && Documents->setPointer(Document, Index, 0, 0, 1) == 0) {
    return TAB_BAD_ARGUMENTS;
  }
  int Result = 0;
  for (int I = 0; I < Tabs->getCount(); ++I) {
    tabinfoclass* R = RecordAt(Tabs, I);
    if (R == nullptr || R->documents != Documents) {
      continue;
    }
    if (R->tabControl == nullptr) {
      // A record without a control does not stop the others, but the error is kept, is returned at
      // the end and prevents the caption update.
      Result = TAB_NO_CONTROL;
      continue;
    }
    // Only controls that currently show this index are selected again; the others keep their tab.
    if (MainWindowTabs().TabIndex(R->tabControl) == Index) {
      MainWindowTabs().SelectTab(R->tabControl, Index, SELECT_ONLY_TEST_DISK);
    }
  }
  if (Result == 0 && (Flags & 4) != 0) {
    UpdateTabName(Tabs, Index, Documents, 1);
  }
  return Result;
}

// Flag 1 also removes the document from the array, flag 2 leaves out the final SelectTab calls,
// and flag 4 is handed on to them. The result is Index or an error code.
int DeleteTab(PointerArrayManager* Tabs, int Index, PointerArrayManager* Documents, int Flags) {
  if (Index < 0 || Tabs == nullptr || Documents == nullptr) {
    return TAB_BAD_ARGUMENTS;
  }
  if ((Flags & 1) != 0) {
    (void)Documents->removePointer(Index, 1);  // no document at that index: the tabs are closed all the same
  }
  struct Noted {
    TComponent* Control;
    int NewIndex;
  };
  // Selection waits until the loop has removed the tab from the controls, so SelectTab does not
  // run while some still have it.
  std::vector<Noted> Reselect;
  DocumentTabServices& W = MainWindowTabs();
  for (int I = 0; I < Tabs->getCount(); ++I) {
    tabinfoclass* R = RecordAt(Tabs, I);
    if (R == nullptr || R->documents != Documents) {
      continue;
    }
    TComponent* C = R->tabControl;
    if (C == nullptr) {
      return TAB_NO_CONTROL;
    }
    const int Current = W.TabIndex(C);
    if (Index >= W.TabCount(C)) {
      continue;
    }
    W.DeleteTabAt(C, Index);
    const int Remaining = W.TabCount(C);
    // Tabs behind the deleted one move down. With 5 tabs and current 3, deleting 1 gives 2.
    // Deleting the current last tab, 4, leaves 4 tabs, and the next line lowers 4 to 3. Deleting
    // the only tab gives -1.
    int New = Index < Current ? Current - 1 : Current;
    New = std::min(New, Remaining - 1);
    if (Index == Current) {
      Reselect.push_back({C, New});
      if (Remaining > 0) {
        W.SetTabIndex(C, 0);
        W.SetTabIndex(C, New);
      }
    } else if (Remaining > 0) {
      // The control always passes through a change, so that it shows the right tab as current.
      W.SetTabIndex(C, New == 0 && Remaining >= 2 ? 1 : 0);
      W.SetTabIndex(C, New);
    }
  }
  if ((Flags & 2) == 0) {
    for (const Noted& N : Reselect) {
      // -1 marks a control that has no tabs left, so there is nothing to select.
      if (N.NewIndex >= 0) {
        W.SelectTab(N.Control, N.NewIndex, Flags & 4);
      }
    }
  }
  RedrawTabControls(Tabs);
  return Index;
}

// Covers the controls of all records, whichever array they show.
void RedrawTabControls(PointerArrayManager* Tabs) {
  if (Tabs == nullptr) {
    return;
  }
  for (int I = 0; I < Tabs->getCount(); ++I) {
    tabinfoclass* R = RecordAt(Tabs, I);
    if (R != nullptr && R->tabControl != nullptr) {
      MainWindowTabs().InvalidateTabControl(R->tabControl);
    }
  }
}
