// The Links page of the results panel: its components and the commands on them.
#include "mainwindow/Linkspane.h"

#include "core/Enginedialogs.h"
#include "core/Filestore.h"
#include "core/Fileinfoclass.h"
#include "core/Fileinfoextraclass.h"
#include "core/Linklist.h"
#include "core/Mainsetup.h"
#include "core/Prgclass.h"
#include "core/Settings.h"
#include "core/Validatorlib.h"
#include "core/Volatileclass.h"
#include "editor/Easyeditsource.h"
#include "editor/Easystrings.h"
#include "mainwindow/Editormessagewindow.h"
#include "mainwindow/Browserpane.h"
#include "mainwindow/Linkspage.h"
#include "mainwindow/Quickeditmainform.h"
#include "mainwindow/Resultsmodel.h"
#include "mainwindow/Resultspages.h"
#include "mainwindow/Resultspane.h"

#include "platform/rtl/FileUtils.h"
#include "platform/rtl/WebAddress.h"

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

// The engine's entry is a function pointer that may not be set. Without it no check counts as
// running, so UpdateButtons and CheckLinks go on as if the engine were idle.
int ChecksRunning() {
  return ZUBCalls.ZUBGetInteger3EZ != nullptr ? ZUBCalls.ZUBGetInteger3EZ(ZUB_LINK_CHECKS_RUNNING) : 0;
}

// Reads the entry that the constructor's OnData handler put in the item's Data. Null without a
// list, without a selection, or for a row whose index has no entry.
LinkEntry* SelectedLink(TListView* List) {
  TListItem* Item = List != nullptr ? List->Selected() : nullptr;
  return Item != nullptr ? static_cast<LinkEntry*>(Item->Data) : nullptr;
}

// Takes back the entry that AddPopupItems stored in the item's Tag; a Sender of another class
// gives null.
LinkEntry* LinkOfItem(TObject* Sender) {
  auto* Item = dynamic_cast<TTBCustomItem*>(Sender);
  return Item != nullptr ? reinterpret_cast<LinkEntry*>(Item->Tag()) : nullptr;
}

}  // namespace

TLinksPane::TLinksPane(TZUBQEForm& AForm) : Form(AForm) {
#define LAYOUT_COMPONENT(Class, Name) Name = dynamic_cast<Class*>(Form.FindComponent(#Name));
#include "mainwindow/Linkspane_members.inc"
  if (LinksListView != nullptr) {
    LinksListView->SetOwnerData(true);
    // The window's pane answers while it exists (the list may outlive it as the window goes).
    LinksListView->OnData = [](TObject*, TListItem* Item) {
      TLinksPane* L = ZUBQEForm != nullptr ? ZUBQEForm->Links.get() : nullptr;
      LinkEntry* E = L != nullptr && Item != nullptr ? L->RowLink(Item->Index()) : nullptr;
      // An index outside LinkRows leaves the item as it came, with no texts added.
      if (E == nullptr) {
        return;
      }
      Item->SetCaption(std::to_string(E->spareInts.getInt(LINK_INT_ORDER)));
      // The order of these texts is relied on elsewhere: ShowSelectedLink reads 0 (as used) and 1
      // (absolute address), and the sort words in SortByColumn follow the same columns, counted
      // from the caption as 0.
      TStrings* S = Item->SubItems();
      // A password written in a link is never shown: the rows keep the entry, which keeps the link as written.
      S->Add(HidePasswords(LinkRowText(E, LINK_STR_AS_USED)));
      S->Add(HidePasswords(E->address.text()));
      S->Add(LinkRowText(E, LINK_STR_STATUS));
      S->Add(LinkRowText(E, LINK_STR_TYPE));
      S->Add(HidePasswords(LinkRowText(E, LINK_STR_COMMENT)));
      Item->Data = E;
      Item->SetImageIndex(LinkStatusImage(E->spareInts.getInt(LINK_INT_STATUS)));
    };
  }
}

LinkEntry* TLinksPane::RowLink(int Index) const {
  return Index >= 0 && Index < static_cast<int>(LinkRows.size()) ? LinkRows[static_cast<std::size_t>(Index)] : nullptr;
}

// Compares pointers from the first row on, so the cost grows with the number of rows; a caller
// asking for many entries should not do it row by row.
int TLinksPane::RowOfLink(const LinkEntry* Link) const {
  if (Link == nullptr) {
    return -1;
  }
  const auto It = std::find(LinkRows.begin(), LinkRows.end(), Link);
  return It != LinkRows.end() ? static_cast<int>(It - LinkRows.begin()) : -1;
}

