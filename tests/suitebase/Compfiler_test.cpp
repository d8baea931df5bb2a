// The component filer (forms and data modules saved and loaded, handler names kept through identifiers, reader
// errors) and the property streams.
#include "platform/classes/ClassRegistry.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/StdCtrls.h"
#include "suitebase/Compfiler.h"
#include "suitebase/Objstreams.h"
#include "tests/support/Forms.h"

using namespace Dccommon;

namespace {

// Sends forms, data modules and single properties through streams and compares what comes back.
// Text goes into a memory stream, a TCompFiler builds the components from it, and a second filer
// reads what the first one saved. The tests save each root through the filer that loaded it,
// because that filer holds the identifiers of its handler names. SaveFormAsText and
// ReaderErrorHandler are global, so they are set before the call they affect and reset after each
// test. FromText rewinds the stream and returns its address, so it can stand directly in a call.
TMemoryStream* FromText(TMemoryStream& S, const std::string& Text) {
  S.Clear();
  S.WriteBuffer(Text.data(), static_cast<LongInt>(Text.size()));
  S.SetPosition(0);
  return &S;
}

// The length comes from the stream size, so zero bytes in a binary image do not cut the string
// short.
std::string Contents(TMemoryStream& S) {
  return std::string(static_cast<const char*>(S.Memory()), static_cast<std::size_t>(S.Size()));
}

class FilerTest : public TestSupport::TFormTest {
protected:
  // The reader finds component classes by name in this registry. Root classes such as TMain are
  // not registered, and the tests still get a TForm or a TDataModule for them.
  static void SetUpTestSuite() {
    RegisterClasses({TEdit::StaticClass(), TButton::StaticClass(), TLabel::StaticClass(), TCheckBox::StaticClass(),
                     TPanel::StaticClass(), TMemo::StaticClass(), TListBox::StaticClass()});
  }
  void TearDown() override {
    // Both settings outlive the test that changed them, so they go back to text format and no
    // handler here.
    SaveFormAsText = true;
    ReaderErrorHandler = nullptr;
    TFormTest::TearDown();
  }
  // A form of 50 components of seven classes, every one with a handler the form class does not publish.
  std::string FiftyComponentText() {
    std::string T =
        "object Main: TMain\n  Left = 10\n  Top = 20\n  Width = 400\n  Height = 300\n  Caption = 'Main'\n"
        "  OnClick = FormClick\n";
    const char* Classes[] = {"TEdit", "TButton", "TLabel", "TCheckBox", "TPanel", "TMemo", "TListBox"};
    for (int I = 0; I < 50; ++I) {
      // The classes repeat every seven components, so C0 and C49 are both TEdit.
      const std::string Cls = Classes[I % 7];
      T += "  object C" + std::to_string(I) + ": " + Cls + "\n    Left = " + std::to_string(I) +
           "\n    Top = " + std::to_string(2 * I) + "\n    Width = 60\n    Height = 20\n";
      if (Cls != "TLabel" && Cls != "TPanel") {
        // Even numbers use the lower-case spelling. C0 is read first, so that spelling is the one
        // kept for all of them.
        T += "    OnEnter = " + std::string(I % 2 ? "SharedEnter" : "sharedenter") + "\n";
      }
      // Five handler names are spread over fifty components, so ten components share each name.
      T += "    OnClick = Click" + std::to_string(I % 5) + "\n  end\n";
    }
    return T + "end\n";
  }
};

TEST_F(FilerTest, AFormOfFiftyComponentsComesBackEqualAsTextAndBinary) {
  TMemoryStream Source;
  TCompFiler Loader;
  std::unique_ptr<TComponent> First(
      Loader.CreateFromStream(FromText(Source, FiftyComponentText()), TForm::StaticClass(), false));
  ASSERT_TRUE(dynamic_cast<TForm*>(First.get()));
  EXPECT_EQ(First->Name(), "Main");
  EXPECT_EQ(First->ComponentCount(), 50);
  // Two spellings of one handler share one identifier; every name got one.
  EXPECT_EQ(Loader.EventIDOf(First->FindComponent("C0"), "OnEnter"),
            Loader.EventIDOf(First->FindComponent("C1"), "OnEnter"));
  EXPECT_EQ(Loader.EventNames()->Count(), 7);  // FormClick, sharedenter, Click0..Click4

  for (bool Text : {true, false}) {
    SCOPED_TRACE(Text ? "text" : "binary");
    SaveFormAsText = Text;
    TMemoryStream Saved;
    Loader.SaveToStream(&Saved, First.get());
    Saved.SetPosition(0);
    // Both probes must leave the position at the start, because CreateFromStream reads the same
    // stream afterwards without another rewind.
    EXPECT_EQ(IsTextStream(&Saved), Text);
    EXPECT_EQ(GetClassNameFromStream(&Saved), "TMain");
    TCompFiler Again;
    std::unique_ptr<TComponent> Second(Again.CreateFromStream(&Saved, TForm::StaticClass(), false));
    ASSERT_EQ(Second->ComponentCount(), 50);
    // Saved again, the image is the same, handler names included.
    SaveFormAsText = true;
    // Both images are text even in the binary pass, so they can be compared directly and searched
    // for handler names.
    TMemoryStream A;
    TMemoryStream B;
    Loader.SaveToStream(&A, First.get());
    Again.SaveToStream(&B, Second.get());
    EXPECT_EQ(Contents(A), Contents(B));
    EXPECT_NE(Contents(B).find("OnEnter = sharedenter"), std::string::npos);
    EXPECT_EQ(Contents(B).find("SharedEnter"), std::string::npos);
    EXPECT_NE(Contents(B).find("OnClick = Click4"), std::string::npos);
    // C49 was written with Top = 2 * 49.
    EXPECT_EQ(static_cast<TControl*>(Second->FindComponent("C49"))->Top(), 98);
  }
}

TEST_F(FilerTest, PositionsOldCreateOrderAndEventsMakeADataModuleACaptionAForm) {
  TMemoryStream S;
  const std::string Module =
      "object Data: TData\n  OldCreateOrder = False\n  OnCreate = DataCreate\n  Left = 1\n  Top = 2\n"
      "  Height = 150\n  Width = 215\nend\n";
  // The decision rests on the properties of the root, since the text names no base class. The
  // probe puts the position back, so the load below can start at once.
  EXPECT_TRUE(StreamContainsDataModule(FromText(S, Module)));
  EXPECT_EQ(S.Position(), 0);
  TCompFiler F;
  // TForm is passed as the root class, yet the content makes the result a TDataModule.
  std::unique_ptr<TComponent> D(F.CreateFromStream(&S, TForm::StaticClass(), false));
  ASSERT_TRUE(dynamic_cast<TDataModule*>(D.get()));
  EXPECT_EQ(static_cast<TDataModule*>(D.get())->Width, 215);
  EXPECT_FALSE(StreamContainsDataModule(FromText(S, "object F: TF\n  Left = 1\n  Caption = 'x'\nend\n")));
}

TEST_F(FilerTest, ADataModuleKeepsItsComponentsWhenSaved) {
  // The suite registers only the visual controls, so the timer class must be known before the text
  // is read.
  RegisterClasses({TTimer::StaticClass()});
  TMemoryStream S;
  const std::string Module =
      "object Data: TData\n  Left = 1\n  Top = 2\n  Height = 150\n  Width = 215\n"
      "  object Tick: TTimer\n    Interval = 500\n  end\nend\n";
  TCompFiler F;
  std::unique_ptr<TComponent> D(F.CreateFromStream(FromText(S, Module), TForm::StaticClass(), false));
  ASSERT_TRUE(dynamic_cast<TDataModule*>(D.get()));
  ASSERT_EQ(D->ComponentCount(), 1);
  for (bool Text : {true, false}) {
    SCOPED_TRACE(Text ? "text" : "binary");
    SaveFormAsText = Text;
    TMemoryStream Saved;
    F.SaveToStream(&Saved, D.get());
    Saved.SetPosition(0);
    TCompFiler Again;
    std::unique_ptr<TComponent> Back(Again.CreateFromStream(&Saved, TForm::StaticClass(), false));
    ASSERT_NE(Back, nullptr);
    ASSERT_EQ(Back->ComponentCount(), 1);
    auto* Tick = dynamic_cast<TTimer*>(Back->FindComponent("Tick"));
    ASSERT_NE(Tick, nullptr);
    // The value shows that the properties of the child were saved, not just its name and class.
    EXPECT_EQ(Tick->Interval(), 500u);
  }
  // The plain object stream writes them too.
  TMemoryStream Plain;
  Vivaridiriz::WriteObjToStream(&Plain, D.get());
  Plain.SetPosition(0);
  TStringStream AsText;
  // The object stream is binary, so it is converted to text before the search.
  ObjectBinaryToText(&Plain, &AsText);
  EXPECT_NE(AsText.DataString().find("object Tick: TTimer"), std::string::npos) << AsText.DataString();
}

TEST_F(FilerTest, ReaderErrorsGoToTheHandlerThenIgnoreAllThenTheDialogHandler) {
  // Two unknown properties, one on the root and one on a child, give two separate errors in one
  // load.
  const std::string Bad = "object Main: TMain\n  Bogus = 1\n  object E: TEdit\n    Nonsense = 2\n  end\nend\n";
  TMemoryStream S;
  TCompFiler F;
  std::vector<std::string> Seen;
  // The event is asked for each error. Setting Handled lets the load go on, and such errors do not
  // count as occurred.
  F.OnReaderError = [&](TReader*, const std::string& Message, bool& Handled) {
    Seen.push_back(Message);
    Handled = true;
  };
  std::unique_ptr<TComponent> Root(F.CreateFromStream(FromText(S, Bad), TForm::StaticClass(), false));
  EXPECT_EQ(Seen.size(), 2u);
  EXPECT_FALSE(F.ErrorsOccurred);  // the event decided

  TCompFiler G;
  int Asked = 0;
  // G has no event of its own, so the global handler is asked. IgnoreAll is set at the first
  // error, so the second one passes without a question and Asked stays at 1.
  ReaderErrorHandler = [&](const std::string&, bool& Handled, bool& IgnoreAll) {
    ++Asked;
    Handled = true;
    IgnoreAll = true;
  };
  std::unique_ptr<TComponent> Root2(G.CreateFromStream(FromText(S, Bad), TForm::StaticClass(), false));
  EXPECT_EQ(Asked, 1);
  EXPECT_TRUE(G.ErrorsOccurred);
  EXPECT_TRUE(G.IgnoreAllErrors);

  // With neither an event nor a global handler, the first error leaves CreateFromStream as an
  // exception.
  ReaderErrorHandler = nullptr;
  TCompFiler H;
  EXPECT_THROW(H.CreateFromStream(FromText(S, Bad), TForm::StaticClass(), false), Exception);
  EXPECT_EQ(Screen->FormCount(), 1 + 2);  // the failed root was freed: the fixture's form and the two above
}

// ---- Property streams --------------------------------------------------------------------------------------------

TEST_F(FilerTest, PropertyStreamsReadAndWriteStringsAndRefuseOthers) {
  auto* Memo = TestSupport::Make<TMemo>(Form, Form, TRect{0, 0, 100, 50});
  Memo->Lines()->Add("one");
  Memo->Lines()->Add("two");
  {
    // The braces end the life of each property stream before the property is checked, so anything
    // written back on destruction is already there.
    TPropStream Read(Memo, "Lines", 0);
    EXPECT_EQ(std::string(static_cast<const char*>(Read.Memory()), static_cast<std::size_t>(Read.Size())),
              "one\r\ntwo\r\n");
    // The extra byte goes after the last line break, so writing it back would show up as a third
    // line.
    Read.SetPosition(Read.Size());
    Read.WriteBuffer("x", 1);  // opened for reading: nothing goes back
  }
  EXPECT_EQ(Memo->Lines()->Count(), 2);
  {
    // Mode 1 starts empty, so the new text replaces the old lines. The seven bytes hold two line
    // breaks, and the unterminated c still counts as a third line.
    TPropStream Write(Memo, "Lines", 1);
    EXPECT_EQ(Write.Size(), 0);
    Write.WriteBuffer("a\r\nb\r\nc", 7);
  }
  EXPECT_EQ(Memo->Lines()->Count(), 3);
  Form->SetName("Owner");
  {
    TPropStream Both(Form, "Caption", 2);
    // Emptying the stream first makes sure no earlier text remains behind the 11 new bytes.
    Both.SetSize(0);
    Both.WriteBuffer("New caption", 11);
  }
  EXPECT_EQ(Form->Caption(), "New caption");
  try {
    // Left is a number, neither a string nor a string list, so the constructor itself raises.
    TPropStream Wrong(Form, "Left", 0);
    FAIL();
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), SErrorInPropStream);
  }
}

