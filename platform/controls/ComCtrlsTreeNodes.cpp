// The tree view's model: nodes (TTreeNode) and their collection (TTreeNodes) with its stored form.
#include "platform/controls/ComCtrls.h"

#include "platform/classes/Filer.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfoImpl.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/WinGdi.h"
#include "platform/win/NativeControls.h"
#include "platform/rtl/ScopeGuard.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

// Keeps a tree of nodes under a root node, FRoot, that is part of the collection and is never
// handed out as a parent: Parent() gives nullptr for top-level nodes. Nodes come in through
// InternalAdd and leave one by one through TTreeNodes::Delete; both keep FCount in step and tell
// the tree view. Expanding, sorting and selecting by the user of a node are passed on to the view,
// so they do nothing when there is none. Loading and saving walk the tree in pre-order, writing a
// child count with each node so that the nesting can be rebuilt.
Z_IMPLEMENT_CLASS(TTreeNode, TPersistent)
Z_IMPLEMENT_CLASS(TTreeNodes, TPersistent)

// ---- TTreeNode --------------------------------------------------------------------------------------------------

TTreeNode::TTreeNode(TTreeNodes* AOwner) : FOwner(AOwner) {}

// Frees the subtree without any notice to the view. After TTreeNodes::Delete the list is already
// empty, so the loop has work mainly when FRoot itself is destroyed.
TTreeNode::~TTreeNode() {
  for (TTreeNode* Child : FChildren) {
    delete Child;
  }
}

TCustomTreeView* TTreeNode::TreeView() const { return FOwner ? FOwner->Owner() : nullptr; }

void TTreeNode::SetText(const std::string& Value) {
  FText = Value;
  if (TCustomTreeView* TV = TreeView()) {
    if (TV->FTipNode == this) {
      TV->ClearTip();  // the tip showed the old text
    }
    // The text is the sort key in these two modes, so the level is sorted again. FRoot has no
    // parent and therefore no level to sort.
    if (FParentNode && (TV->SortType() == stText || TV->SortType() == stBoth)) {
      TV->AutoSort(FParentNode);
    }
    TV->NodesChanged();
  }
}

// Each setter repaints only on a real change, and still stores the value when there is no view.
#define Z_NODE_SETTER(Name, Field, Type)            \
  void TTreeNode::Set##Name(Type Value) {           \
    if (Field != Value) {                           \
      Field = Value;                                \
      if (TCustomTreeView* TV = TreeView()) {       \
        TV->Invalidate();                           \
      }                                             \
    }                                               \
  }
Z_NODE_SETTER(ImageIndex, FImageIndex, int)
Z_NODE_SETTER(SelectedIndex, FSelectedIndex, int)
Z_NODE_SETTER(StateIndex, FStateIndex, int)
Z_NODE_SETTER(OverlayIndex, FOverlayIndex, int)
Z_NODE_SETTER(Cut, FCut, bool)
#undef Z_NODE_SETTER

void TTreeNode::SetDropTarget(bool Value) {
  // With a view, its FDropTarget decides which node is the target; the node's own flag is written
  // here only without one. Clearing acts only if this node is the current target, so it can't take
  // the mark from another node.
  if (TCustomTreeView* TV = TreeView()) {
    if (Value) {
      TV->SetDropTarget(this);
    } else if (TV->FDropTarget == this) {
      TV->SetDropTarget(nullptr);
    }
  } else {
    FDropTarget = Value;
  }
}

bool TTreeNode::Selected() const {
  TCustomTreeView* TV = TreeView();
  return TV && TV->FSelected == this;
}

// Deselecting a node that isn't selected leaves the present selection alone.
void TTreeNode::SetSelected(bool Value) {
  if (TCustomTreeView* TV = TreeView()) {
    if (Value) {
      TV->SetSelected(this);
    } else if (TV->FSelected == this) {
      TV->SetSelected(nullptr);
    }
  }
}

void TTreeNode::SetHasChildren(bool Value) {
  if (FHasChildren != Value) {
    FHasChildren = Value;
    if (TCustomTreeView* TV = TreeView()) {
      TV->Invalidate();
    }
  }
}

