// The message model: the document's message records read from its engine result, their counters, category lists,
// bookmarks, line styles and line re-sync.
#include "mainwindow/Resultsmodel.h"

#include "core/Enginejobs.h"
#include "core/Errorreport.h"
#include "core/Fileinfoclass.h"
#include "core/Fileinfoextraclass.h"
#include "core/Linklist.h"
#include "core/Mainsetup.h"
#include "core/Mainwindowservices.h"
#include "core/Msginfoclass.h"
#include "core/Prgclass.h"
#include "core/Validatorlib.h"
#include "editor/Easybookmarks.h"
#include "editor/Easyeditsource.h"
#include "editor/Easystrings.h"

#include "platform/win/WinUser.h"
#include "platform/rtl/TextCase.h"

#include <cstring>
#include <new>
#include <strings.h>
#include <unordered_map>

namespace {

// Set as soon as a message goes without a bookmark for lack of numbers, before the box appears, so
// later documents in the same run do not ask for it again. ResetBookmarkWarning clears it.
bool WarningShown = false;

// With no message box service the text is simply dropped; nothing is queued for later.
void ZUBQEFormBox(const StrStore& Text, const StrStore& Caption, int Flags) {
  if (MainWindowMessageBox* Box = GetMainWindowMessageBox()) {
    (void)Box->ShowMessageBox(Text, Caption, Flags);
  }
}

const char BookmarkWarningCaption[] = "Quillon: Maximum Number of Bookmarks Exceeded";
const char BookmarkWarningText[] =
    "The maximum number of bookmarks has been exceeded. This is usually caused by more messages than can be properly "
    "bookmarked. Clicking on some messages may not take you to the correct location in the document. One possible "
    "solution to this problem is to reduce the maximum number of errors and/or warnings Quillon will generate before "
    "aborting. This can be set in the Validator Engine Options. This message is only displayed once per session.";

void ShowBookmarkWarningNow() {
  ZUBQEFormBox(StrStore(BookmarkWarningText), StrStore(BookmarkWarningCaption), MSGBOX_INFORMATION | MSGBOX_NO_STATUS);
}

// The warning about too many bookmarks, once the messages that caused it are shown: the first time the window's
// thread looks for work with no job out and no result being taken in (a timer comes after painting).
UINT_PTR WarningTimer = 0;

// A Win32 timer repeats until it is killed. Setting the id to zero is what lets
// ShowBookmarkWarningOnceShown start a new one.
void ForgetBookmarkWarning() {
  if (WarningTimer != 0) {
    (void)KillTimer(0, WarningTimer);
    WarningTimer = 0;
  }
}

void ShowBookmarkWarning(HWND, UINT, UINT_PTR, DWORD) {
  if (EngineJobOut()) {
    // With a null window, passing the existing id replaces that timer instead of adding a second
    // one, so only its period changes to 100 ms.
    WarningTimer = SetTimer(0, WarningTimer, 100, &ShowBookmarkWarning);  // looked at again a little later
    return;
  }
  // The timer must go before the box opens: a modal box runs its own message loop, which would
  // dispatch the timer again and open more boxes.
  ForgetBookmarkWarning();
  ShowBookmarkWarningNow();
}

void ShowBookmarkWarningOnceShown() {
  // A nonzero id means a warning is already waiting, and one is enough.
  if (WarningTimer == 0) {
    WarningTimer = SetTimer(0, 0, 0, &ShowBookmarkWarning);
  }
  // SetTimer returns 0 on failure. The box is then shown at once, because WarningShown is already
  // set and no later message would ask for it.
  if (WarningTimer == 0) {
    ShowBookmarkWarningNow();
  }
}

InterfaceFlags2V45 Flags2() {
  return prg != nullptr && prg->interface != nullptr ? prg->interface->flags2 : DEFAULT_INTERFACE_FLAGS2;
}

EditorOptionFlags EditorFlags() {
  return prg != nullptr && prg->editorOptions != nullptr ? prg->editorOptions->flags : DEFAULT_EDITOR_FLAGS;
}

// Both arguments are StrStore pointers. The search and the insertion in AddCategory must use this
// same comparison, or the list would stop being sorted and equal names would be missed.
int CompareCategory(const void* A, const void* B) {
  return TextCompareText(static_cast<const StrStore*>(A)->text, static_cast<const StrStore*>(B)->text,
                         TTextEncoding::Detect);
}

// Adds the category to the sorted list unless a case-insensitive equal is there.
void AddCategory(PointerArrayManager& List, const StrStore& Category) {
  if (List.findSortedPointer(&Category, CompareCategory) >= 0) {
    return;
  }
  // The list gets its own heap copy, since the caller passes a temporary that ends with the call.
  auto* Copy = new (std::nothrow) StrStore(Category);
  if (Copy == nullptr) {
    return;
  }
  // A negative insert index is taken as "append". If the insertion itself fails, the list has not
  // taken the copy and it is deleted here.
  const int At = List.findInsertIndex(Copy, CompareCategory);
  if (List.insertPointer(Copy, At < 0 ? List.getCount() : At) < 0) {
    delete Copy;
  }
}

// The read mark of the message array: its unchanged flag (read by setting it back to what it was).
bool MessagesRead(PointerArrayManager& Messages) {
  const int Was = Messages.setUnchanged(1);
  (void)Messages.setUnchanged(Was);
  return Was == 1;
}

// The class serves as an offset inside each block of four counters. ReadMessages counts a message
// only when its class is not negative.
int ClassOfType(int Type) {
  switch (Type) {
    case MSGTYPE_ERROR: return MSGCLASS_ERROR;
    case MSGTYPE_WARNING: return MSGCLASS_WARNING;
    case MSGTYPE_MESSAGE: return MSGCLASS_MESSAGE;
    case MSGTYPE_COMMENT: return MSGCLASS_COMMENT;
    default: return MSGCLASS_NONE;
  }
}

// The engine's calls for one message, bound once for the whole read.
struct MessageReader {
  ZUBGetInteger2EZ_t Int = ZUBCalls.ZUBGetInteger2EZ;
  ZUBGetString2_t Text = ZUBCalls.ZUBGetString2;
  int Handle;
  bool WithIds = EngineVersionNumber() >= ENGINE_VERSION_WITH_MESSAGE_IDS;
  // Type names by type: read from the engine once per type.
  std::unordered_map<int, StrStore> TypeNames;

