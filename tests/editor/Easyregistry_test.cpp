// Tests of the component's registry value and stream helpers.
#include "editor/Easyregistry.h"

#include "editor/Easyclasses.h"
#include "platform/classes/StringList.h"

#include "platform/classes/Streams.h"
#include "platform/rtl/Exceptions.h"
#include "tests/editor/PrivateRegistry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {
// Constructed during static initialisation, before the first test body runs.
const TPrivateRegistry PrivateRegistry("easyregistry_test");
const std::string Key = "Software\\Palvane\\EasyEditor\\Test";
}  // namespace

// Each default has the type of the stored value but differs from it, so a read that fell back to
// the default would fail the check.
TEST(EasyRegistry, ValuesRoundTripByTheirType) {
  WriteVarToRegistry(Key, "Int", Variant(42));
  WriteVarToRegistry(Key, "Str", Variant(std::string("text")));
  WriteVarToRegistry(Key, "Bool", Variant(true));
  WriteVarToRegistry(Key, "Float", Variant(2.5));
  EXPECT_EQ(ReadVarFromRegistry(Key, "Int", Variant(0)).AsInteger(), 42);
  EXPECT_EQ(ReadVarFromRegistry(Key, "Str", Variant(std::string())).AsString(), "text");
  EXPECT_TRUE(ReadVarFromRegistry(Key, "Bool", Variant(false)).AsBoolean());
  EXPECT_DOUBLE_EQ(ReadVarFromRegistry(Key, "Float", Variant(0.0)).AsDouble(), 2.5);
}

TEST(EasyRegistry, MissingValuesAndEmptyNamesGiveTheDefault) {
  EXPECT_EQ(ReadVarFromRegistry(Key, "Missing", Variant(7)).AsInteger(), 7);
  EXPECT_EQ(ReadVarFromRegistry(Key + "\\Nowhere", "Int", Variant(8)).AsInteger(), 8);
  // The write to an empty name raises nothing, yet the read after it gives its own default of 9
  // and not the 1.
  WriteVarToRegistry(Key, "", Variant(1));
  EXPECT_EQ(ReadVarFromRegistry(Key, "", Variant(9)).AsInteger(), 9);
  try {
    // An empty Variant has no type to store it by. The exception is caught by hand because its
    // message is checked as well, and ADD_FAILURE reports a write that returns normally.
    WriteVarToRegistry(Key, "Null", Variant());
    ADD_FAILURE();
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Unknown Registry Type");
  }
}

TEST(EasyRegistry, StreamsRoundTripAsBinaryValues) {
  TMemoryStream Out;
  // The length is passed because the data starts with a zero byte, where a C string would end. The
  // letters after \x02 must not be hex digits, or they would become part of the escape.
  Out.WriteBuffer("\x00\x01\x02zz", 5);
  WriteStreamToRegistry(Key, "Blob", &Out);
  // The caller owns the returned stream. A missing value gives a null pointer, not an empty
  // stream, as the last check shows.
  std::unique_ptr<TMemoryStream> In(ReadStreamFromRegistry(Key, "Blob"));
  ASSERT_NE(In, nullptr);
  // Stops the test on a wrong size, since the comparison below reads five bytes from the memory.
  ASSERT_EQ(In->Size(), 5);
  EXPECT_EQ(std::string(static_cast<const char*>(In->Memory()), 5), std::string("\x00\x01\x02zz", 5));
  EXPECT_EQ(ReadStreamFromRegistry(Key, "NoBlob"), nullptr);
}

// ---- single published properties ----

namespace {
enum TTestShape { tsCircle, tsSquare };
}  // namespace
// The names stand in the order of the enumerators; the round trip below expects the name, not the
// number, in the registry.
Z_ENUM_TYPEINFO(TTestShape, "tsCircle", "tsSquare")

