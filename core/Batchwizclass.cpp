// The batch wizard's settings that need the engine, the current list options, and the batch targets with their
// creation, comparison and list operations.
#include "core/Batchwizclass.h"

#include "core/Fileinfoclass.h"
#include "core/Fileinfoextraclass.h"
#include "core/Linkaddress.h"
#include "core/Linklist.h"
#include "core/Prgclass.h"
#include "core/Validatorlib.h"
#include "core/Volatileclass.h"
#include "core/Zodir.h"
#include "net/Httpprot.h"

#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/ShlObj.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <set>

namespace {

// CreateTarget copies this pointer into every target it makes, so changing it affects later
// targets and leaves existing ones with the view they have. Null is allowed: updateListItem then
// does nothing.
BatchTargetView* DefaultView = nullptr;

// Target ids: the smallest number no live target holds, so that the same run gives the same ids (report anchors)
// however many targets lived before it.
struct TargetIds {
  // Ids given back below next. Being an ordered set, its first element is the smallest, which is
  // what Take hands out.
  std::set<int> freed;
  int next = 1;
  // With 1, 2 and 3 taken and 2 given back, the next calls return 2 and then 4. Freed ids go
  // first; next grows only when none is left.
  int Take() {
    if (freed.empty()) {
      return next++;
    }
    const int Id = *freed.begin();
    freed.erase(freed.begin());
    return Id;
  }
  // Call once per taken id, when its holder is gone. An id given back too early would be handed to
  // a second target.
  void Give(int Id) { freed.insert(Id); }
};
TargetIds& Ids() {
  static TargetIds* I = new TargetIds;  // lives to the end of the process: targets may outlive static objects
  return *I;
}

// Installed by SetCurrentListOptions as the change callback of the copied options. It ignores its
// context and marks the global target list, doing nothing while the program state does not exist.
void MarkBatchListModified(void* /*Context*/) {
  if (prg != nullptr && prg->volatileState != nullptr) {
    MarkTargetListModified(prg->volatileState->batchTargets);
  }
}

// 0 when equal, else the sign of the byte comparison of the two texts (ignoring ASCII case when NoCase).
int CompareTexts(const char* A, const char* B, bool NoCase) {
  const int R = NoCase ? CompareText(A, B) : std::strcmp(A, B);
  return R < 0 ? -1 : (R > 0 ? 1 : 0);
}

// Replaces an owned optional text. Null and empty both end as a null Field, so readers test one
// pointer to see whether a value is set. Text must not point into the old Field, which is deleted
// before Text is read. A failed allocation also leaves null.
void SetOwnedText(StrStore*& Field, const char* Text) {
  delete Field;
  Field = (Text != nullptr && *Text != 0) ? new (std::nothrow) StrStore(Text) : nullptr;
}

}  // namespace

// ---- batchwizclass --------------------------------------------------------------------------------------------

void batchwizclass::prepareRun(int Bits) {
  if ((Bits & PREPARE_PAGE_BUFFER) != 0) {
    pageBuffer = std::make_unique<FileStore>();
  }
  if ((Bits & PREPARE_CONFIGURATION) == 0) {
    return;
  }
  // Cleared before the checks, so each early return and a search without a match leave -1 and not
  // the index of a previous run.
  configurationIndex = -1;
  // The configuration lookup needs an engine version above 45090; with an older engine, or without
  // the version call, the index stays -1.
  if (ZUBCalls.ZUBGetInteger3EZ == nullptr || ZUBCalls.ZUBGetInteger3EZ(ZUB_ENGINE_VERSION) <= 45090) {
    return;
  }
  volatileclass* Vol = EngineOwnerState();
  const int Config = Vol != nullptr ? Vol->configHandle : -1;
  if (Config < 0 || ZUBCalls.ZUBGetIntegerEZ == nullptr || ZUBCalls.ZUBGetString2 == nullptr) {
    return;
  }
  const int Count = ZUBCalls.ZUBGetIntegerEZ(Config, ZUB_CONFIG_CONFIGURATION_COUNT);
  for (int I = 0; I < Count; ++I) {
    const char* Name = ZUBCalls.ZUBGetString2(Config, ZUB_CONFIG_CONFIGURATION_NAME, I);
    // Names are compared ignoring case and the first match wins. A null name skips that entry
    // without ending the search.
    if (Name != nullptr && jobSubtype.equalsNoCase(Name) != 0) {
      configurationIndex = I;
      return;
    }
  }
}

