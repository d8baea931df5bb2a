// File, path and environment utilities: searching with callbacks, backup names, parameters in text, relative
// search, version defines, type names, library registration and the log.
#include "suitebase/Fileutils.h"

#include "platform/classes/Registry.h"
#include "platform/rtl/Exceptions.h"
#include "platform/win/Guids.h"
#include "platform/win/Files.h"
#include "tests/suitebase/SuiteEnvironment.h"

#include <filesystem>
#include <fstream>

using namespace Dorazori;

class Fileutils : public SuiteFolders {
protected:
  void SetUp() override {
    SuiteFolders::SetUp();
    // The tree has what the searches must tell apart: an extension in capitals, another file type,
    // a subfolder and a hidden folder.
    for (const char* Name :
         {"tree/a.pas", "tree/b.PAS", "tree/c.txt", "tree/sub/d.pas", "tree/sub/e.pas", "tree/.hidden/f.pas"}) {
      std::filesystem::create_directories(std::filesystem::path(Temp / Name).parent_path());
      std::ofstream(Temp / Name) << "x";
    }
  }
};

TEST_F(Fileutils, ForEachFileStopsOneFolderButStillDescends) {
  std::vector<std::string> Seen;
  const Integer Count = ForEachFile(Temp / "tree/*.pas", faArchive, true,
                                    [&Seen](const std::string& Path, const TSearchRec& F, bool& Continue) {
                                      Seen.push_back(Path + F.Name);
                                      // Setting Continue to false ends the current folder's files
                                      // but not the descent. The callback therefore runs once in
                                      // tree and once in tree/sub, giving 2, and .hidden is not
                                      // entered.
                                      Continue = false;
                                    });
  ASSERT_EQ(Count, 2);
  EXPECT_EQ(ExtractFilePath(Seen[0]), (Temp / "tree") + "/");
  EXPECT_EQ(ExtractFilePath(Seen[1]), (Temp / "tree/sub") + "/");
  // Without a callback nothing is counted, even though files match.
  EXPECT_EQ(ForEachFile(Temp / "tree/*.pas", faAnyFile, true, nullptr), 0);
}

TEST_F(Fileutils, FindFilesExListsEachFileOnce) {
  TStringList List;
  // The old entry must be gone afterwards, since the search replaces the list's contents.
  List.Add("old");
  // The masks are split at semicolons and the blank one is skipped. The two others differ only in
  // case, yet a file appears once.
  FindFilesEx(Temp / "tree", "*.pas; ;*.PAS", faArchive, true, &List);
  const std::string T = Temp.Path();
  EXPECT_EQ(List.CommaText(), T + "/tree/a.pas," + T + "/tree/b.PAS," + T + "/tree/sub/d.pas," + T + "/tree/sub/e.pas");
  // An empty mask takes any file. Without descending that is a.pas, b.PAS and c.txt.
  FindFilesEx(Temp / "tree", "", faArchive, false, &List);
  EXPECT_EQ(List.Count(), 3);
}

TEST(FileutilsNames, BackupNamesAndPaths) {
  struct TCase {
    const char* In;
    const char* Out;
  } Cases[] = {{"/p/unit1.pas", "/p/unit1.~pa"},
               {"/p/readme", "/p/readme.~"},
               {"/p/index.html", "/p/index.~ht"},
               {"/p/a.c", "/p/a.~c"}};
  // The backup extension is a tilde and at most the first two letters of the old one: pas gives
  // ~pa and c gives ~c. A name without an extension gets a bare ".~".
  for (const TCase& C : Cases) {
    EXPECT_EQ(FileBakName(C.In), C.Out) << C.In;
  }
  EXPECT_EQ(ChangeFileName("/p/a.txt", "b.txt"), "/p/b.txt");
  EXPECT_EQ(DCChangeFilePath("/p/a.txt", "/q"), "/q/a.txt");
  EXPECT_EQ(ExtractOnlyName("/p/a.b.txt"), "a.b");
  // Each pair of slashes becomes one in a single pass, so two become one but three become two.
  EXPECT_EQ(RemoveExtraSlash("/a//b///c"), "/a/b//c");
  TStringList Sorted;
  Sorted.SetSorted(true);
  Sorted.Add("/z/b.pas");
  Sorted.Add("/y/a.pas");
  // Changing entries in place would conflict with a sorted list, so the check afterwards is both
  // that the order is right and that Sorted is on again.
  DCChangeFileExtInStrings(&Sorted, ".dcu");
  EXPECT_EQ(Sorted.CommaText(), "/y/a.dcu,/z/b.dcu");
  EXPECT_TRUE(Sorted.Sorted());
  // Source and target are the same list, so the paths must be gathered before the target is
  // cleared.
  ExtractFilePaths(&Sorted, &Sorted);
  EXPECT_EQ(Sorted.CommaText(), "/y/,/z/");
}