  explicit MessageReader(int H) : Handle(H) {}
  // A call the engine does not provide reads as -1 here and as a null string in S, so Read needs
  // no checks of its own for missing calls.
  int I(int Id, int Index) const { return Int != nullptr ? Int(Handle, Id, Index) : -1; }
  const char* S(int Id, int Index) const { return Text != nullptr ? Text(Handle, Id, Index) : nullptr; }
  // The returned reference stays good while other types are added, because unordered_map does not
  // move its elements when it grows.
  const StrStore& TypeName(int Type) {
    auto It = TypeNames.find(Type);
    if (It == TypeNames.end()) {
      const char* Name = ZUBCalls.ZUBGetString6 != nullptr ? ZUBCalls.ZUBGetString6(ZUB_TYPE_NAME, Type) : nullptr;
      It = TypeNames.emplace(Type, StrStore(Name != nullptr ? Name : "")).first;
    }
    return It->second;
  }
  // Index counts from 1, as the engine numbers its messages. Null strings become empty ones, and
  // messageid is left untouched when the engine is too old to supply it.
  void Read(msginfoclass& M, int Index) {
    M.type = I(ZUB_MSG_TYPE, Index);
    M.line = I(ZUB_MSG_LINE, Index);
    M.charpos = I(ZUB_MSG_CHAR, Index);
    M.marklength = I(ZUB_MSG_LENGTH, Index);
    M.kind = I(ZUB_MSG_KIND, Index);
    const char* T = S(ZUB_MSG_TEXT, Index);
    M.text = T != nullptr ? T : "";
    const char* C = S(ZUB_MSG_CATEGORY, Index);
    M.category = C != nullptr ? C : "";
    M.typetext = TypeName(M.type);
    M.flag1 = I(ZUB_MSG_FLAG1, Index);
    M.flag2 = I(ZUB_MSG_FLAG2, Index);
    if (WithIds) {
      M.messageid = I(ZUB_MSG_ID, Index);
    }
  }
};

// Does its work once per result: the read mark turns further calls away until it is cleared
// elsewhere. Otherwise the old records and category lists are emptied, the records are read and
// counted in one loop, and the counters are stored as tags before the bookmarks are placed.
int ReadMessages(fileinfoclass* D) {
  PointerArrayManager& Messages = D->messages;
  if (MessagesRead(Messages)) {
    return READRESULTS_ALREADY_READ;
  }
  // The views must not keep rows that point at the records about to go.
  if (Messages.getCount() > 0) {
    (void)MainWindowResults().ClearResultViews(D);
  }
  (void)Messages.removeAllPointers(1, 0);
  for (PointerArrayManager& List : D->stringLists) {
    (void)List.removeAllPointers(1, 0);
  }
  if (D->resultHandle < 0) {
    (void)Messages.setUnchanged(1);
    return READRESULTS_NO_RESULT;
  }
  const int N =
      ZUBCalls.ZUBGetIntegerEZ != nullptr ? ZUBCalls.ZUBGetIntegerEZ(D->resultHandle, ZUB_RESULT_MESSAGES) : -1;
  // One total plus four blocks of four classes, starting at 1, 5, 9 and 13, so the last index used
  // is 16.
  int Counters[17] = {};
  // This is the number the engine reports, not the number of records made. The two differ when the
  // loop below stops for lack of memory.
  Counters[MSGTAG_ALL] = N > 0 ? N : 0;
  if (N > 0) {
    (void)Messages.growTo(N);  // a failed grow only means the array grows step by step
  }
  const InterfaceFlags2V45 F2 = Flags2();
  MessageReader Reader(D->resultHandle);
  int Result = READRESULTS_DONE;
  for (int I = 1; I <= N; ++I) {
    auto* M = new (std::nothrow) msginfoclass;
    // A record that could not be added still belongs to this loop and is deleted. The tags, read
    // mark and bookmarks are still set for the records already in the array.
    if (M == nullptr || Messages.addPointer(M) < 0) {
      delete M;
      Result = READRESULTS_NO_MEMORY;
      break;
    }
    M->number = I;
    M->document = D;
    Reader.Read(*M, I);
    const bool Style = (M->kind & MSGKIND_STYLE) != 0;
    const bool Access = (M->kind & MSGKIND_ACCESSIBILITY) != 0;
    // This has to precede the Categorised test, so that a style or accessibility message without a
    // category still counts as categorised and its placeholder name enters the category list.
    if (M->category.length() == 0 && (Style || Access)) {
      M->category = NO_CATEGORY;
    }
    const bool Categorised = M->category.length() > 0;
    M->listed = ListedInMessages(M->kind, Categorised, F2) ? 1 : 0;
    if (Categorised) {
      // A message with both the style and accessibility bits goes to the style list. The counters
      // below make the same choice, so lists and counts agree.
      const int List = Access && !Style ? CATEGORIES_ACCESSIBILITY : Style ? CATEGORIES_STYLE : CATEGORIES_PLAIN;
      AddCategory(D->stringLists[List], StrStore(M->category.text));
    }
    M->classindex = ClassOfType(M->type);
    if (M->classindex >= 0) {
      // The listed counter is independent of the group counters. A listed style message of class 1
      // raises both tag 2 (1 + 1) and tag 10 (9 + 1).
      if (M->listed != 0) {
        ++Counters[MSGTAG_LISTED + M->classindex];
      }
      if (Style) {
        ++Counters[MSGTAG_STYLES + M->classindex];
      } else if (Access) {
        ++Counters[MSGTAG_ACCESSIBILITY + M->classindex];
      } else if (Categorised) {
        ++Counters[MSGTAG_GROUPED + M->classindex];
      }
    }
    FormatMessageLineText(D, M);
  }
  for (int T = 0; T <= 16; ++T) {
    (void)Messages.setTag(T, Counters[T]);
  }
  (void)Messages.setUnchanged(1);
  // Must follow the read mark set just above: the line styles applied in this call are refused
  // with LINESTYLES_NOT_READ while the messages are unmarked.
  SetMessageBookmarks(D);
  return Result;
}

void TestXhtml(fileinfoclass* D) {
  // Cleared first, so a document whose doctype has changed does not keep the old mark.
  D->doctypeFlags &= ~DOCTYPE_XHTML;
  if (D->text == nullptr) {
    return;
  }
  TEasyStrings* Lines = D->text->Strings();
  // Only the first two lines are looked at, which leaves room for one line, such as an XML
  // declaration, before the doctype.
  const int Count = Lines->Count() < 2 ? Lines->Count() : 2;
  for (int I = 0; I < Count; ++I) {
    const std::string& Line = Lines->GetStrRef(I);
    // Case is ignored, but the doctype must start the line with no spaces before it, and "xhtml"
    // must stand on that same line.
    if (::strncasecmp(Line.c_str(), "<!doctype", 9) == 0 && ::strcasestr(Line.c_str(), "xhtml") != nullptr) {
      D->doctypeFlags |= DOCTYPE_XHTML;
      return;
    }
  }
}

}  // namespace

