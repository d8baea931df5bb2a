// Tree nodes: structure and counts, events in order, check states, moving, deleting and sorting.
#include "TreeTestUtil.h"

#include "platform/rtl/Exceptions.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using TreeTest::Dump;

namespace {

// Exercises tree nodes on small trees built through the item list, from adding and navigating to
// checking, moving, deleting, sorting and copying. Structure is compared as one string from Dump,
// where parentheses hold a node's children, as in "a b(x)". Event order is tested by calling
// LogEvents, clearing Log just before the step of interest and reading Joined afterwards. Several
// tests go on from the tree left by their earlier steps, so the order of statements within a test
// matters.
class TreeNode : public TreeTest::TreeFixture {};

TEST_F(TreeNode, NewNodeDefaults) {
  ZEZTreeNode* N = Items()->Add(nullptr, "a");
  EXPECT_EQ(N->ImageIndex(), 0);
  EXPECT_EQ(N->SelectedIndex(), 0);
  EXPECT_EQ(N->StateIndex(), -1);
  EXPECT_EQ(N->OverlayIndex(), -1);
  EXPECT_TRUE(N->GetParentColor());
  EXPECT_TRUE(N->GetParentFont());
  EXPECT_EQ(N->Parent(), nullptr);
  EXPECT_EQ(N->InternalParent(), Tree->Root());
  EXPECT_EQ(Items()->GetCount(), 1);
  // Adding the first node does not select it.
  EXPECT_EQ(Tree->Selected(), nullptr);
}

TEST_F(TreeNode, AddersPlaceNodesByMode) {
  ZEZTreeNode* B = Items()->Add(nullptr, "b");
  // The node passed to Add, AddFirst and Insert is a sibling that fixes the level, while AddChild
  // and AddChildFirst take the parent.
  Items()->AddFirst(B, "a");
  Items()->Insert(nullptr, "d");  // nil: last top-level node
  // The top level is a b d at this point, so Item(2) is d and c lands just before it.
  Items()->Insert(Items()->Item(2), "c");
  ZEZTreeNode* X = Items()->AddChild(B, "x");
  Items()->AddChildFirst(B, "w");
  Items()->Add(X, "y");
  // The children of b grow from x to w x, then w x y, then v w x y.
  Items()->AddFirst(X, "v");
  EXPECT_EQ(Dump(Items()->GetFirstNode()), "a b(v w x y) c d");
  EXPECT_EQ(Items()->GetCount(), 8);
  EXPECT_EQ(B->GetCount(), 4);
  EXPECT_EQ(B->ItemCount(), 4);
  EXPECT_EQ(X->GetLevel(), 1);
  EXPECT_TRUE(B->GetHasChildren());
  // Collapsed b hides its children: 4 rows.
  EXPECT_EQ(Items()->GetVisibleCount(), 4);
  B->Expand(false);
  EXPECT_EQ(Items()->GetVisibleCount(), 8);
  EXPECT_EQ(B->GetExpandedCount(), 4);
}

TEST_F(TreeNode, AbsoluteIndexAndNavigation) {
  ZEZTreeNode* A = Items()->Add(nullptr, "a");
  ZEZTreeNode* A1 = Items()->AddChild(A, "a1");
  Items()->AddChild(A1, "a11");
  ZEZTreeNode* B = Items()->Add(nullptr, "b");
  EXPECT_EQ(A->GetAbsoluteIndex(), 0);
  EXPECT_EQ(A1->GetAbsoluteIndex(), 1);
  // The whole subtree of a comes first in pre-order, collapsed or not: 1 + 2 descendants gives
  // index 3.
  EXPECT_EQ(B->GetAbsoluteIndex(), 1 + A->ItemCount());
  // Pre-order both ways.
  std::string Fwd, Back;
  for (ZEZTreeNode* N = A; N; N = N->GetNext()) Fwd += N->GetText() + " ";
  // Going back from b enters the subtree of a at its deepest last node, a11.
  for (ZEZTreeNode* N = B; N; N = N->GetPrev()) Back += N->GetText() + " ";
  EXPECT_EQ(Fwd, "a a1 a11 b ");
  EXPECT_EQ(Back, "b a11 a1 a ");
  // Visible walks skip the collapsed subtree.
  EXPECT_EQ(A->GetNextVisibleSimple(), B);
  EXPECT_EQ(B->GetPrevVisibleSimple(), A);
  EXPECT_EQ(A->GetExpandedCount(), 2);  // counts collapsed descendants too
  EXPECT_TRUE(A1->HasAsParent(A));
  // A node does not count as its own ancestor.
  EXPECT_FALSE(A->HasAsParent(A));
  // The only child has index 0, so 1 is already past the end.
  EXPECT_THROW(A->GetItem(1), EListError);
  EXPECT_EQ(A->IndexOf(A1), 0);
  EXPECT_EQ(A->IndexOf(B), -1);
}

TEST_F(TreeNode, ExpandAndCollapseEventsInOrder) {
  ZEZTreeNode* A = Items()->Add(nullptr, "a");
  ZEZTreeNode* B = Items()->AddChild(A, "b");
  Items()->AddChild(B, "c");
  LogEvents();
  A->Expand(true);
  // Expanding comes before the children are handled and Expanded after, so the child's pair is
  // nested inside the parent's.
  EXPECT_EQ(Joined(), "Expanding:a Expanding:b Expanded:b Expanded:a");
  EXPECT_EQ(Items()->GetVisibleCount(), 3);
  Log.clear();
  A->Collapse(true);
  EXPECT_EQ(Joined(), "Collapsing:a Collapsing:b Collapsed:b Collapsed:a");
  EXPECT_EQ(Items()->GetVisibleCount(), 1);
  // The recursive collapse also resets b, which is hidden under a by then.
  EXPECT_FALSE(B->GetExpanded());
  // HasChildren without children: no expansion, no event.
  ZEZTreeNode* D = Items()->Add(nullptr, "d");
  D->SetHasChildren(true);
  Log.clear();
  D->Expand(false);
  EXPECT_FALSE(D->GetExpanded());
  // Expanding is still raised, but with no child to show the node stays collapsed and Expanded
  // does not follow.
  EXPECT_EQ(Joined(), "Expanding:d");
}

TEST_F(TreeNode, RefusedExpansionStaysCollapsed) {
  ZEZTreeNode* A = Items()->Add(nullptr, "a");
  Items()->AddChild(A, "b");
  // Allow is passed by reference, so clearing it vetoes a plain Expand.
  Tree->OnExpanding = [](TObject*, ZEZTreeNode*, bool& Allow) { Allow = false; };
  A->Expand(false);
  EXPECT_FALSE(A->GetExpanded());
  A->Expand(true);  // a recursive expansion goes ahead anyway
  EXPECT_TRUE(A->GetExpanded());
}

TEST_F(TreeNode, CheckStates) {
  ZEZTreeNode* P = Items()->Add(nullptr, "p");
  ZEZTreeNode* R1 = Items()->AddChild(P, "r1");
  ZEZTreeNode* R2 = Items()->AddChild(P, "r2");
  R1->SetNodeType(ntRadioButton);
  R2->SetNodeType(ntRadioButton);
  R1->SetChecked(true);
  // Siblings share one checked radio button, so checking r2 unchecks r1.
  R2->SetChecked(true);
  EXPECT_FALSE(R1->GetChecked());
  EXPECT_EQ(P->CheckedRadioChild(), R2);
  R2->SetState(cbGrayed);
  // A radio button does not keep the grayed state; this one still reads as checked.
  EXPECT_EQ(R2->State(), cbChecked);
  R2->SwitchToNextState();  // a checked radio button stays checked
  EXPECT_EQ(R2->State(), cbChecked);

  ZEZTreeNode* C = Items()->Add(nullptr, "c");
  C->SetNodeType(ntCheckBox);
  C->SetAllowGrayed(true);
  std::string Cycle;
  for (int I = 0; I < 3; ++I) {
    C->SwitchToNextState();
    // Records the state's number after each switch: checked 1, grayed 2, then unchecked 0.
    Cycle += std::to_string(C->State());
  }
  EXPECT_EQ(Cycle, "120");
  C->SetReadOnly(true);
  // A read-only node ignores the switch, so the state stays where the cycle ended.
  C->SwitchToNextState();
  EXPECT_EQ(C->State(), cbUnchecked);
}

TEST_F(TreeNode, AutoCheckRipplesUpAndDown) {
  ZEZTreeNode* Top = Items()->Add(nullptr, "top");
  ZEZTreeNode* P = Items()->AddChild(Top, "p");
  ZEZTreeNode* Kids[3];
  for (int I = 0; I < 3; ++I) {
    Kids[I] = Items()->AddChild(P, "k" + std::to_string(I));
  }
  ZEZTreeNode* Radio = Items()->AddChild(P, "radio");
  Tree->SetCheckBoxesType(ctAll);
  // Set after ctAll, which gives nodes check boxes, so that this node ends up as a radio button.
  Radio->SetNodeType(ntRadioButton);
  Tree->SetAutoCheck(true);
  // Checking the top node has to reach the leaves two levels down.
  Top->SetChecked(true);
  for (ZEZTreeNode* K : Kids) EXPECT_TRUE(K->GetChecked());
  EXPECT_TRUE(P->GetChecked());
  Kids[1]->SetChecked(false);
  // One unchecked child among checked ones makes the parent grayed, and that carries on up to the
  // top node.
  EXPECT_EQ(P->State(), cbGrayed);
  EXPECT_EQ(Top->State(), cbGrayed);
  // With AutoCheck on, a check box never cycles to grayed.
  Kids[1]->SetAllowGrayed(true);
  Kids[1]->SwitchToNextState();
  // From unchecked, two switches give checked and then unchecked. If grayed were in the cycle, the
  // second would stop there.
  Kids[1]->SwitchToNextState();
  EXPECT_EQ(Kids[1]->State(), cbUnchecked);
  // ctAll then ctNone leaves the node types.
  Tree->SetCheckBoxesType(ctNone);
  EXPECT_EQ(Kids[0]->NodeType(), ntCheckBox);
}

TEST_F(TreeNode, MoveToModesAndErrors) {
  ZEZTreeNode* A = Items()->Add(nullptr, "a");
  ZEZTreeNode* A1 = Items()->AddChild(A, "a1");
  ZEZTreeNode* B = Items()->Add(nullptr, "b");
  ZEZTreeNode* C = Items()->Add(nullptr, "c");
  struct TCase {
    const char* Text;
    std::function<void()> Call;
  };
  // Turns a call into the text of its EInvalidOperation, or "none" if nothing is thrown. Other
  // exception types pass through and fail the test.
  auto Message = [](const std::function<void()>& F) {
    try {
      F();
    } catch (const EInvalidOperation& E) {
      return E.Message();
    }
    return std::string("none");
  };
  EXPECT_EQ(Message([&] { A->MoveTo(A1, naAddChild); }), "Trying move to child");
  EXPECT_EQ(Message([&] { A->MoveTo(A, naAdd); }), "Invalid operation");
  // A null target is refused for a child mode, yet accepted with naInsert below, where it means
  // the end of the top level.
  EXPECT_EQ(Message([&] { A->MoveTo(nullptr, naAddChild); }), "Invalid operation");
  // The three refused moves must leave the structure untouched.
  EXPECT_EQ(Dump(Items()->GetFirstNode()), "a(a1) b c");
  A->MoveTo(nullptr, naInsert);
  EXPECT_EQ(Dump(Items()->GetFirstNode()), "b c a(a1)");
  C->MoveTo(A1, naAddChildFirst);
  EXPECT_EQ(Dump(Items()->GetFirstNode()), "b a(a1(c))");
  EXPECT_EQ(Items()->GetCount(), 4);
  // ItemCount covers all descendants, here a1 and c, while GetCount on a node covers direct
  // children only.
  EXPECT_EQ(A->ItemCount(), 2);
  // With naAdd the target is a sibling, so b becomes the last child of a1.
  B->MoveTo(C, naAdd);
  EXPECT_EQ(Dump(Items()->GetFirstNode()), "a(a1(c b))");
  EXPECT_EQ(B->Parent(), A1);
  // Moving a node in front of its own parent is allowed, and its children c and b travel with it.
  A1->MoveTo(A, naInsert);
  EXPECT_EQ(Dump(Items()->GetFirstNode()), "a1(c b) a");
  EXPECT_FALSE(A->GetHasChildren());  // lost its last child
  EXPECT_EQ(Items()->GetCount(), 4);
  // The root's count must match the list's, since moves neither create nor destroy nodes.
  EXPECT_EQ(Tree->Root()->ItemCount(), 4);
}

// Moving a node took its rows out of the counts while it was still linked, so a parent whose children were all
// leaves counted fewer rows below it than it had children (the tree's own check stops builds that check it).
TEST_F(TreeNode, MovingALeafAmongLeavesKeepsTheCountsWhole) {
  ZEZTreeNode* P = Items()->Add(nullptr, "p");
  ZEZTreeNode* Q = Items()->Add(nullptr, "q");
  ZEZTreeNode* A = Items()->AddChild(P, "a");
  Items()->AddChild(P, "b");
  // The target is already the parent, so the move only reorders: a goes from first to last.
  A->MoveTo(P, naAddChild);
  EXPECT_EQ(Dump(Items()->GetFirstNode()), "p(b a) q");
  A->MoveTo(Q, naAddChild);
  // The first child of p is now b, and it goes in front of a under q.
  P->GetFirstChild()->MoveTo(Q, naAddChildFirst);
  EXPECT_EQ(Dump(Items()->GetFirstNode()), "p q(b a)");
  EXPECT_EQ(P->ItemCount(), 0);
  EXPECT_EQ(Q->ItemCount(), 2);
  // The root still counts p, q, a and b, wherever the leaves hang.
  EXPECT_EQ(Tree->Root()->ItemCount(), 4);
}

TEST_F(TreeNode, MovingCheckedRadioUnchecksTheOtherParentsOne) {
  ZEZTreeNode* P = Items()->Add(nullptr, "p");
  ZEZTreeNode* Q = Items()->Add(nullptr, "q");
  ZEZTreeNode* R1 = Items()->AddChild(P, "r1");
  ZEZTreeNode* R2 = Items()->AddChild(Q, "r2");
  // The two buttons have different parents, so both can be checked at once.
  for (ZEZTreeNode* R : {R1, R2}) {
    R->SetNodeType(ntRadioButton);
    R->SetChecked(true);
  }
  // The arriving button keeps its check, and the one already under q gives way.
  R1->MoveTo(Q, naAddChild);
  EXPECT_EQ(Q->CheckedRadioChild(), R1);
  EXPECT_FALSE(R2->GetChecked());
  // The old parent must drop its reference to the button that left.
  EXPECT_EQ(P->CheckedRadioChild(), nullptr);
}

TEST_F(TreeNode, DeletingSelectedSelectsNextOrPrevious) {
  ZEZTreeNode* A = Items()->Add(nullptr, "a");
  ZEZTreeNode* B = Items()->Add(nullptr, "b");
  ZEZTreeNode* C = Items()->Add(nullptr, "c");
  Items()->AddChild(B, "b1");
  LogEvents();
  Tree->SetSelected(B);
  EXPECT_EQ(Tree->Selected(), B);
  Log.clear();
  B->Delete();
  // Children are deleted first. The selection then moves to the next sibling before b reports its
  // own deletion, so a Change handler runs while b is still being removed.
  EXPECT_EQ(Joined(), "Deletion:b1 Change:c Deletion:b");
  EXPECT_EQ(Tree->Selected(), C);
  C->Delete();
  // With no next sibling left, the selection falls back to the previous one.
  EXPECT_EQ(Tree->Selected(), A);
  // While locked, the new selection waits for EndUpdate.
  ZEZTreeNode* D = Items()->Add(nullptr, "d");
  Tree->SetSelected(A);
  Items()->BeginUpdate();
  A->Delete();
  // Under the lock Focused is already empty, while Selected answers with the node waiting to be
  // selected.
  EXPECT_EQ(Tree->Focused(), nullptr);
  EXPECT_EQ(Tree->Selected(), D);  // the deferred one
  Items()->EndUpdate();
  EXPECT_EQ(Tree->Focused(), D);
  EXPECT_EQ(Items()->GetCount(), 1);
}

TEST_F(TreeNode, ClearLeavesNoSelection) {
  ZEZTreeNode* A = Items()->Add(nullptr, "a");
  Items()->AddChild(A, "a1");
  Tree->SetSelected(A);
  Items()->Clear();
  EXPECT_EQ(Tree->Selected(), nullptr);
  EXPECT_EQ(Items()->GetCount(), 0);
  EXPECT_EQ(Items()->GetVisibleCount(), 0);
  EXPECT_EQ(Tree->TopItem(), nullptr);
}

TEST_F(TreeNode, SortIsStableAndDescendingReversesEqualKeys) {
  ZEZTreeNode* P = Items()->Add(nullptr, "p");
  int Tags[] = {0, 1, 2, 3};
  const char* Texts[] = {"b", "a", "c", "A"};  // "a" and "A" compare equal
  for (int I = 0; I < 4; ++I) {
    // The address of each tag serves as the node's data, which identifies a node whatever its
    // position.
    Items()->AddChildObject(P, Texts[I], &Tags[I]);
  }
  auto Order = [&] {
    std::string S;
    for (ZEZTreeNode* N = P->GetFirstChild(); N; N = N->GetNextSibling()) S += N->GetText();
    return S;
  };
  P->AlphaSort();
  // "a" was added before "A", and a stable sort keeps equal keys in that order.
  EXPECT_EQ(Order(), "aAbc");
  Tree->SetSortOrder(soDescending);  // SortType none: no re-sort
  EXPECT_EQ(Order(), "aAbc");
  // Back to [b a c A]: a descending sort reverses equal keys.
  for (int I : {0, 1, 2, 3}) {
    for (ZEZTreeNode* N = P->GetFirstChild(); N; N = N->GetNextSibling()) {
      // Moving N to the end leaves it without a next sibling, so the inner loop stops after the
      // move. Four passes in tag order restore the original sequence.
      if (N->Data() == &Tags[I]) N->MoveTo(P, naAddChild);
    }
  }
  EXPECT_EQ(Order(), "bacA");
  P->AlphaSort();
  // The exact reverse of the ascending result aAbc, so "A" now precedes "a".
  EXPECT_EQ(Order(), "cbAa");
}

// UTF-8 captions of several scripts sort as the C library's collation orders them under a UTF-8 locale (byte order
// and a code page reading put "\u00e9z" before "ea" and every quoted text before the letters).
TEST_F(TreeNode, Utf8CaptionsSortAsTheLocaleCollates) {
  locale_t Loc = static_cast<locale_t>(nullptr);
  // The environment's own locale is tried first, then a common fallback.
  for (const char* Name : {"", "en_US.UTF-8"}) {
    Loc = newlocale(LC_COLLATE_MASK | LC_CTYPE_MASK, Name, static_cast<locale_t>(nullptr));
    // UTF-8 alone is not enough: a locale ordering by code point puts "Banana" before "apple",
    // since B is 0x42 and a is 0x61. The three pairs filter out such locales.
    if (Loc != static_cast<locale_t>(nullptr) && std::strcmp(nl_langinfo_l(CODESET, Loc), "UTF-8") == 0 &&
        strcoll_l("apple", "Banana", Loc) < 0 && strcoll_l("\u00e9", "f", Loc) < 0 && strcoll_l("a", "A", Loc) < 0) {
      break;
    }
    if (Loc != static_cast<locale_t>(nullptr)) {
      // A rejected locale is freed and reset to null, so after the loop null means that none was
      // suitable.
      freelocale(Loc);
      Loc = static_cast<locale_t>(nullptr);
    }
  }
  if (Loc == static_cast<locale_t>(nullptr)) {
    GTEST_SKIP() << "no UTF-8 locale that orders letters linguistically";
  }
  const std::vector<std::string> Captions = {"\u00e9z",
                                             "ea",
                                             "\"alt\" missing",
                                             "a-c",
                                             "ab",
                                             "\u0416\u0443\u043a",
                                             "\u0430\u0431\u0432",
                                             "\u03b1\u03b2\u03b3",
                                             "\u65e5\u672c",
                                             "zoo",
                                             "\u00c9t\u00e9"};
  ZEZTreeNode* P = Items()->Add(nullptr, "p");
  for (const std::string& C : Captions) {
    Items()->AddChild(P, C);
  }
  P->AlphaSort();
  std::vector<std::string> Ours;
  for (ZEZTreeNode* N = P->GetFirstChild(); N; N = N->GetNextSibling()) {
    Ours.push_back(N->GetText());
  }
  std::vector<std::string> Theirs = Captions;
  // The expected order is computed with the C library instead of being written out, because
  // collation tables differ between systems. A stable sort keeps captions that collate as equal in
  // insertion order, as the tree's own sort does.
  std::stable_sort(Theirs.begin(), Theirs.end(), [Loc](const std::string& A, const std::string& B) {
    return strcoll_l(A.c_str(), B.c_str(), Loc) < 0;
  });
  EXPECT_EQ(Ours, Theirs);
  // EXPECT_EQ does not return on failure, so the locale is freed even when the orders differ.
  freelocale(Loc);
}

TEST_F(TreeNode, SortCostsFewComparisonsOnOrderedInput) {
  ZEZTreeNode* P = Items()->Add(nullptr, "p");
  for (int I = 0; I < 1000; ++I) {
    char Buf[8];
    // Zero padding makes text order match numeric order, so the children are already sorted.
    std::snprintf(Buf, sizeof Buf, "%04d", I);
    Items()->AddChild(P, Buf);
  }
  int Calls = 0;
  P->CustomSort([&](ZEZTreeNode* A, ZEZTreeNode* B, Integer) {
    ++Calls;
    return A->GetText().compare(B->GetText());
  }, 0);
  // A plain merge sort makes about 5000 comparisons on 1000 ordered items, so this limit requires
  // the sort to take advantage of existing order.
  EXPECT_LE(Calls, 2 * 1000);
  EXPECT_EQ(P->GetFirstChild()->GetText(), "0000");
  EXPECT_EQ(P->GetLastChild()->GetText(), "0999");
}

TEST_F(TreeNode, ThrowingComparisonKeepsTheSiblingListWhole) {
  ZEZTreeNode* P = Items()->Add(nullptr, "p");
  for (const char* T : {"d", "c", "b", "a", "e"}) Items()->AddChild(P, T);
  int Calls = 0;
  EXPECT_THROW(P->CustomSort([&](ZEZTreeNode* A, ZEZTreeNode* B, Integer) -> Integer {
    // Throws on the third comparison, while the sort is still under way.
    if (++Calls == 3) throw Exception("boom");
    return A->GetText().compare(B->GetText());
  }, 0), Exception);
  // The resulting order is left open. What must hold is that no child is lost, each still points
  // to p, and the list ends in null.
  EXPECT_EQ(P->GetCount(), 5);
  int Seen = 0;
  for (ZEZTreeNode* N = P->GetFirstChild(); N; N = N->GetNextSibling()) {
    ++Seen;
    EXPECT_EQ(N->InternalParent(), P);
  }
  EXPECT_EQ(Seen, 5);
  EXPECT_EQ(P->GetLastChild()->GetNextSibling(), nullptr);
}

TEST_F(TreeNode, SortedTreePlacesNewAndRenamedNodes) {
  Tree->SetSortType(stText);
  Items()->Add(nullptr, "m");
  Items()->Add(nullptr, "c");
  ZEZTreeNode* X = Items()->Add(nullptr, "x");
  EXPECT_EQ(Dump(Items()->GetFirstNode()), "c m x");
  // Renaming re-sorts the node at once, without an explicit sort call.
  X->SetText("a");
  EXPECT_EQ(Dump(Items()->GetFirstNode()), "a c m");
  // By data, with a handler, AddObject places by data.
  Tree->SetSortType(stData);
  Tree->OnCompare = [](TObject*, ZEZTreeNode* A, ZEZTreeNode* B, Integer, Integer& C) {
    // The data pointers hold small numbers and are never dereferenced here. Their difference has
    // the sign a comparison needs: 2 - 1 puts "two" after "one".
    C = static_cast<Integer>(reinterpret_cast<std::intptr_t>(A->Data()) - reinterpret_cast<std::intptr_t>(B->Data()));
  };
  // Clear removes the nodes but leaves the sort type and handler in force for the next additions.
  Items()->Clear();
  Items()->AddObject(nullptr, "two", reinterpret_cast<void*>(2));
  Items()->AddObject(nullptr, "one", reinterpret_cast<void*>(1));
  EXPECT_EQ(Dump(Items()->GetFirstNode()), "one two");
  // Without a handler, stData does not sort.
  Tree->OnCompare = nullptr;
  Items()->Clear();
  Items()->AddObject(nullptr, "b", reinterpret_cast<void*>(1));
  Items()->AddObject(nullptr, "a", reinterpret_cast<void*>(2));
  // Text order would be "a b", so this shows that there is no fallback to comparing captions.
  EXPECT_EQ(Dump(Items()->GetFirstNode()), "b a");
}

TEST_F(TreeNode, AssignCopiesPropertiesAndChildren) {
  ZEZTree* Other = new ZEZTree(Form);
  // Called by hand, because a plain C++ new runs only the constructor.
  Other->AfterConstruction();
  ZEZTreeNode* A = Other->Items()->Add(nullptr, "a");
  A->SetImageIndex(5);
  // Setting a style also ends the use of the parent's font, and the copy must carry over both
  // facts.
  A->SetFontStyle(TFontStyles{fsBold});
  ZEZTreeNode* A1 = Other->Items()->AddChild(A, "a1");
  A1->SetStateIndex(2);
  // Expanded before the copy, so that the copied tree has to show two rows instead of one.
  A->Expand(false);
  Items()->Assign(Other->Items());
  ZEZTreeNode* B = Items()->GetFirstNode();
  EXPECT_EQ(Dump(B), "a(a1)");
  EXPECT_EQ(B->ImageIndex(), 5);
  EXPECT_TRUE(B->GetExpanded());
  EXPECT_TRUE(B->GetFontStyle().Contains(fsBold));
  EXPECT_FALSE(B->GetParentFont());
  EXPECT_EQ(B->GetFirstChild()->StateIndex(), 2);
  EXPECT_EQ(Items()->GetVisibleCount(), 2);
}

}  // namespace
