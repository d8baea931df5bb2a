// The common scanning of the code designers: finding, measuring, creating, renaming and deleting methods, and the
// unit-use comments of script languages.
#include "codeeditor/Dccdes.h"

#include "codeeditor/Dccdesdelphi.h"
#include "suitebase/Dcvcllib.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/UnitInit.h"

#include "platform/classes/TypInfoImpl.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cctype>

namespace Dccdes {

using namespace Dcparser;

// Finds, measures, creates, renames and deletes methods in a list of source lines by running one
// shared tokenizer over them, and reads and writes unit-use comments. A search begins with
// StartScan, which resets the tokenizer; FindMethodStart then stops on the start keyword, and
// ScanMethodName and GetMethodEnd go on from exactly there, so moving the tokenizer in between
// breaks the sequence. Names are read ahead between PushState and PopState. The language designers
// supply the tests for keywords, blocks and headers as virtual methods. At start-up the designers
// are registered by class and by extension.
Z_IMPLEMENT_CLASS_PUBLISHED(TStringsCodeDesigner, Dorazori::TCodeDesigner, TStringsCodeDesigner::Publish)
Z_IMPLEMENT_CLASS(TScriptCodeDesigner, TStringsCodeDesigner)

std::string BuildClassName(const std::string& Name) { return "T" + Name; }

TStringsCodeDesigner::TStringsCodeDesigner(TComponent* AOwner) : Dorazori::TCodeDesigner(AOwner) {}

TStringsCodeDesigner::~TStringsCodeDesigner() = default;

void TStringsCodeDesigner::Publish(TMetaClass& Meta) {
  TPublisher<TStringsCodeDesigner> P(Meta);
  P.Property("PropName", &TStringsCodeDesigner::PropName, &TStringsCodeDesigner::SetPropName);
  // SetVersion drops the value it is given and the property is not stored, so neither editing nor
  // loading a form changes the version.
  P.Property("Version", &TStringsCodeDesigner::Version, &TStringsCodeDesigner::SetVersion)
      .Type(Dcvcllib::TypeInfoVersion())
      .Stored(false);
  P.Property("OnGetMethodCode", &TStringsCodeDesigner::OnGetMethodCode, &TStringsCodeDesigner::SetOnGetMethodCode);
}

// ---- lines and tokenizer ----

void TStringsCodeDesigner::SetLink(TPersistent* Value) {
  // The old link's notification is withdrawn before FLink is overwritten, as the old object cannot
  // be reached from here afterwards. A link that is no TComponent gets no notification, so it has
  // to be unset by hand before it is destroyed.
  if (auto* Old = dynamic_cast<TComponent*>(FLink)) {
    Old->RemoveFreeNotification(this);
  }
  FLink = Value;
  if (auto* New = dynamic_cast<TComponent*>(FLink)) {
    New->FreeNotification(this);
  }
  RefreshStrings();
}

// Link and PropName can be set in either order, since both setters look the lines up again. With
// no link that lookup clears FStrings, so SetStrings has to come after this call, not before it.
void TStringsCodeDesigner::SetPropName(const std::string& Value) {
  FPropName = Value;
  RefreshStrings();
}

void TStringsCodeDesigner::RefreshStrings() {
  if (FLink == nullptr) {
    FStrings = nullptr;
    return;
  }
  // The lines are taken over when the named property is a class property whose object is a
  // TStrings; they stay the link's own and are not freed here.
  if (PPropInfo Info = GetPropInfo(FLink, FPropName); Info != nullptr && Info->PropType->Kind == tkClass) {
    if (auto* Lines = dynamic_cast<TStrings*>(GetObjectProp(FLink, Info))) {
      FStrings = Lines;
    }
  }
}

void TStringsCodeDesigner::Notification(TComponent* AComponent, TOperation Operation) {
  Dorazori::TCodeDesigner::Notification(AComponent, Operation);
  // The null test matters: a missing link or one that is no TComponent also casts to null and
  // would otherwise compare equal. The lines go with the link because they were one of its
  // properties.
  if (Operation == opRemove && AComponent != nullptr && AComponent == dynamic_cast<TComponent*>(FLink)) {
    FLink = nullptr;
    FStrings = nullptr;
  }
}

TStringsParser* TStringsCodeDesigner::GetSyntaxParser() {
  // The flag, not the pointer, records the attempt, so a designer without a parser class is asked
  // once and then keeps returning null.
  if (!FParserMade) {
    FParserMade = true;
    if (TClass Class = GetSyntaxParserClass()) {
      FParser.reset(dynamic_cast<TStringsParser*>(Class->NewInstance(nullptr)));
    }
  }
  return FParser.get();
}

// Moves the one shared tokenizer back to the start of the text, so a position held by a running
// scan is lost. The lines are handed over again on each call because they may have been edited or
// exchanged since.
TStringsParser* TStringsCodeDesigner::GetParser() {
  TStringsParser* P = GetSyntaxParser();
  if (P == nullptr || FStrings == nullptr) {
    return nullptr;
  }
  P->SetStrings(FStrings);
  P->ResetParser();
  return P;
}

std::string TStringsCodeDesigner::GetMethodName() { return FParser ? std::string(FParser->TokenView()) : ""; }

bool TStringsCodeDesigner::TokenIs(const char* Text, bool IgnoreCase) const {
  // FParser is used without a test here and in FirstOnItsLine, so both are for use after the
  // tokenizer has been made, as during a scan.
  const std::string_view T = FParser->TokenView();
  return IgnoreCase ? SameText(T, Text) : T == Text;
}

// Walks from the start of the line to the current token and allows blanks and tabs only: the token
// "end" passes in "  end" and fails in "x = end".
bool TStringsCodeDesigner::FirstOnItsLine() const {
  const char* P = FParser->LinePtr();
  for (; P < FParser->TokenPtr(); ++P) {
    if (*P != ' ' && *P != '\t') {
      return false;
    }
  }
  return true;
}

bool TStringsCodeDesigner::IdentsEqual(const std::string& A, const std::string& B) { return A == B; }

// ---- finding methods ----

bool TStringsCodeDesigner::ScanForMethodStart() {
  // On success the tokenizer stays on the keyword, and the next call reads on from there. Bodies
  // are read token by token as well, so a method start inside another method is reported too.
  while (FParser->NextToken() != tokEof) {
    if (FParser->Token() == tokResWord && IsMethodStart()) {
      return true;
    }
  }
  return false;
}

std::string TStringsCodeDesigner::ScanMethodName() { return FParser->NextValidTokenStr(); }

bool TStringsCodeDesigner::StartScan() { return GetParser() != nullptr; }

// Returns with the tokenizer on the start keyword, which IsMethodEmpty and GetMethodEnd rely on.
// Point.X is the keyword's 0-based column plus 1, Point.Y the 0-based line. The first match in the
// text wins; an empty name marks a header to be passed over.
bool TStringsCodeDesigner::FindMethodStart(const std::string& Name, TPoint& Point) {
  if (!StartScan()) {
    return false;
  }
  while (ScanForMethodStart()) {
    (void)FParser->PushState();  // the name is read ahead, then the parser goes back to the keyword
    const std::string Found = ScanMethodName();
    (void)FParser->PopState();
    if (!Found.empty() && IdentsEqual(Found, Name)) {
      Point = {static_cast<int>(FParser->GetTokenCharPos() + 1), FParser->LinePos()};
      return true;
    }
  }
  return false;
}

bool TStringsCodeDesigner::FindMethod(const std::string& Name, TPoint& Point) {
  if (!FindMethodStart(Name, Point)) {
    return false;
  }
  (void)ScanMethodName();  // leaves the parser on the name
  // The tokenizer now stands on the name, so the point is the name's and RenameMethod can take the
  // old length from the current token.
  Point = {static_cast<int>(FParser->GetTokenCharPos() + 1), FParser->LinePos()};
  return true;
}

// Runs in two steps from the start keyword: on to the first block start, then through the body
// while counting nested blocks. What opens or closes a block is decided by the virtual tests, so
// the same loop serves braces, begin and end, and languages without block marks.
bool TStringsCodeDesigner::GetMethodEnd(TPoint& Point) {
  TStringsParser* P = FParser.get();
  (void)P->NextValidToken();  // the first token of the name
  // In a header without a name, such as "function (a, b) {", the first token is already the
  // bracket, and the parameters are passed over.
  if (P->IsTokenChar('(')) {
    (void)P->SkipToChar(')');  // at the end of the text the loop below ends at once
  }
  while (!P->ParserEOF() && !IsBlockBegin()) {
    (void)P->NextToken();  // the test reads the token taken
  }
  // The block start just found counts as depth 1. Count begins at -1 so that the closing token
  // alone brings it to 0: "{ }" ends with 0 and is empty, "{ x }" ends with 1 and is not.
  Integer Depth = 1;
  Integer Count = -1;
  bool EndedFirst = P->ParserEOF();
  while (Depth > 0 && !P->ParserEOF()) {
    if (P->NextToken() == tokEof) {
      EndedFirst = true;
      break;
    }
    ++Count;
    const Integer End = IsBlockEnd();
    // 2 ends the method at any depth; designers whose IsBlockBegin is always true need it, because
    // for them Depth only grows.
    if (End == 2) {
      break;
    }
    if (End == 1) {
      --Depth;
    } else if (IsBlockBegin()) {
      ++Depth;
    }
  }
  Point = {static_cast<int>(P->GetCharPos()), P->LinePos()};
  // A body cut off by the end of the text is not reported as empty, so that DoDeleteEmptyMethods
  // leaves it alone.
  return Count == 0 && !EndedFirst;
}

bool TStringsCodeDesigner::IsMethodEmpty() {
  (void)FParser->PushState();  // measured without moving
  TPoint End{};
  const bool Empty = GetMethodEnd(End);
  (void)FParser->PopState();
  return Empty;
}

TMethodState TStringsCodeDesigner::GetMethodState(const std::string& Name) {
  TPoint Point{};
  if (!FindMethodStart(Name, Point)) {
    return Dorazori::msNotPresent;
  }
  // IsMethodEmpty measures from the keyword where FindMethodStart has just left the tokenizer, so
  // nothing may move it between the two calls.
  return IsMethodEmpty() ? Dorazori::msEmpty : Dorazori::msOk;
}

bool TStringsCodeDesigner::MethodExists(const std::string& Name) {
  TPoint Point{};
  return FindMethodStart(Name, Point);
}

void TStringsCodeDesigner::ShowMethod(const std::string& Name) {
  TPoint Point{};
  if (FindMethod(Name, Point)) {
    const TPoint At = GetMethodStart(Point);
    ShowSource(At.X, At.Y);
  }
}

void TStringsCodeDesigner::GetMethods(PTypeData TypeData, TStrings* List) {
  if (!StartScan()) {
    return;
  }
  while (ScanForMethodStart()) {
    (void)FParser->PushState();  // read ahead, then back to the keyword
    const std::string Name = ScanMethodName();
    // The declaration test reads on from the name, so it must come after ScanMethodName and before
    // the state is restored. Without TypeData the test is skipped and each named method is listed.
    const bool Fits = !Name.empty() && (TypeData == nullptr || IsEqualDeclaration(TypeData));
    (void)FParser->PopState();
    if (Fits) {
      List->Add(Name);
    }
  }
}

// ---- changing methods ----

void TStringsCodeDesigner::GetMethodTemplate(const std::string& Name, PTypeData TypeData, TStrings* Lines) {
  (void)TypeData;
  if (FOnGetMethodCode) {
    FOnGetMethodCode(this, Name, Lines);
  }
}

void TStringsCodeDesigner::CreateMethod(const std::string& Name, PTypeData TypeData) {
  if (FStrings == nullptr) {
    return;
  }
  {
    const TUpdateGuard Updating(*FStrings);
    // One empty line separates the new method from the text before it; it is left out when the
    // text is empty or already ends with an empty line.
    if (FStrings->Count() > 0 && !FStrings->Strings(FStrings->Count() - 1).empty()) {
      FStrings->Add("");
    }
    std::unique_ptr<TStringList> Template(new TStringList());
    GetMethodTemplate(Name, TypeData, Template.get());
    FStrings->AddStrings(Template.get());
  }
  ShowSource(0, FStrings->Count() - 2);
}

void TStringsCodeDesigner::RenameMethod(const std::string& OldName, const std::string& NewName) {
  TPoint Point{};
  if (FindMethod(OldName, Point)) {
    // Changes the name in the header alone; calls elsewhere in the text keep the old name. Point.X
    // is 1-based, hence the 1 taken off for the string position.
    std::string Line = FStrings->Strings(Point.Y);
    Line.replace(static_cast<std::size_t>(Point.X - 1), FParser->TokenView().size(), NewName);
    FStrings->SetStrings(Point.Y, Line);
  }
}

void TStringsCodeDesigner::DeleteRange(TPoint Start, TPoint End) {
  // Both columns become 0-based here, with To just past the last character to go. For "function
  // a(){}" with Start.X 1 and End.X 14, characters 0 to 13 are erased. On a single line the
  // emptied line itself stays.
  const auto From = static_cast<std::size_t>(Start.X - 1);
  const auto To = static_cast<std::size_t>(End.X);
  if (Start.Y == End.Y) {
    std::string Line = FStrings->Strings(Start.Y);
    Line.erase(From, To > From ? To - From : 0);
    FStrings->SetStrings(Start.Y, Line);
    return;
  }
  FStrings->BeginUpdate();
  const std::string Last = End.Y < FStrings->Count() ? FStrings->Strings(End.Y) : std::string();
  const std::string After = To < Last.size() ? Last.substr(To) : std::string();
  if (End.Y < FStrings->Count()) {
    // What follows the method on its last line is kept unless it is blank; the same holds below
    // for what stands before it on its first line.
    if (Trim(After).empty()) {
      FStrings->Delete(End.Y);
    } else {
      FStrings->SetStrings(End.Y, After);
    }
  }
  for (Integer I = std::min(End.Y, FStrings->Count()) - 1; I > Start.Y; --I) {
    FStrings->Delete(I);
  }
  const std::string Before = FStrings->Strings(Start.Y).substr(0, From);
  if (Trim(Before).empty()) {
    FStrings->Delete(Start.Y);
  } else {
    FStrings->SetStrings(Start.Y, Before);
  }
  FStrings->EndUpdate();
}

void TStringsCodeDesigner::DeleteMethod(const std::string& Name) {
  TPoint Start{};
  if (!FindMethodStart(Name, Start)) {
    return;
  }
  TPoint End{};
  (void)GetMethodEnd(End);  // deleted whether empty or not
  DeleteRange(Start, End);
}

// Overridden where a deletion also removes lines above the method; here nothing above Start
// changes, hence 0. The name is passed for such overrides.
Integer TStringsCodeDesigner::DeleteFoundMethod(const std::string& Name, TPoint Start, TPoint End) {
  (void)Name;
  DeleteRange(Start, End);
  return 0;
}

bool TStringsCodeDesigner::DeleteNextEmptyMethod(Integer& ResumeLine) {
  while (ScanForMethodStart()) {
    // The start is noted before the name is read ahead, and the state is restored because
    // GetMethodEnd has to begin at the keyword.
    const TPoint Start{static_cast<int>(FParser->GetTokenCharPos() + 1), FParser->LinePos()};
    (void)FParser->PushState();  // the name is read ahead
    const std::string Name = ScanMethodName();
    (void)FParser->PopState();
    if (Name.empty()) {
      continue;
    }
    TPoint End{};
    if (GetMethodEnd(End)) {
      // Lines deleted above the method moved the text up, so the line to resume at moves up by as
      // many.
      ResumeLine = Start.Y - DeleteFoundMethod(Name, Start, End);
      return true;
    }
    // Not empty: the scan goes on after its end, as a pass from the start would.
  }
  return false;
}

bool TStringsCodeDesigner::DoDeleteEmptyMethods() {
  // The method found empty is deleted where it was found (a search by name could take a non-empty one of the same
  // name first), and the scan resumes at its line instead of the start: what lies before it was scanned already
  // and stays as it was, so the result is that of starting again after every deletion until a pass finds none.
  if (!StartScan()) {
    return false;
  }
  bool Deleted = false;
  Integer Resume = 0;
  while (DeleteNextEmptyMethod(Resume)) {
    Deleted = true;
    (void)StartScan();  // the lines changed
    // StartScan may already stand further down, for instance at the implementation part of a unit,
    // and must not be moved back. The limit is needed when the deletion took the last lines of the
    // text.
    if (Resume > FParser->LinePos()) {
      FParser->SetLinePos(std::min(Resume, FStrings->Count()));
    }
  }
  return Deleted;
}

void TStringsCodeDesigner::DeleteEmptyMethods() { (void)DoDeleteEmptyMethods(); }

// ---- components: nothing in scripts ----

void TStringsCodeDesigner::InsertComponent(TComponent*, const std::string&) {}
void TStringsCodeDesigner::DeleteComponent(TComponent*) {}
void TStringsCodeDesigner::RenameComponent(TComponent*, const std::string&) {}
void TStringsCodeDesigner::FillWithTemplate(const std::string&, bool) {}

bool TStringsCodeDesigner::ValidIdentifier(const std::string& Name) {
  if (!IsValidIdent(Name)) {
    return false;
  }
  TStringsParser* P = GetSyntaxParser();
  // A reserved word is refused. In a case-sensitive language a word id alone is not enough: the
  // word list has to contain the name as well. Without a tokenizer the general identifier test
  // decides.
  return P == nullptr || P->WordId(Name) < 0 || (P->CaseSensitive() && P->WordList()->IndexOf(Name) < 0);
}

// ---- unit-use comments ----

std::string TStringsCodeDesigner::GetUseUnitString() { return GetComment() + "USEUNIT "; }

void TStringsCodeDesigner::GetUsedUnits(TStrings* List, bool Flag) {
  (void)Flag;
  if (FStrings == nullptr) {
    return;
  }
  const std::string Use = GetUseUnitString();
  for (Integer I = 0; I < FStrings->Count(); ++I) {
    const std::string Line = FStrings->Strings(I);
    // The comment has to begin in the first column and match in case; a shorter line simply
    // compares as different.
    if (Line.compare(0, Use.size(), Use) != 0) {
      continue;
    }
    const std::string Rest = Trim(std::string_view(Line).substr(Use.size()));
    std::size_t N = 0;
    // The name ends at the first character outside this set, so "Lib.Utils ; old" gives
    // "Lib.Utils". Colon and backslash let names with a path through. The cast keeps isalnum
    // defined for characters above 127.
    while (N < Rest.size() && (std::isalnum(static_cast<unsigned char>(Rest[N])) || Rest[N] == '_' || Rest[N] == '.' ||
                               Rest[N] == ':' || Rest[N] == '\\')) {
      ++N;
    }
    List->Add(Rest.substr(0, N));
  }
}

void TStringsCodeDesigner::FilterUsedUnits(TStrings* Wanted, TStrings* Result, bool Flag) {
  std::unique_ptr<TStringList> Used(new TStringList());
  GetUsedUnits(Used.get(), Flag);
  for (Integer I = 0; I < Wanted->Count(); ++I) {
    const std::string U = Wanted->Strings(I);
    // Looking into Result as well drops names that occur twice in Wanted, so a unit is not added a
    // second time.
    if (Used->IndexOf(U) < 0 && Result->IndexOf(U) < 0) {
      Result->Add(U);
    }
  }
}

void TStringsCodeDesigner::UseUnits(TStrings* List, bool Flag) {
  if (FStrings == nullptr) {
    return;
  }
  std::unique_ptr<TStringList> Units(new TStringList());
  FilterUsedUnits(List, Units.get(), Flag);
  for (Integer I = 0; I < Units->Count(); ++I) {
    // Each line goes to the top, so the units end up in reverse order: for A and B, B stands
    // first. The extra blank does no harm, as GetUsedUnits trims what follows the prefix.
    FStrings->Insert(0, GetUseUnitString() + " " + Units->Strings(I));
  }
}

// ---- script headers ----

void TScriptCodeDesigner::CreateEventName(const std::string& Name, PTypeData TypeData, std::string& Text,
                                          bool TypesOnly) {
  (void)TypesOnly;
  // Nothing is put between the two parts, so GetFuncName has to end with its own blank. A
  // parameterless event gets "()" only where AlwaysUseBrackets asks for it.
  Text = GetFuncName(TypeData) + Name;
  if (TypeData != nullptr && TypeData->ParamCount() > 0) {
    Text += "(";
    for (Integer I = 0; I < TypeData->ParamCount(); ++I) {
      Text += (I > 0 ? ", " : "") + TypeData->Params[static_cast<std::size_t>(I)].ParamName;
    }
    Text += ")";
  } else if (AlwaysUseBrackets()) {
    Text += "()";
  }
}

// Continues from the method name and compares the number of parameters, not their names or types.
// Tokens other than commas are counted, so "(a, b)" gives 2. TypeData must not be null; GetMethods
// sees to that.
bool TScriptCodeDesigner::IsEqualDeclaration(PTypeData TypeData) {
  TStringsParser* P = GetSyntaxParser();
  if (!P->IsNextTokenChar('(')) {
    return false;
  }
  Integer Count = 0;
  while (P->NextValidToken() != tokEof && !P->IsTokenChar(')')) {
    if (!P->IsTokenChar(',')) {
      ++Count;
    }
  }
  return Count == TypeData->ParamCount();
}

}  // namespace Dccdes