int batchwizclass::SetCurrentListOptions(const batchwizclass2* Options) {
  // The old options go first, so a null argument simply clears them and a failed allocation leaves
  // none set. Options must therefore not be the object held in listOptions.
  listOptions.reset();
  if (Options == nullptr) {
    return 0;
  }
  auto Copy = std::unique_ptr<batchwizclass2>(new (std::nothrow) batchwizclass2);
  if (Copy == nullptr) {
    return LISTOPTIONS_NO_MEMORY;
  }
  for (int I = 0; I < 4; ++I) {
    Copy->slots[I] = Options->slots[I];
    Copy->listed[I] = Options->listed[I];
  }
  // The copy gets this wizard's own callback and context instead of those in Options, so a change
  // to it marks the batch list.
  Copy->onModified = MarkBatchListModified;
  Copy->context = this;
  listOptions = std::move(Copy);
  return 0;
}

// ---- targets --------------------------------------------------------------------------------------------------

BatchTargetView* DefaultBatchTargetView() { return DefaultView; }
void SetDefaultBatchTargetView(BatchTargetView* View) { DefaultView = View; }

void MarkTargetListModified(PointerArrayManager* List) {
  if (List != nullptr) {
    (void)List->setUnchanged(0);  // the previous state is not needed
  }
}

// Each target holds an id for its whole life; the destructor gives it back for reuse.
batchwiztargetclass::batchwiztargetclass() : targetId(Ids().Take()) {}

// Tells whether sourceDocument may still be used. The pointer is first looked up in the list of
// open documents and is dereferenced only when found there. The serial then rules out a newer
// document that was created at the same address.
bool batchwiztargetclass::documentAlive() const {
  if (sourceDocument == nullptr || prg == nullptr || prg->volatileState == nullptr) {
    return false;
  }
  const PointerArrayManager* Documents = prg->volatileState->documents;
  return Documents != nullptr && Documents->indexOfPointer(sourceDocument) >= 0 &&
         sourceDocument->serial == sourceSerial;
}

// Settles the handles first, then tells the view, then frees the owned records. The row is removed
// while the target's fields are still intact, because the view receives this very object.
batchwiztargetclass::~batchwiztargetclass() {
  // A living document takes over the result handle, so it must not be freed here. Without such a
  // document the target frees the handle itself.
  if (sourceDocument != nullptr && documentAlive()) {
    if (resultHandle >= 0) {
      (void)sourceDocument->SetResultHandle(resultHandle, 1);  // a refused handle stays with the engine's owner
    }
  } else {
    (void)FreeHandle(resultHandle);  // a failure is reported by the wrapper; nothing more can be done here
  }
  (void)FreeHandle(jobHandle);  // as above
  const bool ShuttingDown = prg != nullptr && prg->volatileState != nullptr && prg->volatileState->shuttingDown != 0;
  // During shutdown the view is not told about the deletion.
  if (!ShuttingDown) {
    updateListItem(ROW_DELETE | ROW_KEEP_PAGE);
  }
  // The downloaded file belongs to this target and goes with it. Its name is stored in webOrigin,
  // so the removal has to come before the delete below.
  if (webOrigin != nullptr && webOrigin->localFile.length > 0) {
    std::remove(webOrigin->localFile.text);
  }
  delete webOrigin;
  delete targetReport;
  delete linkList;
  delete followLimitTo;
  delete followExtensions;
  // Given back last, so that no new target can get this id while the view and the records still
  // refer to this one.
  Ids().Give(targetId);
}

