// The node stream: its bytes for known trees, round trips, and damaged or hostile streams.
#include "TreeTestUtil.h"

#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Exceptions.h"

#include <filesystem>
#include <fstream>

using TreeTest::Dump;

namespace {

using TBytes = std::vector<unsigned char>;

// Write saves the fixture's tree into a byte vector and Read loads such a vector into the same
// tree, so a test can compare, cut or invent streams as plain bytes. TreeFixture builds a new form
// and tree for each test, so no nodes carry over.
class NodeStream : public TreeTest::TreeFixture {
protected:
  // The written bytes up to the stream's position after writing (what follows is left over, not content).
  TBytes Write() {
    TMemoryStream S;
    Tree->SaveToStream(&S);
    const auto Len = static_cast<std::size_t>(S.Position());
    const auto* P = static_cast<const unsigned char*>(S.Memory());
    // The bytes are copied because the memory belongs to S, which is gone once the method returns.
    return TBytes(P, P + Len);
  }
  void Read(const TBytes& B) {
    TMemoryStream S;
    // An empty vector may have a null data pointer, so nothing is written then and the load gets a
    // stream of size 0.
    if (!B.empty()) S.WriteBuffer(B.data(), static_cast<LongInt>(B.size()));
    // Writing leaves the position at the end; without this rewind the load would find nothing to
    // read.
    S.SetPosition(0);
    Tree->LoadFromStream(&S);
  }
};

// Pins the format byte for byte, growing one tree step by step. A round trip alone would not
// notice a change made to the writer and the reader alike, though earlier saved streams would stop
// loading.
TEST_F(NodeStream, KnownByteVectors) {
  // An empty tree: two leading bytes, a node count of 0 in four bytes, low byte first, and the
  // closing 0xFE.
  EXPECT_EQ(Write(), (TBytes{0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0xFE}));
  ZEZTreeNode* A = Items()->Add(nullptr, "a");
  // After the count of 1 come an empty class name (length 0), a child count of 0, then property
  // 0x0C of kind 0x0A with length 1 and 'a'. The first 0xFE ends the node's properties, the second
  // the stream.
  EXPECT_EQ(Write(), (TBytes{0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0A, 0x01, 0x61,
                             0xFE, 0xFE}));
  A->SetImageIndex(-1);
  // An image index of -1 is not the default, so property 4 now appears: kind 1 and four bytes of
  // 0xFF, ahead of the text with its higher index.
  EXPECT_EQ(Write(), (TBytes{0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x01, 0xFF, 0xFF,
                             0xFF, 0xFF, 0x0C, 0x0A, 0x01, 0x61, 0xFE, 0xFE}));
  // Zero is the value the second vector left out, so the entry for property 4 disappears again and
  // does not count in the size below.
  A->SetImageIndex(0);
  A->SetText(std::string(300, 'x'));
  const TBytes B = Write();
  // Leading bytes, node count, class name, child count, index and kind, long length, text, two end
  // marks: 320 bytes.
  ASSERT_EQ(B.size(), 2u + 4 + 1 + 4 + 2 + 5 + 300 + 2);
  // The text entry starts at 2 + 4 + 1 + 4 = 11. A length of 300 does not fit in one byte, so 0xFF
  // announces four length bytes: 0x2C + 0x01 * 256 = 300.
  EXPECT_EQ(TBytes(B.begin() + 11, B.begin() + 18), (TBytes{0x0C, 0x0A, 0xFF, 0x2C, 0x01, 0x00, 0x00}));
  EXPECT_EQ(B[18], 'x');
  EXPECT_EQ(B.back(), 0xFE);
}

// Gives the nodes differing properties, writes them, reads them back and checks both single values
// and the bytes of a second write.
TEST_F(NodeStream, WrittenTreeReadsBackTheSame) {
  ZEZTreeNode* G = Items()->Add(nullptr, "Errors");
  G->SetFontStyle(TFontStyles{fsBold});
  G->SetColor(clYellow);
  for (int I = 0; I < 3; ++I) {
    ZEZTreeNode* M = Items()->AddChild(G, "Line " + std::to_string(I) + ": message");
    M->SetImageIndex(I);
    // Kept different from the image index, so that a reader mixing up the two properties would be
    // noticed.
    M->SetSelectedIndex(I + 10);
    M->SetNodeType(I == 1 ? ntCheckBox : ntNone);
    M->SetState(I == 1 ? cbGrayed : cbUnchecked);
    M->SetReadOnly(I == 2);
  }
  G->Expand(false);
  Items()->Add(nullptr, "Warnings")->SetStateIndex(3);
  const TBytes First = Write();
  Items()->Clear();
  Read(First);
  ASSERT_EQ(Dump(Items()->GetFirstNode()), "Errors(Line 0: message Line 1: message Line 2: message) Warnings");
  ZEZTreeNode* R = Items()->GetFirstNode();
  EXPECT_TRUE(R->GetExpanded());  // applied after the children exist
  EXPECT_TRUE(R->GetFontStyle().Contains(fsBold));
  EXPECT_FALSE(R->GetParentFont());
  EXPECT_EQ(R->Color(), clYellow);
  EXPECT_FALSE(R->GetParentColor());
  // GetItem counts through the whole tree in display order: 0 is "Errors", 1 to 3 are its lines, 4
  // is "Warnings". Item 2 is therefore the line made with I == 1.
  EXPECT_EQ(Items()->GetItem(2)->State(), cbGrayed);
  EXPECT_EQ(Items()->GetItem(2)->NodeType(), ntCheckBox);
  EXPECT_EQ(Items()->GetItem(3)->SelectedIndex(), 12);
  EXPECT_TRUE(Items()->GetItem(3)->GetReadOnly());
  EXPECT_EQ(R->GetNextSibling()->StateIndex(), 3);
  // Two top nodes and the three children of the expanded one; a collapsed "Errors" would give 2.
  EXPECT_EQ(Items()->GetVisibleCount(), 5);
  // Writing the loaded tree again must give the same bytes, which also covers written properties
  // that have no check of their own above.
  EXPECT_EQ(Write(), First);
}

TEST_F(NodeStream, ReadingReplacesTheTreeAndEmptyStreamLeavesIt) {
  Items()->Add(nullptr, "old");
  TMemoryStream Empty;
  // ReadData is called directly here, without the clearing that LoadFromStream does first, so an
  // empty stream leaves the old node in place.
  Items()->ReadData(&Empty);
  EXPECT_EQ(Dump(Items()->GetFirstNode()), "old");
  Read({});  // loading clears first, whatever the stream holds
  EXPECT_EQ(Items()->GetCount(), 0);
  Items()->Add(nullptr, "old");
  // A valid stream with a count of 0 also replaces the old node.
  Read({0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0xFE});
  EXPECT_EQ(Items()->GetCount(), 0);
}

// Damaged streams: the nodes read so far stay, the update lock is released, nothing huge is allocated.
struct TDamaged {
  const char* Name;
  TBytes Bytes;
  const char* Kept;  // the tree afterwards
  // Needed beside Kept, because nodes without text leave no trace in the dump: two of them also
  // give "".
  int Count;         // its node count
};

class DamagedStream : public NodeStream, public ::testing::WithParamInterface<TDamaged> {};

// Runs once for each entry of DamagedCases. The old node must be gone, and the nodes finished or
// begun before the damage must remain.
TEST_P(DamagedStream, KeepsWhatWasReadAndUnlocks) {
  Items()->Add(nullptr, "old");
  EXPECT_THROW(Read(GetParam().Bytes), Exception);
  // An exception that skipped the end of the update would leave the tree locked for good.
  EXPECT_FALSE(Items()->Locked());
  EXPECT_EQ(Dump(Items()->GetFirstNode()), GetParam().Kept);
  EXPECT_EQ(Items()->GetCount(), GetParam().Count);
  // The tree stays usable.
  Items()->Add(nullptr, "new");
  EXPECT_EQ(Items()->GetCount(), GetParam().Count + 1);
  // The kept nodes all stand at the top level, so each of them counts as visible, as does the new
  // one.
  EXPECT_EQ(Items()->GetVisibleCount(), GetParam().Count + 1);
}

// Each stream breaks off at a different place. In "UnknownClass" two nodes are announced and the
// second names a missing class, so "a" stays. In "EndsInsideAValue" 0xFF promises four length
// bytes and one follows; both nodes exist by then, hence 2. "HugeCount" announces 2147483647 nodes
// and holds one, "HugeLength" claims as many characters, and the four 0xFF bytes of
// "NegativeLength" read as -1.
const TDamaged DamagedCases[] = {
    {"UnknownClass", {0x00, 0x01, 0x02, 0, 0, 0, 0x00, 0, 0, 0, 0, 0x0C, 0x0A, 0x01, 'a', 0xFE, 0x05, 'T', 'N', 'o', 'p', 'e'}, "a", 1},
    {"NotANodeClass", {0x00, 0x01, 0x01, 0, 0, 0, 0x05, 'T', 'F', 'o', 'n', 't'}, "", 0},
    {"BadKindOfKnownProperty", {0x00, 0x01, 0x01, 0, 0, 0, 0x00, 0, 0, 0, 0, 0x04, 0x63}, "", 1},
    {"EndsInsideAValue", {0x00, 0x01, 0x02, 0, 0, 0, 0x00, 0, 0, 0, 0, 0xFE, 0x00, 0, 0, 0, 0, 0x0C, 0x0A, 0xFF, 0x10}, "", 2},
    {"HugeCount", {0x00, 0x01, 0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0, 0, 0, 0, 0xFE}, "", 1},
    {"HugeLength", {0x00, 0x01, 0x01, 0, 0, 0, 0x00, 0, 0, 0, 0, 0x0C, 0x0A, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a'}, "", 1},
    {"NegativeLength", {0x00, 0x01, 0x01, 0, 0, 0, 0x00, 0, 0, 0, 0, 0x0C, 0x0A, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, "", 1},
};

// The case name becomes part of the test name, so it has to be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedStream, ::testing::ValuesIn(DamagedCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Unlike the damaged streams, these entries must not raise: the reader drops each one and goes on
// with the next.
TEST_F(NodeStream, OddButHarmlessEntriesAreDropped) {
  // Index 13 (a property nodes lack), an index past the table, a kind byte the table does not know for an absent
  // property, an enumeration name the type lacks, and a string for a Boolean property.
  Read({0x00, 0x01, 0x01, 0, 0, 0, 0x00, 0, 0, 0, 0,
        0x0D, 0xFF, 0x01,                           // RightClickSelect := True (absent: dropped)
        0x20, 0x01, 0x05, 0, 0, 0,                  // index 32: dropped
        0x05, 0x03, 0x04, 'n', 'o', 'p', 'e',      // NodeType "nope": left as it was
        0x01, 0x0A, 0x01, 'x',                      // Expanded given a string: dropped
        0x0C, 0x0A, 0x01, 'a', 0xFE, 0xFE});
  ASSERT_EQ(Items()->GetCount(), 1);
  // The text is the last entry, so getting "a" shows that the reader was still in step after the
  // dropped ones.
  EXPECT_EQ(Items()->GetFirstNode()->GetText(), "a");
  EXPECT_EQ(Items()->GetFirstNode()->NodeType(), ntNone);
}

// Each round adds five bytes, a child count of 1 and an empty class name, so each node opens the
// list of the next, 100000 levels down. A reader calling itself for each level could run out of
// stack here; an EReadError is expected instead.
TEST_F(NodeStream, DeepNestingIsRefused) {
  TBytes B{0x00, 0x01};
  for (int I = 0; I < 100000; ++I) {
    B.insert(B.end(), {0x01, 0, 0, 0, 0x00});
  }
  EXPECT_THROW(Read(B), EReadError);
  EXPECT_FALSE(Items()->Locked());
  EXPECT_GT(Items()->GetCount(), 0);
  // Clearing has to cope with the long chain of nodes that the refused stream left behind.
  Items()->Clear();
  EXPECT_EQ(Items()->GetCount(), 0);
}

TEST_F(NodeStream, FileRoundTrip) {
  Items()->AddChild(Items()->Add(nullptr, "a"), "b");
  const std::string File = ::testing::TempDir() + "tree_nodes.bin";
  Tree->SaveToFile(File);
  // Emptied first, so that the nodes checked below can have come from nowhere but the file.
  Items()->Clear();
  Tree->LoadFromFile(File);
  EXPECT_EQ(Dump(Items()->GetFirstNode()), "a(b)");
  std::filesystem::remove(File);
}

// Every seed of the fuzz corpus reads without crashing: it loads or raises a class library exception.
TEST_F(NodeStream, FuzzSeedsReadCleanly) {
  const std::filesystem::path Dir = std::filesystem::path(ZUBQ_SOURCE_DIR) / "fuzz" / "corpus" / "Nodestream";
  int Seen = 0;
  // The iterator throws when the directory is missing, which fails the test.
  for (const auto& E : std::filesystem::directory_iterator(Dir)) {
    std::ifstream In(E.path(), std::ios::binary);
    // The extra parentheses keep this from being parsed as the declaration of a function.
    TBytes B((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    // Just the class library's exceptions are accepted; one of another type leaves the loop and
    // fails the test.
    try {
      Read(B);
    } catch (const Exception&) {
    }
    EXPECT_FALSE(Items()->Locked()) << E.path();
    ++Seen;
  }
  // Without a minimum, an empty directory would pass with no seed read.
  EXPECT_GE(Seen, 3);
}

}  // namespace

namespace {

// The tree's nodes travel in the layout's "Data" property; an empty tree is the stream of 7 bytes.
TEST_F(NodeStream, LayoutDataPropertyCarriesTheNodes) {
  Tree->SetName("Results");
  ZEZTreeNode* G = Items()->Add(nullptr, "Errors");
  Items()->AddChild(G, "Line 1");
  // Differs from the default of 19, so the layout has to store it.
  Tree->SetIndent(12);
  TMemoryStream S;
  S.WriteComponent(Tree);
  const std::string Bytes(static_cast<const char*>(S.Memory()), static_cast<std::size_t>(S.Size()));
  EXPECT_NE(Bytes.find("Data"), std::string::npos);
  // The copy has no owner, so the test deletes it itself; the empty tree below belongs to the
  // form.
  auto* Copy = new ZEZTree(nullptr);
  Copy->AfterConstruction();
  S.SetPosition(0);
  S.ReadComponent(Copy);
  EXPECT_EQ(Dump(Copy->Items()->GetFirstNode()), "Errors(Line 1)");
  EXPECT_EQ(Copy->Indent(), 12);
  delete Copy;

  ZEZTree* Empty = new ZEZTree(Form);
  Empty->AfterConstruction();
  Empty->SetName("EmptyTree");
  TMemoryStream E;
  E.WriteComponent(Empty);
  const std::string EB(static_cast<const char*>(E.Memory()), static_cast<std::size_t>(E.Size()));
  // The explicit length is needed because the literal contains zero bytes, at which a plain
  // conversion would stop.
  const std::string Seven("\x07\x00\x00\x00\x00\x01\x00\x00\x00\x00\xFE", 11);  // length 7, then the bytes
  EXPECT_NE(EB.find(Seven), std::string::npos);
}

// Every published property of the tree, with the default a layout leaves out; the editor events and the border
// and drag buttons travel with the layout.
TEST_F(NodeStream, PublishedPropertiesWithTheirDefaults) {
  // NoDefault marks the properties that are checked for existence alone.
  const std::vector<std::pair<std::string, Int64>> Props = {{"ActiveSelectedColor", clHighlight},
                                                            {"ActiveSelectedFontColor", clHighlightText},
                                                            {"AllowMultiDrag", 0},
                                                            {"AutoCheck", 0},
                                                            {"AutoExpand", 0},
                                                            {"AutoScroll", 1},
                                                            {"BorderStyle", bsSingle},
                                                            {"ChangeDelay", 0},
                                                            {"CheckBoxesType", ctNone},
                                                            {"DragButtons", 1},
                                                            {"DragExpandDelay", 100},
                                                            {"DropTargetKind", tkStandard},
                                                            {"ExpandOnDrag", 1},
                                                            {"FlatBorder", 0},
                                                            {"FlatChecks", 0},
                                                            {"HideSelection", 1},
                                                            {"HotTrack", 0},
                                                            {"InactiveSelectedColor", clBtnFace},
                                                            {"InactiveSelectedFontColor", clBtnText},
                                                            {"Indent", 19},
                                                            {"Items", NoDefault},
                                                            {"Images", NoDefault},
                                                            {"LinesColor", clBtnShadow},
                                                            {"MultiLineNodes", 0},
                                                            {"MultiSelect", 0},
                                                            {"PrintOptions", NoDefault},
                                                            {"ReadOnly", 0},
                                                            {"RightClickSelect", 0},
                                                            {"RowSelect", 0},
                                                            {"RowSelectType", rtPartial},
                                                            {"ScrollBarsStyle", ssRegular},
                                                            {"SelectOnlySiblings", 0},
                                                            {"ShowButtons", 1},
                                                            {"ShowLines", 1},
                                                            {"ShowRoot", 1},
                                                            {"SortOrder", soAscending},
                                                            {"SortType", stNone},
                                                            {"StateImages", NoDefault},
                                                            {"ToolTips", 1},
                                                            {"WordWrap", 0},
                                                            {"OnGetEditorClass", NoDefault},
                                                            {"OnAssignEditorProps", NoDefault},
                                                            {"OnAfterEditing", NoDefault},
                                                            {"OnValidateEditText", NoDefault}};
  for (const auto& [Name, Default] : Props) {
    PPropInfo Info = GetPropInfo(Tree, Name);
    // Stops the test at a missing property, since Info is dereferenced below.
    ASSERT_NE(nullptr, Info) << Name;
    if (Default != NoDefault) {
      EXPECT_EQ(Default, Info->Default) << Name;
      // The declared default and the value in a new tree must agree. A layout omits a value equal
      // to the default, so a tree that started with another one would come back changed.
      EXPECT_EQ(Default, GetOrdProp(Tree, Info)) << Name;
    }
  }
  // The nodes travel in "Data", so "Items" itself must not be stored as well.
  EXPECT_FALSE(IsStoredProp(Tree, "Items"));
  // Both new values differ from the defaults above; otherwise they would be left out and the copy
  // would prove nothing.
  Tree->SetBorderStyle(bsNone);
  Tree->DragButtons = TDragButtons{mbLeft, mbRight};
  TMemoryStream S;
  S.WriteComponent(Tree);
  auto* Copy = new ZEZTree(nullptr);
  Copy->AfterConstruction();
  S.SetPosition(0);
  S.ReadComponent(Copy);
  EXPECT_EQ(bsNone, Copy->BorderStyle());
  EXPECT_EQ((TDragButtons{mbLeft, mbRight}), Copy->DragButtons);
  delete Copy;
}

}  // namespace
