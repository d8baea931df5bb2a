// The shell list's OLE drag and drop: the selection's data object, dragging items out, and the list as a drop
// target with automatic scrolling.
#include "shell/Uptshelllist.h"

#include "platform/controls/Forms.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Clock.h"
#include "platform/win/Messages.h"

// ---- The selection's data object ------------------------------------------------------------------------------------

TDataObject_shlv::TDataObject_shlv(TPTCustomShellList* List) {
  const std::vector<LPCITEMIDLIST> Items = List->SelectedIdLists();
  // With nothing selected Build is never called.
  if (Items.empty()) {
    return;
  }
  std::vector<std::string> Names;
  for (LPCITEMIDLIST Item : Items) {
    std::string Name;
    ShellGetFriendlyNameFromIdList(List->CurrentFolder(), Item, ptfnForParsing, Name);
    // An item without a parsing name is left out of Names but stays in Items, so the two lists can
    // differ in length and must not be matched by index.
    if (!Name.empty()) {
      Names.push_back(Name);
    }
  }
  Build(List->CurrentFolderIdList(), Items, Names);
}

// ---- The registered drop target -------------------------------------------------------------------------------------

void TPTCustomShellList::RegisterDropTarget(bool On) { TDropTarget_shlv::Register(this, On, FDropTarget, FDropRegistered); }

// ---- Dragging out ----------------------------------------------------------------------------------------------------

IDropSource_NRC* TPTCustomShellList::CreateIDropSource(int Button) {
  auto* S = new TDropSource_shlvtv(Button);
  // The reference taken here belongs to the caller; OleBeginDrag gives it back in its cleanup.
  S->AddRef();
  return S;
}

void TPTCustomShellList::OleBeginDrag(int Button) {
  FInDragOrMenu = true;
  FDragStartedHere = true;
  FDragButton = Button;
  auto* Data = new TDataObject_shlv(this);
  Data->AddRef();
  // Set for as long as the drag runs. The drop target methods read it to recognise the list's own
  // items coming back.
  FOutData = Data;
  const DWORD Allowed = GetDragDropAttributesForAllSelected();
  IDropSource_NRC* Source = CreateIDropSource(Button);
  DWORD Effect = DROPEFFECT_NONE;
  HRESULT Hr = E_FAIL;
  auto Cleanup = [&] {
    FInDragOrMenu = false;
    Source->Release();
    FOutData = nullptr;
    Data->Release();
  };
  bool Refresh = false;
  {
    // Ends the drag state even if the drag throws. It also clears FRefreshPending, so that flag
    // has to be read into Refresh before this scope closes.
    TScopeGuard Done([&] {
      FRefreshPending = false;
      Cleanup();
    });
    // Does not return until the drag ends, and meanwhile the list's own drop target methods may be
    // called.
    Hr = DoDragDrop(Data, Source, Allowed, &Effect);
    Refresh = Hr == DRAGDROP_S_DROP || FRefreshPending;
  }
  // Runs after the guard, when FInDragOrMenu is false again.
  if (Refresh) {
    RefreshItems();
    SortList();
  }
}

// ---- The list as drop target -------------------------------------------------------------------------------------------

TListItem* TPTCustomShellList::ItemAtScreen(POINTL Pt, TPoint* Client) {
  const TPoint C = ScreenToClient(Point(Pt.x, Pt.y));
  if (Client) {
    *Client = C;
  }
  return GetItemAt(C.X, C.Y);
}

// The target under a point. Null with Refused false means "copy, and nothing to ask" (an item without shell data,
// or the list's own items dragged onto empty space with the right button); null with Refused true refuses.
IDropTarget_NRC* TPTCustomShellList::DropTargetAt(POINTL Pt, DWORD Keys, TListItem*& Item, bool& Refused,
                                                  bool ForDrop) {
  Refused = false;
  Item = ItemAtScreen(Pt);
  void* Out = nullptr;
  if (Item) {
    if (!ItemHasData(Item)) {
      Item = nullptr;
      return nullptr;
    }
    // An item that takes no drops itself, such as a plain document, falls through to the folder's
    // own target, and Item goes back to null so it is not highlighted.
    if (SUCCEEDED(GetUIObjectForItem(IID_IDropTarget, Item, Out)) && Out) {
      return static_cast<IDropTarget_NRC*>(Out);
    }
    Item = nullptr;
  } else if (FOutData) {
    // The list's own items over the list's empty space: a right-button drag may copy into the same folder.
    const bool Right = ForDrop ? FDragButton == 1 : (Keys & MK_RBUTTON) != 0;
    if (!Right) {
      Refused = true;
      return nullptr;
    }
    // While hovering, the caller just shows copy; at the drop the code goes on to fetch the
    // folder's real target.
    if (!ForDrop) {
      return nullptr;
    }
  }
  if (FFolderShf && SUCCEEDED(FFolderShf->CreateViewObject(PTShGetOwnerFormHandle(this), IID_IDropTarget, &Out)) &&
      Out) {
    return static_cast<IDropTarget_NRC*>(Out);
  }
  Refused = true;
  return nullptr;
}

void TPTCustomShellList::HighlightDropItem(TListItem* Item) {
  // The pointer mostly stays on one item, so nothing is touched until the target changes.
  if (Item == FDropItem) {
    return;
  }
  if (FDropItem) {
    FDropItem->SetDropTarget(false);
  }
  FDropItem = Item;
  if (FDropItem) {
    FDropItem->SetDropTarget(true);
  }
}

