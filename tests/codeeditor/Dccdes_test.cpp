// The script code designers: creating, finding, measuring, renaming and deleting handlers in VBScript, JavaScript,
// Python and Pascal, the Pascal class and uses clauses, the templates and the registration by extension.
#include "codeeditor/Dccdesdelphi.h"

#include "platform/classes/ClassRegistry.h"
#include "tests/codeeditor/TokenDump.h"
#include "tests/support/UnitsEnvironment.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Dccdes;
using Dorazori::msEmpty;
using Dorazori::msNotPresent;
using Dorazori::msOk;

namespace {
// Each signature holds the method kind, the parameters as flags, name and type, and the result
// type, which stays empty for a procedure.
const TTypeData NoParams{mkProcedure, {}, ""};
const TTypeData TwoObjects{mkProcedure, {{0, "A", "TObject"}, {0, "B", "TObject"}}, ""};
const TTypeData IntFunction{mkFunction, {{pfConst, "X", "Integer"}}, "Boolean"};

// Puts a bar after each line, the last one included, so blank lines show up as doubled bars, at
// the end of the text too.
std::string Text(TStrings* Lines) {
  std::string T;
  for (Integer I = 0; I < Lines->Count(); ++I) {
    T += Lines->Strings(I) + "|";
  }
  return T;
}

template <class D>
struct TFixture {
  // The callback captures this, so a fixture has to stay where it was built. MakeLines hands over
  // a raw pointer that Lines then owns.
  explicit TFixture(const std::string& Source) : Lines(TokenTest::MakeLines(Source)), Designer(new D(nullptr)) {
    Designer->SetStrings(Lines.get());
    Designer->SetOnShowSource([this](TObject*, Integer X, Integer Y) { Shown = {X, Y}; });
  }
  // Declared before Designer and therefore destroyed after it, since the designer works on this
  // list through a plain pointer.
  std::unique_ptr<TStringList> Lines;
  std::unique_ptr<D> Designer;
  // Stays at -1, -1 until the designer asks to show a source position.
  TPoint Shown{-1, -1};
};

const char* const FormUnit =
    "unit Unit1;\n\ninterface\n\nuses\n  Windows, Forms;\n\ntype\n  TForm1 = class(TComponent)\n    Button1: "
    "TButton;\n  private\n    { Private declarations }\n  public\n  end;\n\nvar\n  Form1: TForm1;\n\n"
    "implementation\n\n{$R *.DFM}\n\nend.";
}  // namespace

TEST(Dccdes, VBScriptHandlers) {
  TFixture<TVbsCodeDesigner> F("Dim x");
  F.Designer->CreateMethod("Timer1Timer", &NoParams);
  EXPECT_EQ(Text(F.Lines.get()), "Dim x||Sub Timer1Timer||End Sub|");
  EXPECT_EQ(F.Shown.Y, F.Lines->Count() - 2);
  // VBScript names are matched without regard to case, unlike the JavaScript ones below.
  EXPECT_EQ(F.Designer->GetMethodState("timer1timer"), msEmpty);
  // Index 3 is the blank body line. The new statement goes above it, and the handler no longer
  // counts as empty.
  F.Lines->Insert(3, "  x = 1");
  EXPECT_EQ(F.Designer->GetMethodState("Timer1Timer"), msOk);
  EXPECT_EQ(F.Designer->GetMethodState("Other"), msNotPresent);
  F.Designer->CreateMethod("Button1Click", NotifyEventTypeData());
  // A new handler occupies the last three lines: header, blank body line and End Sub.
  EXPECT_EQ(F.Lines->Strings(F.Lines->Count() - 3), "Sub Button1Click(Sender)");
  // A header with parameters is never empty: its parameter list counts as body.
  EXPECT_EQ(F.Designer->GetMethodState("Button1Click"), msOk);
  std::unique_ptr<TStringList> Found(new TStringList());
  // The search goes by signature, so Timer1Timer, which has no parameters, is left out of a list
  // for Sender handlers.
  F.Designer->GetMethods(NotifyEventTypeData(), Found.get());
  EXPECT_EQ(Text(Found.get()), "Button1Click|");
  F.Designer->ShowMethod("Button1Click");
  EXPECT_EQ(F.Shown.Y, F.Lines->Count() - 2);
  F.Designer->RenameMethod("button1click", "OkClick");
  EXPECT_TRUE(F.Designer->MethodExists("OkClick"));
  F.Designer->DeleteMethod("OkClick");
  // The blank line that CreateMethod put before the second handler remains after the deletion,
  // which is why the text ends in two bars.
  EXPECT_EQ(Text(F.Lines.get()), "Dim x||Sub Timer1Timer|  x = 1||End Sub||");
}