int MessageTag(fileinfoclass* Document, int Index) {
  return Document != nullptr && Document->messages.tags != nullptr ? Document->messages.tags->getInt(Index) : 0;
}

bool BookmarkWarningShown() { return WarningShown; }
void ResetBookmarkWarning() {
  WarningShown = false;
  ForgetBookmarkWarning();
}

// The parts run in a fixed order: links, submission, messages, XHTML test. Submission overwrites
// the link list's code.
int ReadResults(fileinfoclass* Document, int Flags) {
  if (Document == nullptr) {
    return READRESULTS_NO_RESULT;
  }
  int Result = READRESULTS_DONE;
  if ((Flags & READ_LINK_LIST) != 0) {
    const bool Built = Document->resultLists != nullptr && Document->resultLists->tags != nullptr &&
                       Document->resultLists->tags->getInt(LINKS_TAG_BUILT) != 0;
    // Without READ_LINKS_IF_UNBUILT the list is rebuilt every time, and its built tag is cleared
    // first so that an old list does not pass for a current one.
    if ((Flags & READ_LINKS_IF_UNBUILT) == 0 || !Built) {
      if ((Flags & READ_LINKS_IF_UNBUILT) == 0 && Document->resultLists != nullptr) {
        (void)Document->resultLists->setTag(LINKS_TAG_BUILT, 0);
      }
      int Count = 0;
      const char* Base = Document->GetInfoText(0x20 | 2);
      StrStore BaseCopy(Base != nullptr ? Base : "");
      const int Encoding = Document->encoding == TDocumentEncoding::Utf8 ? LINKLIST_PAGE_UTF8 : LINKLIST_PAGE_CP1252;
      Result = BuildLinkList(Document->resultHandle, &Document->resultLists, Document->webOrigin, &Count, BaseCopy.text,
                             1 | Encoding);
    }
    if ((Flags & READ_LINK_STATUSES) != 0) {
      (void)ReadLinkStatuses(Document->resultLists, 1);
    }
  }
  if ((Flags & READ_SUBMIT_LINKS) != 0) {
    if (Document->resultHandle < 0) {
      Result = 1;
    } else {
      // Submission needs a built list, so one is made here if necessary. The nested call carries
      // link flags only and therefore cannot come back to this branch.
      if (Document->resultLists == nullptr || Document->resultLists->tags == nullptr ||
          Document->resultLists->tags->getInt(LINKS_TAG_BUILT) == 0) {
        (void)ReadResults(Document, READ_LINK_LIST | READ_LINKS_IF_UNBUILT);
      }
      Result = SubmitLinksForCheck(Document->resultLists, (Flags & READ_SUBMIT_FORCED) != 0 ? SUBMIT_RESET_FAILED : 0);
    }
  }
  if ((Flags & READ_MESSAGES) != 0) {
    const int Read = ReadMessages(Document);
    // When links were also asked for, their code wins over the message code, except for lack of
    // memory. For example, READ_LINK_LIST with READ_MESSAGES on messages already read returns the
    // link code, not 3.
    if ((Flags & (READ_LINK_LIST | READ_SUBMIT_LINKS)) == 0 || Read == READRESULTS_NO_MEMORY) {
      Result = Read;
    }
  }
  if ((Flags & READ_XHTML_TEST) != 0) {
    TestXhtml(Document);
  }
  return Result;
}