// LinkRows must already hold the new rows, since the list fills each item through RowLink once the
// count is set.
void TLinksPane::ShowLinkRows() {
  if (LinksListView != nullptr) {
    LinksListView->Items()->Clear();
    LinksListView->Items()->SetCount(static_cast<int>(LinkRows.size()));
  }
}

// The entries go before the count does: a row asked for in between finds nothing in RowLink, so no
// entry is reached through the old rows.
void TLinksPane::ForgetLinkRows() {
  std::vector<LinkEntry*>().swap(LinkRows);  // emptying keeps the capacity, a swap does not
  ShowLinkRows();
}

// The engine is asked for its count without naming a document, so a check started from one
// document also holds back Check Links for the others. Stop depends on that count alone and stays
// enabled even when the current document has no links.
void TLinksPane::UpdateButtons() {
  fileinfoclass* D = Form.GetCurrentFile();
  const bool Running = ChecksRunning() > 0;
  const bool HasLinks = D != nullptr && D->linkCount > 0;
  if (LinksPlayBtn != nullptr) {
    LinksPlayBtn->SetEnabled(HasLinks && !Running);
  }
  if (Form.ResultsPopupCheckLinks != nullptr) {
    Form.ResultsPopupCheckLinks->SetEnabled(HasLinks && !Running);
  }
  if (LinksStopBtn != nullptr) {
    LinksStopBtn->SetEnabled(Running);
  }
  if (Form.ResultsPopupStopCheckingLinks != nullptr) {
    Form.ResultsPopupStopCheckingLinks->SetEnabled(Running);
  }
}

// Reads the document's results with its links submitted, then hands the engine a job that reports
// to the message window. The result 0 stands for a started check, for no current document and for
// an engine call that failed, so a caller can't tell these apart by it.
int TLinksPane::CheckLinks(int Flags) {
  // This flag brings the page up even when a check is already running; the later switch is reached
  // only when none runs, and CHECKLINKS_STAY suppresses that one alone.
  if ((Flags & CHECKLINKS_SHOW_PAGE_FIRST) != 0) {
    Form.Results->ActivateResultsPage(LinksSheet);
  }
  if (ChecksRunning() > 0) {
    return CHECKLINKS_RUNNING;
  }
  if ((Flags & CHECKLINKS_STAY) == 0) {
    Form.Results->ActivateResultsPage(LinksSheet);
  }
  fileinfoclass* D = Form.GetCurrentFile();
  if (D == nullptr) {
    return 0;
  }
  if ((Flags & CHECKLINKS_AUTOMATIC) != 0) {
    // An automatic check ends here when the count is not zero, and otherwise sets the mark below
    // before reading the results. StopCheck sets the same mark, which is how it holds off another
    // automatic check.
    if (D->GetResultCount(COUNT_OUT_OF_DATE) != 0) {
      return CHECKLINKS_ALREADY_RAN;
    }
    (void)D->SetNeedsValidation(1, 1);
  }
  (void)::ReadResults(D, READ_SUBMIT_LINKS | READ_SUBMIT_FORCED);
  // Tested after ReadResults, which submits the links. A check the user asked for goes on whatever
  // the count.
  if ((Flags & CHECKLINKS_AUTOMATIC) != 0 && D->GetResultCount(COUNT_LIST_TAG_4) <= 0) {
    return CHECKLINKS_NOTHING_LEFT;
  }
  // The guard holds the job handle, so the early returns below need not release it. The handle
  // RunJob returns is a separate one and is freed by hand.
  EngineHandleGuard Job(GetNewHandle(ZUB_KIND_JOB));
  if (Job.Get() < 0 || SetInteger(Job.Get(), ZUB_JOB_KIND, ZUB_JOB_CHECK_LINKS) < 0) {
    return 0;
  }
  const HWND Window = FindWindow(MESSAGE_WINDOW_CLASS, MESSAGE_WINDOW_CAPTION);
  // Both values go in as decimal text under the same ZUB_JOB_LINE, so only their order tells them
  // apart: window handle first, message number second. If FindWindow finds no window, the first is
  // "0".
  if (SetString(Job.Get(), ZUB_JOB_LINE, std::to_string(reinterpret_cast<std::uintptr_t>(Window)).c_str()) < 0 ||
      SetString(Job.Get(), ZUB_JOB_LINE, std::to_string(WM_ZUB_REMOTE_COMMAND).c_str()) < 0) {
    return 0;
  }
  const int Result = RunJob(Form.Handle(), EngineConfigHandle(), Job.Get(), 0);
  if (Result < 0) {
    return 0;
  }
  (void)FreeHandle(Result);  // the check's result handle carries nothing; progress comes as commands
  (void)Form.SetStatusText("Checking links...");
  UpdateButtons();
  return 0;
}