// Deletes an element passed as an untyped pointer, which must really be a batchwiztargetclass.
// Null is harmless, since delete ignores it; the result is 1 either way.
int FreeBatchTarget(void* Element) {
  delete static_cast<batchwiztargetclass*>(Element);
  return 1;
}

// First sort key of CompareTargets: targets without a kind come first, then web addresses,
// directories and files. The tests run in order, so the URL bit wins if several are set.
int batchwiztargetclass::kindRank() const {
  if (has(TARGET_URL)) {
    return 1;
  }
  if (has(TARGET_DIRECTORY)) {
    return 2;
  }
  return has(TARGET_FILE) ? 3 : 0;
}

// The target text without its last path part, made on first use and then cached. Code that changes
// targetText or the kind bits after that must reset folderKeyMade, as setString does; otherwise
// CompareTargets sorts by the old folder.
const StrStore& batchwiztargetclass::getFolderKey() {
  if (!folderKeyMade) {
    folderKey = targetText;
    // When nothing could be removed, the key is empty instead of repeating the whole text.
    if (folderKey.removeLastPathPart(has(TARGET_URL) ? PATH_STYLE_URL : PATH_STYLE_FILE) <= 0) {
      folderKey.clear();
    }
    folderKeyMade = true;
  }
  return folderKey;
}

int batchwiztargetclass::getInt(int Selector) {
  switch (Selector) {
    case TINT_ICON: {
      // The shell is asked only about files and directories; other targets have no icon index.
      if (!has(TARGET_FILE) && !has(TARGET_DIRECTORY)) {
        return TARGET_NO_VALUE;
      }
      SHFILEINFO Info;
      if (SHGetFileInfo(targetText.text, 0, &Info, sizeof(Info), 0x4101) == 0) {
        return TARGET_NO_VALUE;
      }
      return Info.iIcon;
    }
    case TINT_HAS_ERRORS: return errorCount > 0 ? 1 : 0;
    case TINT_HAS_WARNINGS: return warningCount > 0 ? 1 : 0;
    // A count of -1, as reset leaves it, also passes this test, so a target without results
    // answers 1. Check errorCount separately to tell the two apart.
    case TINT_CLEAN: return errorCount <= 0 && warningCount <= 0 ? 1 : 0;
    case TINT_HAS_BAD_LINKS: return badLinkCount > 0 ? 1 : 0;
    case TINT_ALL_CLEAN: return errorCount <= 0 && warningCount <= 0 && badLinkCount <= 0 ? 1 : 0;
    case TINT_USES_CREDENTIALS: return fileinfoextraclass::UsesCredentials(webOrigin, 1);
    case TINT_DEPTH_LIMIT: return followDepthLimit;
    default: return TARGET_NO_VALUE;
  }
}

