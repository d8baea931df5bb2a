// The shell tree's OLE drag and drop: the node's data object, starting a drag, the tree as drop target, and
// scrolling and hover expansion while something is dragged over it.
#include "shell/Uptshelltree.h"

#include "platform/controls/Forms.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Clock.h"
#include "platform/win/Messages.h"
#include "platform/win/SystemParams.h"

// Carries nodes out of the tree by OLE drag and lets the tree accept drops. On the way out,
// BeginDragNotify records the node in FDragNode, and OleBeginDrag wraps it in a data object and
// blocks in DoDragDrop. On the way in, DragEnter keeps the data object and the key state, DragOver
// asks the drop target of the node under the pointer, and Drop hands the data over and then cleans
// up as DragLeave does. DragOver also drives scrolling and hover expansion, timed by two stored
// clock readings and the hover settings read once here.
const TPTHoverSettings& PTHoverSettings() {
  static const TPTHoverSettings S = [] {
    TPTHoverSettings R;
    UINT V = 0;
    if (SystemParametersInfo(SPI_GETMOUSEHOVERTIME, 0, &V, 0)) {
      R.Time = V;
    }
    if (SystemParametersInfo(SPI_GETMOUSEHOVERWIDTH, 0, &V, 0)) {
      R.Width = static_cast<int>(V);
    }
    if (SystemParametersInfo(SPI_GETMOUSEHOVERHEIGHT, 0, &V, 0)) {
      R.Height = static_cast<int>(V);
    }
    return R;
  }();
  return S;
}

// ---- The node's data object --------------------------------------------------------------------------------------------

TDataObject_shtv::TDataObject_shtv(TPTCustomShellTree* Tree, TTreeNode* Node) {
  TPTShTreeData* D = Tree->GetDataFromNode(Node);
  TPTShTreeData* P = Node ? Tree->GetDataFromNode(Node->Parent()) : nullptr;
  // A node without shell data, or without a parent that has it, leaves the data object unfilled.
  if (!D || !P) {
    return;
  }
  std::string Name;
  ShellGetFriendlyNameFromIdList(P->GetThisIShf(), D->GetRelPidl(), ptfnForParsing, Name);
  Build(P->GetAbsPidl(), {D->GetRelPidl()}, Name.empty() ? std::vector<std::string>() : std::vector<std::string>{Name});
}

// ---- The registered drop target -------------------------------------------------------------------------------------

void TPTCustomShellTree::RegisterDropTarget(bool On) { TDropTarget_shtv::Register(this, On, FDropTarget, FDropRegistered); }

// ---- Dragging out ------------------------------------------------------------------------------------------------------

IDropSource_NRC* TPTCustomShellTree::CreateIDropSource(int Button, IDataObject_NRC*) {
  auto* S = new TDropSource_shlvtv(Button);
  // The source is returned with one reference, which OleBeginDrag releases in its guard.
  S->AddRef();
  return S;
}

// The shell's can-copy, can-move and can-link attributes have the same bit values as the drop
// effects, 1, 2 and 4, so the masked attributes can go straight to DoDragDrop: 5 allows copy and
// link. If the attributes cannot be read, 7 allows all three.
DWORD TPTCustomShellTree::GetDragDropAttributesForNode(TTreeNode* Node) {
  TPTShTreeData* D = GetDataFromNode(Node);
  if (!D) {
    return 7;
  }
  ULONG Attr = 7;
  if (D->ParentData()) {
    IShellFolder_NRC* Folder = D->ParentData()->GetThisIShf();
    LPCITEMIDLIST Rel = D->GetRelPidl();
    if (!Folder || FAILED(Folder->GetAttributesOf(1, &Rel, &Attr))) {
      return 7;
    }
    return Attr & 7;
  }
  IShellFolder_NRC* Folder = nullptr;
  LPITEMIDLIST ParentList = nullptr, Item = nullptr;
  if (SUCCEEDED(PTShSplitIdList(nullptr, Folder, ParentList, Item)) && Folder) {
    LPCITEMIDLIST One = Item;
    if (FAILED(Folder->GetAttributesOf(1, &One, &Attr))) {
      Attr = 7;
    }
  }
  if (Folder) {
    Folder->Release();
  }
  ShellMemFree(ParentList);
  ShellMemFree(Item);
  return Attr & 7;
}