TEST(Dccdes, DeleteEmptyMethodsDeletesEachEmptyOneWhereItIsFound) {
  // Two handlers share a name; the first is not empty. A search by name would find the first and loop.
  TFixture<TVbsCodeDesigner> F("Sub A\n  x = 1\nEnd Sub\nSub B\nEnd Sub\nSub A\nEnd Sub\nSub C\nEnd Sub\nx");
  F.Designer->DeleteEmptyMethods();
  // B, the second A and C are gone. The first A survives because of its statement, and the line
  // after the last handler is untouched.
  EXPECT_EQ(Text(F.Lines.get()), "Sub A|  x = 1|End Sub|x|");
}

TEST(Dccdes, JavaScriptNamesAreExact) {
  TFixture<TJsCodeDesigner> F("");
  F.Designer->CreateMethod("f", &NoParams);
  // With no earlier text there is no separating blank line, while the VBScript handler created
  // after "Dim x" has one.
  EXPECT_EQ(Text(F.Lines.get()), "function f()|{||}|");
  EXPECT_TRUE(F.Designer->MethodExists("f"));
  EXPECT_FALSE(F.Designer->MethodExists("F"));
  EXPECT_EQ(F.Designer->GetMethodState("f"), msEmpty);
  F.Designer->DeleteEmptyMethods();
  // The header, both braces and the blank body line all go, leaving no lines behind.
  EXPECT_EQ(F.Lines->Count(), 0);
}

TEST(Dccdes, PythonAndPerlTemplates) {
  TFixture<TPythonCodeDesigner> Py("");
  Py.Designer->CreateMethod("on_click", NotifyEventTypeData());
  // Python has no closing keyword for a function, so the template ends the handler with a "#def"
  // comment line.
  EXPECT_EQ(Text(Py.Lines.get()), "def on_click(Sender):||#def|");
  TFixture<TPerlCodeDesigner> Pl("");
  Pl.Designer->CreateMethod("Click", &TwoObjects);
  Pl.Designer->CreateMethod("None", &NoParams);
  // Perl gets its parameter names as a comment after the sub name. Without parameters the header
  // still ends in a blank, which the expected text includes.
  EXPECT_EQ(Text(Pl.Lines.get()), "sub Click # A, B|{||}||sub None |{||}|");
}

TEST(Dccdes, UnitUseComments) {
  TFixture<TVbsCodeDesigner> F("'USEUNIT Lib1 rest\nx");
  std::unique_ptr<TStringList> Want(TokenTest::MakeLines("Lib1\nLib2\nLib3"));
  F.Designer->UseUnits(Want.get(), false);
  // Lib1 is already named and is not added again. Each new unit goes to the very top, so Lib3,
  // handled last, stands above Lib2.
  EXPECT_EQ(Text(F.Lines.get()), "'USEUNIT  Lib3|'USEUNIT  Lib2|'USEUNIT Lib1 rest|x|");
  std::unique_ptr<TStringList> Used(new TStringList());
  F.Designer->GetUsedUnits(Used.get(), false);
  // Units come back in line order, and the name ends at the next blank, so "rest" is not part of
  // Lib1.
  EXPECT_EQ(Text(Used.get()), "Lib3|Lib2|Lib1|");
}

