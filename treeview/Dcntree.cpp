// ZEZCustomTreeView: published surface, construction and destruction, window parameters, the setters other
// code relies on, events, the selection basics and persistence.
#include "treeview/Dcntree.h"
#include "treeview/Dcntreepopup.h"
#include "treeview/Dcntreetooltip.h"

#include "platform/classes/Filer.h"
#include "platform/classes/Streams.h"
#include "platform/win/ScrollBars.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeGuard.h"

#include <algorithm>



// Builds and tears down the tree view, publishes its properties, and keeps its options, window
// styles and selection consistent. Setters typically store a value and then do only the follow-up
// it needs: a repaint, or a cache reset, recalculation and repaint where the layout depends on it.
// The constructor makes the node collection before the root node, the destructor frees nodes
// before the collection, and CreateWnd finishes work that had to wait for a window handle. A
// selection change goes through SetSelected, which asks permission, changes the nodes under a lock
// and raises the events last.
void ZEZCustomTreeView::Publish(TMetaClass& Meta) {
  TPublisher<ZEZCustomTreeView> P(Meta);
  using V = ZEZCustomTreeView;
  // Each Default here must equal the initial value of the matching field in the class, because
  // streaming normally leaves out a property that holds its default. Colours also name their type
  // information explicitly.
  P.Property("ActiveSelectedColor", &V::ActiveSelectedColor, &V::SetActiveSelectedColor).Type(TypeInfoColor()).Default(clHighlight);
  P.Property("ActiveSelectedFontColor", &V::ActiveSelectedFontColor, &V::SetActiveSelectedFontColor).Type(TypeInfoColor()).Default(clHighlightText);
  // Where the same member is given for reading and writing, it is a plain public field. Assigning
  // it runs no setter, so nothing is repainted or recalculated; the new value counts from the next
  // time some code reads it.
  P.Property("AllowMultiDrag", &V::AllowMultiDrag, &V::AllowMultiDrag).Default(false);
  P.Property("AutoCheck", &V::AutoCheck, &V::SetAutoCheck).Default(false);
  P.Property("AutoExpand", &V::AutoExpand, &V::AutoExpand).Default(false);
  P.Property("AutoScroll", &V::AutoScroll, &V::AutoScroll).Default(true);
  P.Property("BorderStyle", &V::BorderStyle, &V::SetBorderStyle).Default(bsSingle);
  P.Property("ChangeDelay", &V::ChangeDelay, &V::SetChangeDelay).Default(0);
  P.Property("CheckBoxesType", &V::CheckBoxesType, &V::SetCheckBoxesType).Default(ctNone);
  P.Property("DragButtons", &V::DragButtons, &V::DragButtons).Default(TDragButtons{mbLeft});
  P.Property("DragExpandDelay", &V::DragExpandDelay, &V::SetDragExpandDelay).Default(100);
  P.Property("DropTargetKind", &V::DropTargetKind, &V::SetDropTargetKind).Default(tkStandard);
  P.Property("ExpandOnDrag", &V::ExpandOnDrag, &V::ExpandOnDrag).Default(true);
  P.Property("FlatBorder", &V::FlatBorder, &V::SetFlatBorder).Default(false);
  P.Property("FlatChecks", &V::FlatChecks, &V::SetFlatChecks).Default(false);
  P.Property("HideSelection", &V::HideSelection, &V::SetHideSelection).Default(true);
  P.Property("HotTrack", &V::HotTrack, &V::SetHotTrack).Default(false);
  P.Property("InactiveSelectedColor", &V::InactiveSelectedColor, &V::SetInactiveSelectedColor).Type(TypeInfoColor()).Default(clBtnFace);
  P.Property("InactiveSelectedFontColor", &V::InactiveSelectedFontColor, &V::SetInactiveSelectedFontColor).Type(TypeInfoColor()).Default(clBtnText);
  P.Property("Indent", &V::Indent, &V::SetIndent).Default(19);
  // The nodes travel in the layout's "Data" property, not as the collection's own properties.
  P.Property("Items", &V::Items, &V::SetItems).Stored(false);
  // No default is declared for the object properties, here and for StateImages and PrintOptions.
  // Writing one goes through its setter, which for an image list also attaches the change and free
  // notifications.
  P.Property("Images", &V::Images, &V::SetImages);
  P.Property("LinesColor", &V::LinesColor, &V::SetLinesColor).Type(TypeInfoColor()).Default(clBtnShadow);
  P.Property("MultiLineNodes", &V::MultiLineNodes, &V::SetMultiLineNodes).Default(false);
  P.Property("MultiSelect", &V::MultiSelect, &V::SetMultiSelect).Default(false);
  P.Property("ReadOnly", &V::ReadOnly, &V::ReadOnly).Default(false);
  P.Property("RightClickSelect", &V::RightClickSelect, &V::RightClickSelect).Default(false);
  P.Property("RowSelect", &V::RowSelect, &V::SetRowSelect).Default(false);
  P.Property("RowSelectType", &V::RowSelectType, &V::SetRowSelectType).Default(rtPartial);
  P.Property("ScrollBarsStyle", &V::ScrollBarsStyle, &V::SetScrollBarsStyle).Default(ssRegular);
  P.Property("SelectOnlySiblings", &V::SelectOnlySiblings, &V::SetSelectOnlySiblings).Default(false);
  P.Property("ShowButtons", &V::ShowButtons, &V::SetShowButtons).Default(true);
  P.Property("ShowLines", &V::ShowLines, &V::SetShowLines).Default(true);
  P.Property("ShowRoot", &V::ShowRoot, &V::SetShowRoot).Default(true);
  P.Property("SortOrder", &V::SortOrder, &V::SetSortOrder).Default(soAscending);
  P.Property("SortType", &V::SortType, &V::SetSortType).Default(stNone);
  P.Property("StateImages", &V::StateImages, &V::SetStateImages);
  P.Property("ToolTips", &V::ToolTips, &V::SetToolTips).Default(true);
  P.Property("WordWrap", &V::WordWrap, &V::SetWordWrap).Default(false);
  P.Property("PrintOptions", &V::PrintOptions, &V::SetPrintOptions);
  P.Property("OnAfterEditing", &V::OnAfterEditing, &V::OnAfterEditing);
  P.Property("OnAfterInsert", &V::OnAfterInsert, &V::OnAfterInsert);
  P.Property("OnChanging", &V::OnChanging, &V::OnChanging);
  P.Property("OnChange", &V::OnChange, &V::OnChange);
  P.Property("OnCheckClick", &V::OnCheckClick, &V::OnCheckClick);
  P.Property("OnCollapsing", &V::OnCollapsing, &V::OnCollapsing);
  P.Property("OnCollapsed", &V::OnCollapsed, &V::OnCollapsed);
  P.Property("OnCompare", &V::OnCompare, &V::OnCompare);
  P.Property("OnDeletion", &V::OnDeletion, &V::OnDeletion);
  P.Property("OnEditing", &V::OnEditing, &V::OnEditing);
  P.Property("OnEdited", &V::OnEdited, &V::OnEdited);
  P.Property("OnExpanding", &V::OnExpanding, &V::OnExpanding);
  P.Property("OnExpanded", &V::OnExpanded, &V::OnExpanded);
  P.Property("OnGetEditorClass", &V::OnGetEditorClass, &V::OnGetEditorClass);
  P.Property("OnGetImageIndex", &V::OnGetImageIndex, &V::OnGetImageIndex);
  P.Property("OnGetSelectedIndex", &V::OnGetSelectedIndex, &V::OnGetSelectedIndex);
  P.Property("OnGetToolTipInfo", &V::OnGetToolTipInfo, &V::OnGetToolTipInfo);
  P.Property("OnRightClickNode", &V::OnRightClickNode, &V::OnRightClickNode);
  P.Property("OnSelectionChanged", &V::OnSelectionChanged, &V::OnSelectionChanged);
  P.Property("OnStateChanged", &V::OnStateChanged, &V::OnStateChanged);
  P.Property("OnStateChanging", &V::OnStateChanging, &V::OnStateChanging);
  P.Property("OnValidateEditText", &V::OnValidateEditText, &V::OnValidateEditText);
  P.Property("OnAssignEditorProps", &V::OnAssignEditorProps, &V::OnAssignEditorProps);
}