void TTreeNode::SetExpanded(bool Value) {
  if (Value) {
    Expand(false);
  } else {
    Collapse(false);
  }
}

void TTreeNode::Expand(bool Recurse) {
  if (TCustomTreeView* TV = TreeView(); TV && HasChildren()) {
    TV->DoExpand(this, true, TVC_UNKNOWN);
  }
  if (Recurse) {
    // The copy is taken after this node was expanded, so children added during that step are
    // included, and the loop's iterators stay valid if a deeper step adds to or reorders
    // FChildren.
    for (TTreeNode* Child : std::vector<TTreeNode*>(FChildren)) {
      Child->Expand(true);
    }
  }
}

void TTreeNode::Collapse(bool Recurse) {
  if (TCustomTreeView* TV = TreeView(); TV && FExpanded) {
    TV->DoExpand(this, false, TVC_UNKNOWN);
  }
  if (Recurse) {
    for (TTreeNode* Child : std::vector<TTreeNode*>(FChildren)) {
      Child->Collapse(true);
    }
  }
}

TTreeNode* TTreeNode::Parent() const {
  return FParentNode && FParentNode != &FOwner->FRoot ? FParentNode : nullptr;
}

TTreeNode* TTreeNode::getNextSibling() const {
  if (!FParentNode) {
    return nullptr;
  }
  const auto& S = FParentNode->FChildren;
  const std::size_t I = PositionInParent();
  // PositionInParent answers S.size() for a node it can't find, which fails this test and gives
  // nullptr.
  return I + 1 < S.size() ? S[I + 1] : nullptr;
}

TTreeNode* TTreeNode::getPrevSibling() const {
  if (!FParentNode) {
    return nullptr;
  }
  const auto& S = FParentNode->FChildren;
  const std::size_t I = PositionInParent();
  return I < S.size() && I > 0 ? S[I - 1] : nullptr;
}

std::size_t TTreeNode::PositionInParent() const {
  // Walking siblings one after another asks for neighbouring positions: the last one found is checked first
  // (and its neighbours), so a walk over a level costs one step per node instead of a search each.
  const auto& S = FParentNode->FChildren;
  // With a hint of 0, the last guess wraps round to the largest size_t and fails the range test. A
  // node at 5 that had one sibling inserted before it is now at 6 and is found by the second
  // guess. FParentNode must be set before calling.
  for (std::size_t Guess : {FPositionHint, FPositionHint + 1, FPositionHint - 1}) {
    if (Guess < S.size() && S[Guess] == this) {
      FPositionHint = Guess;
      return Guess;
    }
  }
  // The level changed (sorted, nodes inserted or removed before this one): every sibling learns its place
  // again, once for the whole level.
  std::size_t Found = S.size();
  for (std::size_t I = 0; I < S.size(); ++I) {
    S[I]->FPositionHint = I;
    if (S[I] == this) {
      Found = I;
    }
  }
  return Found;
}

// Pre-order step: first child, else the next sibling of the nearest ancestor-or-self that has one.
// In A(B, C), D the order is A, B, C, D; from C the loop climbs to A and returns D.
TTreeNode* TTreeNode::GetNext() const {
  if (!FChildren.empty()) {
    return FChildren.front();
  }
  for (const TTreeNode* N = this; N && N->FParentNode; N = N->Parent()) {
    if (TTreeNode* Next = N->getNextSibling()) {
      return Next;
    }
  }
  return nullptr;
}

// Exact reverse of GetNext: the deepest last descendant of the previous sibling, or the parent for
// a first child.
TTreeNode* TTreeNode::GetPrev() const {
  TTreeNode* Prev = getPrevSibling();
  if (!Prev) {
    return Parent();
  }
  while (!Prev->FChildren.empty()) {
    Prev = Prev->FChildren.back();
  }
  return Prev;
}

// Like GetNext, but enters only expanded nodes. Ancestors are not checked, so the result is a
// visible node only if this one is.
TTreeNode* TTreeNode::GetNextVisible() const {
  if (FExpanded && !FChildren.empty()) {
    return FChildren.front();
  }
  for (const TTreeNode* N = this; N && N->FParentNode; N = N->Parent()) {
    if (TTreeNode* Next = N->getNextSibling()) {
      return Next;
    }
  }
  return nullptr;
}