TEST(FileutilsParams, ParametersInText) {
  TStringList Params;
  // Blanks around the name and the value are trimmed, so " greet " is found as greet. The line
  // without an equals sign defines nothing.
  Params.SetText("NAME=World\r\n greet = Hello %name% \r\nnoequals\r\n");
  TStringList Lines;
  Lines.SetText("Hello %name%\r\n%GREET%!\r\n%name\r\n");
  ChangeParamsInStrings(&Lines, &Params);
  // Names match in any case, inserted text is not searched again, so the %name% inside the
  // greeting stays, and a percent sign without its partner is left as it is.
  EXPECT_EQ(Lines.Text(), "Hello World\r\nHello %name%!\r\n%name\r\n");
  EXPECT_EQ(ChangeParamsEx("$NAME$", &Params, "$"), "World");
}

TEST_F(Fileutils, ParametersInFilesAndRelativeSearch) {
  std::ofstream(Temp / "tree/sub/t.txt") << "Hi %who%\r\n";
  TStringList Params;
  Params.Add("who=there");
  // The search starts at tree and must descend to reach sub/t.txt. The file is changed in place.
  ChangeParamsInFiles(Temp / "tree", "*.txt", faArchive, &Params, true);
  TStringList Back;
  Back.LoadFromFile(Temp / "tree/sub/t.txt");
  EXPECT_EQ(Back[0], "Hi there");

  EXPECT_EQ(DCExpandRelativePathEx(Temp / "tree", ""), (Temp / "tree") + "/");
  EXPECT_EQ(DCExpandRelativePathEx(Temp / "tree/sub", "../c"), Temp / "tree/c");
  // Folders are tried in the order given. The first has no d.pas, so the result comes from the
  // second, and a file found nowhere gives an empty string.
  EXPECT_EQ(DCRelativeFileSearch("d.pas", (Temp / "tree") + ";" + (Temp / "tree/sub")), Temp / "tree/sub/d.pas");
  EXPECT_EQ(DCRelativeFileSearch("nothing.pas", Temp / "tree"), "");
  std::string Name = "sub/e.pas";
  // Name goes in relative and comes out as the full path, and the file's text lands in Back. The
  // source "x" has no line end, but Text closes each line with one.
  EXPECT_TRUE(DCGetUnitSource(Name, Temp / "tree", &Back));
  EXPECT_EQ(Name, Temp / "tree/sub/e.pas");
  EXPECT_EQ(Back.Text(), "x\r\n");

  // The folders new and deep do not exist yet and are made on the way.
  SaveStringToFile(Temp / "new/deep/s.txt", "one\ntwo");
  Back.LoadFromFile(Temp / "new/deep/s.txt");
  EXPECT_EQ(Back.Count(), 2);
  RenameToBak(Temp / "new/deep/s.txt");
  EXPECT_TRUE(FileExists(Temp / "new/deep/s.~tx"));
}