// Only asks: it neither waits for the engine nor changes the buttons, which follow at the next
// UpdateButtons.
void TLinksPane::StopCheck() {
  Form.Results->ActivateResultsPage(LinksSheet);
  if (ZUBCalls.ZUBSetFlag2 != nullptr) {
    (void)ZUBCalls.ZUBSetFlag2(ZUB_ENGINE_FLAGS, ZUB_ENGINE_STOP_LINK_CHECK, 1);
  }
  (void)Form.SetStatusText("Stopping link check... please wait...");
  // The mark goes to the document whose rows the list shows, named by its Tag, which need not be
  // the current one. The Tag must be 0 or point to a living document.
  if (LinksListView != nullptr && LinksListView->Tag() != 0) {
    (void)reinterpret_cast<fileinfoclass*>(LinksListView->Tag())->SetNeedsValidation(1, 1);
  }
}

void TLinksPane::ShowSelectedLink(TListItem* Item, bool Selected) {
  // A deselected row leaves the labels as they are, and a row that OnData did not fill has too few
  // texts to read.
  if (!Selected || Item == nullptr || Item->SubItems()->Count() < 3) {
    return;
  }
  if (LinkLabel != nullptr) {
    LinkLabel->SetCaption(Item->SubItems()->Strings(0));
  }
  if (AbsoluteLabel != nullptr) {
    // Character references are decoded before percent escapes. The other way round, "%26amp%3B"
    // would first become "&amp;" and then lose its escape a second time, ending as "&".
    StrStore Absolute(Item->SubItems()->Strings(1).c_str());
    (void)Absolute.decodeCharRefs(0);
    (void)Absolute.urlDecode(1);  // a "+" stays: in an address as shown it is not a blank
    // Decoding may bring out a ':' the row's text had escaped in the user part: hidden again.
    AbsoluteLabel->SetCaption(HidePasswords(Absolute.text));
  }
  if (fileinfoclass* D = Form.GetCurrentFile()) {
    ShowLinkSummary(D, 1);
  }
}

void TLinksPane::SortByColumn(TListColumn* Column) {
  fileinfoclass* D = Form.GetCurrentFile();
  if (D == nullptr || Column == nullptr || LinksListView == nullptr) {
    return;
  }
  // A reference into the document, so each document keeps its own order and the new word is stored
  // by the assignment itself.
  int& Word = D->sortModes[SORTWORD_LINKS];
  // One word per column, each a SORT_LINK_* bit plus the ascending bit 0x1: a click on column 3,
  // the status, picks 0x21 = 0x20 + 0x1. A new or moved column needs its word at the same place
  // here.
  Word = NextSortWord(Word, Column->Index(), {3, 9, 0x11, 0x21, 5, 0x41});
  LinksListView->Items()->BeginUpdate();
  SortLinksList(LinksListView, Word);
  LinksListView->Items()->EndUpdate();
}

void TLinksPane::FindSelectedLink() {
  fileinfoclass* D = Form.GetCurrentFile();
  LinkEntry* Link = SelectedLink(LinksListView);
  TEasyEdit* Editor = Form.CurrentEditor;
  if (D == nullptr || Editor == nullptr || Link == nullptr) {
    return;
  }
  // Taken from the entry, not from the row, whose text has passwords hidden and might not match
  // the source.
  const char* AsUsed = Link->getExtraString(LINK_STR_AS_USED);
  if (AsUsed == nullptr || *AsUsed == 0) {
    return;
  }
  TCustomEasyEditSource* Source = Editor->GetEditSource();
  TEasyStrings* Lines = Source->Strings();
  // The same link again: the search goes on after the present match; otherwise it starts at the top.
  int FromLine = 0;
  int FromChar = 0;
  if (Link == LastLinkDoubleClicked) {
    const TPoint At = Source->CurrentPosition;
    FromLine = At.Y;
    FromChar = At.X;
  }
  LastLinkDoubleClicked = Link;
  const std::string Needle(AsUsed);
  bool Found = false;
  // The search is exact and line by line, so it misses a link broken across lines, and it ends at
  // the last line without going round to the top.
  for (int L = FromLine; L < Lines->Count() && !Found; ++L) {
    const std::string& Text = Lines->GetStrRef(L);
    // Only the first line searched starts at FromChar. A position beyond the line's end finds
    // nothing there and the search moves on.
    const std::size_t At = Text.find(Needle, L == FromLine ? static_cast<std::size_t>(FromChar) : 0);
    if (At != std::string::npos) {
      const int Start = static_cast<int>(At);
      const int End = Start + static_cast<int>(Needle.size());
      Source->JumpTo(End, L);
      Editor->SetSelection(TRect{Start, L, End, L}, slStream);
      Found = true;
    }
  }
  if (!Found) {
    (void)Form.ShowMessageBox(StrStore("Search string '").append(AsUsed).append("' not found"),
                              StrStore("Quillon: Not Found"), MSG_INFORMATION);
  }
  SaveScrollPositions();
  Form.FocusCurrentEditor();
  (void)Form.SetStatusText("Press F3 to find the next matching link (if any).");
}

