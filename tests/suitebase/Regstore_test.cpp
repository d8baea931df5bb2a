// Registry and profile storage: single values, long buffers in both forms, registry streams, objects and their
// properties, profile sections and file associations.
#include "suitebase/Regstore.h"

#include "platform/rtl/Exceptions.h"
#include "platform/win/Profile.h"
#include "tests/suitebase/SuiteEnvironment.h"
#include "tests/suitebase/SuiteSamples.h"

#include <numeric>
#include <vector>

using namespace Dorazori;
using namespace SuiteSamples;

class Regstore : public SuiteFolders {
protected:
  void SetUp() override {
    SuiteFolders::SetUp();
    // Removes any forced answer about the Windows family; the tests for chunked buffers force it
    // to false, and TearDown clears it again so that it cannot leak into the next test.
    SetRegistryNTFamilyForTests(std::nullopt);
    OptionsFileName = Temp / "options.ini";
  }
  void TearDown() override {
    SetRegistryNTFamilyForTests(std::nullopt);
    OptionsFileName.clear();
    SuiteFolders::TearDown();
  }
  // Gives the full path for direct registry calls, which check the result without going through
  // the functions under test.
  static std::string Full(const std::string& Key) { return RegistryKey + "\\" + Key; }
  static bool KeyExists(HKEY Root, const std::string& Key) {
    HKEY H = 0;
    if (RegOpenKeyEx(Root, Key.c_str(), 0, KEY_READ, &H) != ERROR_SUCCESS) {
      return false;
    }
    (void)RegCloseKey(H);
    return true;
  }
  // I * 7 alone repeats every 256 bytes; adding I / 256 shifts each block by one. Byte 0 is 0 and
  // byte 256 is 1793, which is 1 in a char, so swapped or misplaced chunks show up in a
  // comparison.
  static std::vector<char> Pattern(std::size_t Size) {
    std::vector<char> Data(Size);
    for (std::size_t I = 0; I < Size; ++I) {
      Data[I] = static_cast<char>(I * 7 + I / 256);
    }
    return Data;
  }
};

TEST_F(Regstore, SingleValuesBelowTheSuiteKey) {
  // The last part of the path names the value and everything before it the key, which is created
  // when needed.
  WriteToRegistry("Editor\\Tab", Variant(4));
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, Full("Editor")));
  EXPECT_EQ(ReadFromRegistry("Editor\\Tab", Variant(0)).AsInteger(), 4);
  // A missing value and a missing key both give the caller's default.
  EXPECT_EQ(ReadFromRegistry("Editor\\Missing", Variant(9)).AsInteger(), 9);
  EXPECT_EQ(ReadFromRegistry("Nokey\\Missing", Variant("d")).AsString(), "d");
  WriteToRegistry("Editor\\Name", Variant("Courier"));
  WriteToRegistry("Editor\\Ratio", Variant(1.25));
  WriteToRegistry("Editor\\On", Variant(true));
  EXPECT_EQ(ReadFromRegistry("Editor\\Name", Variant("")).AsString(), "Courier");
  EXPECT_EQ(ReadFromRegistry("Editor\\Ratio", Variant(0.0)).AsDouble(), 1.25);
  EXPECT_TRUE(ReadFromRegistry("Editor\\On", Variant(false)).AsBoolean());
  // The type of the default decides how the value is read, so the same entry gives true above and
  // 1 here.
  EXPECT_EQ(ReadFromRegistry("Editor\\On", Variant(0)).AsInteger(), 1);  // stored as the integer 1
  EXPECT_TRUE(RegValueExists("Editor\\Tab"));
  EXPECT_FALSE(RegValueExists("Editor\\Nothing"));
  WriteToRegistry("", Variant(1));  // nothing
  try {
    WriteToRegistry("Editor\\Bad", Null());
    FAIL();
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "This type isn't supported by WriteToRegistry");
  }
  try {
    (void)ReadFromRegistry("Editor\\Tab", Variant::FromPointer(varUnknown, nullptr));
    FAIL();
  } catch (const Exception& E) {
    // The message carries the variant type in hex: varUnknown is 13, that is $000D.
    EXPECT_EQ(E.Message(), "This type isn't supported by WriteToRegistry($000D)");
  }
}