TTreeNode* TTreeNode::GetPrevVisible() const {
  TTreeNode* Prev = getPrevSibling();
  if (!Prev) {
    return Parent();
  }
  while (Prev->FExpanded && !Prev->FChildren.empty()) {
    Prev = Prev->FChildren.back();
  }
  return Prev;
}

TTreeNode* TTreeNode::Item(int Index) const {
  if (Index < 0 || Index >= Count()) {
    throw EListError(Format(RtlConsts::SListIndexError, {Index}));
  }
  return FChildren[static_cast<std::size_t>(Index)];
}

int TTreeNode::Index() const {
  if (!FParentNode) {
    return -1;
  }
  return static_cast<int>(PositionInParent());
}

// Counts pre-order steps from the first node, so the cost grows with the position. The result is
// the index that TTreeNodes::Item accepts; FRoot gives -1.
int TTreeNode::AbsoluteIndex() const {
  int Result = 0;
  for (const TTreeNode* N = FOwner->GetFirstNode(); N; N = N->GetNext(), ++Result) {
    if (N == this) {
      return Result;
    }
  }
  return -1;
}

int TTreeNode::Level() const {
  int Result = 0;
  for (TTreeNode* P = Parent(); P; P = P->Parent()) {
    ++Result;
  }
  return Result;
}

bool TTreeNode::IsVisible() const {
  for (TTreeNode* P = Parent(); P; P = P->Parent()) {
    if (!P->FExpanded) {
      return false;
    }
  }
  return true;
}

// A node does not count as its own parent, and both nullptr and FRoot give false because the climb
// ends before them.
bool TTreeNode::HasAsParent(TTreeNode* Value) const {
  for (TTreeNode* P = Parent(); P; P = P->Parent()) {
    if (P == Value) {
      return true;
    }
  }
  return false;
}

TRect TTreeNode::DisplayRect(bool TextOnly) {
  TCustomTreeView* TV = TreeView();
  int Row = TV ? TV->RowOf(this) : -1;
  if (Row < 0) {
    return TRect{};
  }
  if (!TextOnly) {
    int H = TV->ItemHeight();
    // Relative to the top row: row 7 with top row 5 and height 16 gives 32 to 48. Rows scrolled
    // off above get a negative Y.
    int Y = (Row - TV->FTopRow) * H;
    return Rect(0, Y, TV->ClientWidth(), Y + H);
  }
  return TV->LabelRect(this, Row);
}

void TTreeNode::MakeVisible() {
  if (TCustomTreeView* TV = TreeView()) {
    TV->EnsureVisible(this);
  }
}

void TTreeNode::Delete() { FOwner->Delete(this); }

void TTreeNode::DeleteChildren() {
  FOwner->BeginUpdate();
  // Each Delete erases the front entry from this same vector, so the front is read afresh rather
  // than iterated.
  while (!FChildren.empty()) {
    FOwner->Delete(FChildren.front());
  }
  FOwner->EndUpdate();
}

bool TTreeNode::AlphaSort(bool Recurse) { return CustomSort(nullptr, 0, Recurse); }

// The view does the sorting, hence false without one. AlphaSort comes here with an empty SortProc.
bool TTreeNode::CustomSort(const TTVCompare& SortProc, LPARAM Data, bool Recurse) {
  TCustomTreeView* TV = TreeView();
  if (!TV) {
    return false;
  }
  TV->SortChildren(this, SortProc, Data, Recurse);
  TV->NodesChanged();
  return true;
}

// ---- TTreeNodes -------------------------------------------------------------------------------------------------

TTreeNodes::TTreeNodes(TCustomTreeView* AOwner) : FOwner(AOwner), FRoot(this) { FRoot.FExpanded = true; }

// Destroying FRoot frees all remaining nodes through ~TTreeNode, with no NodeGoing call for them.
TTreeNodes::~TTreeNodes() = default;

TTreeNode* TTreeNodes::GetFirstNode() const { return FRoot.getFirstChild(); }

