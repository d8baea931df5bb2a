// The shell list: options and properties, folder changes and links, change notices, messages, the lifecycle and
// the published properties.
#include "shell/Uptshelllist.h"

#include "platform/classes/TypInfoImpl.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Messages.h"
#include "platform/win/Ole.h"
#include "platform/win/VirtualKeys.h"

#include <algorithm>
#include <cstring>

namespace {
// Keeps a list view showing one shell folder in step with its locator, a linked tree or combo box,
// file system notices and drive changes. A folder assignment fires the locator's change handler,
// which passes the folder to the linked control and refills the list. Change notices arrive as
// posted messages and start a delay timer, whose expiry synchronizes the linked controls and then
// merges the changes. FFolderChangeNesting is shared by these paths: above zero, a folder change
// raises the event but starts no fill. Window creation posts the first fill, and teardown ends the
// watching before the window or object goes.
constexpr UINT WM_GETISHELLBROWSER = WM_USER + 7;
}  // namespace

TPTShellListOptions PTShellListDefaultOptions() {
  // The set's numeric value adds one bit for each option at its enum position: 1 + 2 + 8 + 16 +
  // 128 + 512 + 1024 + 2048 + 4096 = 7835. Inserting an option anywhere but at the end of the enum
  // shifts the bits after it.
  return TPTShellListOptions{ptsloAutoFill,     ptsloNonFilesystemAncestors, ptsloDefaultKeyHandling,
                             ptsloContextMenus, ptsloDynamicRefresh,         ptsloOleDrag,
                             ptsloOleDrop,      ptsloFolderContextMenu,      ptsloShowHidden};
}

// ---- Construction and lifecycle ---------------------------------------------------------------------------------

TPTCustomShellList::TPTCustomShellList(TComponent* AOwner)
    : TPTCustomListView(AOwner), FFolder(std::make_unique<TPTShellLocator>()),
      FOptions(PTShellListDefaultOptions()), FTimer(std::make_unique<TTimer>(nullptr)) {
  // COM is initialized before the shell's clipboard format and image lists are asked for.
  PTInitializeCom();
  ShellIdListFormat();
  FTimer->SetEnabled(false);
  FTimer->SetOnTimer([this](TObject* S) { TimerElapsed(S); });
  FFolder->OnChange = [this](TObject*) { HandleOnFolderChanged(); };
  InitImageLists();
  // The callback captures this, so the registration must be taken back before the object dies;
  // BeforeDestruction does that first.
  PTDeviceChangeHandler()->Add(this, 0,
                               [this](TPTDeviceChangeHandler* S, TMessage& M) { DeviceChangeDetected(S, M); });
}

// The raw pointers are already released by BeforeDestruction, so only members that clean up after
// themselves are left here.
TPTCustomShellList::~TPTCustomShellList() = default;

// Order matters here. Outside callers go first (device handler, combo box, drop target, timer,
// change thread), so none of them reaches a half-dismantled list. The items follow while the
// folder's interface and id list still exist, because item data builds its absolute list from the
// list's folder. Only then are those released.
void TPTCustomShellList::BeforeDestruction() {
  PTDeviceChangeHandler()->Remove(this, 0);
  if (FShellCombo) {
    TPTShellComboLink* Combo = FShellCombo;
    // Both link fields are cleared before the combo box is told. If it answers with
    // SetShellCombo(nullptr), that call finds nothing to change and returns.
    FShellCombo = nullptr;
    if (FShellComboComponent) {
      FShellComboComponent->RemoveFreeNotification(this);
      FShellComboComponent = nullptr;
    }
    Combo->ListUnlinked(this);
  }
  RegisterDropTarget(false);
  if (FDropTarget) {
    FDropTarget->Release();
    FDropTarget = nullptr;
  }
  FTimer->SetEnabled(false);
  FChangeThread.reset();
  ++FFolderChangeNesting;
  ClearItems();
  --FFolderChangeNesting;
  if (FInData) {
    FInData->Release();
    FInData = nullptr;
  }
  if (FDetails) {
    FDetails->Release();
    FDetails = nullptr;
  }
  if (FFolderShf) {
    FFolderShf->Release();
    FFolderShf = nullptr;
  }
  ShellMemFree(FFolderPidl);
  FFolderPidl = nullptr;
  delete FPendingData;
  FPendingData = nullptr;
  TPTCustomListView::BeforeDestruction();
}