TEST_F(Regstore, LongBuffersAsOneValueOrChunks) {
  const std::vector<char> Data = Pattern(20000);
  WriteLongBufToRegistry("Buf\\Big", Data.data(), 20000);
  // In this form the whole buffer lies in one value, so no numbered parts exist.
  EXPECT_EQ(GetRegBufSize("Buf\\Big"), 20000);
  EXPECT_FALSE(RegValueExists("Buf\\Big__0"));

  // From here on long buffers are split: the named value holds only a header and the data goes
  // into values with the suffixes __0, __1 and so on.
  SetRegistryNTFamilyForTests(false);
  WriteLongBufToRegistry("Buf\\Chunked", Data.data(), 20000);
  EXPECT_EQ(GetRegBufSize("Buf\\Chunked"), 36);
  EXPECT_EQ(GetRegBufSize("Buf\\Chunked__0"), 8192);
  EXPECT_EQ(GetRegBufSize("Buf\\Chunked__1"), 8192);
  // 20000 bytes in parts of 8192 leave 20000 - 2 * 8192 = 3616 for the last one.
  EXPECT_EQ(GetRegBufSize("Buf\\Chunked__2"), 3616);
  EXPECT_EQ(GetRegBufSize("Buf\\Chunked__3"), 0);  // the key exists, the value does not
  // One byte more than the header and zeroed, so the 36 characters read below end in a terminator.
  char Header[37] = {};
  EXPECT_EQ(ReadBufFromRegistry("Buf\\Chunked", Header, 36), 36);
  // The header is the 15-character mark, the total in ten digits, a blank and the part size in ten
  // digits: 15 + 10 + 1 + 10 = 36.
  EXPECT_STREQ(Header, "__Long RegKey__0000020000 0000008192");
  EXPECT_EQ(GetLongRegBufSize("Buf\\Chunked"), 20000);
  std::vector<char> Back(20000);
  EXPECT_EQ(ReadLongBufFromRegistry("Buf\\Chunked", Back.data(), 20000), 20000);
  EXPECT_EQ(Back, Data);
  // The buffer size passed in limits the read, even inside the first part.
  EXPECT_EQ(ReadLongBufFromRegistry("Buf\\Chunked", Back.data(), 100), 100);
  // A plain value is read as it is in either form.
  EXPECT_EQ(ReadLongBufFromRegistry("Buf\\Big", Back.data(), 20000), 20000);
}

TEST_F(Regstore, LongBufferHeadersThatCannotBeTrustedEndTheRead) {
  SetRegistryNTFamilyForTests(false);
  // A part size of 0 would never advance through the promised 100 bytes, so such a header must
  // give an empty result rather than an endless loop.
  const std::string ZeroChunk = std::string(LongRegKeyMark) + "0000000100 0000000000";
  WriteBufToRegistry("Buf\\Zero", ZeroChunk.data(), 36);
  // The x replaces one digit and keeps the length at 36, so only the parsing of the number can
  // reject this header.
  const std::string Garbled = std::string(LongRegKeyMark) + "00000001x0 0000008192";
  WriteBufToRegistry("Buf\\Garbled", Garbled.data(), 36);
  std::vector<char> Back(100);
  EXPECT_EQ(ReadLongBufFromRegistry("Buf\\Zero", Back.data(), 100), 0);
  EXPECT_EQ(ReadLongBufFromRegistry("Buf\\Garbled", Back.data(), 100), 0);
  EXPECT_EQ(GetLongRegBufSize("Buf\\Garbled"), 0);
  // A stream opened on such a header is empty and does not fail.
  TRegistryStream S("Buf\\Zero", fmOpenRead);
  EXPECT_EQ(S.Size(), 0);
}