// Caption, flags and results are built in the shared member buffer, so the next such call on this
// target overwrites the text returned before; copy it if it must last. Several selectors yield
// nothing for a target that has a source document, and that gives null unless TGET_EMPTY_NOT_NULL
// is added.
const char* batchwiztargetclass::getString(int Selector) {
  const char* Result = nullptr;
  const bool Document = sourceDocument != nullptr;
  // The modifier bit is taken off for the comparisons below; the end of the method reads it from
  // the untouched Selector.
  const int S = Selector & ~TGET_EMPTY_NOT_NULL;
  if (S == TGET_CAPTION && !Document) {
    buffer = has(TARGET_URL) ? GetUrlFileName(targetText.text, 0) : GetPathFileName(targetText.text);
    Result = buffer.text;
  } else if (S == TGET_PROCESS && !Document) {
    Result = has(TARGET_PROCESS) ? "Yes" : "No";
  } else if (S == TGET_FLAGS && !Document) {
    buffer.clear();
    if (has(TARGET_FILE)) {
      buffer.append("F");
    } else if (has(TARGET_DIRECTORY)) {
      buffer.append(has(TARGET_INCLUDE_SUB) ? "DI" : "D");
    } else if (has(TARGET_URL)) {
      buffer.append(getInt(TINT_USES_CREDENTIALS) != 0 ? "UP" : "U");
    }
    // The kind letters come first, then the options: a directory with subdirectories that follows
    // links gives "DIL", a web address with credentials that is never validated gives "UPN".
    buffer.append(has(TARGET_NEVER_VALIDATE) ? "N" : "").append(has(TARGET_FOLLOW_LINKS) ? "L" : "");
    Result = buffer.text;
  } else if (S == TGET_RESULTS && !Document) {
    buffer.clear();
    // A negative error count means no results, and the text stays empty.
    if (errorCount >= 0) {
      // Capping at 99 keeps each number to two digits: 120 errors, 3 warnings, no bad links and a
      // misspelling count of -1 give "99e,03w,00b,00m".
      auto Cap = [](int V) { return V > 99 ? 99 : V; };
      char Text[64];
      std::snprintf(Text, sizeof(Text), "%02de,%02dw,%02db,%02dm", Cap(errorCount), Cap(warningCount),
                    Cap(badLinkCount), misspellingCount < 0 ? 0 : Cap(misspellingCount));
      buffer.assign(Text);
    }
    Result = buffer.text;
  } else if (S == TGET_DISPLAY_NAME || S == TGET_DISPLAY_NAME2) {
    // The document is asked for its name only while it is alive. After it has closed, the target's
    // own text serves as the name.
    if (Document && documentAlive()) {
      const char* Name = sourceDocument->GetName(NAME_DISPLAY);
      Result = (Name != nullptr && *Name != 0) ? Name : UNTITLED_NAME;
    } else {
      Result = targetText.text;
    }
  } else if (S == TGET_FOLDER_KEY && !Document) {
    Result = getFolderKey().text;
  } else if (S == TGET_AGENT || S == TGET_USER || S == TGET_PASSWORD) {
    if (webOrigin != nullptr) {
      Result = S == TGET_AGENT ? webOrigin->userAgent.text
                               : (S == TGET_USER ? webOrigin->userName.text : webOrigin->password.text);
    }
  } else if (S == TGET_LIMIT_TO) {
    Result = followLimitTo != nullptr ? followLimitTo->text : nullptr;
  } else if (S == TGET_EXTENSIONS) {
    // The target's own extensions win over the wizard's. Since SetOwnedText stores an empty text
    // as null, setting an empty text brings the wizard's value back.
    if (followExtensions != nullptr) {
      Result = followExtensions->text;
    } else if (prg != nullptr && prg->batchWizard != nullptr) {
      Result = prg->batchWizard->followLinkExtensions.text;
    }
  }
  if (Result == nullptr && (Selector & TGET_EMPTY_NOT_NULL) != 0) {
    Result = "";
  }
  return Result;
}

int batchwiztargetclass::setString(const char* Text, int Selector) {
  // Null is accepted for the two optional texts, where it removes the value; the other selectors
  // need a text.
  if (Text == nullptr && Selector != TSET_LIMIT_TO && Selector != TSET_EXTENSIONS) {
    return TSET_NO_TEXT;
  }
  switch (Selector) {
    case TSET_TEXT:
      if (targetText.setString(Text, -1) == 0) {
        return TSET_NO_MEMORY;
      }
      // The cached folder key was derived from the old text and must be made anew.
      folderKeyMade = false;
      if (webOrigin != nullptr) {
        // The web record keeps its own copy of the address, which has to follow the target text.
        webOrigin->address.assign(Text);
      }
      return 0;
    case TSET_AGENT:
    case TSET_USER:
    case TSET_PASSWORD:
      // Without a web record there is nowhere to store these, and the call still returns 0.
      if (webOrigin != nullptr) {
        StrStore& Field = Selector == TSET_AGENT ? webOrigin->userAgent
                                                 : (Selector == TSET_USER ? webOrigin->userName : webOrigin->password);
        Field.assign(Text);
      }
      return 0;
    case TSET_LIMIT_TO: SetOwnedText(followLimitTo, Text); return 0;
    case TSET_EXTENSIONS: SetOwnedText(followExtensions, Text); return 0;
    default: return 0;
  }
}