// Walks from the first node on every call; to visit the whole tree, GetNext is far cheaper than
// counting up the index.
TTreeNode* TTreeNodes::Item(int Index) const {
  if (Index >= 0 && Index < FCount) {
    TTreeNode* N = GetFirstNode();
    for (int I = 0; N && I < Index; ++I) {
      N = N->GetNext();
    }
    if (N) {
      return N;
    }
  }
  throw EListError(Format(RtlConsts::SListIndexError, {Index}));
}

TTreeNode* TTreeNodes::InternalAdd(TTreeNode* Parent, int Position, const std::string& S, void* Ptr) {
  auto* Node = new TTreeNode(this);
  Node->FText = S;
  Node->Data = Ptr;
  Node->FParentNode = Parent;
  auto& Siblings = Parent->FChildren;
  // A negative or too large position means append: with 3 siblings, -1 and 7 both become 3.
  Position = Position < 0 || Position > static_cast<int>(Siblings.size()) ? static_cast<int>(Siblings.size()) : Position;
  Siblings.insert(Siblings.begin() + Position, Node);
  Node->FPositionHint = static_cast<std::size_t>(Position);
  ++FCount;
  if (FOwner) {
    // Sorting may move the new node away from Position; PositionInParent then corrects the hint
    // when it is next asked.
    FOwner->AutoSort(Parent);
    FOwner->NodesChanged();
  }
  return Node;
}

// Sibling only selects the level; the node goes to its end, not next to Sibling. Without one it
// becomes a top-level node.
TTreeNode* TTreeNodes::AddObject(TTreeNode* Sibling, const std::string& S, void* Ptr) {
  TTreeNode* Parent = Sibling ? Sibling->FParentNode : &FRoot;
  return InternalAdd(Parent, -1, S, Ptr);
}

TTreeNode* TTreeNodes::AddObjectFirst(TTreeNode* Sibling, const std::string& S, void* Ptr) {
  TTreeNode* Parent = Sibling ? Sibling->FParentNode : &FRoot;
  return InternalAdd(Parent, 0, S, Ptr);
}

TTreeNode* TTreeNodes::AddChildObject(TTreeNode* Parent, const std::string& S, void* Ptr) {
  return InternalAdd(Parent ? Parent : &FRoot, -1, S, Ptr);
}

TTreeNode* TTreeNodes::AddChildObjectFirst(TTreeNode* Parent, const std::string& S, void* Ptr) {
  return InternalAdd(Parent ? Parent : &FRoot, 0, S, Ptr);
}

// The new node takes Sibling's index and so lands just before it, unless the level is then sorted.
TTreeNode* TTreeNodes::InsertObject(TTreeNode* Sibling, const std::string& S, void* Ptr) {
  if (!Sibling) {
    return InternalAdd(&FRoot, -1, S, Ptr);
  }
  return InternalAdd(Sibling->FParentNode, Sibling->Index(), S, Ptr);
}