TEST_F(Regstore, RegistryStreamsWriteBackOnlyWhatChanged) {
  {
    // The stream writes its content when it is destroyed, so the size can be checked only after
    // this scope.
    TRegistryStream S("Stream\\Data", fmCreate);
    S.WriteBuffer("hello", 5);
  }
  EXPECT_EQ(GetRegBufSize("Stream\\Data"), 5);
  {
    TRegistryStream S("Stream\\Data", fmOpenRead);
    EXPECT_EQ(S.Size(), 5);
    // Taken away behind the stream's back: a stream that was only read must not put it back.
    HKEY H = 0;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, Full("Stream").c_str(), 0, KEY_ALL_ACCESS, &H), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteValue(H, "Data"), ERROR_SUCCESS);
    (void)RegCloseKey(H);
  }
  EXPECT_FALSE(RegValueExists("Stream\\Data"));
}

TEST_F(Regstore, DeletingAKeyTakesItsSubkeys) {
  // The sample includes a key two levels down, so the deletion has to recurse and cannot just
  // remove direct children.
  for (const char* Sub : {"Top\\A", "Top\\B\\Deep", "Top\\C"}) {
    WriteToRegistry(std::string(Sub) + "\\V", Variant(1));
  }
  // A leading backslash is accepted, and the key is still taken below the suite's own, which must
  // itself survive.
  EXPECT_TRUE(DCDeleteRegKey(HKEY_CURRENT_USER, RegistryKey, "\\Top"));
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, Full("Top")));
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, RegistryKey));
  // A key that does not exist counts as deleted, so the call can be repeated.
  EXPECT_TRUE(DCDeleteRegKey(HKEY_CURRENT_USER, RegistryKey, "Top"));  // gone already
  EXPECT_EQ(GetNimbraRegKey("X"), "Software\\Halvex (Nimbra VCL)\\X");
}

namespace {
// Sets one property of each sort the storage must handle: plain values, string lists, a
// collection, a font and a nested object. The event is set as well, so saving has to cope with a
// handler in place.
void FillSample(TSampleComponent& C) {
  C.FCaption = "caption";
  C.FNumber = 42;
  C.Lines()->SetText("one\r\ntwo\r\n");
  static_cast<TSampleItem*>(C.Items()->Add())->FCaption = "item";
  C.Font()->SetName("Arial");
  C.Font()->SetSize(14);
  C.Options()->FText = "nested";
  C.Options()->FMode = smFast;
  C.Options()->FFlag = true;
  C.Options()->FRatio = 0.5;
  C.Options()->FOnChange = [](TObject*) {};
}

// Checks everything FillSample stored except the component's Caption, which some callers change
// and compare themselves.
void ExpectSample(TSampleComponent& C) {
  EXPECT_EQ(C.FNumber, 42);
  EXPECT_EQ(C.Lines()->Text(), "one\r\ntwo\r\n");
  // On failure this leaves only this helper, which is enough to keep the indexed access below from
  // running on an empty collection.
  ASSERT_EQ(C.Items()->Count(), 1);
  EXPECT_EQ(static_cast<TSampleItem*>(C.Items()->Items(0))->FCaption, "item");
  EXPECT_EQ(C.Font()->Name(), "Arial");
  EXPECT_EQ(C.Font()->Size(), 14);
  EXPECT_EQ(C.Options()->FText, "nested");
  EXPECT_EQ(C.Options()->FMode, smFast);
  EXPECT_TRUE(C.Options()->FFlag);
  EXPECT_EQ(C.Options()->FRatio, 0.5);
}
}  // namespace