// Ties the Publish function to the class, so the table above is the one its metaclass is filled
// from. ZEZTree below names no such function and adds no properties of its own.
Z_IMPLEMENT_CLASS_PUBLISHED(ZEZCustomTreeView, TWinControl, ZEZCustomTreeView::Publish)
Z_IMPLEMENT_CLASS(ZEZTree, ZEZCustomTreeView)

// ---- lifecycle -------------------------------------------------------------------------------------------------

ZEZCustomTreeView::ZEZCustomTreeView(TComponent* AOwner) : TWinControl(AOwner) {
  // Comes before any node is made, since StaticClass and the later NewInstance call in CreateNode
  // work through the class registration.
  RegisterTreeNodeClasses();
  ControlStyle.Include(csClickEvents);
  ControlStyle.Include(csDoubleClicks);
  ControlStyle.Include(csDisplayDragImage);
  FCanvas = std::make_unique<ZEZCanvas>();
  FCanvas->SetControl(this);
  // The options object gets the view itself, and OnFontChanged tells it about font changes. That
  // method tests the pointer, because there is a time before this line and after the destructor's
  // reset when no object exists.
  FPrintOptions = std::make_unique<ZEZTreePrintOptions>(this);
  FDragImages = std::make_unique<TDragImageList>(nullptr);
  FStandardNodeClass = ZEZTreeNode::StaticClass();
  FDefaultNodeClass = ZEZTreeNode::StaticClass();
  // The collection has to exist before CreateRootNode, which passes its pointer to the root node.
  // The root starts expanded so that the top-level nodes count as shown without anyone expanding
  // it.
  FItems = std::make_unique<ZEZTreeNodes>(this);
  // CreateRootNode is virtual, but a virtual call in a constructor runs this class's version. An
  // override in a derived class is not reached from here.
  FRoot = CreateRootNode();
  FRoot->FStates.Include(nsExpanded);
  // Paired with ReleaseFontHeightCacheUser in the destructor. Each view takes one share and gives
  // back one, so neither call may be skipped or repeated.
  AddFontHeightCacheUser();
  SetCtl3D(true);
  SetBounds(FLeft, FTop, 121, 97);
  // The parent link is cut before the colour is set, so the view keeps clWindow instead of
  // following its parent. Ctl3D goes the other way: it ends up following the parent.
  SetParentColor(false);
  SetColor(clWindow);
  SetParentCtl3D(true);
  TabStop = true;
}

