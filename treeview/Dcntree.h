// ZEZCustomTreeView and ZEZTree: the owner-drawn tree control on its own node model, with its published
// properties, events, lifecycle, layout and scrolling, painting and sorting. Mouse and keyboard, in-place
// editing, tooltips, drag and drop, printing and the rubber band come in through the virtual hooks below.
#pragma once

#include "treeview/Dcntreedraw.h"
#include "treeview/Dcntreenode.h"
#include "treeview/Dcntreenodes.h"
#include "treeview/Dcntreeprint.h"
#include "treeview/Dcntreetypes.h"

#include "platform/controls/Controls.h"
#include "platform/graphics/ImgList.h"

#include <memory>
#include <string>
#include <vector>

// The mouse buttons that may start an automatic drag.
Z_ENUM_TYPEINFO(TMouseButton, "mbLeft", "mbRight", "mbMiddle")
using TDragButtons = TSet<TMouseButton, mbMiddle>;

// Ties together the node model, the window and the many options that shape how the tree looks and
// behaves. Nodes hang below FRoot and are managed through FItems; the view itself keeps only the
// selection, the focus and short-lived pointers to nodes used by input, dragging and editing.
// Public accessors read fields directly while setters carry the follow-up work, and the virtual
// methods let a derived view replace single steps. Selection reports are held back by a counter,
// FSelectLock, so several changes can end in one event.
class ZEZCustomTreeView : public TWinControl {
  Z_CLASS(ZEZCustomTreeView, TWinControl)
  friend class ZEZTreeNode;
  friend class ZEZTreeNodes;

public:
  explicit ZEZCustomTreeView(TComponent* AOwner);
  ~ZEZCustomTreeView() override;
  // Drops the focused node first and then lets the base class go on.
  void BeforeDestruction() override;
  static void Publish(TMetaClass& Meta);
  void Dispatch(TMessage& Message) override;

