// Published property access: values by name and record, copying between classes, enumeration, property
// lists of two classes, common ancestors and replaceable class data.
#include "suitebase/Propaccess.h"

#include "platform/controls/StdCtrls.h"
#include "platform/rtl/Exceptions.h"
#include "tests/suitebase/SuiteSamples.h"

#include <gtest/gtest.h>

using namespace SuiteSamples;

TEST(Propaccess, SetPropValueConvertsTextAndBooleans) {
  TSampleOptions O;
  // The name is matched without regard to case, and the text is converted to the property's
  // integer kind.
  Dorazori::SetPropValue(&O, "count", Variant("12"));
  EXPECT_EQ(O.FCount, 12);
  // The conversion fails before anything is written, so the earlier 12 remains.
  EXPECT_THROW(Dorazori::SetPropValue(&O, "Count", Variant("twelve")), EConvertError);
  EXPECT_EQ(O.FCount, 12);
  Dorazori::SetPropValue(&O, "Flag", Variant(true));
  EXPECT_TRUE(O.FFlag);
  EXPECT_EQ(GetOrdProp(&O, "Flag"), 1);
  Dorazori::SetPropValue(&O, "Mode", Variant(true));  // ordinal 1, not -1
  EXPECT_EQ(O.FMode, smSlow);
  Dorazori::SetPropValue(&O, "Ratio", Variant(2.5));
  Dorazori::SetPropValue(&O, "Text", Variant(7));
  EXPECT_EQ(O.FRatio, 2.5);
  EXPECT_EQ(O.FText, "7");
  // Unknown names, no instance and unhandled kinds change nothing and give unassigned.
  Dorazori::SetPropValue(&O, "Missing", Variant(1));
  Dorazori::SetPropValue(nullptr, "Count", Variant(1));
  EXPECT_TRUE(VarIsEmpty(Dorazori::GetPropValue(&O, "Missing")));
  EXPECT_TRUE(VarIsEmpty(Dorazori::GetPropValue(&O, "OnChange")));
  EXPECT_TRUE(VarIsEmpty(Dorazori::GetPropValue(&O, "Big")));
  EXPECT_EQ(Dorazori::GetPropValue(&O, "Count").AsInteger(), 12);
  EXPECT_TRUE(Dorazori::PropertyExists(&O, "RATIO"));
  EXPECT_FALSE(Dorazori::PropertyExists(nullptr, "Ratio"));
}

TEST(Propaccess, ClassPropertiesMoveObjectsNotNumbers) {
  TSampleComponent C;
  TSampleOptions Other;
  Other.FCount = 4;
  const Variant V = Dorazori::GetPropValue(&C, "Options");
  // A class property is read as the address of the object itself, not as a copy of it.
  EXPECT_EQ(V.AsPointer(), C.Options());
  EXPECT_EQ(Vivaridiriz::GetClassProperty(&C, "Options"), reinterpret_cast<NativeInt>(C.Options()));
  // Number is no class property, so the answer is 0 rather than its value; a missing instance
  // gives 0 too.
  EXPECT_EQ(Vivaridiriz::GetClassProperty(&C, "Number"), 0);
  EXPECT_EQ(Vivaridiriz::GetClassProperty(nullptr, "Number"), 0);
  Dorazori::SetPropValue(&C, "Options", Variant::FromPointer(varUnknown, &Other));
  EXPECT_EQ(C.Options()->FCount, 4);
  // A number is never taken as an address.
  EXPECT_THROW(Dorazori::SetPropValue(&C, "Options", Variant(12345)), EPropertyError);
}

TEST(Propaccess, AssignAllPropsCopiesSharedNamesButNoEvents) {
  TSampleOptions Source;
  Source.FCount = 3;
  Source.FText = "abc";
  Source.FRatio = 1.5;
  int Calls = 0;
  // Set on the source so that the empty handler in Dest shows events are left out, although both
  // classes publish OnChange.
  Source.FOnChange = [&Calls](TObject*) { ++Calls; };
  TSampleOther Dest;
  Vivaridiriz::AssignAllProps(&Source, &Dest);
  EXPECT_EQ(Dest.FCount, 3);
  EXPECT_EQ(Dest.FText, "abc");
  // Extra exists only in the destination and stays as it was; properties that only the source has
  // are passed over.
  EXPECT_EQ(Dest.FExtra, "");
  EXPECT_FALSE(Dest.FOnChange);

  TStringList Exclude;
  // Written in capitals to show that excluded names ignore case.
  Exclude.Add("TEXT");
  TSampleOther Dest2;
  Vivaridiriz::AssignAllPropsExclude(&Source, &Dest2, &Exclude);
  EXPECT_EQ(Dest2.FCount, 3);
  EXPECT_EQ(Dest2.FText, "");

  TSampleOptions Copy;
  // Here the list works the other way round: only the named properties are copied, so Count stays
  // 0 although the source holds 3.
  Vivaridiriz::AssignPropsEx(&Source, &Copy, "Ratio,Text");
  EXPECT_EQ(Copy.FRatio, 1.5);
  EXPECT_EQ(Copy.FText, "abc");
  EXPECT_EQ(Copy.FCount, 0);

  Vivaridiriz::AssignAllProps(&Source, &Source);  // nothing, no failure
  EXPECT_EQ(Source.FCount, 3);
}