TEST(Dccdes, PascalEventHandlers) {
  TComponent Form(nullptr);
  Form.SetName("Form1");
  TFixture<TDelphiCodeDesigner> F(FormUnit);
  // The module's name supplies the class: Form1 leads to the TForm1 in which handlers are declared
  // and which qualifies their bodies. Form is declared before the fixture, so it outlives the
  // designer.
  F.Designer->DesignedModule = &Form;
  F.Designer->CreateMethod("FormKeyPress", KeyPressEventTypeData());
  F.Designer->CreateMethod("Pair", &TwoObjects);
  F.Designer->CreateMethod("Check", &IntFunction);
  const std::string T = Text(F.Lines.get());
  // Each handler needs a declaration as well as a body. Declarations go in creation order after
  // the components and before "private". Neighbouring parameters of one type are merged, so the
  // two entries of TwoObjects read "A, B: TObject".
  EXPECT_NE(T.find("    procedure FormKeyPress(Sender: TObject; var Key: Char);|    procedure Pair(A, B: TObject);|"
                   "    function Check(const X: Integer): Boolean;|  private|"),
            std::string::npos)
      << T;
  // The bodies are placed after the resource directive and before the final "end.", in the same
  // order as the declarations.
  EXPECT_NE(T.find("{$R *.DFM}||procedure TForm1.FormKeyPress(Sender: TObject; var Key: Char);|begin||end;||"
                   "procedure TForm1.Pair(A, B: TObject);|begin||end;||"),
            std::string::npos)
      << T;
  EXPECT_EQ(F.Designer->GetMethodState("FormKeyPress"), msEmpty);
  std::unique_ptr<TStringList> Found(new TStringList());
  F.Designer->GetMethods(KeyPressEventTypeData(), Found.get());
  EXPECT_EQ(Text(Found.get()), "FormKeyPress|");
  Found->Clear();
  // The merged "A, B: TObject" in the source has to be read as two parameters again to match
  // TwoObjects.
  F.Designer->GetMethods(&TwoObjects, Found.get());
  EXPECT_EQ(Text(Found.get()), "Pair|");

  // A body with case, try and asm blocks ends at its own "end".
  const Integer Body =
      F.Designer->GetSyntaxParser() != nullptr ? F.Lines->IndexOf("procedure TForm1.Pair(A, B: TObject);") + 2 : -1;
  // Body is the header's index plus 2, past the header and "begin". The inserted line has three
  // "end" words of its own, for case, try and asm, so the method closes only at the fourth.
  F.Lines->Insert(Body, "  case 1 of 1: ; end; try x; finally end; asm nop end;");
  EXPECT_EQ(F.Designer->GetMethodState("Pair"), msOk);
  F.Designer->DeleteEmptyMethods();
  const std::string After = Text(F.Lines.get());
  EXPECT_EQ(After.find("FormKeyPress"), std::string::npos) << After;
  EXPECT_EQ(After.find("Check"), std::string::npos) << After;
  // Deleting an empty method removes its declaration from the class too; Pair now has a body and
  // keeps both parts.
  EXPECT_NE(After.find("    procedure Pair(A, B: TObject);|  private|"), std::string::npos) << After;
  F.Designer->DeleteMethod("Pair");
  // Creating and then deleting every handler must restore the unit line for line, including the
  // blank lines around the bodies.
  EXPECT_EQ(Text(F.Lines.get()), Text(std::unique_ptr<TStringList>(TokenTest::MakeLines(FormUnit)).get()));
}