void ZEZCustomTreeView::BeforeDestruction() {
  // The focused node is forgotten before the base class begins its part of the teardown, so that
  // code which asks for Selected or Focused from then on is not handed this node.
  FFocused = nullptr;
  TWinControl::BeforeDestruction();
}

ZEZCustomTreeView::~ZEZCustomTreeView() {
  // The keyboard hook goes first, so no key reaches a view that is partly taken apart. The tooltip
  // window and the pointers to focused and pending nodes follow, all before the first node is
  // freed.
  RemoveKeyboardHook();
  delete FToolTip;
  FToolTip = nullptr;
  FFocused = nullptr;
  FPendingSelected = nullptr;
  ReleaseFontHeightCacheUser();
  if (FItems) {
    // The nodes go first, while the view can still see them; the view is marked destroying.
    while (FRoot && FRoot->GetFirstChild()) {
      delete FRoot->GetFirstChild();
    }
  }
  // The root goes after its children and before FItems, whose pointer it was constructed with.
  // Resetting FItems earlier would leave the nodes with a dangling owner while their destructors
  // run.
  delete FRoot;
  FRoot = nullptr;
  FItems.reset();
  FSelection.clear();
  FPrintOptions.reset();
  FDragImages.reset();
  // Going through the setters unregisters the change links from lists that may outlive the view.
  // Both setters skip ImagesChanged while the view is being destroyed, so no layout is attempted
  // on the nodes already freed.
  SetImages(nullptr);
  SetStateImages(nullptr);
  FCanvas->SetControl(nullptr);
}

// Makes a node of the class set by SetDefaultNodeClass through its metaclass. NewInstance yields a
// plain TObject, so the type is checked; an object that is no ZEZTreeNode is freed before the
// exception is raised, and so does not leak.
ZEZTreeNode* ZEZCustomTreeView::CreateNode() {
  TObject* O = FDefaultNodeClass->NewInstance(FItems.get());
  auto* N = dynamic_cast<ZEZTreeNode*>(O);
  if (!N) {
    delete O;
    InvalidOperation("Invalid Node");
  }
  return N;
}

// The root is a plain ZEZTreeNode whatever the default node class is, so code for a derived node
// class must not cast the root to that class.
ZEZTreeNode* ZEZCustomTreeView::CreateRootNode() {
  auto* N = new ZEZTreeNode(FItems.get());
  return N;
}

// Null is ignored, which keeps CreateNode from calling through an empty class pointer. Nodes that
// already exist keep the class they were made with.
void ZEZCustomTreeView::SetDefaultNodeClass(ZEZTreeNodeClass Value) {
  if (Value && Value != FDefaultNodeClass) {
    FDefaultNodeClass = Value;
  }
}

void ZEZCustomTreeView::Delete(ZEZTreeNode* Node) { delete Node; }

bool ZEZCustomTreeView::Popup(Integer X, Integer Y) { return SizeablePopup(this, Parent(), X, Y, true); }

void ZEZCustomTreeView::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  // WS_BORDER is the flat variant. When Ctl3D is on, the second test takes it out again and uses
  // an extended edge instead, so a window never gets both. UpdateBorder applies the same rules to
  // a live window; change the two together.
  if (FBorderStyle == bsSingle) {
    Params.Style |= WS_BORDER;
  }
  // With these class styles Windows would invalidate the whole client area on every change of
  // width or height.
  Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
  if (Ctl3D() && FBorderStyle == bsSingle) {
    Params.Style &= ~WS_BORDER;
    Params.ExStyle |= FFlatBorder ? WS_EX_STATICEDGE : WS_EX_CLIENTEDGE;
  }
}