namespace {
class TTestPen : public TPersistent {
  Z_CLASS(TTestPen, TPersistent)
public:
  int FWidth = 1;
  static void Publish(TMetaClass& Meta) {
    TPublisher<TTestPen> P(Meta);
    // The field serves as both getter and setter, so the property is read and written directly.
    P.Property("Width", &TTestPen::FWidth, &TTestPen::FWidth);
  }
};
Z_IMPLEMENT_CLASS_PUBLISHED(TTestPen, TPersistent, TTestPen::Publish)

class TTestItem : public TCollectionItem {
  Z_CLASS(TTestItem, TCollectionItem)
public:
  using TCollectionItem::TCollectionItem;
  std::string FCaption;
  static void Publish(TMetaClass& Meta) {
    TPublisher<TTestItem> P(Meta);
    P.Property("Caption", &TTestItem::FCaption, &TTestItem::FCaption);
  }
};
Z_IMPLEMENT_CLASS_PUBLISHED(TTestItem, TCollectionItem, TTestItem::Publish)

class TTestGadget : public TComponent {
  Z_CLASS(TTestGadget, TComponent)
public:
  explicit TTestGadget(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  std::string FCaption;
  int FCount = 0;
  TTestShape FShape = tsCircle;
  bool FVisible = true;
  TStringList FLines;
  // The collection is given its item class, which is why the test can cast what Add returns to
  // TTestItem.
  TCollection FItems{TTestItem::StaticClass()};
  TTestPen FPen;
  TTestGadget* FBuddy = nullptr;
  TNotifyEvent FOnClick;
  // The getters hand out the member itself, not a copy. The properties built on them have no
  // setter, so reading them back has to fill the object that is already there.
  TStringList* GetLines() const { return const_cast<TStringList*>(&FLines); }
  TCollection* GetItems() const { return const_cast<TCollection*>(&FItems); }
  TTestPen* GetPen() const { return const_cast<TTestPen*>(&FPen); }
  static void Publish(TMetaClass& Meta) {
    TPublisher<TTestGadget> P(Meta);
    P.Property("Caption", &TTestGadget::FCaption, &TTestGadget::FCaption);
    P.Property("Count", &TTestGadget::FCount, &TTestGadget::FCount);
    P.Property("Shape", &TTestGadget::FShape, &TTestGadget::FShape);
    P.Property("Visible", &TTestGadget::FVisible, &TTestGadget::FVisible);
    P.Property("Lines", &TTestGadget::GetLines, nullptr);
    P.Property("Items", &TTestGadget::GetItems, nullptr);
    P.Property("Pen", &TTestGadget::GetPen, nullptr);
    P.Property("Buddy", &TTestGadget::FBuddy, &TTestGadget::FBuddy);
    P.Property("OnClick", &TTestGadget::FOnClick, &TTestGadget::FOnClick);
  }
};
Z_IMPLEMENT_CLASS_PUBLISHED(TTestGadget, TComponent, TTestGadget::Publish)

void MoveAll(TTestGadget& G, const std::string& Where, bool Write) {
  TEasyPropsReaderWriter Mover(Where);
  // Moves the properties one at a time through the same Mover, in either direction, so both runs
  // go over the same list.
  for (PPropInfo Info : GetPropList(&G)) {
    if (Write) {
      Mover.WriteProperty(&G, Info);
    } else {
      Mover.ReadProperty(&G, Info);
    }
  }
}
}  // namespace

// Every kind of property goes to the registry and comes back: plain values by their type, a string list as its
// text, a collection as its stream, a nested object under a subkey; a component reference and an event stay put,
// and what the registry lacks keeps the object's value.
TEST(EasyRegistry, PublishedPropertiesRoundTripOneByOne) {
  const std::string Where = Key + "\\Gadget";
  TTestGadget Out;
  Out.SetName("Out");
  Out.FCaption = "caption";
  Out.FCount = 12;
  Out.FShape = tsSquare;
  Out.FVisible = false;
  Out.FLines.SetText("one\r\ntwo\r\n");
  static_cast<TTestItem*>(Out.FItems.Add())->FCaption = "first";
  static_cast<TTestItem*>(Out.FItems.Add())->FCaption = "second";
  Out.FPen.FWidth = 5;
  // A reference that is not null, so that leaving it out can be told from having nothing to write.
  Out.FBuddy = &Out;
  MoveAll(Out, Where, true);
  EXPECT_EQ(ReadVarFromRegistry(Where, "Shape", Variant(std::string())).AsString(), "tsSquare");
  EXPECT_EQ(ReadVarFromRegistry(Where + "\\Pen", "Width", Variant(0)).AsInteger(), 5);
  // The default comes back, which shows that no value was written for the reference.
  EXPECT_EQ(ReadVarFromRegistry(Where, "Buddy", Variant(std::string("none"))).AsString(), "none");

  // A new gadget differs from Out in each property checked below, for example a width of 1 against
  // 5, so a property that was not read would show.
  TTestGadget In;
  MoveAll(In, Where, false);
  EXPECT_EQ(In.FCaption, "caption");
  EXPECT_EQ(In.FCount, 12);
  EXPECT_EQ(In.FShape, tsSquare);
  EXPECT_FALSE(In.FVisible);
  EXPECT_EQ(In.FLines.Text(), "one\r\ntwo\r\n");
  // The count must hold before the item at index 1 is touched; that item also shows that the order
  // was kept.
  ASSERT_EQ(In.FItems.Count(), 2);
  EXPECT_EQ(static_cast<TTestItem*>(In.FItems.Items(1))->FCaption, "second");
  EXPECT_EQ(In.FPen.FWidth, 5);
  EXPECT_EQ(In.FBuddy, nullptr);

  // Nothing is written under this subkey. The values set here differ from a new gadget's, so a
  // reader that reset what it cannot find would be noticed.
  TTestGadget Untouched;
  Untouched.FCount = 3;
  Untouched.FLines.SetText("kept\r\n");
  MoveAll(Untouched, Key + "\\Empty", false);
  EXPECT_EQ(Untouched.FCount, 3);
  EXPECT_EQ(Untouched.FLines.Text(), "kept\r\n");
}