void TPTCustomShellList::InitImageLists() {
  SetSmallImages(PTSystemImageList(ptsizSmall));
  SetLargeImages(PTSystemImageList(ptsizLarge));
}

// The first fill is posted, not run, so it happens after the window is complete. Drop registration
// depends on the window handle and is therefore repeated for each new window, but not in the
// designer.
void TPTCustomShellList::CreateWnd() {
  FCreatingWindow = true;
  TScopeGuard Done([this] { FCreatingWindow = false; });
  TPTCustomListView::CreateWnd();
  if (!IsDesigning() && FOptions.Contains(ptsloOleDrop)) {
    RegisterDropTarget(true);
  }
  if (FOptions.Contains(ptsloAutoFill) && Items()->Count() == 0) {
    PostMessage(Handle(), AM_DEFERREDFILL, 0, 0);
  }
}

// Items are cleared while the window still exists, with the nesting count raised so that a folder
// change in between starts no fill. The guards restore both fields even when something throws.
void TPTCustomShellList::DestroyWnd() {
  FDestroyingWindow = true;
  TScopeGuard Done([this] { FDestroyingWindow = false; });
  {
    ++FFolderChangeNesting;
    TScopeGuard Unnest([this] { --FFolderChangeNesting; });
    ClearItems();
  }
  TPTCustomListView::DestroyWnd();
}

void TPTCustomShellList::Loaded() {
  TPTCustomListView::Loaded();
  // This covers a window that existed before loading ended. While CreateWnd is running, it posts
  // the fill itself, so a second message is not needed.
  if (!FCreatingWindow && FOptions.Contains(ptsloAutoFill) && Items()->Count() == 0 && HandleAllocated()) {
    PostMessage(Handle(), AM_DEFERREDFILL, 0, 0);
  }
}

void TPTCustomShellList::Notification(TComponent* AComponent, TOperation Operation) {
  TPTCustomListView::Notification(AComponent, Operation);
  if (Operation != opRemove) {
    return;
  }
  if (FShellTree && AComponent == FShellTree) {
    FShellTree = nullptr;
  }
  if (FShellCombo && AComponent == FShellComboComponent) {
    FShellCombo = nullptr;
    FShellComboComponent = nullptr;
  }
}

void TPTCustomShellList::ClearItems() {
  if (Items()->Count() == 0) {
    return;
  }
  ClearSelection();
  {
    TUpdateGuard Update(*Items());
    Items()->Clear();
  }
  // The drop item pointed into the items just deleted.
  FDropItem = nullptr;
}

// ---- Properties --------------------------------------------------------------------------------------------------

void TPTCustomShellList::SetFolder(TPTShellLocator* Value) { FFolder->Assign(Value); }

// The new set is stored before anything is applied, because the fills and helpers called below
// read FOptions. While loading or without a window it is only stored; CreateWnd registers the drop
// target later from the stored set. Switching dynamic refresh off keeps the thread but removes its
// watches, so switching it on again can reuse it.
void TPTCustomShellList::SetOptions(TPTShellListOptions Value) {
  const TPTShellListOptions Old = FOptions;
  FOptions = Value;
  if (ComponentState().Contains(csLoading) || !HandleAllocated()) {
    return;
  }
  if (Old.Contains(ptsloOleDrop) != Value.Contains(ptsloOleDrop)) {
    RegisterDropTarget(Value.Contains(ptsloOleDrop));
  }
  if (Old.Contains(ptsloDynamicRefresh) != Value.Contains(ptsloDynamicRefresh) && !IsDesigning()) {
    if (Value.Contains(ptsloDynamicRefresh)) {
      InstallChangeHandler();
    } else if (FChangeThread) {
      FChangeThread->RemoveAllWatches();
      FWatched.clear();
    }
  }
  if (Old.Contains(ptsloShowHidden) != Value.Contains(ptsloShowHidden)) {
    RefreshItems();
  }
  // The merge keeps every item the folder still has, so folders already shown would stay: hiding them (or
  // bringing them back in their sorted place) takes a new fill.
  if (Old.Contains(ptsloHideFoldersWhenLinkedToTree) != Value.Contains(ptsloHideFoldersWhenLinkedToTree)) {
    FillItems();
  }
}