void ZEZCustomTreeView::CreateWnd() {
  TWinControl::CreateWnd();
  // The flag is cleared before the call, so if RecalcAll has to raise it again the request is kept
  // and not wiped afterwards.
  if (FNeedRecalc) {
    FNeedRecalc = false;
    RecalcAll();
  }
  // A style chosen before the window existed was only remembered, and a recreated window starts
  // with regular bars. The field goes back to ssRegular first because the setter leaves it
  // untouched when flat bars cannot be initialised, so a failure ends with the field saying what
  // the window really shows.
  if (FScrollBarsStyle != ssRegular) {
    const TScrollBarStyle Wanted = FScrollBarsStyle;
    FScrollBarsStyle = ssRegular;
    SetScrollBarsStyle(Wanted);
  }
  CreateToolTipWindow();
}

void ZEZCustomTreeView::UpdateBorder() {
  // Without a window there is nothing to change; CreateParams reads the same fields when the
  // window is made.
  if (!HandleAllocated()) {
    return;
  }
  HWND W = Handle();
  LONG Style = GetWindowLong(W, GWL_STYLE);
  // Both edge styles are cleared up front, so going from a client edge to a static edge, or to no
  // border, leaves no remnant of the earlier one.
  LONG ExStyle = GetWindowLong(W, GWL_EXSTYLE) & ~static_cast<LONG>(WS_EX_CLIENTEDGE | WS_EX_STATICEDGE);
  if (Ctl3D()) {
    Style &= ~static_cast<LONG>(WS_BORDER);
    if (FBorderStyle == bsSingle) {
      ExStyle |= FFlatBorder ? WS_EX_STATICEDGE : WS_EX_CLIENTEDGE;
    }
  } else if (FBorderStyle == bsSingle) {
    Style |= WS_BORDER;
  } else {
    Style &= ~static_cast<LONG>(WS_BORDER);
  }
  SetWindowLong(W, GWL_STYLE, Style);
  SetWindowLong(W, GWL_EXSTYLE, ExStyle);
  // Windows keeps cached frame data after a style change. SWP_FRAMECHANGED makes it recompute the
  // non-client area, while the other flags leave position, size, stacking and activation alone.
  SetWindowPos(W, 0, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void ZEZCustomTreeView::DefineProperties(TFiler* Filer) {
  TWinControl::DefineProperties(Filer);
  // This entry and the next two have no writer, so their names are accepted when a layout is
  // loaded but not written back. CheckBoxes maps true to ctAll and false to ctNone, DrawData is
  // dropped, and SelectDelay lands in the field behind ChangeDelay.
  Filer->DefineProperty(
      "CheckBoxes", [this](TReader* R) { SetCheckBoxesType(R->ReadBoolean() ? ctAll : ctNone); }, nullptr, false);
  Filer->DefineBinaryProperty("DrawData", [](TStream*) {}, nullptr, false);
  Filer->DefineProperty("SelectDelay", [this](TReader* R) { FChangeDelay = R->ReadInteger(); }, nullptr, false);
  // The same ReadData and WriteData serve LoadFromStream and SaveToStream, so a change to the node
  // format affects layouts and saved tree files alike.
  Filer->DefineBinaryProperty(
      "Data", [this](TStream* S) { FItems->ReadData(S); }, [this](TStream* S) { FItems->WriteData(S); }, true);
}

void ZEZCustomTreeView::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  // The view holds bare pointers to these components. They must be dropped when the component
  // goes; one list may serve as both Images and StateImages, hence separate tests and not an else
  // chain.
  if (Operation == opRemove) {
    if (AComponent == FToolTip) {
      FToolTip = nullptr;
    }
    if (AComponent == FImages) {
      SetImages(nullptr);
    }
    if (AComponent == FStateImages) {
      SetStateImages(nullptr);
    }
  }
}

// ---- persistence -----------------------------------------------------------------------------------------------

void ZEZCustomTreeView::LoadFromFile(const std::string& Name) {
  // Others may read the file meanwhile but not write it. The stream is a local object, so the file
  // is closed even when reading raises an exception.
  TFileStream S(Name, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&S);
}

// Replaces the content: the present nodes are gone before the first byte is read, so a failed load
// does not bring them back.
void ZEZCustomTreeView::LoadFromStream(TStream* Stream) {
  FItems->Clear();
  FItems->ReadData(Stream);
}

void ZEZCustomTreeView::SaveToFile(const std::string& Name) {
  // fmCreate empties an existing file at once, before the nodes are written.
  TFileStream S(Name, fmCreate);
  SaveToStream(&S);
}

void ZEZCustomTreeView::SaveToStream(TStream* Stream) { FItems->WriteData(Stream); }

// ---- setters ---------------------------------------------------------------------------------------------------

namespace {
// Returns true only when the value really changed. The setters hang their repaint or recalculation
// on that result, so assigning the present value costs nothing.
template <class T> bool Store(T& Field, T Value) {
  if (Field == Value) {
    return false;
  }
  Field = Value;
  return true;
}
}  // namespace

void ZEZCustomTreeView::SetActiveSelectedColor(TColor Value) {
  if (Store(FActiveSelectedColor, Value)) Invalidate();
}
void ZEZCustomTreeView::SetActiveSelectedFontColor(TColor Value) {
  if (Store(FActiveSelectedFontColor, Value)) Invalidate();
}
void ZEZCustomTreeView::SetInactiveSelectedColor(TColor Value) {
  if (Store(FInactiveSelectedColor, Value)) Invalidate();
}
void ZEZCustomTreeView::SetInactiveSelectedFontColor(TColor Value) {
  if (Store(FInactiveSelectedFontColor, Value)) Invalidate();
}
void ZEZCustomTreeView::SetLinesColor(TColor Value) {
  if (Store(FLinesColor, Value)) Invalidate();
}

void ZEZCustomTreeView::SetAutoCheck(bool Value) {
  // Goes on only when the option is switched on and check boxes are in use. Switching it off
  // leaves all node states as they are.
  if (!Store(FAutoCheck, Value) || !Value || FCheckBoxesType == ctNone) {
    return;
  }
  // The pass below derives the parent states itself. The two counters tell the node code to hold
  // back its own propagation to parents and children, and the guard lowers them again even if an
  // event handler raises an exception.
  ++FParentCheckLock;
  ++FChildCheckLock;
  TScopeGuard Unlock([this] {
    --FParentCheckLock;
    --FChildCheckLock;
  });
  // Bottom up: children with children first, then the node from its check-box children.
  std::function<void(ZEZTreeNode*)> Align = [&](ZEZTreeNode* N) {
    for (ZEZTreeNode* C = N->GetFirstChild(); C; C = C->GetNextSibling()) {
      if (C->GetFirstChild()) {
        Align(C);
      }
    }
    bool Any = false;
    // The first check-box child sets S and any different one turns it grey. Checked, unchecked,
    // checked gives checked, then grey, and stays grey since checked differs from grey. Three
    // checked children give checked.
    TCheckBoxState S = cbUnchecked;
    for (ZEZTreeNode* C = N->GetFirstChild(); C; C = C->GetNextSibling()) {
      if (C->NodeType() != ntCheckBox) {
        continue;
      }
      if (!Any) {
        S = C->State();
        Any = true;
      } else if (C->State() != S) {
        S = cbGrayed;
      }
    }
    // A node without check-box children keeps its own state, as there is nothing to derive it
    // from.
    if (Any) {
      N->SetState(S);
    }
  };
  for (ZEZTreeNode* N = FRoot->GetFirstChild(); N; N = N->GetNextSibling()) {
    if (N->GetFirstChild()) {
      Align(N);
    }
  }
}

void ZEZCustomTreeView::SetBorderStyle(TBorderStyle Value) {
  if (Store(FBorderStyle, Value)) UpdateBorder();
}

// Zero is accepted. A negative value raises an exception and the stored delay stays as it was.
void ZEZCustomTreeView::SetChangeDelay(Integer Value) {
  if (Value < 0) {
    InvalidOperation("Invalid value");
  }
  FChangeDelay = Value;
}

void ZEZCustomTreeView::SetDragExpandDelay(Integer Value) {
  if (Value < 0) {
    InvalidOperation("Invalid value");
  }
  FDragExpandDelay = Value;
}

void ZEZCustomTreeView::SetCheckBoxesType(ZEZCheckBoxesType Value) {
  if (!Store(FCheckBoxesType, Value)) {
    return;
  }
  // Only ctAll converts the nodes, the root included, as ForEachNode starts with it. The other
  // kinds leave each node's type alone and change just what is laid out and drawn.
  if (Value == ctAll) {
    ForEachNode(FRoot, [](ZEZTreeNode* N) { N->SetNodeType(ntCheckBox); });
  }
  ResetCache();
  RecalcAll();
  Invalidate();
}

void ZEZCustomTreeView::SetDropTargetKind(ZEZDropTargetKind Value) {
  if (Store(FDropTargetKind, Value) && FDropTarget) {
    FDropTarget->Invalidate({npText});
  }
}

void ZEZCustomTreeView::SetFlatBorder(bool Value) {
  if (Store(FFlatBorder, Value)) UpdateBorder();
}
void ZEZCustomTreeView::SetFlatChecks(bool Value) {
  if (Store(FFlatChecks, Value)) Invalidate();
}

// Only selected nodes can look different, so just their text parts are repainted and not the whole
// window.
void ZEZCustomTreeView::SetHideSelection(bool Value) {
  if (Store(FHideSelection, Value)) {
    for (ZEZTreeNode* N : FSelection) {
      N->Invalidate({npText});
    }
  }
}

void ZEZCustomTreeView::SetHotTrack(bool Value) {
  if (!Store(FHotTrack, Value)) {
    return;
  }
  if (!Value && FHotNode) {
    FHotNode->Invalidate({npText});
    FHotNode = nullptr;
    // The pointer rests over what was the hot node: the hand goes now, not at the next move.
    ::SetCursor(Screen->Cursors(Cursor));
  }
}

void ZEZCustomTreeView::SetIndent(Integer Value) {
  if (Value < 0) {
    InvalidOperation("Invalid value");
  }
  // The cached positions depend on the indent. They are dropped before RecalcAll, which could
  // otherwise work from the old ones.
  if (Store(FIndent, Value)) {
    ResetCache();
    RecalcAll();
    Invalidate();
  }
}

void ZEZCustomTreeView::SetImages(TCustomImageList* Value) {
  if (Value == FImages) {
    return;
  }
  // The link leaves the old list before FImages is overwritten, as the pointer is needed for that.
  // The same link object is then registered with the new list, or freed when there is none.
  if (FImages && FImageChangeLink) {
    FImages->UnRegisterChanges(FImageChangeLink.get());
  }
  FImages = Value;
  if (Value) {
    if (!FImageChangeLink) {
      FImageChangeLink = std::make_unique<TChangeLink>();
      FImageChangeLink->OnChange = [this](TObject* Sender) { ImagesChanged(Sender); };
    }
    Value->RegisterChanges(FImageChangeLink.get());
    // Asks the list to report its destruction. Notification then calls this setter with null, so
    // the view does not keep a pointer to a freed list.
    Value->FreeNotification(this);
  } else {
    FImageChangeLink.reset();
  }
  if (!Destroying()) {
    ImagesChanged(this);
  }
}

void ZEZCustomTreeView::SetStateImages(TCustomImageList* Value) {
  if (Value == FStateImages) {
    return;
  }
  if (FStateImages && FStateChangeLink) {
    FStateImages->UnRegisterChanges(FStateChangeLink.get());
  }
  FStateImages = Value;
  if (Value) {
    if (!FStateChangeLink) {
      FStateChangeLink = std::make_unique<TChangeLink>();
      FStateChangeLink->OnChange = [this](TObject* Sender) { ImagesChanged(Sender); };
    }
    Value->RegisterChanges(FStateChangeLink.get());
    Value->FreeNotification(this);
  } else {
    FStateChangeLink.reset();
  }
  if (!Destroying()) {
    ImagesChanged(this);
  }
}

void ZEZCustomTreeView::ImagesChanged(TObject* Sender) {
  (void)Sender;
  ResetCache();
  RecalcAll();
  Invalidate();
}

void ZEZCustomTreeView::SetMultiLineNodes(bool Value) {
  if (Store(FMultiLineNodes, Value)) WordWrapTree();
}

void ZEZCustomTreeView::SetWordWrap(bool Value) {
  if (Store(FWordWrap, Value) && FMultiLineNodes) WordWrapTree();
}

void ZEZCustomTreeView::SetMultiSelect(bool Value) {
  if (Value == FMultiSelect) {
    return;
  }
  // The surplus nodes are deselected before the flag changes. The focused node may stay selected;
  // with no focused node, null is passed and the whole selection goes.
  if (!Value) {
    DeselectPrevious(FFocused);
  }
  FMultiSelect = Value;
  MultiSelectChanged();
}

void ZEZCustomTreeView::SetRowSelect(bool Value) {
  if (Store(FRowSelect, Value)) Invalidate();
}

void ZEZCustomTreeView::SetRowSelectType(ZEZRowSelectType Value) {
  if (Store(FRowSelectType, Value) && FFocused && FFocused->GetSelected()) {
    FFocused->Invalidate({npLines, npButton, npCheckBox, npStateImage, npImage, npText});
  }
}

void ZEZCustomTreeView::SetScrollBarsStyle(TScrollBarStyle Value) {
  // Flat scroll bars belong to a window, so without one the style is only noted and CreateWnd
  // applies it later.
  if (!HandleAllocated()) {
    FScrollBarsStyle = Value;
    return;
  }
  if (Value == ssRegular) {
    UninitializeFlatSB(Handle());
    FFlatScrollBars = false;
    FScrollBarsStyle = Value;
    return;
  }
  // On failure FScrollBarsStyle keeps its earlier value, so a caller can read the property to
  // learn whether the request took effect.
  if (!InitializeFlatSB(Handle())) {
    FFlatScrollBars = false;
    return;
  }
  FFlatScrollBars = true;
  FScrollBarsStyle = Value;
  const std::intptr_t Mode = Value == ssFlat ? FSB_FLAT_MODE : FSB_ENCARTA_MODE;
  FlatSB_SetScrollProp(Handle(), WSB_PROP_VSTYLE, Mode, TRUE);
  FlatSB_SetScrollProp(Handle(), WSB_PROP_HSTYLE, Mode, TRUE);
}

void ZEZCustomTreeView::SetSelectOnlySiblings(bool Value) {
  if (!Store(FSelectOnlySiblings, Value) || !Value) {
    return;
  }
  // Nodes that share the focused node's parent stay selected. Without a focused node P is null,
  // and only nodes whose Parent is null stay. The loop runs over a copy, since deselecting can
  // change FSelection.
  ZEZTreeNode* P = FFocused ? FFocused->Parent() : nullptr;
  std::vector<ZEZTreeNode*> Sel = FSelection;
  for (ZEZTreeNode* N : Sel) {
    if (N->Parent() != P) {
      N->SetSelected(false);
    }
  }
}

void ZEZCustomTreeView::SetShowButtons(bool Value) {
  if (Store(FShowButtons, Value)) Invalidate();
}
void ZEZCustomTreeView::SetShowLines(bool Value) {
  if (Store(FShowLines, Value)) Invalidate();
}
void ZEZCustomTreeView::SetShowRoot(bool Value) {
  if (Store(FShowRoot, Value)) {
    ResetCache();
    RecalcAll();
    Invalidate();
  }
}

void ZEZCustomTreeView::SetToolTips(bool Value) {
  FToolTips = Value;
  if (!Value) {
    delete FToolTip;
    FToolTip = nullptr;
  } else {
    CreateToolTipWindow();
  }
}

// Hands the new colour to the nodes that follow the tree. FColor is written directly, so no node
// setter runs per node and the one Invalidate at the end covers them all.
void ZEZCustomTreeView::OnColorChanged() {
  const TColor C = Color();
  ForEachNode(FRoot, [C](ZEZTreeNode* N) {
    if (N->GetParentColor()) {
      N->FColor = C;
    }
  });
  Invalidate();
}

void ZEZCustomTreeView::OnFontChanged() {
  // The text measurements belong to the old font, so they must go before RecalcAll asks for sizes.
  ResetTextCache();
  if (FPrintOptions) {
    FPrintOptions->ViewFontChanged();
  }
  RecalcAll();
  Invalidate();
}

void ZEZCustomTreeView::ForEachNode(ZEZTreeNode* From, const std::function<void(ZEZTreeNode*)>& Proc) {
  // Pre-order over the whole subtree, From included, without recursion.
  Proc(From);
  for (ZEZTreeNode* N = From->GetFirstChild(); N;) {
    Proc(N);
    if (N->GetFirstChild()) {
      N = N->GetFirstChild();
      continue;
    }
    // Climbs until an ancestor has a next sibling, stopping at From so the walk never leaves its
    // subtree. For From with children A (A1, A2) and B the order is From, A, A1, A2, B: after A2
    // it climbs to A and moves to B. Proc must not free or move the node it is given, because the
    // walk continues from it.
    while (N && N != From && !N->GetNextSibling()) {
      N = N->InternalParent();
    }
    N = N && N != From ? N->GetNextSibling() : nullptr;
  }
}

// ---- events ----------------------------------------------------------------------------------------------------

bool ZEZCustomTreeView::CanChange(ZEZTreeNode* Node) {
  // Allow starts as true, so a tree without a handler permits the change; the expand and collapse
  // checks work the same way. Node can be null here, when SetSelected is asked to clear the
  // selection.
  bool Allow = true;
  if (OnChanging) OnChanging(this, Node, Allow);
  return Allow;
}
void ZEZCustomTreeView::Change(ZEZTreeNode* Node) {
  if (OnChange) OnChange(this, Node);
}
bool ZEZCustomTreeView::CanExpand(ZEZTreeNode* Node) {
  bool Allow = true;
  if (OnExpanding) OnExpanding(this, Node, Allow);
  return Allow;
}
bool ZEZCustomTreeView::CanCollapse(ZEZTreeNode* Node) {
  bool Allow = true;
  if (OnCollapsing) OnCollapsing(this, Node, Allow);
  return Allow;
}
void ZEZCustomTreeView::DoExpanded(ZEZTreeNode* Node) {
  if (OnExpanded) OnExpanded(this, Node);
}
void ZEZCustomTreeView::DoCollapsed(ZEZTreeNode* Node) {
  if (OnCollapsed) OnCollapsed(this, Node);
}
void ZEZCustomTreeView::DoDeletion(ZEZTreeNode* Node) {
  if (OnDeletion) OnDeletion(this, Node);
}
void ZEZCustomTreeView::DoCheckClick(ZEZTreeNode* Node) {
  if (OnCheckClick)
    OnCheckClick(this, Node);
}
void ZEZCustomTreeView::DoGetImageIndex(ZEZTreeNode* Node) {
  if (OnGetImageIndex) OnGetImageIndex(this, Node);
}
void ZEZCustomTreeView::DoGetSelectedIndex(ZEZTreeNode* Node) {
  if (OnGetSelectedIndex) OnGetSelectedIndex(this, Node);
}
void ZEZCustomTreeView::DoStateChanging(ZEZTreeNode* Node, TCheckBoxState& NewState) {
  // The new state is passed by reference, so a handler can replace it and the caller sees the
  // replacement.
  if (OnStateChanging) OnStateChanging(this, Node, NewState);
}
void ZEZCustomTreeView::DoStateChanged(ZEZTreeNode* Node) {
  if (OnStateChanged) OnStateChanged(this, Node);
}

// ---- selection basics ------------------------------------------------------------------------------------------

ZEZTreeNode* ZEZCustomTreeView::Selected() const { return FFocused ? FFocused : FPendingSelected; }

void ZEZCustomTreeView::SetSelected(ZEZTreeNode* Node) {
  // When the node already has the focus, only its selected flag is set. This method then neither
  // asks CanChange nor calls Change.
  if (Node && Node == FFocused) {
    Node->SetSelected(true);
    return;
  }
  // A refusal leaves focus and selection as they were and raises no change event. During
  // destruction the handler is not asked.
  if (!Destroying() && !CanChange(Node)) {
    return;
  }
  ++FSelectLock;
  // Unlocked however the block is left; the selection and change events follow.
  TScopeGuard Unlock([this, Node] {
    --FSelectLock;
    // Only the outermost unlock reports the selection. If a caller already holds a lock, the count
    // goes from 2 to 1, FSelectPending stays set and the report waits; Change still runs at once.
    if (FSelectLock == 0 && FSelectPending) {
      DoSelectionChanged();
    }
    Change(Node);
  });
  // Works on a copy, because deselecting a node can alter FSelection. The latest selected node is
  // let go first.
  std::vector<ZEZTreeNode*> Old = FSelection;
  for (auto It = Old.rbegin(); It != Old.rend(); ++It) {
    if (*It != Node) {
      (*It)->SetSelected(false);
    }
  }
  if (Node) {
    Node->SetFocused(true);
    // Giving the node the focus may already have selected it. The test keeps it from being listed
    // twice in FSelection.
    if (!Node->GetSelected()) {
      Node->InternalSetSelected(true);
      FSelection.push_back(Node);
      FSelectPending = true;
    }
  } else if (FFocused) {
    // The pointer is kept in a local, since FFocused may be changed by the call that takes the
    // focus away.
    ZEZTreeNode* F = FFocused;
    F->SetFocused(false);
    if (F->GetSelected()) {
      F->SetSelected(false);
    }
    FFocused = nullptr;
    StopEditTimer();
  } else {
    FFocused = nullptr;
  }
  // Ends a running edit without cancelling it. This happens while the lock is held, so it precedes
  // the events raised by the guard.
  EndEditNode(false);
}

void ZEZCustomTreeView::DeselectPrevious(ZEZTreeNode* Keep) {
  std::vector<ZEZTreeNode*> Sel = FSelection;
  for (auto It = Sel.rbegin(); It != Sel.rend(); ++It) {
    if (*It != Keep) {
      (*It)->SetSelected(false);
    }
  }
}

void ZEZCustomTreeView::NodeSelectionChanged(ZEZTreeNode* Node) { Node->Invalidate({npText}); }

// Clears the view's references to a node that is going away. A new field that remembers a node
// across messages needs a line here as well, or it would point to freed memory.
void ZEZCustomTreeView::SelectionNodeGone(ZEZTreeNode* Node) {
  RemoveFromMultiSelect(Node);
  if (FToolTip && FToolTip->Node() == Node) HideToolTip();
  if (FDragExpandNode == Node) FDragExpandNode = nullptr;
  if (FShiftAnchor == Node) FShiftAnchor = nullptr;
  if (FMouseDownNode == Node) FMouseDownNode = nullptr;
  if (FPrevFocused == Node) FPrevFocused = nullptr;
  if (FHighlighted == Node) FHighlighted = nullptr;
  if (FHotNode == Node) FHotNode = nullptr;
  if (FDropTarget == Node) FDropTarget = nullptr;
  if (FDropNode == Node) FDropNode = nullptr;
  if (FEditNode == Node) FEditNode = nullptr;
}

// During an edit the keyboard focus is in the editor and not in the view's own window, yet the
// tree should count as focused. HandleAllocated is tested first so that the question does not
// create a window.
bool ZEZCustomTreeView::IsFocused() { return FEditing || (HandleAllocated() && GetFocus() == Handle()); }

// ---- expansion -------------------------------------------------------------------------------------------------

void ZEZCustomTreeView::FullExpand() {
  // The guard spans all top-level nodes, so the collection sees one update instead of one for each
  // node.
  TUpdateGuard Update(*FItems);
  for (ZEZTreeNode* N = FRoot->GetFirstChild(); N; N = N->GetNextSibling()) {
    N->Expand(true);
  }
}

void ZEZCustomTreeView::FullCollapse() {
  TUpdateGuard Update(*FItems);
  for (ZEZTreeNode* N = FRoot->GetFirstChild(); N; N = N->GetNextSibling()) {
    N->Collapse(true);
  }
}
