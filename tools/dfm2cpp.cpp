// Build-time converter: a layout file in the text form becomes a C++ source that embeds its binary form and
// registers it under the root component's class name; with --members, a list of the components the layout names
// (with their classes) and of the handlers it binds, from which the form declares and publishes them.
#include "platform/classes/Classes.h"
#include "platform/classes/Filer.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {
bool ReadFile(const std::string& Path, std::string& Text) {
  std::ifstream In(Path, std::ios::binary);
  if (!In) {
    return false;
  }
  std::ostringstream S;
  S << In.rdbuf();
  Text = S.str();
  return true;
}

// The class name of the root: after the signature, an optional flags prefix (and child position).
std::string RootClassName(TMemoryStream& Binary) {
  Binary.SetPosition(0);
  TReader Reader(&Binary);
  Reader.ReadSignature();
  TFilerFlags Flags;
  Integer ChildPos = 0;
  Reader.ReadPrefix(Flags, ChildPos);
  return Reader.ReadStr();
}

std::string Generate(const std::string& Source, const std::string& ClassName, TMemoryStream& Binary) {
  std::ostringstream Out;
  Out << "// Generated from " << Source << " by zubq_dfm2cpp: the binary layout of " << ClassName << ".\n"
      << "#include \"platform/classes/FormResources.h\"\n\n"
      << "namespace {\n"
      << "const unsigned char LayoutData[] = {";
  const auto* Bytes = static_cast<const unsigned char*>(Binary.Memory());
  for (Int64 I = 0; I < Binary.Size(); ++I) {
    if (I % 16 == 0) {
      Out << "\n   ";
    }
    char Buf[8];
    std::snprintf(Buf, sizeof Buf, " 0x%02X,", Bytes[I]);
    Out << Buf;
  }
  Out << "\n};\n"
      << "// Registered while the program or library that holds the bytes is loaded.\n"
      << "struct TLayoutRegistration {\n"
      << "  TLayoutRegistration() { RegisterFormResource(\"" << ClassName << "\", LayoutData, sizeof LayoutData); }\n"
      << "  ~TLayoutRegistration() { UnregisterFormResource(\"" << ClassName << "\", LayoutData); }\n"
      << "} LayoutRegistration;\n"
      << "}  // namespace\n";
  return Out.str();
}

// What a layout names: its components (class, name) and the handlers its events name, in the order they come,
// each handler once. Components below an area's root (the root included) are listed for that area instead of the
// form; handlers are always the form's, where the reader looks them up.
struct TLayoutMembers {
  std::map<std::string, std::size_t> AreaRoots;  // component name -> list index (1 and up; 0 is the form)
  std::vector<std::vector<std::pair<std::string, std::string>>> Components;
  std::vector<std::string> Handlers;
  std::set<std::string> SeenHandlers;
  std::vector<std::string> Classes;  // the classes of all components, areas included, each once
  std::set<std::string> SeenClasses;
};

// An event property: its last path segment is "On" and a capital letter ("OnClick", "Font.OnChange").
bool IsEventName(const std::string& Property) {
  const std::size_t Dot = Property.rfind('.');
  const std::string Last = Dot == std::string::npos ? Property : Property.substr(Dot + 1);
  return Last.size() > 2 && Last[0] == 'O' && Last[1] == 'n' && Last[2] >= 'A' && Last[2] <= 'Z';
}

// One component of the binary form with its children, listed in List (or its area's list). The root and
// components an ancestor declares (inherited) are not members of their own.
void ReadMembers(TReader& Reader, bool Root, std::size_t List, TLayoutMembers& Members) {
  TFilerFlags Flags;
  Integer ChildPos = 0;
  Reader.ReadPrefix(Flags, ChildPos);
  std::string ClassName = Reader.ReadStr();
  std::string Name = Reader.ReadStr();
  if (const auto Area = Members.AreaRoots.find(Name); Area != Members.AreaRoots.end()) {
    List = Area->second;
  }
  if (!Root && !Name.empty() && !Flags.Contains(ffInherited)) {
    if (Members.SeenClasses.insert(ClassName).second) {
      Members.Classes.push_back(ClassName);
    }
    Members.Components[List].emplace_back(std::move(ClassName), std::move(Name));
  }
  while (!Reader.EndOfList()) {
    const std::string Property = Reader.ReadStr();
    if (IsEventName(Property) && Reader.NextValue() == vaIdent) {
      std::string Handler = Reader.ReadIdent();
      if (Members.SeenHandlers.insert(Handler).second) {
        Members.Handlers.push_back(std::move(Handler));
      }
    } else {
      Reader.SkipValue();
    }
  }
  Reader.ReadListEnd();
  while (!Reader.EndOfList()) {
    ReadMembers(Reader, false, List, Members);
  }
  Reader.ReadListEnd();
}