void TPTCustomShellTree::BeginDragNotify(NMTREEVIEW* NM, int Button) {
  TTreeNode* Node = NM->itemNew.lParam ? reinterpret_cast<TTreeNode*>(NM->itemNew.lParam) : NM->itemNew.hItem;
  FDragNode = Node;
  SetDropTarget(Node);
  if (NodeHasData(Node) && Node->Parent()) {
    OleBeginDrag(Button);
  }
  FDragNode = nullptr;
  SetDropTarget(nullptr);
}

void TPTCustomShellTree::OleBeginDrag(int Button) {
  if (!FDragNode) {
    return;
  }
  FInDragOrMenu = true;
  auto* Data = new TDataObject_shtv(this, FDragNode);
  Data->AddRef();
  FOutData = Data;
  const DWORD Allowed = GetDragDropAttributesForNode(FDragNode);
  IDropSource_NRC* Source = CreateIDropSource(Button, Data);
  DWORD Effect = DROPEFFECT_NONE;
  HRESULT Hr = E_FAIL;
  bool Refresh = false;
  {
    // Refresh is worked out before this guard clears FRefreshPending, and RefreshNodes runs after
    // it clears FInDragOrMenu. In any other order the refresh would be lost or merely noted again.
    TScopeGuard Done([&] {
      FInDragOrMenu = FRefreshPending = false;
      Source->Release();
      FOutData = nullptr;
      Data->Release();
    });
    Hr = DoDragDrop(Data, Source, Allowed, &Effect);
    Refresh = Hr == DRAGDROP_S_DROP || FRefreshPending;
  }
  if (Refresh) {
    RefreshNodes();
  }
}

// ---- The tree as drop target -------------------------------------------------------------------------------------------

TTreeNode* TPTCustomShellTree::NodeAtScreen(POINTL Pt, TPoint* Client) {
  const TPoint C = ScreenToClient(Point(Pt.x, Pt.y));
  if (Client) {
    *Client = C;
  }
  return GetNodeAt(C.X, C.Y);
}

HRESULT TPTCustomShellTree::OnDropTarget_DragEnter(IDataObject_NRC* Data, DWORD Keys, POINTL Pt, DWORD& Effect) {
  FLastScrollCheck = GetTickCount64();
  FLastAction = FLastScrollCheck;
  if (FInData) {
    FInData->Release();
  }
  FInData = Data;
  if (FInData) {
    FInData->AddRef();
  }
  // The buttons are remembered because the deciding one is already up when the drop arrives.
  FKeysAtEntry = Keys;
  TPoint Client;
  TTreeNode* Node = NodeAtScreen(Pt, &Client);
  FHoverPoint = Client;
  HRESULT Hr = S_OK;
  if (NodeHasData(Node) && Node->Parent()) {
    IDropTarget_NRC* Target = nullptr;
    GetDataFromNode(Node)->GetIDropTarget(GetParentHWND(), Target);
    SetDropTarget(Node);
    if (Target) {
      // The target is asked only for its effect and is left at once. No target is kept between
      // calls, so DragOver and Drop fetch their own.
      Hr = Target->DragEnter(Data, Keys, Pt, &Effect);
      Target->DragLeave();
      Target->Release();
    } else {
      Effect = DROPEFFECT_NONE;
    }
  } else {
    SetDropTarget(FDragNode);
    Effect = DROPEFFECT_NONE;
  }
  return Hr;
}

HRESULT TPTCustomShellTree::OnDropTarget_DragOver(DWORD Keys, POINTL Pt, DWORD& Effect) {
  TTreeNode* Before = DropTarget();
  TPoint Client;
  TTreeNode* Node = NodeAtScreen(Pt, &Client);
  HRESULT Hr = S_OK;
  if (NodeHasData(Node)) {
    IDropTarget_NRC* Target = nullptr;
    GetDataFromNode(Node)->GetIDropTarget(GetParentHWND(), Target);
    SetDropTarget(Node);
    if (Target) {
      // A newly fetched target must see DragEnter before DragOver. E is then set back to the
      // incoming effect, so that the answer to DragEnter does not narrow what DragOver may choose.
      DWORD E = Effect;
      Target->DragEnter(FInData, Keys, Pt, &E);
      E = Effect;
      Hr = Target->DragOver(Keys, Pt, &E);
      Effect = E;
      Target->DragLeave();
      Target->Release();
    } else {
      Effect = DROPEFFECT_NONE;
    }
  } else {
    Effect = DROPEFFECT_NONE;
    SetDropTarget(FDragNode);
  }
  DoDropTargetAutoscroll(Client);
  Effect |= DROPEFFECT_SCROLL;
  if (DropTarget() != Before) {
    Repaint();
  }
  return Hr;
}