// List is the list to mark as modified and may be null. Flags and depth mark it only when the
// value really changes, so setting the same value again does not make the list look edited.
int batchwiztargetclass::setInt(PointerArrayManager* List, int Value, int Selector) {
  if (Selector == TINT_FLAGS) {
    const unsigned Old = targetFlags;
    targetFlags = static_cast<unsigned>(Value);
    if (Old != targetFlags) {
      MarkTargetListModified(List);
      // The exclusive or leaves the bits that differ, so the row is redrawn only when the process
      // bit was switched.
      if (((Old ^ targetFlags) & TARGET_PROCESS) != 0) {
        updateListItem(ROW_PROC | ROW_KEEP_PAGE);
      }
    }
  } else if (Selector == TINT_CREDENTIALS) {
    if (webOrigin != nullptr) {
      webOrigin->SetUseCredentials(Value != 0, 1);
    }
  } else if (Selector == TINT_DEPTH) {
    // Everything below -1 becomes -1, so -5 and -1 are the same setting and changing one to the
    // other marks nothing.
    const int Depth = Value < -1 ? -1 : Value;
    if (Depth != followDepthLimit) {
      followDepthLimit = Depth;
      MarkTargetListModified(List);
    }
  }
  return 0;
}

void batchwiztargetclass::reset(int Bits) {
  if ((Bits & (TRESET_COUNTS | TRESET_RUN)) != 0) {
    // These three use -1 for "no result", distinct from a checked target with 0 findings. The link
    // counts below have no such state and start at 0. moveResultsTo relies on this difference.
    errorCount = warningCount = misspellingCount = -1;
    badLinkCount = warningLinkCount = 0;
  }
  if ((Bits & TRESET_RUN) != 0) {
    targetFlags &= ~(TARGET_PROCESSED | TARGET_DOWNLOAD_REQUESTED | TARGET_FAILED);
  }
  if ((Bits & TRESET_PROCESS) != 0) {
    targetFlags |= TARGET_PROCESS;
  }
  if ((Bits & TRESET_PROCESSED) != 0) {
    targetFlags &= ~TARGET_PROCESSED;
  }
}

// Makes an independent copy with an id of its own. The job and result handles and the source
// document are not copied, because both destructors would otherwise dispose of the same handles.
// Returns null when memory runs out.
batchwiztargetclass* batchwiztargetclass::clone() {
  auto* T = new (std::nothrow) batchwiztargetclass;
  if (T == nullptr) {
    return nullptr;
  }
  T->targetText = targetText;
  T->targetFlags = targetFlags;
  T->kindFlags = kindFlags;
  T->errorCount = errorCount;
  T->warningCount = warningCount;
  T->badLinkCount = badLinkCount;
  T->warningLinkCount = warningLinkCount;
  T->misspellingCount = misspellingCount;
  T->followDepthLimit = followDepthLimit;
  T->listView = listView;
  // The optional texts are duplicated, not shared, as each target deletes its own.
  SetOwnedText(T->followLimitTo, followLimitTo != nullptr ? followLimitTo->text : nullptr);
  SetOwnedText(T->followExtensions, followExtensions != nullptr ? followExtensions->text : nullptr);
  if (webOrigin != nullptr) {
    T->webOrigin = new (std::nothrow) fileinfoextraclass;
    if (T->webOrigin == nullptr) {
      delete T;
      return nullptr;
    }
    T->webOrigin->CopyFrom(*webOrigin);
    // The copy downloads into a file of its own; the original's file is not the copy's to delete.
    T->webOrigin->localFile.clear();
  }
  // A plain back pointer: the destructor does not delete it, and it does not keep the source
  // target alive.
  T->sourceTarget = this;
  return T;
}