namespace {

// The old styles are removed before the read mark is tested, so a document with unread messages
// ends up with no line styles.
int ApplyLineStylesNow(fileinfoclass* Document) {
  (void)Document->ClearLineStyles();
  if (!MessagesRead(Document->messages)) {
    return LINESTYLES_NOT_READ;
  }
  TEasyEditSource* Text = Document->text;
  if (Text == nullptr) {
    return 0;
  }
  const EditorOptionFlags F = EditorFlags();
  const bool On = F.has(EOF40::WholeLineHighlight);
  const int Lines = Text->Strings()->Count();
  const int N = Document->messages.getCount();
  for (int I = 0; I < N; ++I) {
    auto* M = static_cast<msginfoclass*>(Document->messages.getPointer(I));
    // Lines past the end of the text are skipped, as the text may have become shorter since it was
    // checked.
    if (M == nullptr || M->line <= 0 || M->line > Lines) {
      continue;
    }
    const int L = M->line - 1;
    const int Present = Text->GetLineStyle(L);
    M->oldlinestyle = Present;
    if (!On) {
      continue;
    }
    if (M->type == MSGTYPE_ERROR && F.has(EOF40::HighlightErrorLines)) {
      Text->SetLineStyle(L, LINESTYLE_ERROR);
    } else if (M->type == MSGTYPE_WARNING && F.has(EOF40::HighlightWarningLines) && Present != LINESTYLE_ERROR) {
      Text->SetLineStyle(L, LINESTYLE_WARNING);
    } else if (M->type == MSGTYPE_MESSAGE && F.has(EOF40::HighlightMessageLines) && Present != LINESTYLE_ERROR &&
               Present != LINESTYLE_WARNING) {
      Text->SetLineStyle(L, LINESTYLE_MESSAGE);
    }
  }
  return 0;
}

}  // namespace