TEST_F(FilerTest, PropertyFileSystemsTakeOnlyAddressesOfComponentsTheyLink) {
  auto* Memo = TestSupport::Make<TMemo>(Form, Form, TRect{0, 0, 100, 50});
  TPropFileSystem First(nullptr);
  First.SetComponent(Memo);
  First.PropName = "Lines";
  EXPECT_TRUE(First.FileExists("anything"));
  const std::string Address = First.GetComponentPtr();
  // The address is a dollar sign followed by 16 hexadecimal digits.
  EXPECT_EQ(Address.size(), 17u);
  TPropFileSystem Second(nullptr);
  Second.PropName = "Lines";
  // The text is accepted because First already links the memo; an address alone does not prove
  // that a component lives there.
  Second.SetComponentPtr(Address);
  EXPECT_EQ(Second.Component(), Memo);
  // The temporary pointer frees the stream at the end of this statement, so the memo is up to date
  // on the next line.
  std::unique_ptr<TStream>(Second.GetFileStream("x", 1))->WriteBuffer("line", 4);
  EXPECT_EQ(Memo->Lines()->Strings(0), "line");

  TPropFileSystem Third(nullptr);
  char Other[24];
  std::snprintf(Other, sizeof Other, "$%016llX",
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(Form)));
  Third.SetComponentPtr(Other);  // a live component, but no property file system links it
  EXPECT_EQ(Third.Component(), nullptr);
  try {
    // Without a linked component the call raises instead of returning a null stream.
    std::unique_ptr<TStream>(Third.GetFileStream("x", 0));
    FAIL();
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), SComponentDoesntExist);
  }
  // First is told of the deletion and drops its link, so it holds no dangling pointer and reports
  // no file.
  delete Memo;
  EXPECT_EQ(First.Component(), nullptr);
  EXPECT_FALSE(First.FileExists("x"));
}

TEST(StreamTests, ShortAndOddStreams) {
  TMemoryStream S;
  S.WriteBuffer("object", 6);
  S.SetPosition(0);
  // Six bytes are too few to decide, which raises an error rather than answering false.
  EXPECT_THROW(IsTextStream(&S), Exception);
  const std::string NoColon = "object Form1 TForm1\r\nend\r\n";
  S.Clear();
  S.WriteBuffer(NoColon.data(), static_cast<LongInt>(NoColon.size()));
  S.SetPosition(0);
  // A header without a colon has no class name; the answer is empty and the position is restored.
  EXPECT_EQ(GetClassNameFromStream(&S), "");
  EXPECT_EQ(S.Position(), 0);
}

}  // namespace