TEST(FileutilsEnvironment, VersionsTypesAndModules) {
  // Blanks and case do not matter, and the unknown entry x is skipped without stopping the list.
  const Dcapi::TDelphiVers V = StrToDelphiVers(" d3, C5 ,x,D6");
  EXPECT_TRUE(V.Contains(Dcapi::dvD3));
  EXPECT_TRUE(V.Contains(Dcapi::dvC5));
  EXPECT_TRUE(V.Contains(Dcapi::dvd6));
  EXPECT_FALSE(V.Contains(Dcapi::dvD5));
  // Starts from another version, so that D4 can only have come from the VER120 define.
  Dcapi::TDelphiVer Ver = Dcapi::dvD2;
  EXPECT_TRUE(DCGetDelphiVerFromDefinesStr("DEBUG;VER120", Ver));
  EXPECT_EQ(Ver, Dcapi::dvD4);
  EXPECT_EQ(ConvertDelphiTypeToString(3), "Longint");
  EXPECT_EQ(ConvertDelphiTypeToString(31), "PWideChar");
  // A number without a type name gives an empty string and does not raise.
  EXPECT_EQ(ConvertDelphiTypeToString(15), "");
  EXPECT_TRUE(UnderWindowsNT());
  EXPECT_FALSE(CompiledWithPackages());
  EXPECT_NE(GetClassModule(reinterpret_cast<const void*>(&ConvertDelphiTypeToString)), nullptr);
  EXPECT_EQ(GetClassModule(nullptr), nullptr);
  // Leading blanks are skipped and the hint ends at the next blank, so the first word is what
  // remains.
  EXPECT_EQ(ExtractActiveXHint(" Calendar control"), "Calendar");
  EXPECT_EQ(ExtractActiveXHint(" Calendar "), "Calendar");
}

TEST(FileutilsOcx, RegistrationFailuresNameTheLibrary) {
  try {
    RegisterOCX("/no/such/lib.ocx");
    // Reached only when nothing was raised. FAIL leaves the test by returning, so the handler
    // below does not catch it.
    FAIL();
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Failed to load \"/no/such/lib.ocx\"");
  }
  // The layer's library loads but exports no registration entry.
  try {
    RegisterOCX("zubplatform.dll");
    FAIL();
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "DllRegisterServer procedure not found in \"zubplatform.dll\"");
  }
  // A server whose registration entry answers: done, or a failure naming the entry and the library.
  EXPECT_NO_THROW(RegisterOCX("zubqserver.dll"));
  // The server library answers with a failure while this variable is set, so it must be cleared
  // again before another test registers it.
  setenv("ZUBQ_SERVER_FAILS", "1", 1);
  try {
    RegisterOCX("zubqserver.dll");
    // ADD_FAILURE records the error and goes on, unlike FAIL, so unsetenv below still runs.
    ADD_FAILURE() << "a failed registration must raise";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Call to DllRegisterServer failed in \"zubqserver.dll\"");
  }
  unsetenv("ZUBQ_SERVER_FAILS");
}

TEST(FileutilsLog, LogLinesGoWhereTheyAreSent) {
  std::vector<std::string> Lines;
  WriteLogEvent = [&Lines](const Variant& V) { Lines.push_back(VarToStr(V)); };
  WriteToLog(Variant("one"));
  // The attempt is logged although the file does not exist, and the failure does not raise.
  ModifyFileAttr("/no/such/file", 0, 0);
  // The handler refers to the local Lines and must be taken out before that goes. With no handler
  // set, the next message is dropped.
  WriteLogEvent = nullptr;
  WriteToLog(Variant("lost"));
  EXPECT_EQ(Lines, (std::vector<std::string>{"one", "Setting file attr to /no/such/file"}));

  const std::string Log = LogFileName();
  // The log is appended to across calls, so an old file would spoil the line count.
  std::filesystem::remove(Log);
  DCLogFileShowGUID = true;
  DoWriteToLog(Variant("first"));
  DCLogFileShowGUID = false;
  // Suspension is a counter and not a flag, so each increment needs its decrement before writing
  // resumes.
  ++DCLogSuspend;
  DoWriteToLog(Variant("suspended"));
  --DCLogSuspend;
  DoWriteToLog(Variant(2));
  TStringList Back;
  Back.LoadFromFile(Log);
  ASSERT_EQ(Back.Count(), 2);
  // The line is a GUID with braces, 38 characters, then one separator and the 5 letters of
  // "first", so the text begins at index 39.
  EXPECT_EQ(Back[0].size(), 38u + 1 + 5);
  EXPECT_EQ(Back[0].substr(39), "first");
  EXPECT_EQ(Back[1], "2");
  std::filesystem::remove(Log);
  // Asking for the name also creates the LOGS folder.
  const std::string Data = GetLogDataFileName();
  EXPECT_EQ(ExtractFilePath(Data), AppFolder() + "LOGS/");
  EXPECT_TRUE(DirectoryExists(AppFolder() + "LOGS"));
  // This removes only an empty folder, so it also shows that no data file was made for the name.
  std::filesystem::remove(AppFolder() + "LOGS");
}