TEST_F(Regstore, PropertiesAndObjectsRoundTripThroughTheRegistry) {
  TSampleComponent C;
  FillSample(C);
  WritePropsToRegistry(&C, "Props");
  // A nested object becomes a subkey named after its property, and an enumeration is stored as its
  // ordinal, 2 for smFast.
  EXPECT_EQ(ReadFromRegistry("Props\\Options\\Mode", Variant(0)).AsInteger(), 2);
  TSampleComponent Back;
  Back.FCaption = "kept unless stored";
  ReadPropsFromRegistry(&Back, "Props");
  ExpectSample(Back);
  EXPECT_EQ(Back.FCaption, "caption");

  TSampleComponent Obj;
  WriteObjToRegistry("Objects\\Binary", &C);
  WriteObjTextToRegistry("Objects\\Text", &C);
  ReadObjFromRegistry("Objects\\Binary", &Obj);
  ExpectSample(Obj);
  TSampleComponent Obj2;
  ReadObjTextFromRegistry("Objects\\Text", &Obj2);
  ExpectSample(Obj2);
  TSampleComponent Untouched;
  // Reading from a missing entry leaves the object as it was, here with the initial 0.
  ReadObjFromRegistry("Objects\\Missing", &Untouched);
  EXPECT_EQ(Untouched.FNumber, 0);

  TStringList Lines;
  Lines.Add("kept");
  ReadStringsFromRegistry("Strings\\Missing", &Lines);
  EXPECT_EQ(Lines.Text(), "kept\r\n");
}

TEST_F(Regstore, ACollectionWhoseStoredFormTurnsBadHalfWayIsKeptAsItWas) {
  TSampleComponent C;
  FillSample(C);
  WritePropsToRegistry(&C, "Props");
  // The first item reads, the second holds a value its property cannot take.
  const std::string Bad =
      "object TPersHolder\r\n  P = <\r\n    item\r\n      Caption = 'first'\r\n    end\r\n    item\r\n"
      "      Caption = (1 2)\r\n    end>\r\nend\r\n";
  {
    // Replaces only the stored items and leaves the other values good. The scope matters: the
    // stream must be destroyed, and so written, before the reads below.
    TRegistryStream S("Props\\Items", fmCreate);
    S.WriteBuffer(Bad.data(), static_cast<LongInt>(Bad.size()));
  }
  // Runs with an empty collection and with one item of its own. The first stored item reads well,
  // so a careless load would leave "first" behind or lose "mine".
  for (int Before : {0, 1}) {
    SCOPED_TRACE(Before);
    for (TStoredValueErrors Errors : {svSkip, svRaise}) {
      TSampleComponent Back;
      if (Before == 1) {
        static_cast<TSampleItem*>(Back.Items()->Add())->FCaption = "mine";
      }
      if (Errors == svSkip) {
        ReadPropsFromRegistry(&Back, "Props", svSkip);
        EXPECT_EQ(Back.FNumber, 42);  // the other values are read
      } else {
        // Raising reports the error to the caller, but the collection must be restored just as
        // when errors are skipped.
        EXPECT_THROW(ReadPropsFromRegistry(&Back, "Props", svRaise), Exception);
      }
      ASSERT_EQ(Back.Items()->Count(), Before);
      if (Before == 1) {
        EXPECT_EQ(static_cast<TSampleItem*>(Back.Items()->Items(0))->FCaption, "mine");
      }
    }
  }
  // A good stored form still replaces the items.
  WritePropsToRegistry(&C, "Props");
  TSampleComponent Good;
  static_cast<TSampleItem*>(Good.Items()->Add())->FCaption = "mine";
  ReadPropsFromRegistry(&Good, "Props", svSkip);
  ASSERT_EQ(Good.Items()->Count(), 1);
  EXPECT_EQ(static_cast<TSampleItem*>(Good.Items()->Items(0))->FCaption, "item");
}