// Children first (in their order), each announced once (TVN_DELETEITEM) while it is still whole; then the node
// leaves its parent.
void TTreeNodes::Delete(TTreeNode* Node) {
  // FDeleting turns a second Delete of the same node, made while the first is still running, into
  // a no-op. Node must still be a live object, since its fields are read here.
  if (!Node || Node->FOwner != this || Node->FDeleting || Node == &FRoot) {
    return;
  }
  // The selection inside what goes passes to a neighbour of the deleted node, or its parent, once it is gone;
  // only the change is reported (it cannot be refused).
  TTreeNode* NewSelection = nullptr;
  bool MoveSelection = false;
  if (FOwner && FOwner->FSelected && (FOwner->FSelected == Node || FOwner->FSelected->HasAsParent(Node))) {
    MoveSelection = true;
    // Chosen now because the links are lost later. With A, B, C and the selection anywhere inside
    // B, deleting B picks C; without C it picks A, and without both the parent.
    NewSelection = Node->getNextSibling();
    if (!NewSelection) {
      NewSelection = Node->getPrevSibling();
    }
    if (!NewSelection) {
      NewSelection = Node->Parent();
    }
    if (NewSelection && NewSelection->FDeleting) {
      NewSelection = nullptr;
    }
    // Clearing it before the children go makes the nested Delete calls skip this block, so the
    // choice is made once, for the topmost deleted node, and never falls inside the subtree.
    FOwner->FSelected = nullptr;
  }
  Node->FDeleting = true;
  while (!Node->FChildren.empty()) {
    Delete(Node->FChildren.front());
  }
  if (FOwner) {
    // Comes before the erase and the delete, so the view can still reach the node, its text and
    // its parent; its children are already gone.
    FOwner->NodeGoing(Node);
  }
  auto& Siblings = Node->FParentNode->FChildren;
  Siblings.erase(std::find(Siblings.begin(), Siblings.end(), Node));
  --FCount;
  delete Node;
  if (FOwner) {
    // If nothing was left to select, the selection stays empty and TVN_SELCHANGED is not sent.
    if (MoveSelection && NewSelection && !FOwner->FDestroying) {
      FOwner->FSelected = NewSelection;
      FOwner->NotifyTree(TVN_SELCHANGED, TVC_UNKNOWN, nullptr, NewSelection);
    }
    FOwner->NodesChanged();
  }
}

void TTreeNodes::Clear() {
  BeginUpdate();
  while (!FRoot.FChildren.empty()) {
    Delete(FRoot.FChildren.front());
  }
  EndUpdate();
}

void TTreeNodes::BeginUpdate() { ++FUpdateCount; }

void TTreeNodes::EndUpdate() {
  // Pairs may nest; only the outermost EndUpdate reports. A surplus call at zero is ignored, so
  // the count never goes negative.
  if (FUpdateCount > 0 && --FUpdateCount == 0 && FOwner) {
    FOwner->NodesChanged();
  }
}

void TTreeNodes::Assign(TPersistent* Source) {
  auto* Other = dynamic_cast<TTreeNodes*>(Source);
  if (!Other) {
    TPersistent::Assign(Source);
    return;
  }
  BeginUpdate();
  Clear();
  std::function<void(TTreeNode*, TTreeNode*)> Copy = [&](TTreeNode* From, TTreeNode* To) {
    for (TTreeNode* C : From->FChildren) {
      // Appending keeps the source order, subject to the view's sorting. Data is copied as a bare
      // pointer, so both trees then refer to the same object.
      TTreeNode* N = InternalAdd(To, -1, C->FText, C->Data);
      N->FImageIndex = C->FImageIndex;
      N->FSelectedIndex = C->FSelectedIndex;
      N->FStateIndex = C->FStateIndex;
      N->FOverlayIndex = C->FOverlayIndex;
      N->FHasChildren = C->FHasChildren;
      Copy(C, N);
      // Set directly rather than through Expand, so DoExpand is not run for copied nodes.
      N->FExpanded = C->FExpanded;
    }
  };
  Copy(&Other->FRoot, &FRoot);
  EndUpdate();
}

void TTreeNodes::DefineProperties(TFiler* Filer) {
  TPersistent::DefineProperties(Filer);
  // The last argument says whether there is anything to store: an empty collection writes no
  // "Data".
  Filer->DefineBinaryProperty(
      "Data", [this](TStream* S) { ReadData(S); }, [this](TStream* S) { WriteData(S); }, FCount > 0);
}

namespace {
constexpr std::int32_t NodeRecordFixed = 6 * 4;  // the four indexes, the data slot and the child count
}  // namespace