void SetMessageBookmarks(fileinfoclass* Document) {
  TEasyEditSource* Text = Document->text;
  if (Text == nullptr) {
    (void)ApplyMessageLineStyles(Document);
    return;
  }
  // Every bookmark and line style goes in within one update of the text, so that its editors hear of the changed
  // lines once instead of once per message; the warning about too many bookmarks comes after it, once the pages
  // that show the messages are filled (a box that waits for the user does not hold them back).
  bool Warn = false;
  Text->Bracket(oprOther, [&] {
    int Next = FIRST_MESSAGE_BOOKMARK;
    const int N = Document->messages.getCount();
    for (int I = 0; I < N; ++I) {
      auto* M = static_cast<msginfoclass*>(Document->messages.getPointer(I));
      if (M == nullptr) {
        continue;
      }
      // Numbers 100 to 255 give 156 bookmarks, so the 157th message with a line is the first to
      // raise the warning. Messages without a line use up no number.
      if (M->line > 0 && Next >= MESSAGE_BOOKMARK_END && !WarningShown) {
        WarningShown = true;
        Warn = true;
      }
      if (M->line > 0 && Next < MESSAGE_BOOKMARK_END) {
        // The number may still sit on a line from an earlier result, so it is taken off before it
        // is placed again.
        Text->ClearBookmark(Next);
        // Message lines count from 1 and text lines from 0.
        Text->SetBookMark(Next, TPoint{0, M->line - 1});
        M->bookmark = Next++;
      } else {
        // The -1 makes SyncMessageLines pass over this message, so its line stays as the engine
        // gave it.
        M->bookmark = -1;
      }
    }
    (void)ApplyLineStylesNow(Document);
  });
  if (Warn) {
    ShowBookmarkWarningOnceShown();
  }
}