void batchwiztargetclass::inheritFollowSettings(const batchwiztargetclass& Other, int Bits) {
  if ((Bits & INHERIT_FOLLOW) != 0) {
    followDepthLimit = Other.followDepthLimit;
    SetOwnedText(followLimitTo, Other.followLimitTo != nullptr ? Other.followLimitTo->text : nullptr);
    SetOwnedText(followExtensions, Other.followExtensions != nullptr ? Other.followExtensions->text : nullptr);
  }
  if ((Bits & INHERIT_LI_BITS) != 0) {
    // The bits are only added. A bit this target already has stays set even if Other lacks it.
    targetFlags |= Other.targetFlags & (TARGET_FOLLOW_LINKS | TARGET_INCLUDE_SUB);
  }
}

// Adds this target's counts to Receiver and empties them here, so a second call moves nothing.
// Returns 1 if any count moved. Receiver must be a different target, since each count is wiped
// right after it is added.
int batchwiztargetclass::moveResultsTo(batchwiztargetclass* Receiver) {
  if (Receiver == nullptr) {
    return 0;
  }
  int Moved = 0;
  for (auto [Mine, Theirs] :
       {std::pair{&errorCount, &Receiver->errorCount}, std::pair{&warningCount, &Receiver->warningCount},
        std::pair{&misspellingCount, &Receiver->misspellingCount}}) {
    // Zero counts as a result and is moved too. A receiver at -1 takes the value over instead of
    // adding: 3 onto -1 gives 3, while 3 onto 2 gives 5.
    if (*Mine >= 0) {
      *Theirs = *Theirs < 0 ? *Mine : *Theirs + *Mine;
      *Mine = -1;
      Moved = 1;
    }
  }
  for (auto [Mine, Theirs] :
       {std::pair{&badLinkCount, &Receiver->badLinkCount}, std::pair{&warningLinkCount, &Receiver->warningLinkCount}}) {
    if (*Mine > 0) {
      *Theirs += *Mine;
      *Mine = 0;
      Moved = 1;
    }
  }
  return Moved;
}

void batchwiztargetclass::updateListItem(int Flags) {
  if (listView != nullptr) {
    listView->updateListItem(this, Flags);
  }
}

// The order of the target list and also its test for duplicates: AddTarget refuses a target for
// which this returns 0 against one in the list. Changing a compared field of a listed target can
// break the sorting.
int CompareTargets(const batchwiztargetclass* A0, const batchwiztargetclass* B0) {
  // The const is cast away because getFolderKey fills its cache on first use.
  auto* A = const_cast<batchwiztargetclass*>(A0);
  auto* B = const_cast<batchwiztargetclass*>(B0);
  if (A->kindRank() != B->kindRank()) {
    return A->kindRank() < B->kindRank() ? -1 : 1;
  }
  if (A->has(TARGET_FILE) || A->has(TARGET_DIRECTORY)) {
    // Ordered ignoring case, but names that differ only in case are two files here: both stay targets.
    int R = CompareTexts(A->getFolderKey().text, B->getFolderKey().text, true);
    if (R == 0) {
      R = CompareTexts(A->targetText.text, B->targetText.text, true);
    }
    return R != 0 ? R : CompareTexts(A->targetText.text, B->targetText.text, false);
  }
  if (!A->has(TARGET_URL)) {
    return CompareTexts(A->targetText.text, B->targetText.text, true);
  }
  // Web addresses are compared with case, so /A.htm and /a.htm are two targets.
  int R = CompareTexts(A->targetText.text, B->targetText.text, false);
  // The same address can be listed more than once if the user agent or the credentials differ. If
  // either side has no web record, the address alone decides.
  if (R != 0 || A->webOrigin == nullptr || B->webOrigin == nullptr) {
    return R;
  }
  R = CompareTexts(A->webOrigin->userAgent.text, B->webOrigin->userAgent.text, false);
  // User name and password count only when both targets use credentials; if just one does, the two
  // are equal here.
  if (R != 0 || fileinfoextraclass::UsesCredentials(A->webOrigin, 1) == 0 ||
      fileinfoextraclass::UsesCredentials(B->webOrigin, 1) == 0) {
    return R;
  }
  R = CompareTexts(A->webOrigin->userName.text, B->webOrigin->userName.text, false);
  return R != 0 ? R : CompareTexts(A->webOrigin->password.text, B->webOrigin->password.text, false);
}