TEST(Propaccess, NamesAndValuesFromStrings) {
  TSampleOptions O;
  TStringList Names;
  Dorazori::PropNamesToStrings(&O, &Names);
  EXPECT_EQ(Names.CommaText(), "Count,Flag,Text,Ratio,Mode,Big,Value,OnChange");
  TStringList Values;
  // Four cases in one list: " 8 " is trimmed to 8, a blank value leaves the property alone, 2 is
  // taken as the ordinal of smFast, and a name without a property is ignored.
  Values.SetText("Count= 8 \r\nText=  \r\nMode=2\r\nOther=1\r\n");
  O.FText = "kept";
  Dorazori::AssignPropsFromStrings(&O, &Values);
  EXPECT_EQ(O.FCount, 8);
  EXPECT_EQ(O.FText, "kept");
  EXPECT_EQ(O.FMode, smFast);

  TStringList Enum;
  Enum.Add("untouched");
  // A type that is no enumeration leaves the list untouched, while the enumeration below replaces
  // what the list held.
  Dorazori::DCGetEnumTypeValueNames(TypeInfo<int>(), &Enum);
  EXPECT_EQ(Enum.CommaText(), "untouched");
  Dorazori::DCGetEnumTypeValueNames(TypeInfo<TSampleMode>(), &Enum);
  EXPECT_EQ(Enum.CommaText(), "smOff,smSlow,smFast");
}

TEST(Propaccess, IterationSkipsUnstoredAndFiltersKinds) {
  TButton B(nullptr);
  std::vector<std::string> Seen;
  // The 7 is handed through unchanged to each callback, and the kind set limits the visit to text
  // properties.
  Vivaridiriz::IterateProps(&B, TTypeKinds{tkString, tkLString}, false, 7,
                            [&Seen](TPersistent*, PPropInfo Info, NativeInt UserData) {
                              EXPECT_EQ(UserData, 7);
                              Seen.push_back(Info->Name);
                            });
  EXPECT_FALSE(Seen.empty());
  for (const std::string& Name : Seen) {
    EXPECT_TRUE(PropIsType(&B, Name, tkLString) || PropIsType(&B, Name, tkString)) << Name;
  }
  int All = 0;
  int Stored = 0;
  TSampleComponent C;
  // The flag chooses between visiting everything (false) and only properties that would be stored
  // (true).
  Vivaridiriz::ForEachProp(&C, false, 0, [&All](TPersistent*, PPropInfo, NativeInt) { ++All; });
  Vivaridiriz::ForEachProp(&C, true, 0, [&Stored](TPersistent*, PPropInfo, NativeInt) { ++Stored; });
  EXPECT_EQ(Stored, All - 1);  // Name is carried by the stream's header
}

TEST(Propaccess, PropInfoListsIntersectOnNameAndType) {
  TSampleOptions A;
  TSampleOther B;
  // tkProperties leaves events out, which is why OnChange is missing from the common names
  // although both classes have it.
  Dorazori::IDCPropInfoList LA = Dorazori::DCCreatePropInfoList(&A, tkProperties);
  Dorazori::IDCPropInfoList LB = Dorazori::DCCreatePropInfoList(&B, tkProperties);
  // Narrows LA in place to the entries that LB also has with the same name and type.
  LA->Intersect(*LB);
  std::vector<std::string> Names;
  for (Integer I = 0; I < LA->Count(); ++I) {
    Names.push_back(LA->Items(I)->Name);
  }
  EXPECT_EQ(Names, (std::vector<std::string>{"Count", "Text"}));
  // An index past the end gives null instead of failing; the list holds two entries at this point.
  EXPECT_EQ(LA->Items(5), nullptr);
  // The record comes from B while the list was built from A, so membership goes by what the record
  // describes and not by its origin.
  EXPECT_TRUE(LA->IsInList(GetPropInfo(&B, "text")));
  EXPECT_FALSE(LA->IsInList(GetPropInfo(&B, "Extra")));
  // Rebuilds the same list for another object and another set of kinds; nothing of the earlier
  // content remains.
  LA->UpdateList(&B, tkMethods);
  ASSERT_EQ(LA->Count(), 1);
  EXPECT_EQ(LA->Items(0)->Name, "OnChange");
}