TEST_F(Fileutils, TypeLibraryNamesComeFromTheClassRegistration) {
  const GUID Lib = {0x12345678, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};
  EXPECT_EQ(GetTypeLibName(Lib), "");
  TRegistry Reg;
  Reg.SetRootKey(HKEY_CLASSES_ROOT);
  // The library's name is the default value of its version key, here 1.0, below the GUID. Before
  // the key exists the lookup gives an empty string.
  ASSERT_TRUE(Reg.OpenKey("TypeLib\\" + GUIDToString(Lib) + "\\1.0", true));
  Reg.WriteString("", "Suite Controls Library");
  Reg.CloseKey();
  EXPECT_EQ(GetTypeLibName(Lib), "Suite Controls Library");
}

namespace {
// An automation object that records how its properties were put.
class TRecordingDispatch : public IDispatch {
public:
  HRESULT QueryInterface(REFIID, void** Object) override {
    *Object = this;
    return S_OK;
  }
  // The counts are constant because the object lives on the stack and must not delete itself when
  // a caller releases it.
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT Invoke(DISPID DispId, WORD Flags, DISPPARAMS* Params, Variant* Result) override {
    LastId = DispId;
    LastFlags = Flags;
    // Automation requires a property put to pass its value as a single argument named
    // DISPID_PROPERTYPUT, and this records whether the caller did so.
    NamedPut = Params->cNamedArgs == 1 && Params->rgdispidNamedArgs[0] == DISPID_PROPERTYPUT;
    Value = Params->cArgs == 1 ? Params->rgvarg[0] : Variant();
    (void)Result;
    // The number 99 is this object's own signal for failure, used to see that the error reaches
    // the caller.
    return DispId == 99 ? DISP_E_MEMBERNOTFOUND : S_OK;
  }
  DISPID LastId = 0;
  WORD LastFlags = 0;
  bool NamedPut = false;
  Variant Value;
};
}  // namespace

TEST(FileutilsDispatch, PropertiesArePutByValueOrByReference) {
  TRecordingDispatch Object;
  EXPECT_EQ(SetPropByDispatch(&Object, 7, Variant(42)), S_OK);
  EXPECT_EQ(Object.LastId, 7);
  EXPECT_EQ(Object.LastFlags, DISPATCH_PROPERTYPUT);
  EXPECT_TRUE(Object.NamedPut);
  EXPECT_EQ(Object.Value.AsInteger(), 42);
  TRecordingDispatch Other;
  // A value that is itself an object is put by reference, while plain values go as an ordinary
  // put.
  EXPECT_EQ(SetPropByDispatch(&Object, 8, Variant::FromPointer(varDispatch, static_cast<IDispatch*>(&Other))), S_OK);
  EXPECT_EQ(Object.LastFlags, DISPATCH_PROPERTYPUTREF);
  EXPECT_EQ(SetPropByDispatch(&Object, 99, Variant(1)), DISP_E_MEMBERNOTFOUND);
  // A null object is answered with E_POINTER, and no call is made on it.
  EXPECT_EQ(SetPropByDispatch(nullptr, 1, Variant(1)), E_POINTER);
}