// Adapts CompareTargets to the untyped callback of the pointer list. Both pointers must be
// batchwiztargetclass objects.
int CompareTargetsCallback(const void* New, const void* Existing) {
  return CompareTargets(static_cast<const batchwiztargetclass*>(New),
                        static_cast<const batchwiztargetclass*>(Existing));
}

namespace {

bool IsFolder(const char* Path) { return Zodir::DirectoryExists(Path); }

// The followed-link kind: the parent's follow settings, and for web addresses its agent and, under its address,
// its credentials.
bool MakeLinkTarget(batchwiztargetclass* T, batchwiztargetclass* Parent) {
  // A link names the page a browser opens for it: a web address as it is requested (its fragment dropped, its
  // blanks and other bytes escaped), a local address as the file on disk (without query, escapes decoded). Two
  // spellings of one page make one target.
  if (IsWebUrl(T->targetText.text) != 0) {
    const std::string Request = EscapeRequestTarget(T->targetText.text);
    T->targetText.setString(Request.data(), static_cast<int>(Request.size()));
  } else if (IsAbsolutePath(T->targetText.text) || T->targetText.startsWithNoCase("file://") != 0) {
    T->targetText = LocalFileOfAddress(T->targetText.text);
  } else {
    T->targetText.removeAnchor();
  }
  T->sourceTarget = Parent;
  T->inheritFollowSettings(*Parent, INHERIT_FOLLOW | INHERIT_LI_BITS);
  // Tested again on the rewritten text, since the steps above may have changed it. A text that is
  // neither a web address nor an absolute path gets no kind bit.
  if (IsWebUrl(T->targetText.text) != 0) {
    T->webOrigin = new (std::nothrow) fileinfoextraclass;
    if (T->webOrigin == nullptr) {
      return false;
    }
    T->webOrigin->address = T->targetText;
    if (Parent->webOrigin != nullptr) {
      T->webOrigin->TakeCredentials(*Parent->webOrigin, 0x1);
      // Credentials pass only to links below the parent's own address, so a link to another site
      // does not receive the user name and password.
      if (fileinfoextraclass::UsesCredentials(Parent->webOrigin, 1) != 0 &&
          IsUnderBaseURL(Parent->webOrigin->address.text, T->targetText.text, 1) != 0) {
        T->webOrigin->TakeCredentials(*Parent->webOrigin, 0x2);
      }
    }
    T->setBit(TARGET_URL, true);
  } else if (IsAbsolutePath(T->targetText.text)) {
    // A trailing backslash settles it without looking at the disk. Otherwise the path must exist
    // as a directory; a missing path is taken for a file.
    const bool Folder = EndsWithBackslash(T->targetText.text) != 0 || IsFolder(T->targetText.text);
    T->setBit(Folder ? TARGET_DIRECTORY : TARGET_FILE, true);
  }
  return true;
}

}  // namespace