  // ---- properties (Dcntree.cpp; the sort properties in Dcntreesort.cpp) ----
  ZEZTreeNodes* Items() const { return FItems.get(); }
  // Copies the content into the view's own collection. The object itself is never swapped, because
  // the root was constructed with its pointer.
  void SetItems(ZEZTreeNodes* Value) { FItems->Assign(Value); }
  TColor ActiveSelectedColor() const { return FActiveSelectedColor; }
  void SetActiveSelectedColor(TColor Value);
  TColor ActiveSelectedFontColor() const { return FActiveSelectedFontColor; }
  void SetActiveSelectedFontColor(TColor Value);
  TColor InactiveSelectedColor() const { return FInactiveSelectedColor; }
  void SetInactiveSelectedColor(TColor Value);
  TColor InactiveSelectedFontColor() const { return FInactiveSelectedFontColor; }
  void SetInactiveSelectedFontColor(TColor Value);
  TColor LinesColor() const { return FLinesColor; }
  void SetLinesColor(TColor Value);
  // A public field without a setter, like the others of its kind below: assigning it triggers no
  // repaint and no recalculation.
  bool AllowMultiDrag = false;
  TDragButtons DragButtons{mbLeft};
  bool AutoCheck() const { return FAutoCheck; }
  // Switching it on while check boxes are in use recomputes each parent from its check-box
  // children, deepest level first. Switching it off changes no states.
  void SetAutoCheck(bool Value);
  bool AutoExpand = false;
  bool AutoScroll = true;
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  Integer ChangeDelay() const { return FChangeDelay; }
  // Raises an exception for a negative value; zero is allowed and is the initial value.
  void SetChangeDelay(Integer Value);
  ZEZCheckBoxesType CheckBoxesType() const { return FCheckBoxesType; }
  // Choosing ctAll turns every existing node into a check-box node. Going back to another kind
  // does not restore the earlier node types.
  void SetCheckBoxesType(ZEZCheckBoxesType Value);
  Integer DragExpandDelay() const { return FDragExpandDelay; }
  void SetDragExpandDelay(Integer Value);
  ZEZDropTargetKind DropTargetKind() const { return FDropTargetKind; }
  // Repaints the text of the present drop target, if there is one.
  void SetDropTargetKind(ZEZDropTargetKind Value);
  bool ExpandOnDrag = true;
  bool FlatBorder() const { return FFlatBorder; }
  void SetFlatBorder(bool Value);
  bool FlatChecks() const { return FFlatChecks; }
  void SetFlatChecks(bool Value);
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value);
  bool HotTrack() const { return FHotTrack; }
  // Switching it off also forgets the hot node and sets the control's normal cursor right away.
  void SetHotTrack(bool Value);
  Integer Indent() const { return FIndent; }
  // Must not be negative. A real change drops the cached positions and lays out the whole tree
  // again.
  void SetIndent(Integer Value);
  TCustomImageList* Images() const { return FImages; }
  // The list is not owned by the view. Passing null detaches it; the view also does this itself
  // when the list is destroyed.
  void SetImages(TCustomImageList* Value);
  TCustomImageList* StateImages() const { return FStateImages; }
  void SetStateImages(TCustomImageList* Value);
  bool MultiLineNodes() const { return FMultiLineNodes; }
  void SetMultiLineNodes(bool Value);
  bool MultiSelect() const { return FMultiSelect; }
  // Switching it off leaves at most the focused node selected, then calls MultiSelectChanged.
  void SetMultiSelect(bool Value);
  bool ReadOnly = false;
  bool RightClickSelect = false;
  bool RowSelect() const { return FRowSelect; }
  void SetRowSelect(bool Value);
  ZEZRowSelectType RowSelectType() const { return FRowSelectType; }
  void SetRowSelectType(ZEZRowSelectType Value);
  TScrollBarStyle ScrollBarsStyle() const { return FScrollBarsStyle; }
  // Without a window the style is only remembered. With one, the request can fail, and the
  // property then still reads as before.
  void SetScrollBarsStyle(TScrollBarStyle Value);
  bool SelectOnlySiblings() const { return FSelectOnlySiblings; }
  // Switching it on deselects nodes that have a different parent than the focused node. Switching
  // it off selects nothing again.
  void SetSelectOnlySiblings(bool Value);
  bool ShowButtons() const { return FShowButtons; }
  void SetShowButtons(bool Value);
  bool ShowLines() const { return FShowLines; }
  void SetShowLines(bool Value);
  bool ShowRoot() const { return FShowRoot; }
  void SetShowRoot(bool Value);
  ZEZSortOrder SortOrder() const { return FSortOrder; }
  void SetSortOrder(ZEZSortOrder Value);
  TSortType SortType() const { return FSortType; }
  void SetSortType(TSortType Value);
  bool ToolTips() const { return FToolTips; }
  // Off destroys the tooltip window, on asks for a new one.
  void SetToolTips(bool Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  bool IsWordWrap() const { return FMultiLineNodes || FWordWrap; }
  // The base view gives one answer for all columns. A view with columns overrides this to decide
  // for each.
  virtual bool IsColumnWordWrap(Integer Column) const { (void)Column; return IsWordWrap(); }

  // ---- events ----
  TZEZTVChangingEvent OnChanging;
  // Raised through Change at the end of SetSelected, with the node that was asked for, or null
  // when the selection was cleared.
  TZEZTVChangedEvent OnChange;
  TZEZTVChangedEvent OnSelectionChanged;
  TZEZTVExpandingEvent OnExpanding;
  TZEZTVCollapsingEvent OnCollapsing;
  TZEZTVExpandedEvent OnExpanded;
  TZEZTVExpandedEvent OnCollapsed;
  TZEZTVChangedEvent OnCheckClick;
  // The handler gets the coming state by reference and can put another in its place.
  TZEZTVStateChangingEvent OnStateChanging;
  TZEZTVChangedEvent OnStateChanged;
  TDTVCompareEvent OnCompare;
  TZEZTVExpandedEvent OnDeletion;
  TZEZTVExpandedEvent OnAfterInsert;
  // The event returns nothing, so a handler answers by setting the image index on the node it is
  // given. OnGetSelectedIndex works likewise.
  TZEZTVExpandedEvent OnGetImageIndex;
  TZEZTVExpandedEvent OnGetSelectedIndex;
  TZEZTVGetToolTipInfoEvent OnGetToolTipInfo;
  TZEZTVRightClickNodeEvent OnRightClickNode;
  TZEZTVEditingEvent OnEditing;
  TZEZTVEditedEvent OnEdited;
  TZEZTVValidateEditTextEvent OnValidateEditText;
  TZEZTVAfterEditingEvent OnAfterEditing;
  TCreateNodeEvent OnCreateNodeClass;

  // ---- selection (Dcntree.cpp; dragging in Dcntreedrag.cpp) ----
  ZEZTreeNode* Selected() const;
  // Makes Node the focused and only selected node; null clears both. OnChanging can refuse, which
  // leaves all as it was.
  void SetSelected(ZEZTreeNode* Node);
  Integer SelectedCount() const { return static_cast<Integer>(FSelection.size()); }
  // Nodes come in the order they were selected, not in tree order, since SetSelected appends to
  // the list. The index is checked: one past the end throws std::out_of_range, and so does -1,
  // which becomes a huge unsigned number.
  ZEZTreeNode* SelectedItems(Integer Index) const { return FSelection.at(static_cast<std::size_t>(Index)); }
  // Deselects everything but Keep, which need not be selected itself. Null empties the selection.
  void DeselectPrevious(ZEZTreeNode* Keep);
  ZEZTreeNode* Focused() const { return FFocused; }
  // Falls back to the last drop node when there is no current target, so a caller can still get a
  // node after FDropTarget was cleared.
  ZEZTreeNode* DropTarget() const { return FDropTarget ? FDropTarget : FLastDropNode; }
  void SetDropTarget(ZEZTreeNode* Node);
  void UpdateDropTarget(Integer X, Integer Y);
  void ProcessCancelDrag();
  // The dragged node's image while a drag this view started carries one, else null.
  TDragImageList* GetDragImages() override;
  // Hide and show nest; the outermost pair acts on the image of a drag over the view, else on the own image.
  void HideDragImage();
  void ShowDragImage();
  void SetKeyboardHook();
  void RemoveKeyboardHook();
  // True during an edit too, when the keyboard focus sits in the editor.
  bool IsFocused();
  bool IsEditing() const { return FEditing; }

  // ---- layout and scrolling (Dcntreelayout.cpp) ----
  ZEZTreeNode* TopItem() const { return FTopItem; }
  void SetTopItem(ZEZTreeNode* Node);
  void SetTopItemInternal(ZEZTreeNode* Node);
  virtual ZEZTreeNode* GetNewTopItem(ZEZTreeNode* Node, Integer& Delta);
  void TopItemChanged();
  Integer ScrollDelta(ZEZTreeNode* From, ZEZTreeNode* To);
  void ScrollAbs(Integer DX, Integer DY);
  void ScrollByLines(Integer N);
  void Scroll(ZEZScrollMode Mode);
  void ProcessHScroll(Integer Pos);
  ZEZTreeNode* PageUpItem(ZEZTreeNode* Node);
  ZEZTreeNode* PageDownItem(ZEZTreeNode* Node);
  virtual ZEZTreeNode* GetFirstVisibleNode() const;
  virtual ZEZTreeNode* GetLastVisibleNode() const;
  virtual ZEZTreeNode* GetVisibleItem(Integer Index) const;
  virtual Integer GetMaxWidth() const;
  TPoint GetTopItemAbsPt();
  void InvalidateRect(const TRect& Rect);
  void RecalcAll();
  Integer RecalcExpandedCount(ZEZTreeNode* Node);
  void RecalcHorzInfo(bool Full);
  void ResetCache();
  void ResetTextCache();
  void WordWrapTree();
  void UpdateScroll(bool UpdateHorz, bool UpdateTop);
  Integer CalcVertPage(TSize Size);
  virtual TSize GetPageSize();
  TSize GetRealPageSize();
  virtual TRect GetDrawRect();
  // Equal to the drawing area by default. A view that draws parts which must not react to the
  // mouse can return a smaller rectangle here.
  virtual TRect GetHitTestRect() { return GetDrawRect(); }
  // The scroll distance is ignored by default; an override can use it to keep part of the area
  // from moving.
  virtual TRect GetScrollRect(Integer DX, Integer DY) { (void)DX; (void)DY; return GetDrawRect(); }
  Integer HorzPos() const { return FHorzPos; }
  Integer HorzRange() const { return FHorzRange; }
  Integer TopIndex() const { return FTopIndex; }
  bool TopIndexValid() const { return FTopIndexValid; }
  virtual Integer NodeHeight(ZEZTreeNode* Node, Integer Column);
  virtual Integer NodeWidth(ZEZTreeNode* Node, Integer Column);
  Integer GetEditorHeight(ZEZTreeNode* Node, const std::string& Text, Integer Column);
  Integer GetEditorWidth(ZEZTreeNode* Node, const std::string& Text, Integer Column);
  Integer GetDefaultEditorHeight(ZEZTreeNode* Node, const std::string& Text, Integer Column);
  Integer GetDefaultEditorWidth(ZEZTreeNode* Node, const std::string& Text, Integer Column);
  virtual TRect GetNodeWordWrapRect(ZEZTreeNode* Node, Integer Column);
  bool Printing() const { return FPrinting; }

  // ---- printing (Dcntreeprint.cpp) ----
  ZEZTreePrintOptions* PrintOptions() const { return FPrintOptions.get(); }
  // Takes the given options' values (the view keeps its own object).
  void SetPrintOptions(ZEZTreePrintOptions* Value) { FPrintOptions->Assign(Value); }
  // Prints the tree on the current printer as it looks on screen, cut into page-sized tiles: with All every node
  // whether expanded or not, else the rows the tree shows. Raises EPrinter when the printer cannot print.
  void Print(bool All);
  // Asks for the header, footer and progress options first; prints on OK. True when it printed.
  bool PrintWithDialog(bool All);
  // The widest row over every node, expanded or not, measured in the print font.
  virtual Integer GetPrintWidth();
  // The font of the nodes that take the tree's font: the print font while printing, else the tree's.
  TFont* NodeParentFont();

  // Shows the view in a sizeable popup window at (X, Y) of its parent's client area; true when accepted.
  bool Popup(Integer X, Integer Y);

  // ---- expansion, sorting, persistence (Dcntree.cpp, Dcntreesort.cpp, Dcntreestream.cpp) ----
  virtual void FullExpand();
  void FullCollapse();
  virtual bool IsSorted() const;
  bool IsSortLocked() const;
  // Passes no comparison function and zero as data, leaving the order to the tree's own
  // comparison.
  bool AlphaSort() { return CustomSort(nullptr, 0); }
  bool CustomSort(const TZEZTVCompare& SortProc, Integer Data);
  virtual Integer DoCompare(ZEZTreeNode* Node1, ZEZTreeNode* Node2);
  Integer DefaultNodeCompare(ZEZTreeNode* Node1, ZEZTreeNode* Node2, Integer Data);
  void LoadFromFile(const std::string& Name);
  // Clears the tree before reading, so the loaded nodes replace the present ones and are not added
  // to them.
  void LoadFromStream(TStream* Stream);
  void SaveToFile(const std::string& Name);
  void SaveToStream(TStream* Stream);
  // Returns a node of the default class that is not yet linked into the tree. Raises an exception
  // when that class does not produce a ZEZTreeNode.
  virtual ZEZTreeNode* CreateNode();
  virtual ZEZTreeNode* CreateRootNode();
  // Affects nodes made from now on; null is ignored, so a default class is set at all times.
  void SetDefaultNodeClass(ZEZTreeNodeClass Value);
  ZEZTreeNodeClass DefaultNodeClass() const { return FDefaultNodeClass; }
  // The constructor's choice, which SetDefaultNodeClass leaves alone. It lets code find the plain
  // node class after the default was changed.
  ZEZTreeNodeClass StandardNodeClass() const { return FStandardNodeClass; }
  // Frees the node, so the caller's pointer is dead afterwards.
  virtual void Delete(ZEZTreeNode* Node);
  ZEZTreeNode* Root() const { return FRoot; }
  ZEZCanvas* Canvas() const { return FCanvas.get(); }

  // A hook for views that make children on demand; nothing here.
  virtual void DoExpandNode(ZEZTreeNode* Node) { (void)Node; }
  // How many times the whole window was invalidated at the end of an update (for tests).
  Integer FullRedrawCount() const { return FFullRedrawCount; }

  // ---- editing, tooltips, hot tracking, rubber band (filled by the input, editing and tooltip code) ----
  virtual bool EditNode(ZEZTreeNode* Node);
  // With Cancel false the edit ends without being cancelled, which is how a selection change
  // closes it.
  virtual void EndEditNode(bool Cancel);
  // The editor of the class a node's text is edited with; made on first need by an edit, found afterwards.
  virtual TControl* GetEditor(ZEZTreeNode* Node, Integer Column);
  virtual TClass GetEditorClass(ZEZTreeNode* Node, Integer Column);
  TControl* GetNodeEditor(ZEZTreeNode* Node);
  TControl* FindEditor(TClass Class) const;
  TControl* Editor() const { return FEditor; }
  ZEZTreeNode* EditingNode() const { return FEditNode; }
  bool EditTimerRunning() const { return FEditTimerOn; }
  TGetEditorClassEvent OnGetEditorClass;
  std::function<void(TObject* Sender, ZEZTreeNode* Node, TControl* Editor)> OnAssignEditorProps;
  virtual void UpdateToolTip();
  virtual void UpdateHotTrack();
  virtual void HideToolTip();
  class ZEZTreeToolTip* ToolTip() const { return FToolTip; }
  virtual void MouseSelectUpdate(ZEZTreeNode* Node);
  virtual void EraseSelectFrame();
  // Called when SetSelected clears the focus, so that a waiting edit does not start on a node that
  // lost it. An override should still stop the timer.
  virtual void StopEditTimer() { KillEditTimer(); }
  virtual void CancelEdit() {}
  // One half of a pair: this supplies the text for the editor and Edit writes a text back. To edit
  // something other than the node's text, override both so they agree.
  virtual std::string GetTextForEditor(ZEZTreeNode* Node) { return Node->GetText(); }
  virtual void MakeEditNodeVisible(ZEZTreeNode* Node) { Node->MakeVisible(); }
  virtual void DoValidateEditText(ZEZTreeNode* Node, std::string& Text, ZEZValidateCode& Code);
  virtual void DoAfterEditing(ZEZTreeNode* Node, bool Cancelled);
  virtual void DoGetEditorClass(ZEZTreeNode* Node, TClass& Class);
  virtual void SetEditorRectAndText(ZEZTreeNode* Node);
  virtual bool CanEdit(ZEZTreeNode* Node);
  virtual void DoEdit(ZEZTreeNode* Node, std::string& Text);
  virtual void Edit(ZEZTreeNode* Node, const std::string& Text) { Node->SetText(Text); }
  // Called after FMultiSelect already holds its new value, and only when that value really
  // changed.
  virtual void MultiSelectChanged() {}

  // ---- hit testing, mouse and keyboard (Dcntreeinput.cpp) ----
  struct ZEZHitInfo {
    ZEZHitTests HitTests;
    // Null until a hit test fills it in, so test it before use.
    ZEZTreeNode* Node = nullptr;
  };
  virtual ZEZHitInfo GetHitTest(Integer X, Integer Y);
  ZEZHitInfo GetHitTestAtCursor();
  // The hit information in the class library's terms (the check-box hit has none there).
  THitTests GetHitTestInfoAt(Integer X, Integer Y);
  THitTests GetHitTestInfoAtCursor();
  // Lets a derived view report hits on parts it adds to a node. The empty set means there is
  // nothing to add.
  virtual ZEZHitTests GetAnotherHitTest(TPoint Point, const ZEZNodeDispInfo& Rects) {
    (void)Point;
    (void)Rects;
    return {};
  }
  ZEZTreeNode* GetNodeAt(Integer X, Integer Y);
  ZEZTreeNode* GetNodeAtCursor();
  virtual bool IsOnItem(Integer X, Integer Y);
  TPoint GetCursorPos();
  void ProcessQuickSearch(char Ch);
  const std::string& SearchText() const { return FSearchText; }
  ZEZTreeNode* HotNode() const { return FHotNode; }
  ZEZTreeNode* Highlighted() const { return FHighlighted; }
  bool UpdateCursorAt(Integer X, Integer Y);
  void RemoveHotTrackNode();

  // ---- selection model and rubber band (Dcntreeselect.cpp) ----
  void SetSelectedKey(ZEZTreeNode* Node) {
    // Null is ignored here, while SetSelected would take it as a request to clear the selection. A
    // key that leads to no node thus changes nothing.
    if (Node) SetSelected(Node);
  }
  ZEZTreeNode* ShiftAnchor() const { return FShiftAnchor; }
  void ProcessShiftSelect(ZEZTreeNode* Target);
  void RemoveFromMultiSelect(ZEZTreeNode* Node);
  void DeleteSelectedItems();
  void InvalidateSelected();
  void UpdateSelected();
  // Locks nest and share their counter with SetSelected. With one lock held, a call to SetSelected
  // raises the count to 2 and lowers it to 1, so its report waits. Each call needs a matching
  // UnlockSelectionChanged, or selection reports stop for good.
  void LockSelectionChanged() { ++FSelectLock; }
  void UnlockSelectionChanged();
  void FlushDelayedSelection();
  bool RubberBandRunning() const { return FRubberBand; }
  void MouseSelectBegin(Integer X, Integer Y);
  void MouseSelectProcess();
  void MouseSelectCancel();
  void GetItemsInAbsRect(std::vector<ZEZTreeNode*>& List, const TRect& R);
  static TRect NormalizeRect(const TRect& R);
  // The band's rectangle in client coordinates (empty when no band runs).
  TRect RubberBandRect();

  // ---- painting (Dcntreepaint.cpp, Dcntreedraw.cpp, with the geometry in Dcntreegeometry.cpp) ----
  virtual void DrawTreeView(const TRect& Rect);
  virtual void DrawNode(ZEZTreeNode* Node, const TRect& Rect);
  virtual void InternalDrawNode(ZEZTreeNode* Node, const ZEZNodeDispInfo& Info, const TRect& Clip);
  virtual void DrawNodeLines(ZEZTreeNode* Node, const TRect& Rect);
  virtual void DrawNodeLineSection(ZEZTreeNode* Ancestor, ZEZTreeNode* Node, const TRect& R);
  virtual void DrawNodeButton(ZEZTreeNode* Node, const TRect& R);
  virtual void DrawNodeText(ZEZTreeNode* Node, const TRect& R);
  virtual void DrawEditor(ZEZTreeNode* Node, const std::string& Text, Integer Column, const TRect& R);
  virtual void DrawBackground(ZEZTreeNode* Node, const TRect& R);
  void FillRectExclude(ZEZTreeNode* Node, const TRect& Outer, const TRect& Inner);
  virtual TColor GetDefaultNodeBrushColor(ZEZTreeNode* Node) { return Node->Color(); }
  virtual TColor GetNodeBrushColor(ZEZTreeNode* Node, TColor Default);
  virtual TColor GetNodeFontColor(ZEZTreeNode* Node, TColor Default);
  virtual TColor GetNodeBackgroundColor(ZEZTreeNode* Node) { return GetSelectedColor(Node, Color()); }
  TColor GetSelectedColor(ZEZTreeNode* Node, TColor Default);
  virtual TRect GetNodeFocusRect(ZEZTreeNode* Node);
  // FFocused may be null, so an override of GetNodeFocusRect must be ready for a null node.
  TRect GetFocusRect() { return GetNodeFocusRect(FFocused); }
  TColor GetFocusPenColor() const;
  TColor GetFocusBrushColor() const;
  // On screen the editor stands in for the text of the node being edited, so that text is not
  // drawn. On paper there is no editor, so the text is drawn even then.
  virtual bool AllowDrawText(ZEZTreeNode* Node) const { return Node != FEditNode || FPrinting; }
  virtual bool AllowDrawFocusRect(ZEZTreeNode* Node);
  virtual bool IsRowSelect() const { return FRowSelect; }

protected:
  void CreateParams(TCreateParams& Params) override;
  // Does what needs a handle: a postponed recalculation, the chosen scroll bar style and the
  // tooltip window. It runs again whenever the window is recreated.
  void CreateWnd() override;
  void DefineProperties(TFiler* Filer) override;
  // Clears the tooltip pointer and detaches image lists when their components are removed.
  void Notification(TComponent* AComponent, TOperation Operation) override;

  // Events raised through these operations.
  virtual bool CanChange(ZEZTreeNode* Node);
  // Runs after the selection lock was released, so a handler may select another node from here.
  virtual void Change(ZEZTreeNode* Node);
  // False stops the expansion; without a handler the answer is true. CanCollapse follows the same
  // rule.
  virtual bool CanExpand(ZEZTreeNode* Node);
  virtual bool CanCollapse(ZEZTreeNode* Node);
  virtual void DoExpanded(ZEZTreeNode* Node);
  virtual void DoCollapsed(ZEZTreeNode* Node);
  virtual void DoDeletion(ZEZTreeNode* Node);
  // A click on a node's check box or the space key switched its state.
  virtual void DoCheckClick(ZEZTreeNode* Node);
  virtual void DoAfterInsert(ZEZTreeNode* Node);
  virtual void DoGetImageIndex(ZEZTreeNode* Node);
  virtual void DoGetSelectedIndex(ZEZTreeNode* Node);
  // Not virtual, so a derived view reacts through the event. NewState may differ on return, and
  // the caller must use the returned value.
  void DoStateChanging(ZEZTreeNode* Node, TCheckBoxState& NewState);
  void DoStateChanged(ZEZTreeNode* Node);
  void DoBeforeDelete1(ZEZTreeNode* Node);
  void DoBeforeDelete2(ZEZTreeNode* Node);
  virtual void NodeSelectionChanged(ZEZTreeNode* Node);
  virtual void SelectionChanged();
  void DoSelectionChanged();
  // Reached from both image lists, through their change links and from the setters. Either may
  // alter node sizes, so it recalculates instead of only repainting.
  virtual void ImagesChanged(TObject* Sender);
  virtual void OnFontChanged();
  virtual void OnColorChanged();
  virtual void BeforeScrollUpdate();
  virtual void AfterScrollUpdate();
  virtual void BeforeSetTopItem(ZEZTreeNode* Node) { (void)Node; }
  virtual void AfterSetTopItem(ZEZTreeNode* Node) { (void)Node; }
  virtual void BeforeUpdateScrollBars() {}
  virtual void AfterUpdateScrollBars();

  // Input handling.
  void KeyDown(Word& Key, TShiftState Shift) override;
  void WndProc(TMessage& Message) override;
  void DoStartDrag(TDragObject*& DragObject) override;
  void DoEndDrag(TObject* Target, int X, int Y) override;
  void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) override;
  void CMDragMessage(TMessage& Message);
  void ProcessDragScroll();
  void KeyPress(char& Key) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  virtual void OnTimer(Integer Id);
  virtual void ProcessScrollTimer();
  virtual void TryEditNode();
  virtual bool IsDownAndUpEqual(Integer X, Integer Y);
  // The null test matters: with no node pressed and none focused before, the two pointers would be
  // equal and the answer wrongly true.
  bool IsSameAsPrev() const { return FMouseDownNode && FMouseDownNode == FPrevFocused; }
  virtual void DoRightClickNode(ZEZTreeNode* Node, TRightClickAction& Action);
  // Escape ends a running rubber band. An override that adds its own handling should still call
  // this one.
  virtual void OnEscapeKey() { MouseSelectCancel(); }
  // No tip during a rubber band, a drag this view started or one over it, or an edit.
  virtual bool AllowShowToolTip() { return !FRubberBand && !FDragOver && !Dragging() && !FEditing; }
  void HighlightNode();
  void UnHighlightNode();
  void DoUnHighlightNode();
  // Each timer has its own number and flag. The flag is passed by reference so that it can follow
  // the timer's state.
  void StartTimer(Integer Id, Integer Interval, bool& Flag);
  void StopTimer(Integer Id, bool& Flag);
  void KillEditTimer();
  void KillScrollTimer() { StopTimer(2, FScrollTimerOn); }
  // Must use the same number and flag as KillScrollTimer, otherwise the timer would go on after it
  // was meant to stop.
  void CreateScrollTimer() { StartTimer(2, 100, FScrollTimerOn); }
  void DoCancelMode();
  void PaintSelectFrame();
  bool InputMessage(TMessage& Message);
  bool EditorMessage(TMessage& Message);
  void ShowEditor();
  void CloseEditor();
  void WMLButtonDown(TMessage& Message);
  void WMLButtonDblClk(TMessage& Message);
  void WMRButtonDown(TMessage& Message);
  void WMSetCursor(TMessage& Message);
  // Runs the left-press actions on a hit (also for the second press of a double click elsewhere).
  void LeftPressActions(const ZEZHitInfo& Hit, WPARAM Keys, Integer X, Integer Y);
  void SelectRange(ZEZTreeNode* From, ZEZTreeNode* To);
  // The visible-order comparison: -1 when A comes first, 1 when B does, 0 for the same node.
  static Integer CompareVisibleOrder(ZEZTreeNode* A, ZEZTreeNode* B);
  bool IsNodeShown(const ZEZTreeNode* Node) const;
  // Setters ask this before laying out again, and SetSelected before calling OnChanging, since
  // nodes may be gone by then.
  bool Destroying() const { return ComponentState().Contains(csDestroying); }

  void WMPaint(TMessage& Message);
  void WMVScroll(TMessage& Message);
  void WMHScroll(TMessage& Message);
  void WMMouseWheel(TMessage& Message);
  void WMSize(TMessage& Message);
  void SetVertScrollInfo(Integer Page, Integer Range);
  void SetHorzScrollInfo(Integer Page, Integer Range);
  Integer GetScrollPosition(int Bar, bool Track);
  void SetScrollPosition(int Bar, Integer Pos);
  // Applies border style and Ctl3D to a live window; does nothing while there is none.
  void UpdateBorder();

  // State (pointers to nodes do not own them).
  bool FFlatScrollBars = false;
  // Counters and not flags, so nested passes can each raise and lower them. Above zero, the view
  // is setting parent and child states itself.
  Integer FParentCheckLock = 0;
  Integer FChildCheckLock = 0;
  bool FRubberBand = false;
  ZEZTreeNodeClass FDefaultNodeClass = nullptr;
  ZEZTreeNode* FHighlighted = nullptr;
  ZEZTreeNode* FHotNode = nullptr;
  // Exists only while an image list is attached. It must be unregistered from the list before it
  // is freed, as the list holds a pointer to it; FStateChangeLink follows the same rule.
  std::unique_ptr<TChangeLink> FImageChangeLink;
  std::unique_ptr<TChangeLink> FStateChangeLink;
  bool FEditing = false;
  ZEZTreeNode* FDropNode = nullptr;
  ZEZTreeNode* FLastDropNode = nullptr;
  // Returned by Selected as long as no node has the focus.
  ZEZTreeNode* FPendingSelected = nullptr;
  ZEZTreeNode* FPendingMakeVisible = nullptr;
  // Marks a recalculation that CreateWnd has to carry out once the window exists.
  bool FNeedRecalc = false;
  // Set when the selection changed but was not reported yet. It is looked at when FSelectLock
  // falls back to zero.
  bool FSelectPending = false;
  // Unlike the other node pointers here, this node is freed by the view's destructor, after its
  // children. The walks over the tree use it without a null test, so it must be set for the whole
  // life of the view.
  ZEZTreeNode* FRoot = nullptr;
  Integer FSavedHorzPos = 0;
  Integer FHorzRange = 0;
  Integer FScrollSumX = 0;
  Integer FScrollSumY = 0;
  Integer FSelectLock = 0;
  ZEZTreeNode* FShiftAnchor = nullptr;
  ZEZTreeNode* FTopItem = nullptr;
  Integer FTopIndex = 0;
  Integer FTrackIndex = -1;
  bool FTopIndexValid = false;
  Integer FWheelRest = 0;
  ZEZTreeNodeClass FStandardNodeClass = nullptr;
  std::unique_ptr<ZEZCanvas> FCanvas;
  ZEZTreeNode* FDropTarget = nullptr;
  ZEZTreeNode* FEditNode = nullptr;
  // The focused node, which need not be selected. Selected prefers it to the pending one.
  ZEZTreeNode* FFocused = nullptr;
  bool FPrinting = false;
  Integer FHorzPos = 0;
  // Must agree with the selected flags of the nodes: whoever sets a flag internally also has to
  // add the node here. Loops that deselect nodes go over a copy.
  std::vector<ZEZTreeNode*> FSelection;
  Integer FLockCount = 0;
  Integer FKeyboardRow = -1;
  Integer FFullRedrawCount = 0;
  // Input state.
  TPoint FMouseDownPoint{0, 0};
  ZEZTreeNode* FMouseDownNode = nullptr;
  ZEZTreeNode* FPrevFocused = nullptr;
  bool FDragPending = false;
  bool FDragOver = false;
  bool FWasUnfocused = false;
  bool FChangeTimerOn = false;
  bool FScrollTimerOn = false;
  bool FExpandTimerOn = false;
  bool FEditTimerOn = false;
  DWORD FSearchTick = 0;
  std::string FSearchText;
  TPoint FHighlightPoint{0, 0};
  TPoint FRubberAnchor{0, 0};
  TPoint FRubberCorner{0, 0};
  bool FFrameHidden = true;
  bool FPaintingFrame = false;
  Integer FScrollDistance = 0;
  std::vector<TControl*> FEditors;
  TControl* FEditor = nullptr;
  bool FEndingEdit = false;
  bool FInKillFocus = false;
  bool FMakingEditor = false;
  // A bare pointer that the view deletes itself. Notification sets it to null if the tooltip is
  // destroyed some other way, which prevents a second delete.
  class ZEZTreeToolTip* FToolTip = nullptr;
  ZEZTreeNode* FDragExpandNode = nullptr;
  TDragObject* FDragObject = nullptr;
  // Constructed without an owner component, so this pointer is the only one to free it.
  std::unique_ptr<TDragImageList> FDragImages;
  Integer FDragImageHide = 0;
  std::unique_ptr<ZEZTreePrintOptions> FPrintOptions;
  void CreateToolTipWindow();
  void DestroyToolTipWindowOfView();