// The member lists: the form's first (its components and every handler), then one for each area, in the order
// the areas were given.
std::vector<std::string> GenerateMembers(const std::string& Source, TMemoryStream& Binary,
                                         const std::vector<std::string>& Areas) {
  TLayoutMembers Members;
  Members.Components.resize(Areas.size() + 1);
  for (std::size_t I = 0; I < Areas.size(); ++I) {
    Members.AreaRoots[Areas[I]] = I + 1;
  }
  Binary.SetPosition(0);
  TReader Reader(&Binary);
  Reader.ReadSignature();
  ReadMembers(Reader, true, 0, Members);
  for (std::size_t I = 0; I < Areas.size(); ++I) {
    if (Members.Components[I + 1].empty()) {
      throw Exception("the area " + Areas[I] + " is no component of the layout");
    }
  }
  // The layout's file name only: the text is the same in every checkout, so compiler caches can share its includers.
  const std::string File = Source.substr(Source.find_last_of("/\\") + 1);
  std::vector<std::string> Lists;
  for (std::size_t I = 0; I < Members.Components.size(); ++I) {
    std::ostringstream Out;
    Out << "// Generated from " << File << " by zubq_dfm2cpp --members: ";
    if (I == 0) {
      Out << "every component the layout names (but those of its\n"
          << "// areas) with its class, every handler its events name, and every class of its components (its areas'\n"
          << "// too), once each. The includer defines the macros it needs, LAYOUT_COMPONENT(Class, Name),\n"
          << "// LAYOUT_HANDLER(Name) and LAYOUT_CLASS(Class); the others list nothing. All three are undefined at the end.\n";
    } else {
      Out << "the components of the area " << Areas[I - 1] << "\n"
          << "// (itself and everything below it) with their classes. The includer defines LAYOUT_COMPONENT(Class, Name);\n"
          << "// it is undefined at the end.\n";
    }
    Out << "#ifndef LAYOUT_COMPONENT\n#define LAYOUT_COMPONENT(Class, Name)\n#endif\n";
    if (I == 0) {
      Out << "#ifndef LAYOUT_HANDLER\n#define LAYOUT_HANDLER(Name)\n#endif\n"
          << "#ifndef LAYOUT_CLASS\n#define LAYOUT_CLASS(Class)\n#endif\n";
    }
    for (const auto& [ClassName, Name] : Members.Components[I]) {
      Out << "LAYOUT_COMPONENT(" << ClassName << ", " << Name << ")\n";
    }
    if (I == 0) {
      for (const std::string& Handler : Members.Handlers) {
        Out << "LAYOUT_HANDLER(" << Handler << ")\n";
      }
      for (const std::string& ClassName : Members.Classes) {
        Out << "LAYOUT_CLASS(" << ClassName << ")\n";
      }
      Out << "#undef LAYOUT_HANDLER\n#undef LAYOUT_CLASS\n";
    }
    Out << "#undef LAYOUT_COMPONENT\n";
    Lists.push_back(Out.str());
  }
  return Lists;
}

// Writes the file unless it holds that text already, so that nothing depending on it is rebuilt.
bool WriteIfChanged(const std::string& Path, const std::string& Code) {
  std::string Old;
  if (ReadFile(Path, Old) && Old == Code) {
    return true;
  }
  std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
  Out << Code;
  if (!Out) {
    std::cerr << Path << ": cannot write the file\n";
    return false;
  }
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  const bool MembersMode = argc >= 4 && std::string(argv[1]) == "--members";
  if (argc != 3 && !MembersMode) {
    std::cerr << "usage: zubq_dfm2cpp <layout.dfm> <out.cpp>\n"
              << "       zubq_dfm2cpp --members <layout.dfm> <out.inc> [<area root>=<area.inc>...]\n";
    return 2;
  }
  const std::string Input = argv[MembersMode ? 2 : 1];
  std::vector<std::string> Outputs{argv[MembersMode ? 3 : 2]};
  std::vector<std::string> Areas;
  for (int I = 4; MembersMode && I < argc; ++I) {
    const std::string Area = argv[I];
    const std::size_t Equals = Area.find('=');
    if (Equals == std::string::npos || Equals == 0 || Equals + 1 == Area.size()) {
      std::cerr << "zubq_dfm2cpp: an area is given as <area root>=<area.inc>, not \"" << Area << "\"\n";
      return 2;
    }
    Areas.push_back(Area.substr(0, Equals));
    Outputs.push_back(Area.substr(Equals + 1));
  }
  std::string Text;
  if (!ReadFile(Input, Text)) {
    std::cerr << Input << ": cannot read the file\n";
    return 1;
  }
  std::vector<std::string> Codes;
  try {
    TStringStream TextStream(Text);
    TMemoryStream Binary;
    ObjectTextToBinary(&TextStream, &Binary);
    Codes = MembersMode ? GenerateMembers(Input, Binary, Areas)
                        : std::vector<std::string>{Generate(Input, RootClassName(Binary), Binary)};
  } catch (const Exception& E) {
    std::cerr << Input << ": error: " << E.Message() << "\n";
    return 1;
  }
  for (std::size_t I = 0; I < Codes.size(); ++I) {
    if (!WriteIfChanged(Outputs[I], Codes[I])) {
      return 1;
    }
  }
  return 0;
}