TEST(Propaccess, CommonParentsAndClassNames) {
  TButton Button(nullptr);
  TLabel Label(nullptr);
  TList List;
  List.Add(&Button);
  // With a single object the common ancestor is that object's own class.
  EXPECT_EQ(Dorazori::GetCommonClassesParent(&List), TButton::StaticClass());
  List.Add(&Label);
  // A label is no windowed control, so the nearest class shared with the button is TControl and
  // not TWinControl.
  EXPECT_EQ(Dorazori::GetCommonClassesParent(&List), TControl::StaticClass());
  List.Clear();
  EXPECT_EQ(Dorazori::GetCommonClassesParent(&List), nullptr);
  EXPECT_TRUE(Vivaridiriz::InheritsFromClassName(&Button, "twincontrol"));
  EXPECT_FALSE(Vivaridiriz::InheritsFromClassName(&Button, "TLabel"));
  EXPECT_FALSE(Vivaridiriz::InheritsFromClassName(nullptr, "TObject"));
  EXPECT_EQ(Vivaridiriz::GetOrdSize(otUWord), 2);
  // The size is that of the ten-byte extended format, whatever size the compiler gives its own
  // long double.
  EXPECT_EQ(Vivaridiriz::GetFloatSize(ftExtended), 10);
  // Rounds up to whole double words: 5 bytes need (5 + 3) / 4 = 2.
  EXPECT_EQ(Vivaridiriz::GetDWordSize(5), 2);
  TSampleOptions O;
  O.FText = "abc";
  // For text the size is the current length, 3 for "abc", without a terminator.
  EXPECT_EQ(Vivaridiriz::GetPropValueSize(&O, GetPropInfo(&O, "Text")), 3);
  EXPECT_EQ(Vivaridiriz::GetPropValueSize(&O, GetPropInfo(&O, "Value")), 16);
}

namespace {
// A class of this file's own, so that replacing its name and method table below touches no class
// other tests rely on.
class TNamed : public TPersistent {
  Z_CLASS(TNamed, TPersistent)
public:
  int Hits = 0;
  void Hit() { ++Hits; }
  static void Publish(TMetaClass& Meta) { TPublisher<TNamed>(Meta).Method("Hit", &TNamed::Hit); }
};
// Registering here is what gives the class the unit name "Propaccess_test"; renaming this source
// file means changing that expectation too.
Z_IMPLEMENT_CLASS_PUBLISHED(TNamed, TPersistent, TNamed::Publish)
}  // namespace

TEST(Propaccess, ClassUnitIsTheRegisteringSourceBaseName) {
  TButton Button(nullptr);
  TNamed Named;
  TStringList Strings;
  EXPECT_EQ(Dorazori::GetClassUnit(&Button), "StdCtrls");
  EXPECT_EQ(Dorazori::GetClassUnit(&Strings), "StringList");
  EXPECT_EQ(Dorazori::GetClassUnit(&Named), "Propaccess_test");
  EXPECT_EQ(Dorazori::GetClassUnit(nullptr), "");
  // Each class of a chain has the unit that registers it, not its descendant's.
  EXPECT_EQ(TObject::StaticClass()->UnitName(), "System");
  EXPECT_EQ(TPersistent::StaticClass()->UnitName(), "Persistent");
}

TEST(Propaccess, ClassNameAndMethodTableCanBeReplacedAndRestored) {
  TClass C = TNamed::StaticClass();
  const std::string Other = "TRenamed";
  // Other is a named local because its address is passed; the null below restores the class's own
  // name before the string goes out of scope.
  Vivaridiriz::SetClassNamePtr(C, &Other);
  TNamed N;
  EXPECT_EQ(*Vivaridiriz::ClassNamePtr(C), "TRenamed");
  EXPECT_EQ(N.ClassName(), "TNamed");  // the meta class keeps its own
  Vivaridiriz::SetClassNamePtr(C, nullptr);
  EXPECT_EQ(*Vivaridiriz::ClassNamePtr(C), "TNamed");

  const TMethodTable* Own = Vivaridiriz::MethodTable(C);
  ASSERT_EQ(Own->size(), 1u);
  // The address is looked up by the published name and then called on N, so this checks the table
  // and the call together.
  Vivaridiriz::CallMethod(&N, MethodAddress(C, "Hit"));
  EXPECT_EQ(N.Hits, 1);
  const TMethodTable Empty;
  // Lookup goes through the replaced table, so "Hit" is no longer found. The table belongs to the
  // class, not to an instance, so it must be restored before Empty is destroyed.
  Vivaridiriz::SetMethodTable(C, &Empty);
  EXPECT_EQ(MethodAddress(C, "Hit"), nullptr);
  Vivaridiriz::SetMethodTable(C, nullptr);
  EXPECT_NE(MethodAddress(C, "Hit"), nullptr);
}