void TPTCustomShellList::SetFileFilter(const std::string& Value) {
  if (Value == FFileFilter) {
    // Changing the filter to an empty text leaves an empty mask list behind; assigning the empty
    // text once more drops the list itself.
    if (Value.empty()) {
      FMasks.reset();
    }
    return;
  }
  FFileFilter = Value;
  if (!FMasks) {
    FMasks = std::make_unique<TStringList>();
  }
  FMasks->Clear();
  std::size_t Start = 0;
  // Splits at semicolons and skips blanks. For "*.txt; *.cpp;" (13 characters) End is 5, then 12,
  // giving "*.txt" and the trimmed "*.cpp". Start is then 13, which still enters the loop and
  // yields an empty mask that is skipped; Start becomes 14 and the loop ends. The min turns a
  // failed find into the text's end.
  while (Start <= Value.size()) {
    const std::size_t End = std::min(Value.find(';', Start), Value.size());
    const std::string Mask = Trim(Value.substr(Start, End - Start));
    if (!Mask.empty()) {
      FMasks->Add(Mask);
    }
    Start = End + 1;
  }
  if (!ComponentState().Contains(csLoading) && FOptions.Contains(ptsloAutoFill) && HandleAllocated()) {
    FillItems();
  }
}

// ---- Folder changes and links ----------------------------------------------------------------------------------------

void TPTCustomShellList::FolderChanged() {
  if (OnFolderChanged) {
    OnFolderChanged(this);
  }
}

void TPTCustomShellList::HandleOnFolderChanged() {
  // Only the outermost change is passed on and filled. When the tree or combo box assigns the
  // folder back, the count is already 1, so that inner call just raises the event and the two
  // controls cannot chase each other. The tree takes precedence when both are linked.
  if (FFolderChangeNesting == 0) {
    ++FFolderChangeNesting;
    TScopeGuard Unnest([this] { --FFolderChangeNesting; });
    if (FShellTree) {
      FShellTree->SetSelectedFolder(FFolder.get());
    } else if (FShellCombo) {
      if (TPTShellLocator* L = FShellCombo->ComboSelectedFolder()) {
        L->Assign(FFolder.get());
      }
    }
    if (!ComponentState().Contains(csLoading)) {
      FillItems();
    }
  }
  FolderChanged();
}

void TPTCustomShellList::NavigateTo(LPCITEMIDLIST Absolute) {
  if (FOptions.Contains(ptsloDontChangeFolder)) {
    return;
  }
  // The items, and the id lists their data owns, are gone after this call. Absolute is read later,
  // so a caller must pass a copy and not a list belonging to an item.
  ClearItems();
  // With a link the target goes to the linked control, and the list's own folder is not set here.
  if (FShellTree) {
    TPTShellLocator L;
    L.SetIdList(Absolute);
    FShellTree->SetSelectedFolder(&L);
  } else if (FShellCombo && FShellCombo->ComboSelectedFolder()) {
    FShellCombo->ComboSelectedFolder()->SetIdList(Absolute);
  } else {
    FFolder->SetIdList(Absolute);
  }
}

void TPTCustomShellList::GoUp(int Levels) {
  if (FOptions.Contains(ptsloDontChangeFolder)) {
    return;
  }
  if (FShellTree) {
    FShellTree->GoUp(Levels);
  } else if (FShellCombo) {
    FShellCombo->ComboGoUp(Levels);
  } else {
    TPTIdListArray Chain(FFolder->GetIdList());
    if (Chain.GetCount() > 0) {
      // The step is capped at the ids present: five levels asked of a three-id list go up three.
      // Up is owned here and freed after the assignment; an empty list does nothing.
      LPITEMIDLIST Up = CopyIdList(nullptr, Chain.GoUp(std::min(Levels, Chain.GetCount())));
      FFolder->SetIdList(Up);
      ShellMemFree(Up);
    }
  }
}

void TPTCustomShellList::Synchronize(bool Propagate) {
  // Linked controls call in with Propagate false, which stops the request from travelling back and
  // forth between them.
  if (Propagate) {
    if (FShellCombo) {
      FShellCombo->SynchronizeFromLink();
    }
    if (FShellTree) {
      FShellTree->Synchronize(false);
    }
  }
  // An enabled timer means that a refresh is waiting; it is run now instead of after its delay.
  // Without one nothing is refreshed.
  if (FTimer->Enabled()) {
    TimerElapsed(FTimer.get());
  }
}

void TPTCustomShellList::SetShellTree(TPTCustomShellTree* Tree) {
  if (FShellTree == Tree) {
    return;
  }
  // The free notification moves along with the link, so Notification can clear the pointer when
  // the tree is destroyed first.
  if (FShellTree) {
    FShellTree->RemoveFreeNotification(this);
  }
  FShellTree = Tree;
  if (Tree) {
    Tree->FreeNotification(this);
  }
}