TEST_F(Regstore, ProfileSectionsHoldHexEntriesAndLoadWhole) {
  std::vector<char> Forty(40);
  std::iota(Forty.begin(), Forty.end(), 0);
  const std::string Text = BufferToText(Forty.data(), 40);
  // Each line holds 32 bytes as 64 digits and ends in a null character. The 8 bytes left over give
  // 16 digits and another null, 82 characters in all.
  ASSERT_EQ(Text.size(), 64u + 1 + 16 + 1);
  EXPECT_EQ(Text.substr(0, 8), "00010203");
  EXPECT_EQ(Text[64], '\0');
  // The second line starts at 65, after the first terminator, with byte 32, which is 20 in hex.
  EXPECT_EQ(Text.substr(65, 16), "2021222324252627");

  TSampleComponent C;
  FillSample(C);
  C.FCaption = std::string(20000, 'x');  // far beyond what one read of 32,767 characters holds
  SaveComponentToIniFile(&C, "Sample");
  TSampleComponent Back;
  LoadComponentFromIniFile(&Back, "Sample");
  ExpectSample(Back);
  // Compared inside EXPECT_TRUE, so a failure does not print two strings of 20,000 characters.
  EXPECT_TRUE(Back.FCaption == C.FCaption);

  TSampleOptions O;
  O.FText = "opts";
  SaveComponentToIniFile(&O, "Options");
  TSampleOptions O2;
  LoadComponentFromIniFile(&O2, "Options");
  EXPECT_EQ(O2.FText, "opts");
  // A section that does not exist leaves the object's values alone.
  LoadComponentFromIniFile(&O2, "NoSuchSection");
  EXPECT_EQ(O2.FText, "opts");
}

TEST_F(Regstore, TextThatIsNotHexLoadsNothing) {
  TMemoryStream S;
  // Fails on the G, and the next line on an odd number of digits. Both begin with the valid pair
  // 0A, yet the stream stays empty, so nothing is written until the whole text has proved good.
  EXPECT_FALSE(TextToStream("0A0G", &S));
  EXPECT_FALSE(TextToStream("0A0", &S));
  EXPECT_EQ(S.Size(), 0);
  // The null between the lines is skipped and lower-case digits are accepted, giving the two bytes
  // 0A and FF. The explicit length 5 is needed because the string would otherwise end at the null.
  EXPECT_TRUE(TextToStream(std::string("0a\0"
                                       "FF",
                                       5),
                           &S));
  EXPECT_EQ(S.Size(), 2);

  TSampleOptions O;
  O.FText = "mine";
  // The section exists, but its only entry is no hex text, so the object must keep its own value.
  ASSERT_TRUE(WritePrivateProfileString("Broken", "zz", "", OptionsFileName.c_str()));
  LoadComponentFromIniFile(&O, "Broken");
  EXPECT_EQ(O.FText, "mine");
}

TEST_F(Regstore, FileAssociations) {
  AssociateFileExt(".sbx", "SuiteBox.Document", "/opt/suite/box", "/opt/suite/box.png", 2);
  TRegistry Reg;
  Reg.SetRootKey(HKEY_CLASSES_ROOT);
  // The leading backslash makes the path start at the root key, so each later open is independent
  // of the key opened before it.
  ASSERT_TRUE(Reg.OpenKeyReadOnly("\\.sbx"));
  EXPECT_EQ(Reg.ReadString(""), "SuiteBox.Document");
  ASSERT_TRUE(Reg.OpenKeyReadOnly("\\SuiteBox.Document\\DefaultIcon"));
  // The icon's index follows the file name after a comma.
  EXPECT_EQ(Reg.ReadString(""), "/opt/suite/box.png,2");
  ASSERT_TRUE(Reg.OpenKeyReadOnly("\\SuiteBox.Document\\Shell\\Open\\Command"));
  // The shell puts the document's path in place of %1; the quotes keep a path with blanks together
  // as one argument.
  EXPECT_EQ(Reg.ReadString(""), "/opt/suite/box \"%1\"");
  Reg.CloseKey();
  // Removes both the extension and the document class, including the icon and command keys below
  // it.
  UnAssociateFileExt(".sbx", "SuiteBox.Document");
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, ".sbx"));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, "SuiteBox.Document"));
}