// The data slot of a stored node is not read back: a pointer from another run of a program means nothing here.
// The whole block is read and checked before the tree changes, so a damaged block raises EReadError and leaves the
// nodes as they were; nesting is followed without recursion, so no depth of stored children can exhaust the stack.
void TTreeNodes::ReadData(TStream* Stream) {
  auto ReadInt = [&] {
    std::int32_t V = 0;
    Stream->ReadBuffer(&V, sizeof V);
    return V;
  };
  struct TStoredNode {
    std::int32_t Fields[6];  // image, selected, state, overlay, data slot, child count
    std::string Text;
  };
  std::vector<TStoredNode> Stored;  // in pre-order
  const std::int32_t Count = ReadInt();
  if (Count < 0) {
    throw EReadError(RtlConsts::SInvalidImage);
  }
  // For A(B, C), D the stack starts as {2}; reading A makes it {1, 2}, B {1, 1, 0}, C {1, 0, 0}
  // after the pop, and D {0, 0}. Zeros are popped until nothing is left, which ends the block.
  std::vector<std::int32_t> Pending{Count};  // children still to read, per open level
  while (!Pending.empty()) {
    if (Pending.back() == 0) {
      Pending.pop_back();
      continue;
    }
    --Pending.back();
    const std::int32_t Size = ReadInt();
    // A record is 24 fixed bytes, one length byte and 0 to 255 text bytes, so 25 to 280 is the
    // full range; "abc" gives 28.
    if (Size < NodeRecordFixed + 1 || Size > NodeRecordFixed + 256) {
      throw EReadError(RtlConsts::SInvalidImage);
    }
    TStoredNode N;
    Stream->ReadBuffer(N.Fields, sizeof N.Fields);
    unsigned char Len = 0;
    Stream->ReadBuffer(&Len, 1);
    // The length is stored twice, in the record size and in its own byte, and the two must agree.
    // A negative child count would never reach the zero that closes a level.
    if (Len != Size - NodeRecordFixed - 1 || N.Fields[5] < 0) {
      throw EReadError(RtlConsts::SInvalidImage);
    }
    N.Text.assign(Len, '\0');
    if (Len) {
      Stream->ReadBuffer(N.Text.data(), Len);
    }
    Pending.push_back(N.Fields[5]);
    Stored.push_back(std::move(N));
  }
  const TUpdateGuard Update(*this);
  Clear();
  std::vector<std::pair<TTreeNode*, std::int32_t>> Open{{&FRoot, Count}};  // parent, children still to add
  for (const TStoredNode& N : Stored) {
    // Open can't run empty here: the first pass stored exactly as many nodes as the counts
    // announce, so while a node remains some level still expects one.
    while (Open.back().second == 0) {
      Open.pop_back();
    }
    --Open.back().second;
    // Parents are held as pointers, not positions, so sorting a level inside InternalAdd does not
    // send later children to the wrong parent.
    TTreeNode* Node = InternalAdd(Open.back().first, -1, N.Text, nullptr);
    Node->FImageIndex = N.Fields[0];
    Node->FSelectedIndex = N.Fields[1];
    Node->FStateIndex = N.Fields[2];
    Node->FOverlayIndex = N.Fields[3];
    // A leaf is pushed with 0 and dropped on the next round. Expansion is not part of the record,
    // so it is not restored.
    Open.emplace_back(Node, N.Fields[5]);
  }
}

void TTreeNodes::WriteData(TStream* Stream) {
  auto WriteInt = [&](std::int32_t V) { Stream->WriteBuffer(&V, sizeof V); };
  std::function<void(TTreeNode*)> WriteNode = [&](TTreeNode* Node) {
    // The length must fit one byte, so bytes beyond 255 are not stored.
    std::string Text = Node->FText.substr(0, 255);
    WriteInt(NodeRecordFixed + 1 + static_cast<std::int32_t>(Text.size()));
    WriteInt(Node->FImageIndex);
    WriteInt(Node->FSelectedIndex);
    WriteInt(Node->FStateIndex);
    WriteInt(Node->FOverlayIndex);
    WriteInt(0);  // the data slot
    // Direct children only, and it must match the number of WriteNode calls below, because
    // ReadData relies on it to find where the level ends.
    WriteInt(Node->Count());
    auto Len = static_cast<unsigned char>(Text.size());
    Stream->WriteBuffer(&Len, 1);
    Stream->WriteBuffer(Text.data(), Len);
    for (TTreeNode* Child : Node->FChildren) {
      WriteNode(Child);
    }
  };
  // The block opens with the number of top-level nodes; FRoot gets no record of its own.
  WriteInt(static_cast<std::int32_t>(FRoot.FChildren.size()));
  for (TTreeNode* Node : FRoot.FChildren) {
    WriteNode(Node);
  }
}