namespace {
// The designers by script extension, and by class name for form layouts and design-time registration.
void InitializeDccdes() {
  using namespace Dccdes;
  using Dorazori::RegisterFormCodeDesigner;
  using Dorazori::RegisterUnitCodeDesigner;
  // TBasicCodeDesigner is registered by class name alone, without an extension. The extension
  // "pas" leads to different designers for plain units and for forms, while "sql", "html" and
  // "htm" have no form designer.
  RegisterClasses({TStringsCodeDesigner::StaticClass(), TScriptCodeDesigner::StaticClass(),
                   TVbsCodeDesigner::StaticClass(), TBasicCodeDesigner::StaticClass(), TJsCodeDesigner::StaticClass(),
                   TPerlCodeDesigner::StaticClass(), TPythonCodeDesigner::StaticClass(),
                   TUnitCodeDesigner::StaticClass(), TDelphiCodeDesigner::StaticClass(),
                   TSqlCodeDesigner::StaticClass(), THTMLCodeDesigner::StaticClass()});
  RegisterUnitCodeDesigner(TVbsCodeDesigner::StaticClass(), "vbs");
  RegisterUnitCodeDesigner(TJsCodeDesigner::StaticClass(), "js");
  RegisterUnitCodeDesigner(TUnitCodeDesigner::StaticClass(), "pas");
  RegisterUnitCodeDesigner(TPerlCodeDesigner::StaticClass(), "pl");
  RegisterUnitCodeDesigner(TPythonCodeDesigner::StaticClass(), "py");
  RegisterUnitCodeDesigner(TSqlCodeDesigner::StaticClass(), "sql");
  RegisterUnitCodeDesigner(THTMLCodeDesigner::StaticClass(), "html");
  RegisterUnitCodeDesigner(THTMLCodeDesigner::StaticClass(), "htm");
  RegisterFormCodeDesigner(TDelphiCodeDesigner::StaticClass(), "pas");
  RegisterFormCodeDesigner(TVbsCodeDesigner::StaticClass(), "vbs");
  RegisterFormCodeDesigner(TJsCodeDesigner::StaticClass(), "js");
  RegisterFormCodeDesigner(TPerlCodeDesigner::StaticClass(), "pl");
  RegisterFormCodeDesigner(TPythonCodeDesigner::StaticClass(), "py");
}
}  // namespace

Z_REGISTER_UNIT(UnitOrder::CodeEditorUnits + 30, "Dccdes", &InitializeDccdes, nullptr)