HRESULT TPTCustomShellList::OnDropTarget_DragEnter(IDataObject_NRC* Data, DWORD Keys, POINTL Pt, DWORD& Effect) {
  FLastScroll = GetTickCount64();
  if (FInData) {
    FInData->Release();
  }
  // Kept with its own reference because DragOver is not given the data object; DragLeave releases
  // it.
  FInData = Data;
  if (FInData) {
    FInData->AddRef();
  }
  // Remembered for the drop, when the keys no longer include the released button.
  FKeysAtEntry = Keys;
  TListItem* Item = nullptr;
  bool Refused = false;
  IDropTarget_NRC* Target = DropTargetAt(Pt, Keys, Item, Refused, false);
  HRESULT Hr = S_OK;
  if (Target) {
    // Targets are not kept between events. Each one is entered, left and released again within the
    // call, so enter and leave stay paired.
    Hr = Target->DragEnter(Data, Keys, Pt, &Effect);
    Target->DragLeave();
    Target->Release();
  } else {
    Effect = Refused ? DROPEFFECT_NONE : DROPEFFECT_COPY;
  }
  HighlightDropItem(Effect != DROPEFFECT_NONE ? Item : nullptr);
  return Hr;
}

HRESULT TPTCustomShellList::OnDropTarget_DragOver(DWORD Keys, POINTL Pt, DWORD& Effect) {
  TListItem* Before = FDropItem;
  TPoint Client;
  ItemAtScreen(Pt, &Client);
  TListItem* Item = nullptr;
  bool Refused = false;
  IDropTarget_NRC* Target = DropTargetAt(Pt, Keys, Item, Refused, false);
  HRESULT Hr = S_OK;
  if (Target) {
    DWORD E = Effect;
    Target->DragEnter(FInData, Keys, Pt, &E);
    // DragEnter may have narrowed E, so it is reset. If 3 (copy and move) came in and DragEnter
    // left 1, DragOver must still start from 3.
    E = Effect;
    Hr = Target->DragOver(Keys, Pt, &E);
    Effect = E;
    Target->DragLeave();
    Target->Release();
  } else {
    Effect = Refused ? DROPEFFECT_NONE : DROPEFFECT_COPY;
  }
  HighlightDropItem(Effect != DROPEFFECT_NONE ? Item : nullptr);
  DropAutoscroll(Client);
  // Added only after the highlight test above, which would otherwise never see DROPEFFECT_NONE.
  Effect |= DROPEFFECT_SCROLL;
  if (FDropItem != Before) {
    Repaint();
  }
  return Hr;
}

// Also serves as the cleanup after a drop. A second call finds FInData null and does no harm.
HRESULT TPTCustomShellList::OnDropTarget_DragLeave() {
  if (FInData) {
    FInData->Release();
    FInData = nullptr;
  }
  HighlightDropItem(nullptr);
  return S_OK;
}

HRESULT TPTCustomShellList::OnDropTarget_Drop(IDataObject_NRC* Data, DWORD Keys, POINTL Pt, DWORD& Effect) {
  TListItem* Item = nullptr;
  bool Refused = false;
  IDropTarget_NRC* Target = DropTargetAt(Pt, Keys, Item, Refused, true);
  HRESULT Hr = S_OK;
  // Drops the held data and the highlight on every way out, including an exception from the
  // target.
  TScopeGuard Leave([this] { OnDropTarget_DragLeave(); });
  if (Target) {
    if (FOutData && !Item) {
      Effect &= ~DROPEFFECT_MOVE;  // the list's own items into their own folder: never a move
    }
    // Puts back the button that started the drag: with MK_RBUTTON (2) at entry and 0 now, the
    // target sees 2 and can tell a right-button drop.
    Keys |= FKeysAtEntry & (MK_LBUTTON | MK_RBUTTON);
    Hr = PTShDropOnTarget(Target, Data, Keys, Pt, Effect);
    RefreshItems();
  } else {
    Effect = DROPEFFECT_NONE;
  }
  return Hr;
}

void TPTCustomShellList::DropAutoscroll(TPoint Client) {
  const ULONGLONG Now = GetTickCount64();
  // Allows at most one scroll step per interval, however often DragOver is called. DragEnter
  // starts the clock, so the first step waits too.
  if (Now - FLastScroll < PTDragScrollInterval) {
    return;
  }
  FLastScroll = Now;
  const TRect R = ClientRect();
  // The two directions are tested separately, so a corner scrolls both ways. With a margin of 20
  // and a width of 300, x below 20 scrolls left and x from 280 scrolls right.
  if (Client.X < PTDragScrollMarginX) {
    PTShScrollStep(this, SB_HORZ, SB_LINELEFT);
  } else if (Client.X >= R.Width() - PTDragScrollMarginX) {
    PTShScrollStep(this, SB_HORZ, SB_LINERIGHT);
  }
  if (Client.Y < PTDragScrollMarginY) {
    PTShScrollStep(this, SB_VERT, SB_LINEUP);
  } else if (Client.Y >= R.Height() - PTDragScrollMarginY) {
    PTShScrollStep(this, SB_VERT, SB_LINEDOWN);
  }
}