private:
  // Has to run before the node's memory is released, as it compares pointers and removes the node
  // from the selection.
  void SelectionNodeGone(ZEZTreeNode* Node);
  void MakeDragImage();
  // Only declared here; the printing code completes it, which is enough for the references below.
  struct TPrintJob;
  void PrintPages(TPrintJob& Job);
  void PrintPage(TPrintJob& Job, Integer Across, Integer Down);
  void SelectNodeFont(ZEZTreeNode* Node);
  // Visits From first and then everything below it, expanded or not. It uses no recursion, so a
  // deep tree does not use up the stack.
  void ForEachNode(ZEZTreeNode* From, const std::function<void(ZEZTreeNode*)>& Proc);

  // The nodes are constructed with a pointer to this collection, so it must outlive them. The
  // destructor therefore resets it only after the root is deleted.
  std::unique_ptr<ZEZTreeNodes> FItems;
  TColor FActiveSelectedColor = clHighlight;
  TColor FActiveSelectedFontColor = clHighlightText;
  TColor FInactiveSelectedColor = clBtnFace;
  TColor FInactiveSelectedFontColor = clBtnText;
  TColor FLinesColor = clBtnShadow;
  bool FAutoCheck = false;
  TBorderStyle FBorderStyle = bsSingle;
  Integer FChangeDelay = 0;
  ZEZCheckBoxesType FCheckBoxesType = ctNone;
  Integer FDragExpandDelay = 100;
  ZEZDropTargetKind FDropTargetKind = tkStandard;
  bool FFlatBorder = false;
  bool FFlatChecks = false;
  bool FHideSelection = true;
  bool FHotTrack = false;
  // Has to match the published default. If this were 20 while the published default stayed 19, a
  // view set to 19 would be saved without the property and come back with 20. The same holds for
  // the other initial values here.
  Integer FIndent = 19;
  // Not owned. FreeNotification, requested in the setter, is what keeps this pointer from
  // outliving the list.
  TCustomImageList* FImages = nullptr;
  TCustomImageList* FStateImages = nullptr;
  bool FMultiLineNodes = false;
  bool FMultiSelect = false;
  bool FRowSelect = false;
  ZEZRowSelectType FRowSelectType = rtPartial;
  // Before the window exists this holds the wish, afterwards the style in effect.
  TScrollBarStyle FScrollBarsStyle = ssRegular;
  bool FSelectOnlySiblings = false;
  bool FShowButtons = true;
  bool FShowLines = true;
  bool FShowRoot = true;
  ZEZSortOrder FSortOrder = soAscending;
  TSortType FSortType = stNone;
  bool FToolTips = true;
  bool FWordWrap = false;
};

// The class placed on windows: publishes the view's properties and events.
class ZEZTree : public ZEZCustomTreeView {
  // Adds no members and takes over the constructors, so code for all trees belongs in the base
  // class.
  Z_CLASS(ZEZTree, ZEZCustomTreeView)
public:
  using ZEZCustomTreeView::ZEZCustomTreeView;
};