void TPTCustomShellList::SetShellCombo(TPTShellComboLink* Combo) {
  if (FShellCombo == Combo) {
    return;
  }
  // The old notification is removed through the stored component, so nothing is called on the old
  // link itself.
  if (FShellComboComponent) {
    FShellComboComponent->RemoveFreeNotification(this);
  }
  FShellCombo = Combo;
  // Kept apart from the link: a combo box that is being freed can no longer be asked for its component.
  FShellComboComponent = Combo ? Combo->LinkComponent() : nullptr;
  if (FShellComboComponent) {
    FShellComboComponent->FreeNotification(this);
  }
}

void TPTCustomShellList::TreeChanged(TTreeNode* Node) {
  if (ComponentState().Contains(csLoading) || !FShellTree) {
    return;
  }
  if (TPTShTreeData* D = FShellTree->GetDataFromNode(Node)) {
    // Setting the id list fires the locator's change handler, and the fill follows from there. A
    // node without shell data leaves the folder as it is.
    FFolder->SetIdList(D->GetAbsPidl());
  }
}

void TPTCustomShellList::SetFolderFromTree(TPTShellLocator* Folder) {
  if (ComponentState().Contains(csLoading) || !Folder) {
    return;
  }
  FFolder->Assign(Folder);
}

// Shares are mounted here: a folder on a remote file system counts as one.
bool TPTCustomShellList::IsFolderNetworkShare() {
  std::string Path;
  ShellGetPathFromIdList(FFolderPidl, Path);
  // Starting rfind at 0 makes it a prefix test: "//host/x" matches, while "/a//b" goes on to the
  // drive type. A folder without a path gives false.
  return !Path.empty() && (Path.rfind("//", 0) == 0 || GetDriveType(Path.c_str()) == DRIVE_REMOTE);
}

// ---- Change notices ----------------------------------------------------------------------------------------------

void TPTCustomShellList::InstallChangeHandler() {
  // A refresh still waiting is cancelled before the watch is set up anew. FWatched stays empty
  // unless a watch is really set, so folders without a file system path leave it empty.
  FTimer->SetEnabled(false);
  if (!HandleAllocated()) {
    return;
  }
  if (FChangeThread) {
    FChangeThread->RemoveAllWatches();
  } else {
    FChangeThread = std::make_unique<TChangeHandlerThread>(Handle(), AM_CHANGENOTIFY);
  }
  FWatched.clear();
  std::string Path;
  ShellGetPathFromIdList(FFolderPidl, Path);
  if (Path.empty()) {
    return;
  }
  int Slot = -1;
  // Only file and folder name changes are asked for, so writing to an existing file is not a
  // reason for a notice.
  if (FChangeThread->AddWatch(Path, FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME, Slot, false)) {
    FWatched = Path;
  }
}

void TPTCustomShellList::AMChangeNotify() {
  // A notice during a drag or menu is dropped, not postponed. The one-time suppression is used up
  // here in either case.
  if (FSuppressNextNotice || FInDragOrMenu) {
    FSuppressNextNotice = false;
    return;
  }
  // Switching the timer off and on restarts the delay, so a burst ends in one refresh. With the
  // focus, notices at 0, 100 and 300 ms lead to a refresh at about 700 ms.
  FTimer->SetEnabled(false);
  FTimer->SetInterval(Focused() ? RefreshDelayFocused : RefreshDelayUnfocused);
  FTimer->SetEnabled(true);
}

void TPTCustomShellList::TimerElapsed(TObject*) {
  // The timer must be off before Synchronize(true) below. That method calls back here while the
  // timer is enabled, so the two would otherwise recurse without end.
  FTimer->SetEnabled(false);
  {
    // A folder change coming from the linked controls during this step starts no fill here;
    // RefreshItems runs afterwards anyway.
    ++FFolderChangeNesting;
    TScopeGuard Unnest([this] { --FFolderChangeNesting; });
    Synchronize(true);
  }
  RefreshItems();
}

void TPTCustomShellList::DeviceChangeDetected(TPTDeviceChangeHandler*, TMessage& Message) {
  if (Message.WParam != DBT_DEVICEARRIVAL && Message.WParam != DBT_DEVICEREMOVECOMPLETE) {
    return;
  }
  FlushDriveInfoCache();
  // The lock follows the flush and covers the fill. The guard gives it back on every way out, also
  // when FillItems throws.
  LockFlushDriveInfoCache();
  TScopeGuard Unlock([] { UnlockFlushDriveInfoCache(); });
  if (HandleAllocated() && ShellCSIDLEqualsIdList(FFolderPidl, csidlDrives)) {
    FillItems();
  }
}