// Text is a fileinfoextraclass for TARGET_KIND_ORIGIN and a character string for the other kinds.
// Parent is used, and required, only for links. Returns null on failure; otherwise the caller owns
// the target, which is not in any list yet.
batchwiztargetclass* CreateTarget(const void* Text, batchwiztargetclass* Parent, int Kind) {
  if (Text == nullptr || (Kind == TARGET_KIND_LINK && Parent == nullptr)) {
    return nullptr;
  }
  auto* T = new (std::nothrow) batchwiztargetclass;
  if (T == nullptr) {
    return nullptr;
  }
  T->listView = DefaultView;
  bool Made = true;
  if (Kind == TARGET_KIND_ORIGIN) {
    // The target takes over the offered record without copying it, and its destructor will delete
    // it. A caller that wants to keep the record must detach it first, as AddTarget does for
    // duplicates.
    T->webOrigin = static_cast<fileinfoextraclass*>(const_cast<void*>(Text));
    T->targetText = T->webOrigin->address;
    T->setBit(TARGET_URL, true);
  } else {
    const char* Name = static_cast<const char*>(Text);
    T->targetText.assign(Name);
    // The subdirectory bit is a modifier, so it is masked out to find the kind and read again in
    // the directory case.
    switch (Kind & ~TARGET_KIND_WITH_SUB) {
      case TARGET_KIND_LINK: Made = MakeLinkTarget(T, Parent); break;
      case TARGET_KIND_PATH: T->setBit(IsFolder(Name) ? TARGET_DIRECTORY : TARGET_FILE, true); break;
      case TARGET_KIND_FILE: T->setBit(TARGET_FILE, true); break;
      case TARGET_KIND_DIRECTORY:
        T->setBit(TARGET_DIRECTORY, true);
        T->setBit(TARGET_INCLUDE_SUB, (Kind & TARGET_KIND_WITH_SUB) != 0);
        break;
      case TARGET_KIND_URL:
        T->webOrigin = new (std::nothrow) fileinfoextraclass;
        Made = T->webOrigin != nullptr;
        if (Made) {
          T->webOrigin->address.assign(Name);
        }
        T->setBit(TARGET_URL, true);
        break;
      default: break;
    }
  }
  if (!Made) {
    // Also releases whatever was already attached to the half-made target.
    delete T;
    return nullptr;
  }
  return T;
}

// Makes a target and inserts it at its sorted place unless an equal one is present. Added is
// cleared before the first check, so it is null after each failure. On success it points to the
// listed target.
int AddTarget(PointerArrayManager* List, const void* Text, int Flags, batchwiztargetclass** Added) {
  if (Added != nullptr) {
    *Added = nullptr;
  }
  if (List == nullptr) {
    return ADD_NO_LIST;
  }
  if (Text == nullptr) {
    return ADD_NO_TEXT;
  }
  int Kind = 0;
  // The first kind found in this order wins, so TARGET_KIND_PATH beats TARGET_KIND_FILE when both
  // are set. Links are not offered, because they need a parent; without any kind bit the target is
  // made without a kind.
  for (int K : {TARGET_KIND_PATH, TARGET_KIND_ORIGIN, TARGET_KIND_FILE, TARGET_KIND_DIRECTORY, TARGET_KIND_URL}) {
    if ((Flags & K) != 0) {
      Kind = K;
      break;
    }
  }
  if (Kind == TARGET_KIND_DIRECTORY) {
    Kind |= Flags & TARGET_KIND_WITH_SUB;
  }
  batchwiztargetclass* T = CreateTarget(Text, nullptr, Kind);
  if (T == nullptr) {
    return ADD_CANNOT_MAKE;
  }
  // The target must exist before the search, because the comparison needs its kind, folder and web
  // record. The list has to be sorted by this same callback.
  if (List->findSortedPointer(T, CompareTargetsCallback) != ZUB_NOT_FOUND) {
    if (Kind == TARGET_KIND_ORIGIN) {
      T->webOrigin = nullptr;  // the caller keeps the record it offered
    }
    delete T;
    return ADD_EQUAL_PRESENT;
  }
  // The wizard's option can switch subdirectories on but not off. CompareTargets ignores this bit,
  // so setting it after the search does not affect the place in the list.
  if ((Flags & ADD_OPTION_SUB) != 0 && T->has(TARGET_DIRECTORY) && prg != nullptr && prg->batchWizard != nullptr &&
      prg->batchWizard->optionFlags.has(BWF::NewDirectoriesIncludeSub)) {
    T->setBit(TARGET_INCLUDE_SUB, true);
  }
  if (List->addPointer(T, CompareTargetsCallback) < 0) {
    delete T;
    return ADD_CANNOT_MAKE;
  }
  if ((Flags & ADD_NO_ROW) == 0) {
    // The view is told only after the insertion has succeeded, so no row appears for a target that
    // was refused.
    T->updateListItem(ROW_REFRESH | ((Flags & ADD_NO_SORT) != 0 ? ROW_NO_SORT : 0));
  }
  if (Added != nullptr) {
    *Added = T;
  }
  return ADD_DONE;
}