int ApplyMessageLineStyles(fileinfoclass* Document) {
  if (Document == nullptr) {
    return LINESTYLES_NOT_READ;
  }
  TEasyEditSource* Text = Document->text;
  if (Text == nullptr) {
    return ApplyLineStylesNow(Document);
  }
  // One update of the text for every line style taken off and put on.
  int Result = 0;
  Text->Bracket(oprOther, [&] { Result = ApplyLineStylesNow(Document); });
  return Result;
}

int FindBookmarkLine(TCustomEasyEditSource* Source, int Bookmark) {
  TPoint Where{};
  if (Source == nullptr || !Source->FindBookMark(Bookmark, Where)) {
    return NO_BOOKMARK_LINE;
  }
  return Where.Y + 1;
}

// Bookmarks move with the text as it is edited, so they tell where each message's line is now. The
// messages are read first if they have not been; the bookmark lines are then gathered into a map
// and compared with the records.
int SyncMessageLines(fileinfoclass* Document) {
  if (Document == nullptr || Document->resultHandle < 0) {
    return SYNC_NO_RESULT;
  }
  (void)ReadResults(Document, READ_MESSAGES);
  if (Document->text == nullptr) {
    return 0;
  }
  // Every bookmark's line in one pass over the bookmark list.
  std::unordered_map<int, int> Lines;
  TEasyBookMarkList* Marks = Document->text->BookMarks();
  for (int I = 0; I < Marks->Count(); ++I) {
    const TEasyBookMark* Mark = Marks->Mark(I);
    if (Mark != nullptr) {
      Lines.emplace(Mark->Number, Mark->Line + 1);
    }
  }
  const int N = Document->messages.getCount();
  for (int I = 0; I < N; ++I) {
    auto* M = static_cast<msginfoclass*>(Document->messages.getPointer(I));
    if (M == nullptr || M->bookmark < 0) {
      continue;
    }
    const auto It = Lines.find(M->bookmark);
    // The bookmark is gone from the text, so the message keeps its last known line.
    if (It == Lines.end()) {
      continue;
    }
    if (It->second != M->line) {
      M->line = It->second;
      if (ZUBCalls.ZUBSetInteger2 != nullptr) {
        (void)ZUBCalls.ZUBSetInteger2(Document->resultHandle, ZUB_MSG_LINE, M->number, M->line);
      }
      FormatMessageLineText(Document, M);
    }
  }
  return 0;
}

void FormatMessageLineText(fileinfoclass* Document, msginfoclass* Message) {
  (void)Document;
  if (Message == nullptr) {
    return;
  }
  // A message without a line, including the -1 of a missing engine call, shows an empty text
  // instead of a number.
  if (Message->line > 0) {
    Message->linetext.assignInt(Message->line);
  } else {
    Message->linetext.clear();
  }
}