// ---- Messages ----------------------------------------------------------------------------------------------------

void TPTCustomShellList::Dispatch(TMessage& Message) {
  // Cases that break reach the list view's own handling at the end. Cases that return are
  // finished, and some of them call the base first because their work has to come after it.
  switch (Message.Msg) {
    case AM_DEFERREDFILL:
      // Both CreateWnd and Loaded can post this message, and a fill may have run meanwhile, so the
      // count is tested again.
      if (Items()->Count() == 0) {
        FillItems();
      }
      return;
    case AM_CHANGENOTIFY: AMChangeNotify(); return;
    case WM_GETISHELLBROWSER:
      Message.Result = 0;  // no explorer window hosts the list
      return;
    case CM_DESIGNHITTEST:
      Message.Result = FOptions.Contains(ptsloDesignInteractive) ? 1 : 0;
      return;
    case AM_DEFERREDEDIT: AMDeferredEdit(); return;
    case CM_WANTSPECIALKEY:
      // While a caption is edited the list takes every key; Enter on a folder opens it instead of pressing a
      // dialog's default button.
      if (IsEditing()) {
        Message.Result = 1;
        return;
      }
      if (Message.WParam == VK_RETURN && FOptions.Contains(ptsloDefaultKeyHandling)) {
        if (TPTShListData* D = GetSelectedItem(); D && D->IsFolder()) {
          Message.Result = 1;
          return;
        }
      }
      break;
    case WM_RBUTTONDOWN:
      FDragStartedHere = false;  // a new click: its release is the user's again
      break;
    case WM_RBUTTONUP:
      // After a drag that began here the release belongs to the drag, not to a context menu.
      if (FDragStartedHere) {
        FDragStartedHere = false;
        Message.Result = 0;
        return;
      }
      break;
    case WM_WINDOWPOSCHANGED:
      // The flag is set only during DestroyWnd; position changes in that time are not passed to
      // the base.
      if (FDestroyingWindow) {
        return;
      }
      break;
    case WM_DESTROY:
      // Widths are saved before the window goes. The change thread was built with this window's
      // handle, so it ends here, and InstallChangeHandler builds another for a later window.
      RememberColumnWidths();
      FTimer->SetEnabled(false);
      FChangeThread.reset();
      FWatched.clear();
      RegisterDropTarget(false);
      break;
    case WM_MENUSELECT:
      TPTCustomListView::Dispatch(Message);
      PTShMenuSelect(FOpenMenu, Message,
                     OnPopupHint ? std::function<void(const std::string&)>(
                                       [this](const std::string& H) { OnPopupHint(this, H); })
                                 : nullptr);
      return;
    case WM_INITMENUPOPUP:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_MENUCHAR:
      TPTCustomListView::Dispatch(Message);
      if (FOpenMenu) {
        void* Out = nullptr;
        // Shell extensions fill and draw their own submenus through these messages. QueryInterface
        // adds a reference, which is released after the call; a menu without the newer interface
        // is skipped.
        if (SUCCEEDED(FOpenMenu->QueryInterface(IID_IContextMenu2, &Out)) && Out) {
          auto* M2 = static_cast<IContextMenu2_NRC*>(Out);
          M2->HandleMenuMsg(Message.Msg, Message.WParam, Message.LParam);
          M2->Release();
        }
      }
      return;
    case CN_NOTIFY: {
      auto* Header = reinterpret_cast<NMHDR*>(Message.LParam);
      // The lParam read below is taken as a TListItem pointer, so owner-data lists are left to the
      // base.
      if (Header->code == LVN_GETDISPINFO && !OwnerData()) {
        auto* Info = reinterpret_cast<NMLVDISPINFO*>(Message.LParam);
        // The class library's image event first, then the shell's answers.
        if (auto* Item = reinterpret_cast<TListItem*>(Info->item.lParam); Item && (Info->item.mask & LVIF_IMAGE)) {
          Info->item.iImage = Item->ImageIndex();
        }
        GetDispInfo(*Info);
        Message.Result = 0;
        return;
      }
      if ((Header->code == LVN_BEGINDRAG || Header->code == LVN_BEGINRDRAG) && FOptions.Contains(ptsloOleDrag)) {
        TPTCustomListView::Dispatch(Message);
        // The argument names the mouse button: 0 for a left drag, 1 for a right one.
        OleBeginDrag(Header->code == LVN_BEGINDRAG ? 0 : 1);
        return;
      }
      break;
    }
    default: break;
  }
  TPTCustomListView::Dispatch(Message);
}