void TLinksPane::ShowHelp() {
  const std::string Page = JoinPath(prg->volatileState->documentationFolder, "resultswindowlinkstab.html").text;
  (void)DisplayOutside(Form.GetApplicationWindow(), Page, Page);
}

void TLinksPane::AddPopupItems(TTBCustomItem* Root) {
  LinkEntry* Link = SelectedLink(LinksListView);
  // An address wholly in square brackets, such as "[error]", counts as none. The length test comes
  // first, so the first and last characters exist when they are read.
  if (Link == nullptr || Link->address.length() <= 0 ||
      (Link->address.text()[0] == '[' && Link->address.text()[Link->address.length() - 1] == ']')) {
    return;
  }
  // Each item is inserted at position 0, so they are made in reverse: separator, browser, editor
  // gives editor, browser, separator above what Root already held.
  auto* Separator = new TTBSeparatorItem(&Form);
  Separator->SetName("");
  Root->Insert(0, Separator);
  auto* Browser = new TTBItem(&Form);
  Browser->SetCaption("Open Link in Browser");
  // The item carries the entry itself, so a click opens the link selected when the popup was
  // built; the entry must live as long as the item can be clicked.
  Browser->SetTag(reinterpret_cast<NativeInt>(Link));
  Browser->SetOnClick([this](TObject* S) { OpenLinkInBrowser(S); });
  Root->Insert(0, Browser);
  auto* Editor = new TTBItem(&Form);
  Editor->SetCaption("&Open Link in Editor");
  Editor->SetTag(reinterpret_cast<NativeInt>(Link));
  Editor->SetOnClick([this](TObject* S) { OpenLinkInEditor(S); });
  Root->Insert(0, Editor);
}

void TLinksPane::OpenLinkInEditor(TObject* Sender) {
  LinkEntry* Link = LinkOfItem(Sender);
  if (Link == nullptr) {
    return;
  }
  StrStore Address(Link->address.text());
  (void)Address.removeAnchor();
  if (IsAbsolutePath(Address.text)) {
    // A query names no part of a file on disk ("page.html?x=1" is the file "page.html", as a browser opens it);
    // a '?' of the file's own name is written escaped in the address. A "+" reads as a blank, unless no such
    // file exists: then it stays a "+".
    (void)Address.removeQuery();
    // Both names are decoded after the query is cut, so an escaped "?" is not taken for a query.
    // For "a+b.html" Blank is "a b.html" and Plus stays "a+b.html".
    StrStore Blank(Address);
    (void)Blank.urlDecode(0);
    StrStore Plus(Address);
    (void)Plus.urlDecode(1);
    std::error_code Ec;
    // With the error code passed, a failed lookup counts as a missing file and Plus is used.
    const StrStore& Name = std::filesystem::exists(Blank.text, Ec) ? Blank : Plus;
    (void)Form.AddNewFileTab(nullptr, Name.text, OPEN_MAY_BE_ADDRESS, nullptr);  // the window reports a failure
    return;
  }
  // Owned here and deleted after AddNewFileTab returns, so the called code must copy what it needs
  // from it.
  auto* Origin = new fileinfoextraclass;
  Origin->address = Address;
  if (Link->spareInts.getInt(LINK_INT_CREDENTIALS) == 1) {
    const char* User = Link->getExtraString(LINK_STR_USER);
    const char* Password = Link->getExtraString(LINK_STR_PASSWORD);
    Origin->userName = User != nullptr ? User : "";
    Origin->password = Password != nullptr ? Password : "";
    Origin->SetUseCredentials(true, 1);
  }
  const char* Agent = Link->getExtraString(LINK_STR_AGENT);
  // Without an agent of its own the link leaves the record's userAgent as constructed.
  if (Agent != nullptr && *Agent != 0) {
    Origin->userAgent = Agent;
  }
  (void)Form.AddNewFileTab(nullptr, nullptr, OPEN_ORIGIN_RECORD, Origin);  // the window reports a failed download
  delete Origin;
}

// Passes the address as the entry holds it, with its anchor and escapes, unlike OpenLinkInEditor.
void TLinksPane::OpenLinkInBrowser(TObject* Sender) {
  LinkEntry* Link = LinkOfItem(Sender);
  if (Link != nullptr && Form.Browser) {
    (void)Form.Browser->NavigateTo(Link->address.text(), 0);
  }
}