TEST(Dccdes, PascalUsesClauses) {
  TFixture<TUnitCodeDesigner> F("unit U;\ninterface\nuses Windows, Forms;\nimplementation\nend.");
  std::unique_ptr<TStringList> Want(TokenTest::MakeLines("forms"));
  // The second argument picks the clause: true for the interface section, false for the
  // implementation section. Unit names compare without regard to case, so "forms" finds Forms and
  // the line stays as it was.
  F.Designer->UseUnits(Want.get(), true);
  EXPECT_EQ(F.Lines->Strings(2), "uses Windows, Forms;");
  Want.reset(
      TokenTest::MakeLines("AVeryLongUnitNameNumberOne\nAVeryLongUnitNameNumberTwo\nAVeryLongUnitNameNumberThree"));
  F.Designer->UseUnits(Want.get(), true);
  std::unique_ptr<TStringList> Used(new TStringList());
  F.Designer->GetUsedUnits(Used.get(), true);
  EXPECT_EQ(Text(Used.get()),
            "Windows|Forms|AVeryLongUnitNameNumberOne|AVeryLongUnitNameNumberTwo|AVeryLongUnitNameNumberThree|");
  for (Integer I = 0; I < F.Lines->Count(); ++I) {
    EXPECT_LE(F.Lines->Strings(I).size(), 80u) << F.Lines->Strings(I);
  }
  // Up to the comma after the second long name the clause takes 76 characters. The third name
  // would exceed 80, so it moves to an indented line of its own.
  EXPECT_EQ(F.Lines->Strings(3), "  AVeryLongUnitNameNumberThree;");
  // A unit without a clause gets one after its section word.
  Want.reset(TokenTest::MakeLines("Classes"));
  F.Designer->UseUnits(Want.get(), false);
  EXPECT_EQ(F.Lines->Strings(F.Lines->IndexOf("implementation") + 1), "uses");
  EXPECT_EQ(F.Lines->Strings(F.Lines->IndexOf("implementation") + 2), "  Classes;");
  // The old name is given in lower case and still matches the U in the unit header.
  F.Designer->RenameModule("u", "Main");
  EXPECT_EQ(F.Lines->Strings(0), "unit Main;");
}

TEST(Dccdes, Templates) {
  TComponent Form(nullptr);
  Form.SetName("Form1");
  auto* Button = new TComponent(&Form);
  Button->SetName("Button1");
  TFixture<TDelphiCodeDesigner> F("");
  // Without a designed module the template is a bare unit, with no uses clause, class or variable.
  F.Designer->FillWithTemplate("Unit1", true);
  EXPECT_EQ(F.Lines->Text(), "unit Unit1;\r\n\r\ninterface\r\n\r\nimplementation\r\n\r\nend.\r\n");
  F.Designer->DesignedModule = &Form;
  // Filling again replaces the earlier text instead of adding to it. The form class comes without
  // a field for Button1, although Form owns it.
  F.Designer->FillWithTemplate("Unit1", true);
  EXPECT_EQ(F.Lines->Text(),
            "unit Unit1;\r\n\r\ninterface\r\n\r\nuses\r\n  Windows, Messages, SysUtils, Classes, Graphics, Controls, "
            "Forms, Dialogs;\r\n\r\ntype\r\n  TForm1 = class(TComponent)\r\n  private\r\n    { Private declarations "
            "}\r\n  public\r\n    { Public declarations }\r\n  end;\r\n\r\nvar\r\n  Form1: TForm1;\r\n\r\n"
            "implementation\r\n\r\n{$R *.DFM}\r\n\r\nend.\r\n");
  // Unlike the template, this function declares the owned components and adds the units of their
  // classes to the uses clause, here Component for TComponent. Its text also ends without a line
  // break.
  EXPECT_EQ(GenerateCodeForComp(&Form, "Unit2"),
            "unit Unit2;\r\n\r\ninterface\r\n\r\nuses Windows, Messages, SysUtils, Classes, Graphics, Controls, Forms, "
            "\r\n     Dialogs, Component;\r\n\r\ntype\r\n  TForm1 = class(TComponent)\r\n    Button1: TComponent;\r\n"
            "  private\r\n    {private declarations}\r\n  protected\r\n    {protected declarations}\r\n  public\r\n"
            "    {public declarations}\r\n  end;\r\n\r\nvar\r\n  Form1: TForm1;\r\n\r\nimplementation\r\n\r\n{$R "
            "*.DFM}\r\n\r\nend.");
  TFixture<THTMLCodeDesigner> H("");
  H.Designer->FillWithTemplate("Page", true);
  EXPECT_EQ(H.Lines->Text(),
            "<html>\r\n\r\n<head>\r\n<title>Page</title>\r\n</head>\r\n\r\n<body>\r\n</body>\r\n</html>\r\n");
  // The HTML designer can fill in a page but has no handler support, so asking it to delete
  // methods raises the abstract error.
  EXPECT_THROW(H.Designer->DeleteEmptyMethods(), Dorazori::EAbstractError);
  EXPECT_EQ(F.Designer->TypeToString(3), "Longint");
  EXPECT_EQ(TVbsCodeDesigner(nullptr).TypeToString(8), "String");
}