// ---- Publishing --------------------------------------------------------------------------------------------------

void TPTShellList::Publish(TMetaClass& Meta) {
  TPublisher<TPTShellList> P(Meta);
  P.Property("TabStop", &TWinControl::GetTabStop, &TWinControl::TabStop).Default(true);
  P.Property("ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(false);
  P.Property("HideSelection", &TPTShellList::HideSelection, &TPTShellList::HideSelection).Default(true);
  P.Property("HotTrack", &TPTShellList::HotTrack, &TPTShellList::SetHotTrack).Default(false);
  P.Property("MultiSelect", &TPTShellList::MultiSelect, &TPTShellList::SetMultiSelect).Default(false);
  P.Property("ReadOnly", &TPTShellList::ReadOnly, &TPTShellList::ReadOnly).Default(false);
  P.Property("RowSelect", &TPTShellList::RowSelect, &TPTShellList::RowSelect).Default(false);
  P.Property("ShowColumnHeaders", &TPTShellList::ShowColumnHeaders, &TPTShellList::ShowColumnHeaders).Default(true);
  P.Property("ViewStyle", &TPTShellList::GetViewStyle, &TPTShellList::SetViewStyle).Default(vsIcon);
  P.Property("HeaderSortDisplayMode", &TPTShellList::HeaderSortDisplayMode, &TPTShellList::SetHeaderSortDisplayMode)
      .Default(ptlvRightOfText);
  P.Property("OnItemContextMenu", &TPTShellList::OnItemContextMenu, &TPTShellList::OnItemContextMenu);
  // The default comes from the same function the constructor uses, so the two cannot drift apart.
  P.Property("Options", &TPTShellList::Options, &TPTShellList::SetOptions).Default(PTShellListDefaultOptions());
  // A linked list follows the folder of its tree or combo box, so its own folder is stored only
  // when it stands alone.
  P.Property("Folder", &TPTShellList::Folder, &TPTShellList::SetFolder).Stored(&TPTShellList::IsFolderStored);
  P.Property("FileFilter", &TPTShellList::FileFilter, &TPTShellList::SetFileFilter);
  P.Property("OnAddItem", &TPTShellList::OnAddItem, &TPTShellList::OnAddItem);
  P.Property("OnDeleteItem", &TPTShellList::OnDeleteItem, &TPTShellList::OnDeleteItem);
  P.Property("OnPopupHint", &TPTShellList::OnPopupHint, &TPTShellList::OnPopupHint);
  P.Property("OnDblClickOpen", &TPTShellList::OnDblClickOpen, &TPTShellList::OnDblClickOpen);
  P.Property("OnCustomDrawSh", &TPTShellList::OnCustomDrawSh, &TPTShellList::OnCustomDrawSh);
  P.Property("OnCustomDrawShEx", &TPTShellList::OnCustomDrawShEx, &TPTShellList::OnCustomDrawShEx);
  P.Property("OnFillStart", &TPTShellList::OnFillStart, &TPTShellList::OnFillStart);
  P.Property("OnFillComplete", &TPTShellList::OnFillComplete, &TPTShellList::OnFillComplete);
  P.Property("OnFolderChanged", &TPTShellList::OnFolderChanged, &TPTShellList::OnFolderChanged);
  P.Property("OnChange", &TPTShellList::OnChange, &TPTShellList::OnChange);
  P.Property("OnColumnClick", &TPTShellList::OnColumnClick, &TPTShellList::OnColumnClick);
  P.Property("OnEdited", &TPTShellList::OnEdited, &TPTShellList::OnEdited);
  P.Property("OnEditing", &TPTShellList::OnEditing, &TPTShellList::OnEditing);
  P.Property("OnSelectItem", &TPTShellList::OnSelectItem, &TPTShellList::OnSelectItem);
}

Z_IMPLEMENT_CLASS(TPTShListData, TObject)
Z_IMPLEMENT_CLASS(TPTCustomShellList, TPTCustomListView)
Z_IMPLEMENT_CLASS_PUBLISHED(TPTShellList, TPTCustomShellList, TPTShellList::Publish)
