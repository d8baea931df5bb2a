// A main window for the core's tests: tab controls as lists of captions, the calls the core makes recorded, and a
// message box that records what it was asked to show.
#pragma once

#include "core/Errorreport.h"
#include "core/Fileinfoclass.h"
#include "core/Mainwindowservices.h"

#include "platform/classes/Component.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

// Stands in for the main window: while a FakeMainWindow is registered, the core's service calls
// and message boxes reach it, and it records their arguments in public vectors or answers from
// public fields that a test sets beforehand. Tab controls are FakeTabControl objects handed around
// as plain TComponent pointers; the tab methods cast them back and work on their captions and
// current index. Two optional callbacks let a test act in the middle of a core call.
class FakeTabControl : public TComponent {
public:
  FakeTabControl() : TComponent(nullptr) {}
  std::vector<std::string> Captions;
  int Current = -1;
  std::vector<int> IndexChanges;  // every current tab set, in order
  int Invalidated = 0;
};

class FakeMainWindow : public MainWindowStandIn, public MainWindowMessageBox {
public:
  // Keep one fake alive at a time: a second replaces the first's registration, and whichever is
  // destroyed first clears it for both.
  FakeMainWindow() {
    SetMainWindowServices(this);
    SetMainWindowMessageBox(this);
  }
  ~FakeMainWindow() override {
    SetMainWindowServices(nullptr);
    SetMainWindowMessageBox(nullptr);
  }

  struct Box {
    std::string Text;
    std::string Caption;
    int Flags;
  };
  std::vector<Box> Boxes;
  std::vector<std::string> StatusTexts;
  std::vector<std::pair<TComponent*, int>> Selected;  // SelectTab calls: control, index
  std::vector<int> ResultCountsShown;
  // The document pointers are not owned and may outlive their documents, so compare them but do
  // not follow them after a deletion.
  std::vector<std::pair<fileinfoclass*, int>> OpenedListCalls;
  std::vector<std::string> WaitWindow;  // "show:<caption>|<text>" and "hide"
  std::function<void()> OnWaitWindowShown;
  std::function<void(fileinfoclass*, int)> OnOpenedListItem;  // called after the item is recorded
  std::vector<std::pair<TComponent*, std::string>> ControlTexts;
  TComponent* Placeholders[6] = {};
  TComponent* EditorTabs[2] = {};
  int Scroll[2][2] = {{0, 0}, {0, 0}};  // column, top line of each editor
  fileinfoclass* Current = nullptr;
  SpellCheckService* Spell = nullptr;
  int ViewsCleared = 0;

  int BoxAnswer = 0;  // what every box answers (a question's IDYES or IDNO)
  int ShowMessageBox(const StrStore& Text, const StrStore& Caption, int Flags) override {
    Boxes.push_back({Text.text, Caption.text, Flags});
    return BoxAnswer;
  }
  void SetStatusText(const StrStore& Text) override { StatusTexts.push_back(Text.text); }
  fileinfoclass* GetCurrentFile() override { return Current; }
  // Only records the request: the control's Current stays as it was, unlike after SetTabIndex.
  int SelectTab(TComponent* TabControl, int TabIndex, int Flags) override {
    (void)Flags;
    Selected.emplace_back(TabControl, TabIndex);
    return 0;
  }
  void ShowResultCounts(int Flag) override { ResultCountsShown.push_back(Flag); }
  void UpdateOpenedListItem(fileinfoclass* Document, int Flags) override {
    OpenedListCalls.emplace_back(Document, Flags);
    // A test can change the surroundings here, for example remove a file while the core is still
    // loading it.
    if (OnOpenedListItem) {
      OnOpenedListItem(Document, Flags);
    }
  }
  bool ClearResultViews(fileinfoclass*) override {
    ++ViewsCleared;
    return false;
  }
  void ShowWaitWindow(const char* Caption, const char* Text) override {
    WaitWindow.push_back(std::string("show:") + Caption + "|" + Text);
    // The entry is already in WaitWindow when the callback runs, so the callback can check it.
    if (OnWaitWindowShown) {
      OnWaitWindowShown();
    }
  }
  void HideWaitWindow() override { WaitWindow.push_back("hide"); }
  SpellCheckService* GetSpellChecker() override { return Spell; }
  // Index must be 0 to 5; it is not checked.
  TComponent* ResultPlaceholder(int Index) override { return Placeholders[Index]; }
  void SetControlTextNow(TComponent* Control, const char* Text) override { ControlTexts.emplace_back(Control, Text); }
  TComponent* GetEditorTabControl(int Editor) override { return EditorTabs[Editor]; }
  bool GetEditorScroll(int Editor, int& Column, int& TopLine) override {
    Column = Scroll[Editor][0];
    TopLine = Scroll[Editor][1];
    return true;
  }
  void SetEditorScroll(int Editor, int Column, int TopLine) override {
    Scroll[Editor][0] = Column;
    Scroll[Editor][1] = TopLine;
  }

  // The cast is unchecked: a control that is not a FakeTabControl gives undefined behaviour, so
  // tests must hand out only that type.
  static FakeTabControl* Tabs(TComponent* C) { return static_cast<FakeTabControl*>(C); }
  int TabCount(TComponent* C) override { return static_cast<int>(Tabs(C)->Captions.size()); }
  int TabIndex(TComponent* C) override { return Tabs(C)->Current; }
  void SetTabIndex(TComponent* C, int Index) override {
    Tabs(C)->Current = Index;
    Tabs(C)->IndexChanges.push_back(Index);
  }
  int AddTab(TComponent* C, const char* Caption) override {
    Tabs(C)->Captions.push_back(Caption);
    // The first tab becomes current by itself, without an entry in IndexChanges, which holds only
    // what SetTabIndex was given.
    if (Tabs(C)->Current < 0) {
      Tabs(C)->Current = 0;
    }
    return TabCount(C) - 1;
  }
  void DeleteTabAt(TComponent* C, int Index) override {
    auto& V = Tabs(C)->Captions;
    V.erase(V.begin() + Index);
    // Keeps Current within the remaining tabs, or -1 when none is left. With three tabs and
    // Current 2, deleting any one leaves two, so Current becomes 1; with Current 0 it stays 0.
    if (V.empty()) {
      Tabs(C)->Current = -1;
    } else if (Tabs(C)->Current >= static_cast<int>(V.size())) {
      Tabs(C)->Current = static_cast<int>(V.size()) - 1;
    }
  }
  void SetTabCaption(TComponent* C, int Index, const char* Caption) override { Tabs(C)->Captions[Index] = Caption; }
  void InvalidateTabControl(TComponent* C) override { ++Tabs(C)->Invalidated; }
};