namespace {
// A component class whose unit is reported as Dccdes_test, so that the generated uses clause has a
// second class unit to list besides Component.
class TUnitSample : public TComponent {
  Z_CLASS(TUnitSample, TComponent)
public:
  using TComponent::TComponent;
};
Z_IMPLEMENT_CLASS(TUnitSample, TComponent)
}  // namespace

TEST(Dccdes, GeneratedUsesListHoldsEachOwnedClassUnitOnce) {
  TComponent Form(nullptr);
  Form.SetName("Form1");
  const char* Names[] = {"A1", "B1", "A2", "B2"};
  for (int I = 0; I < 4; ++I) {
    // The two classes alternate, so equal units are not neighbours. Comparing just with the
    // previous entry would list both units twice.
    TComponent* C = I % 2 == 0 ? new TComponent(&Form) : new TUnitSample(&Form);
    C->SetName(Names[I]);
  }
  const std::string Code = GenerateCodeForComp(&Form, "Unit3");
  EXPECT_NE(Code.find("uses Windows, Messages, SysUtils, Classes, Graphics, Controls, Forms, \r\n     Dialogs, "
                      "Component, Dccdes_test;\r\n"),
            std::string::npos)
      << Code;
  // Fields follow the order in which the components were created, and each one keeps its own
  // class.
  EXPECT_NE(Code.find("    A1: TComponent;\r\n    B1: TUnitSample;\r\n    A2: TComponent;\r\n    B2: TUnitSample;\r\n"),
            std::string::npos);
}

TEST(Dccdes, PascalComponents) {
  TComponent Form(nullptr);
  Form.SetName("Form1");
  auto* Edit = new TComponent(&Form);
  Edit->SetName("Edit1");
  TFixture<TDelphiCodeDesigner> F(FormUnit);
  F.Designer->DesignedModule = &Form;
  F.Designer->InsertComponent(Edit, "");
  EXPECT_EQ(F.Lines->Strings(10), "    Edit1: TComponent;");
  // The rename comes before SetName because the designer finds the field by the name the component
  // still has. SetName must then follow before DeleteComponent, which looks for Name1.
  F.Designer->RenameComponent(Edit, "Name1");
  EXPECT_EQ(F.Lines->Strings(10), "    Name1: TComponent;");
  Edit->SetName("Name1");
  F.Designer->DeleteComponent(Edit);
  EXPECT_EQ(F.Lines->Strings(10), "  private");
  // Gives the form rename a method body to work on: its TForm1 qualifier must change along with
  // the class header and the variable.
  F.Designer->CreateMethod("FormShow", NotifyEventTypeData());
  F.Designer->RenameComponent(&Form, "Main");
  const std::string T = Text(F.Lines.get());
  EXPECT_NE(T.find("  TMain = class(TComponent)"), std::string::npos) << T;
  EXPECT_NE(T.find("  Main: TMain;"), std::string::npos) << T;
  EXPECT_NE(T.find("procedure TMain.FormShow(Sender: TObject);"), std::string::npos) << T;
}

TEST(Dccdes, RegisteredByExtension) {
  using Dorazori::GetFormCodeDesignerClass;
  using Dorazori::GetUnitCodeDesignerClass;
  EXPECT_EQ(GetUnitCodeDesignerClass("pas"), TUnitCodeDesigner::StaticClass());
  // The extension may carry a leading dot and be in upper case.
  EXPECT_EQ(GetFormCodeDesignerClass(".PAS"), TDelphiCodeDesigner::StaticClass());
  EXPECT_EQ(GetUnitCodeDesignerClass("htm"), THTMLCodeDesigner::StaticClass());
  // HTML has a unit designer but no form designer, and the lookup answers null for that.
  EXPECT_EQ(GetFormCodeDesignerClass("html"), nullptr);
  EXPECT_EQ(GetUnitCodeDesignerClass("py"), TPythonCodeDesigner::StaticClass());
  EXPECT_EQ(GetClass("TStringsCodeDesigner"), TStringsCodeDesigner::StaticClass());
}
