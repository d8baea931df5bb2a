// The module parser's directives, the include parser and the source utilities.
#include "codeeditor/Dcmoduleparser.h"

#include "platform/classes/Streams.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <string_view>

namespace Dcparser {

// Reads Pascal source while obeying its compiler directives, and builds source utilities on that.
// A directive is consumed as a comment: ParseDirective first applies its effect to the define list
// and the per-level skip mask, and NextToken then drops tokens until the current level is active
// again. In ZEZIncludeParser an include directive also saves the parser state and moves the read
// pointers into the file's buffer; the end of that buffer pops back to the text after the
// directive. Buffer pushes and pops are logged on the state stack, so undoing a look-ahead also
// restores the list of open files.
Z_IMPLEMENT_CLASS(TModuleParser, TCustomDCParser)
Z_IMPLEMENT_CLASS(ZEZIncludeTokenData, TTokenData)
Z_IMPLEMENT_CLASS(ZEZIncludeParser, TModuleParser)
Z_IMPLEMENT_CLASS(TDCIDStringConvert, TObject)

namespace {
// ParseDirective casts an index into this array straight to TDirective, so the order here must
// match that enum; a new name has to go in at the same position in both.
constexpr std::array<std::string_view, 13> DirectiveNames = {
    "DEFINE", "ELSE", "ENDIF", "I", "IF", "IFDEF", "IFEND", "IFNDEF", "IFOPT", "INCLUDE", "R", "RESOURCE", "UNDEF"};

constexpr bool IsIdentChar(unsigned char C) {
  return (C >= '0' && C <= '9') || (C >= 'A' && C <= 'Z') || C == '_' || (C >= 'a' && C <= 'z');
}
constexpr bool IsIdentStart(unsigned char C) { return (C >= 'A' && C <= 'Z') || C == '_' || (C >= 'a' && C <= 'z'); }

const char* SkipBlanks(const char* P) {
  while (*P == ' ' || *P == '\t') {
    ++P;
  }
  return P;
}

// The identifier at P (one character when none starts there, nothing at the end of the text).
std::string_view WordAt(const char* P) {
  if (*P == '\0') {
    return {};
  }
  const char* E = P + 1;
  if (IsIdentStart(static_cast<unsigned char>(*P))) {
    while (IsIdentChar(static_cast<unsigned char>(*E))) {
      ++E;
    }
  }
  return {P, static_cast<std::size_t>(E - P)};
}

// Find needs a sorted list, and dupIgnore makes adding a name twice harmless, so a repeated
// $DEFINE leaves one entry and a single $UNDEF removes it.
TStringList* MakeSortedList() {
  auto* L = new TStringList();
  L->SetSorted(true);
  L->SetDuplicates(dupIgnore);
  return L;
}

// Appends the trimmed parts of a semicolon-separated text and drops blank ones: "A; ;B;" adds A
// and B. The list is not cleared first.
void SplitInto(TStrings* List, const std::string& Text) {
  std::size_t Pos = 0;
  while (Pos <= Text.size()) {
    std::size_t End = Text.find(';', Pos);
    if (End == std::string::npos) {
      End = Text.size();
    }
    const std::string Part = Trim(std::string_view(Text).substr(Pos, End - Pos));
    if (!Part.empty()) {
      List->Add(Part);
    }
    Pos = End + 1;
  }
}
}  // namespace

// ---- TModuleParser ----

TModuleParser::TModuleParser(TComponent* AOwner)
    : TCustomDCParser(AOwner),
      FDefines(MakeSortedList()),
      FDirectiveWords(MakeSortedList()),
      FIgnoreDefines(MakeSortedList()) {
  // The starting defines of a fresh parser; callers wanting only their own set clear the list
  // first, as DCRemoveIfDefsEx does.
  for (const char* D : {"WIN32", "VER130", "MSWINDOWS"}) {
    FDefines->Add(D);
  }
  for (const std::string_view D : DirectiveNames) {
    FDirectiveWords->Add(std::string(D));
  }
  InitDelphiSyntax();
}

TModuleParser::~TModuleParser() {
  delete FIgnoreDefines;
  delete FDirectiveWords;
  delete FDefines;
}

Dcapi::TDelphiVer TModuleParser::GetDelphiVer() const {
  Dcapi::TDelphiVer Ver = Dcapi::GetThisDelphiVer();
  (void)Dcapi::DCGetDelphiVerFromDefines(FDefines, Ver);  // the suite's lookup leaves Delphi 5 when none names one
  return Ver;
}

// One bit of FSkipMask stands for each nesting level. Level -1, outside every conditional, reads
// as not skipped, so the outermost block can ask about its parent without a special case.
// MaxIfDefLevels must not exceed the number of bits in the mask.
bool TModuleParser::GetSkipFlag(Integer Level) const {
  return Level >= 0 && Level < MaxIfDefLevels && (FSkipMask & (1u << Level)) != 0;
}

void TModuleParser::SetSkipFlag(Integer Level, bool Flag) {
  if (Level < 0 || Level >= MaxIfDefLevels) {
    return;
  }
  if (Flag) {
    FSkipMask |= 1u << Level;
  } else {
    FSkipMask &= ~(1u << Level);
  }
}

std::string TModuleParser::IgnoreDefinesAsLine() const {
  std::string Line;
  for (Integer I = 0; I < FIgnoreDefines->Count(); ++I) {
    if (I > 0) {
      Line += ';';
    }
    Line += FIgnoreDefines->Strings(I);
  }
  return Line;
}

// Names fixed by the target platform count as defined even when they are not in FDefines.
// Comparison ignores case, which matters because EnterConditional passes the text in upper case.
bool TModuleParser::DefineIsDefined(const std::string& Text) {
  const char* First = TargetPlatform == 0 ? "MSWINDOWS" : "LINUX";
  const char* Second = TargetPlatform == 0 ? "WIN32" : "LINUX";
  if (SameText(Text, First) || SameText(Text, Second) || SameText(Text, "ConditionalExpressions")) {
    return true;
  }
  // There is no expression evaluator: just these two expressions are understood, and they must
  // match in spacing too. Other $IF text is looked up whole, as if it were one define name.
  if (SameText(Text, "NOT (DEFINED(LINUX) AND DEFINED(VER140))")) {
    return !(DefineIsDefined("LINUX") && DefineIsDefined("VER140"));
  }
  if (SameText(Text, "DEFINED(LINUX) AND DEFINED(VER140)")) {
    return DefineIsDefined("LINUX") && DefineIsDefined("VER140");
  }
  Integer Index = 0;
  return FDefines->Find(Text, Index);
}

// Includes have no effect at this level; ZEZIncludeParser supplies the file search.
void TModuleParser::ParseIncludeFile(const std::string& FileName, bool Source) {
  (void)FileName;
  (void)Source;
}

Integer TModuleParser::ParseComment() {
  // Only a "{" directly followed by "$" opens a directive; the lines of an open comment are plain text.
  if (FState != psNormal || FCurPtr[0] != '{' || FCurPtr[1] != '$') {
    return TCustomDCParser::ParseComment();
  }
  return ParseDirective();
}

// Takes the rest of the directive up to "}", "*)" or the end of the line, whichever comes first,
// so an argument never continues on the next line.
std::string TModuleParser::ArgumentText(const char* ArgStart) const {
  const char* E = ArgStart;
  while (*E != '\0' && *E != '}' && !(E[0] == '*' && E[1] == ')')) {
    ++E;
  }
  return Trim(std::string_view(ArgStart, static_cast<std::size_t>(E - ArgStart)));
}

// Opens a level and decides whether its text is skipped. With FOO undefined, {$IFDEF FOO} at the
// top sets bit 0 (mask 1); an {$IFDEF BAR} inside it sets bit 1 (mask 3) even when BAR is defined.
void TModuleParser::EnterConditional(TDirective Directive, const char* ArgStart) {
  ++FIfDefLevel;
  if (FIfDefLevel >= MaxIfDefLevels) {
    ErrorFmt(SNestingTooDeep, {MaxIfDefLevels});
  }
  // Inside skipped text the condition is not evaluated at all; the skip is inherited, so checking
  // the current level's bit is enough to know about its parents.
  if (GetSkipFlag(FIfDefLevel - 1)) {
    SetSkipFlag(FIfDefLevel, true);
    return;
  }
  bool Active = true;
  // Compiler options are not tracked, so the first branch of $IFOPT is taken whatever the option
  // says.
  if (Directive != dIFOPT) {
    const bool Holds = DefineIsDefined(UpperCase(ArgumentText(ArgStart)));
    Active = Directive == dIFNDEF ? !Holds : Holds;
  }
  SetSkipFlag(FIfDefLevel, !Active);
}

// Applies the directive at FCurPtr, then rewinds and consumes it as an ordinary comment, so
// callers see one comment token. Unknown names change nothing.
Integer TModuleParser::ParseDirective() {
  (void)PushState();  // popped below, whatever the directive does
  const char* P = SkipBlanks(FCurPtr + 2);
  const std::string_view Name = WordAt(P);
  Integer Found = -1;
  if (!Name.empty() && IsIdentStart(static_cast<unsigned char>(Name[0]))) {
    for (std::size_t I = 0; I < DirectiveNames.size(); ++I) {
      if (SameText(Name, DirectiveNames[I])) {
        Found = static_cast<Integer>(I);
      }
    }
  }
  std::string IncludeName;
  bool Include = false;
  bool Source = false;
  if (Found >= 0) {
    const char* ArgStart = SkipBlanks(Name.data() + Name.size());
    const std::string Arg(WordAt(ArgStart));
    const auto Directive = static_cast<TDirective>(Found);
    switch (Directive) {
      case dDEFINE:
        // A name on the ignore list cannot be defined by the source; $UNDEF does not consult that
        // list.
        if (LevelActive() && FIgnoreDefines->IndexOf(Arg) < 0) {
          FDefines->Add(Arg);
        }
        break;
      case dUNDEF:
        if (LevelActive()) {
          Integer Index = 0;
          if (FDefines->Find(Arg, Index)) {
            FDefines->Delete(Index);
          }
        }
        break;
      case dIF:
      case dIFDEF:
      case dIFNDEF:
      case dIFOPT: EnterConditional(Directive, ArgStart); break;
      case dELSE:
        if (FIfDefLevel < 0) {
          ErrorFmt(SInvalidDirective, {"$ELSE"});
        }
        // Flipping is right only when the parent is active. Under a skipped parent the flag must
        // stay set, or the $ELSE branch of a nested block would come alive inside skipped text.
        if (!GetSkipFlag(FIfDefLevel - 1)) {
          SetSkipFlag(FIfDefLevel, !GetSkipFlag(FIfDefLevel));
        }
        break;
      case dENDIF:
      case dIFEND:
        if (FIfDefLevel < 0) {
          ErrorFmt(SInvalidDirective, {Directive == dENDIF ? "$ENDIF" : "$IFEND"});
        }
        // The bit is cleared before the level drops, since it is addressed by the current level.
        SetSkipFlag(FIfDefLevel, false);
        --FIfDefLevel;
        break;
      case dI:
      case dINCLUDE:
      case dR:
      case dRESOURCE:
        // A sign after the name makes it a compiler switch, such as {$I+} or {$R-}, and not a file
        // name.
        if (LevelActive() && *ArgStart != '+' && *ArgStart != '-') {
          std::string Text = ArgumentText(ArgStart);
          // With the quotes gone, the text is cut at the first blank: {$R 'a.res' 'a.rc'} gives
          // a.res.
          std::erase(Text, '\'');
          IncludeName = Text.substr(0, Text.find(' '));
          Include = !IncludeName.empty();
          Source = Directive == dI || Directive == dINCLUDE;
        }
        break;
    }
  }
  // Back to the "{" with the directive's effect kept, then the whole directive is one comment.
  const Cardinal Mask = FSkipMask;
  const Integer Level = FIfDefLevel;
  (void)PopState();  // the restored code is the one before the comment
  // Popping the state also rolls back the mask and level, so the values the directive produced are
  // put back here.
  FSkipMask = Mask;
  FIfDefLevel = Level;
  const Integer Result = TCustomDCParser::ParseComment();
  // This must come after the comment is consumed: opening a file saves the current position, and
  // reading has to resume behind the directive, not on it.
  if (Include) {
    ParseIncludeFile(IncludeName, Source);
  }
  return Result;
}

// Skipped text is still tokenized, because the $ELSE or $ENDIF that ends the skip is found and
// applied during that scan. The end of the text stops the loop even if a conditional is still
// open.
Integer TModuleParser::NextToken() {
  Integer Result = TCustomDCParser::NextToken();
  while (Result != tokEof && !LevelActive()) {
    Result = TCustomDCParser::NextToken();
  }
  return Result;
}

// Tokens other than strings are returned as written. For a string literal the value is built:
// 'It''s'#33 gives It's! because the doubled quote yields one quote and #33 yields the exclamation
// mark.
std::string TModuleParser::TokenString() {
  const std::string_view Text = TokenView();
  if (FToken != tokString) {
    return std::string(Text);
  }
  // The value of a Pascal literal: quoted parts with doubled quotes, and #n character codes between them.
  std::string Value;
  std::size_t I = 0;
  bool Quoted = false;
  while (I < Text.size()) {
    const char C = Text[I];
    if (C == '\'') {
      if (Quoted && I + 1 < Text.size() && Text[I + 1] == '\'') {
        Value += '\'';
        I += 2;
        continue;
      }
      Quoted = !Quoted;
      ++I;
    } else if (!Quoted && C == '#' && I + 1 < Text.size() && Text[I + 1] != '$') {
      unsigned Code = 0;
      ++I;
      while (I < Text.size() && Text[I] >= '0' && Text[I] <= '9') {
        // Reducing at each digit keeps the low byte and prevents overflow on long digit runs: #321
        // goes 3, 32, 65 and gives "A".
        Code = (Code * 10 + static_cast<unsigned>(Text[I] - '0')) % 256;
        ++I;
      }
      Value += static_cast<char>(Code);
    } else if (!Quoted && C == '#') {
      Value += '\0';  // "#$" codes are not decoded: the hexadecimal digits stay as text
      I += 2;
    } else {
      Value += C;
      ++I;
    }
  }
  return Value;
}

// ---- include files ----

void ZEZIncludeTokenData::AddOperation(std::shared_ptr<std::string> Buffer, Byte Kind) {
  FOperations.push_back({std::move(Buffer), Kind});
}

// Undoes the logged buffer changes when this state item is popped: kind 0 recorded a buffer being
// opened, so it is removed; kind 1 recorded one being taken out, so it is put back. Parser must be
// a ZEZIncludeParser.
void ZEZIncludeTokenData::ProcessSinglePop(TCustomDCParser* Parser) {
  auto* P = static_cast<ZEZIncludeParser*>(Parser);
  // Newest first, since each step assumes the buffer list looks as it did right after that
  // operation.
  for (auto It = FOperations.rbegin(); It != FOperations.rend(); ++It) {
    if (It->Kind == 1) {
      P->FIncludeBuffers.push_back(It->Buffer);
    } else if (!P->FIncludeBuffers.empty()) {
      P->FIncludeBuffers.pop_back();
    }
  }
  FOperations.clear();
}

ZEZIncludeParser::ZEZIncludeParser(TComponent* AOwner)
    : TModuleParser(AOwner), FUnitPaths(new TStringList()), FIncludedFiles(MakeSortedList()) {
  // The stack is rebuilt so that its items are ZEZIncludeTokenData; StoreOperation casts them to
  // that class without a check.
  delete FStateStack;
  FStateStack = new TCollection(GetTokenDataClass());
}

TCollectionItemClass ZEZIncludeParser::GetTokenDataClass() { return ZEZIncludeTokenData::StaticClass(); }

// Replaces the earlier paths. Each one gets a trailing delimiter, because ParseIncludeFile joins
// path and name by plain concatenation.
void ZEZIncludeParser::LoadUnitPaths(const std::string& Text) {
  FUnitPaths->Clear();
  std::unique_ptr<TStringList> Parts(new TStringList());
  SplitInto(Parts.get(), Text);
  for (Integer I = 0; I < Parts->Count(); ++I) {
    FUnitPaths->Add(IncludeTrailingPathDelimiter(Parts->Strings(I)));
  }
}

// Logs on the topmost saved state. With nothing saved there is nothing to roll back to, so the
// operation is not recorded.
void ZEZIncludeParser::StoreOperation(std::shared_ptr<std::string> Buffer, Byte Kind) {
  if (FStateStack->Count() > 0) {
    static_cast<ZEZIncludeTokenData*>(FStateStack->Items(FStateStack->Count() - 1))
        ->AddOperation(std::move(Buffer), Kind);
  }
}

void ZEZIncludeParser::AddIncludeStream(TStream* Stream, const std::string& Name) {
  // An include that includes itself, or a cycle, would nest without end.
  if (static_cast<Integer>(FIncludeBuffers.size()) >= MaxIncludeDepth) {
    ErrorFmt(SIncludeTooDeep, {MaxIncludeDepth, Name});
  }
  (void)SoftPushState();  // popped when the file ends
  // A stream that cannot be read leaves the parser back where the directive was; the error goes on.
  TScopeGuard PopOnError([this] { (void)SoftPopState(); });
  // Reads from the stream's current position to its end. The parser keeps raw pointers into this
  // string, so its shared ownership by FIncludeBuffers and the operation log is what keeps them
  // valid.
  auto Buffer = std::make_shared<std::string>(static_cast<std::size_t>(Stream->Size() - Stream->Position()), '\0');
  if (!Buffer->empty()) {
    Stream->ReadBuffer(Buffer->data(), static_cast<LongInt>(Buffer->size()));
  }
  FLinePos = 0;
  FCurPtr = FLinePtr = FTokenPtr = Buffer->c_str();
  FToken = tokNone;
  FIncludeBuffers.push_back(Buffer);
  // Logged on the item pushed above, so popping that item also closes the buffer.
  StoreOperation(Buffer, 0);
  PopOnError.Release();
}

// Returns false when no include is open, which tells NextToken that the end of the text is real.
bool ZEZIncludeParser::PopIncludeStream() {
  if (FIncludeBuffers.empty()) {
    return false;
  }
  if (!SoftPopState()) {
    // A look-ahead lies above the file's own item: take the buffer out now and put it back when that pops.
    std::shared_ptr<std::string> Inner = FIncludeBuffers.back();
    // The log entry keeps the string alive, so pointers into its text stay valid after it leaves
    // the list.
    FIncludeBuffers.pop_back();
    StoreOperation(Inner, 1);
  }
  return true;
}

// The end of an included file is not reported: its state is popped and reading goes on, so tokens
// of nested files arrive as one stream.
Integer ZEZIncludeParser::NextToken() {
  for (;;) {
    const Integer Result = TModuleParser::NextToken();
    if (Result != tokEof || !PopIncludeStream()) {
      return Result;
    }
  }
}

// Lists the file under its upper-case name, with the Source flag stored in the object slot; the
// parsed file itself is not listed. Resources are just listed, while sources are also opened. The
// stream may close on return because AddIncludeStream copies its contents.
void ZEZIncludeParser::AddIncludeFile(const std::string& FileName, bool Source) {
  if (!SameText(FileName, FParsedFileName)) {
    FIncludedFiles->AddObject(UpperCase(FileName), reinterpret_cast<TObject*>(static_cast<std::intptr_t>(Source)));
  }
  if (Source) {
    TFileStream Stream(FileName, fmOpenRead | fmShareDenyWrite);
    AddIncludeStream(&Stream, FileName);
  }
}

bool ZEZIncludeParser::TryInclude(const std::string& FileName, bool Source) {
  std::string Candidate = FileName;
  // A name with "*" takes the parsed file's path and base name: for Unit1.pas, *.dfm becomes
  // Unit1.dfm beside it.
  if (FileName.find('*') != std::string::npos) {
    Candidate = ChangeFileExt(GetParsedFileName(), ExtractFileExt(FileName));
  }
  if (!FileExists(Candidate)) {
    // A default extension is tried only for names that have none, so a missing a.inc does not turn
    // into a.inc.pas.
    if (!ExtractFileExt(FileName).empty()) {
      return false;
    }
    Candidate = FileName + (Source ? ".pas" : ".res");
    if (!FileExists(Candidate)) {
      return false;
    }
  }
  AddIncludeFile(Candidate, Source);
  return true;
}

// Searches the parsed file's folder first, then the unit paths in order. If a source file is not
// found, DoFileConfirm may supply another name and the search starts over; a handler must change
// the name or set GiveUp, or the same search repeats.
void ZEZIncludeParser::ParseIncludeFile(const std::string& FileName, bool Source) {
  std::string Name = FileName;
  for (;;) {
    // A name is tried as written, then in lower case (units written on case-insensitive systems).
    const std::string Folder = ExtractFilePath(GetParsedFileName());
    std::vector<std::string> Names = {Name};
    if (LowerCase(Name) != Name) {
      Names.push_back(LowerCase(Name));
    }
    for (const std::string& N : Names) {
      if (TryInclude(Folder + N, Source)) {
        return;
      }
    }
    // A name that carries a folder of its own is not looked up in the unit paths.
    if (Name.find(PathDelim) == std::string::npos) {
      for (Integer I = 0; I < FUnitPaths->Count(); ++I) {
        for (const std::string& N : Names) {
          if (TryInclude(FUnitPaths->Strings(I) + N, Source)) {
            return;
          }
        }
      }
    }
    // A missing resource is passed over silently; only a missing source goes to the handler or
    // raises the error.
    if (!Source) {
      return;
    }
    bool GiveUp = false;
    DoFileConfirm(Name, GiveUp);
    if (GiveUp) {
      return;
    }
  }
}

void ZEZIncludeParser::DoFileConfirm(std::string& FileName, bool& GiveUp) {
  if (!FOnFileConfirm) {
    ErrorFmt(SFileNotFound, {FileName});
  }
  GiveUp = false;
  FOnFileConfirm(FileName, GiveUp);
}

// ---- utilities ----

namespace {
void RegisterReducedPascal(ZEZIncludeParser& P) {
  static const TSysCharSet Letters = TSysCharSet::Range('A', 'Z') + TSysCharSet::Range('a', 'z') + TSysCharSet{'_'};
  static const TSysCharSet Printable = TSysCharSet::Range('!', '\xFF');
  // The constructor registered the full Delphi syntax, so it has to be cleared before the reduced
  // set is registered.
  P.ClearParserStates();
  P.InitCommon();
  P.RegisterNormalProc(TSysCharSet{' '}, &TCustomDCParser::ParseWhiteChar);
  P.RegisterNormalProc(TSysCharSet{'{'}, &TCustomDCParser::ParseComment);
  P.RegisterProc({psBraceComment}, Printable, &TCustomDCParser::ParseComment);
  P.RegisterNormalProc(Letters, &TCustomDCParser::ParseIdentifier);
  P.RegisterNormalProc(TSysCharSet{'('}, &TCustomDCParser::ParseComplexComment);
  P.RegisterNormalProc(TSysCharSet{'/'}, &TCustomDCParser::ParseCComment);
  P.RegisterProc({psBlockComment}, Printable, &TCustomDCParser::ParseComplexCommentEnd);
  // Both comment states need end-of-line handling because these comments can run over several
  // lines.
  P.InitEolState(psBraceComment);
  P.InitEolState(psBlockComment);
}
}  // namespace

// Returns the text that remains once conditionals are resolved and source includes are expanded in
// place. Source is either the text itself or a file name, depending on SourceIsFile.
std::string DCRemoveIfDefsEx(const std::string& Source, const std::string& Defines, const std::string& IgnoredDefines,
                             const std::string& UnitPaths, bool SourceIsFile, const TFileConfirmEvent& OnFileConfirm) {
  ZEZIncludeParser P(nullptr);
  RegisterReducedPascal(P);
  P.SetOnFileConfirm(OnFileConfirm);
  P.Defines()->Clear();
  P.IgnoreDefines()->Clear();
  SplitInto(P.Defines(), Defines);
  SplitInto(P.IgnoreDefines(), IgnoredDefines);
  P.LoadUnitPaths(UnitPaths);
  P.SetLinePos(0);
  static const std::string Empty;
  if (SourceIsFile) {
    // Set before the file is opened: includes are searched relative to this name, and
    // AddIncludeFile compares against it to keep the main file out of the include list.
    P.SetParsedFileName(Source);
    // The main file is opened as an include on top of an empty text, so when it ends the parser
    // falls back to that text and reports the real end.
    P.SetLinePtr(Empty.c_str());
    P.AddIncludeFile(Source, true);
  } else {
    P.SetLinePtr(Source.c_str());
  }
  std::string Out;
  Integer LastLine = 0;
  while (P.NextValidToken() != tokEof) {
    if (P.LinePos() != LastLine) {
      Out += "\r\n";
      LastLine = P.LinePos();
    }
    Out += P.TokenString();
  }
  return Out;
}

// Without a handler, a source include that cannot be found ends in the file-not-found error.
std::string DCRemoveIfDefs(const std::string& Source, const std::string& Defines, const std::string& IgnoredDefines,
                           const std::string& UnitPaths, bool SourceIsFile) {
  return DCRemoveIfDefsEx(Source, Defines, IgnoredDefines, UnitPaths, SourceIsFile, nullptr);
}

std::string LoadAndParseIfDefs(const std::string& FileName, const std::string& Defines,
                               const std::string& IgnoredDefines, const std::string& UnitPaths) {
  return DCRemoveIfDefs(FileName, Defines, IgnoredDefines, UnitPaths, true);
}

// Reads a comma-separated list of Pascal string literals, with ranges written with two dots:
// 'a'..'e','_' gives a to e and the underscore. Empty text gives an empty set; a trailing comma is
// an error, because ReadString then meets the end instead of a string.
TSysCharSet ParseCharSetDef(const std::string& Text) {
  TModuleParser P(nullptr);
  P.SetLinePtr(Text.c_str());
  TSysCharSet Result;
  auto ReadString = [&P]() {
    if (P.Token() != tokString) {
      P.Error(SInvalidCharSet);
    }
    std::string S = P.TokenString();
    if (S.empty()) {
      P.Error(SInvalidCharSet);
    }
    return S;
  };
  if (P.NextValidToken() == tokEof) {
    return Result;
  }
  for (;;) {
    const std::string Low = ReadString();
    for (const char C : Low) {
      Result.Include(C);
    }
    if (P.NextValidToken() == tokEof) {
      break;
    }
    if (P.IsTokenChar('.')) {
      P.CheckNextChar('.');
      (void)P.NextValidToken();  // ReadString checks it
      const std::string High = ReadString();
      // The low end is already in the set, so counting starts one above it; a reversed range adds
      // nothing more. The int counter can pass 255 and end the loop, which a char could not, and
      // the unsigned casts keep characters above 127 in order.
      for (int C = static_cast<unsigned char>(Low[0]) + 1; C <= static_cast<unsigned char>(High[0]); ++C) {
        Result.Include(static_cast<char>(C));
      }
      if (P.NextValidToken() == tokEof) {
        break;
      }
      P.CheckChar(',');
    } else if (!P.IsTokenChar(',')) {
      break;
    }
    (void)P.NextValidToken();  // the next element; ReadString checks it
  }
  return Result;
}

// Writes the unit up to and including the word "implementation" to a file with the extension .INT.
// The word counts only as a reserved-word token in active text, under the parser's default
// defines.
void CreateIntFile(const std::string& FileName) {
  std::string Text;
  {
    TFileStream In(FileName, fmOpenRead | fmShareDenyWrite);
    Text.resize(static_cast<std::size_t>(In.Size()));
    if (!Text.empty()) {
      In.ReadBuffer(Text.data(), static_cast<LongInt>(Text.size()));
    }
  }
  TFileStream Out(ChangeFileExt(FileName, ".INT"), fmCreate);
  TModuleParser P(nullptr);
  const Integer Implementation = P.WordId("implementation");
  P.SetLinePtr(Text.c_str());
  while (P.NextValidToken() != tokEof) {
    if (P.IsTokenResWord(Implementation)) {
      // The pointer difference is a valid length because TModuleParser does not open includes, so
      // CurPtr still points into Text.
      Out.WriteBuffer(Text.data(), static_cast<LongInt>(P.CurPtr() - Text.c_str()));
      return;
    }
  }
}

// Handles the folder itself, not its subfolders, and matches the extension exactly as ".pas". A
// folder that cannot be opened yields no entries, so nothing is done.
void CreateINTsForDir(const std::string& Folder) {
  std::error_code Ec;
  for (const auto& Entry : std::filesystem::directory_iterator(Folder, Ec)) {
    if (Entry.is_regular_file(Ec) && Entry.path().extension() == ".pas") {
      CreateIntFile(Entry.path().string());
      std::printf("%s\n", Entry.path().string().c_str());
    }
  }
}

// ---- TDCIDStringConvert ----

TDCIDStringConvert::TDCIDStringConvert() : FSorted(MakeSortedList()) {
  // Set before the first text is added, so that texts differing only in case get separate numbers.
  FSorted->SetCaseSensitive(true);
  (void)StringToID(std::string(1, '\0'));  // number 0
}

// Returns the text's number, assigning the next one on first use. The number is the index in
// FNumbered, so entries there must not be removed or reordered; FSorted shifts as it grows, which
// is why each entry carries its number in the object slot.
Integer TDCIDStringConvert::StringToID(const std::string& Text) {
  Integer Index = 0;
  if (FSorted->Find(Text, Index)) {
    return static_cast<Integer>(reinterpret_cast<std::intptr_t>(FSorted->Objects(Index)));
  }
  const auto Id = static_cast<Integer>(FNumbered.size());
  FNumbered.push_back(Text);
  FSorted->AddObject(Text, reinterpret_cast<TObject*>(static_cast<std::intptr_t>(Id)));
  return Id;
}

// A number that was never assigned, negative ones included, gives an empty string.
std::string TDCIDStringConvert::IDToString(Integer Id) const {
  return Id >= 0 && Id < static_cast<Integer>(FNumbered.size()) ? FNumbered[static_cast<std::size_t>(Id)]
                                                                : std::string();
}

}  // namespace Dcparser