HRESULT TPTCustomShellTree::OnDropTarget_DragLeave() {
  if (FInData) {
    FInData->Release();
    FInData = nullptr;
  }
  SetDropTarget(nullptr);
  return S_OK;
}

HRESULT TPTCustomShellTree::OnDropTarget_Drop(IDataObject_NRC* Data, DWORD Keys, POINTL Pt, DWORD& Effect) {
  HRESULT Hr = S_OK;
  TTreeNode* Node = NodeAtScreen(Pt);
  IDropTarget_NRC* Target = nullptr;
  if (NodeHasData(Node)) {
    GetDataFromNode(Node)->GetIDropTarget(GetParentHWND(), Target);
  }
  // The guard releases FInData and clears the highlight on every way out, exceptions included.
  TScopeGuard Leave([this] { OnDropTarget_DragLeave(); });
  if (Target) {
    // The button held at entry is put back so that the target can tell a right drag from a left
    // one: MK_RBUTTON (2) at entry and MK_CONTROL (8) now give 10.
    Keys |= FKeysAtEntry & (MK_LBUTTON | MK_RBUTTON);
    Hr = PTShDropOnTarget(Target, Data, Keys, Pt, Effect);
    // If the drag began in this tree, FInDragOrMenu is still set, so this is only noted and
    // OleBeginDrag refreshes once the drag is over.
    RefreshNodes();
  } else {
    Effect = DROPEFFECT_NONE;
  }
  return Hr;
}

// Two clocks run here: FLastScrollCheck limits how often the edges are tested, and FLastAction
// measures how long the pointer has rested. A scroll step restarts the second, so no node expands
// while the tree is scrolling. With a margin of 10 and a width of 200, x below 10 scrolls left and
// x from 190 scrolls right.
void TPTCustomShellTree::DoDropTargetAutoscroll(TPoint Client) {
  const ULONGLONG Now = GetTickCount64();
  if (Now - FLastScrollCheck > PTDragScrollInterval) {
    const TRect R = ClientRect();
    auto Step = [&](int Bar, int Code) {
      PTShScrollStep(this, Bar, Code);
      FLastAction = Now;
    };
    if (Client.X < PTDragScrollMarginX) {
      Step(SB_HORZ, SB_LINELEFT);
    } else if (Client.X >= R.Width() - PTDragScrollMarginX) {
      Step(SB_HORZ, SB_LINERIGHT);
    }
    if (Client.Y < PTDragScrollMarginY) {
      Step(SB_VERT, SB_LINEUP);
    } else if (Client.Y >= R.Height() - PTDragScrollMarginY) {
      Step(SB_VERT, SB_LINEDOWN);
    }
    FLastScrollCheck = Now;
  }
  const TPTHoverSettings& H = PTHoverSettings();
  const TRect Box = Rect(FHoverPoint.X - H.Width / 2, FHoverPoint.Y - H.Height / 2, FHoverPoint.X + H.Width,
                         FHoverPoint.Y + H.Height);
  const bool Inside = Client.X >= Box.Left && Client.X < Box.Right && Client.Y >= Box.Top && Client.Y < Box.Bottom;
  if (Inside) {
    if (Now - FLastAction > H.Time) {
      if (TTreeNode* Node = GetNodeAt(FHoverPoint.X, FHoverPoint.Y)) {
        ++FShellDialogSuppression;
        try {
          Node->Expand(false);
        } catch (...) {
          // A node that cannot be expanded is marked as having no children, and the drag goes on.
          // Because everything is caught here, the suppression count always comes back down.
          Node->SetHasChildren(false);
        }
        --FShellDialogSuppression;
      }
      FHoverPoint = Client;
      FLastAction = Now;
    }
  } else {
    FHoverPoint = Client;
    FLastAction = Now;
  }
}
