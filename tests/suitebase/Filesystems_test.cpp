// File systems: resource file names, a form kept as RCDATA in a module read, changed and written back, the
// cache by filer ID, and the platform's files.
#include "suitebase/Filesystems.h"

#include "platform/rtl/Exceptions.h"
#include "platform/win/Resources.h"
#include "tests/suitebase/SuiteSamples.h"
#include "tests/suitebase/SuiteEnvironment.h"
#include "tests/support/PeImage.h"
#include "tests/support/TempFolder.h"
#include "tests/support/UnitsEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

using namespace Dorazori;
using namespace TestSupport;

TEST(Filesystems, ResourceFileNames) {
  struct TCase {
    const char* In;
    bool HasType;
    bool IsId;
    WORD Id;
    const char* TypeName;
    const char* Name;
  } Cases[] = {{"RCDATA\\ABOUT.DFM", true, true, 10, "", "ABOUT"},
               {"rcdata\\About", true, true, 10, "", "About"},
               {"MYTYPE\\X", true, false, 0, "MYTYPE", "X"},
               {"NAME.TXT", false, true, 0, "", ""},
               {"ANIICON\\A", true, true, 22, "", "A"}};
  // Standard type names become numeric IDs whatever their case, and other types stay text. The
  // resource name loses its extension but keeps its case. Without a backslash there is no type,
  // and the name comes back empty.
  for (const TCase& C : Cases) {
    TPeResKey Type;
    std::string Name;
    bool HasType = false;
    SplitFileName(C.In, Type, Name, HasType);
    EXPECT_EQ(HasType, C.HasType) << C.In;
    EXPECT_EQ(Type.IsId, C.IsId) << C.In;
    EXPECT_EQ(Type.Id, C.Id) << C.In;
    EXPECT_EQ(Type.Name, C.TypeName) << C.In;
    EXPECT_EQ(Name, C.Name) << C.In;
  }
}

TEST(Filesystems, AFormInAModuleIsReadChangedAndWrittenBack) {
  TTempFolder Temp("zubq-fs");
  SuiteSamples::TSampleComponent Form;
  Form.SetName("About");
  Form.FCaption = "first";
  TMemoryStream Stream;
  Stream.WriteComponent(&Form);
  TPeImageOptions O;
  // The component stream is binary and can contain zero bytes, so the string is built with an
  // explicit length.
  O.Resources = {
      PeResource(RT_RCDATA, "ABOUT",
                 std::string(static_cast<const char*>(Stream.Memory()), static_cast<std::size_t>(Stream.Size())))};
  const std::string Module = Temp / "app.exe";
  // The temporary stream closes at the end of this statement, so the module is complete on disk
  // before the file system opens it.
  std::ofstream(Module, std::ios::binary) << MakePeImage(O);

  TFileSystem* FS = GetFileSystem(GetResFileSystemFilerID(Module));
  ASSERT_NE(dynamic_cast<TResFileSystem*>(FS), nullptr);
  // This second request returns the cached object and counts as another reference, so it needs a
  // release of its own.
  EXPECT_EQ(GetFileSystem(GetResFileSystemFilerID(Module)), FS);  // one file system for equal IDs
  EXPECT_TRUE(FS->FileExists("RCDATA\\ABOUT.DFM"));
  EXPECT_FALSE(FS->FileExists("RCDATA\\OTHER.DFM"));
  EXPECT_EQ(FS->GetFileSystemLevel(), flOnlyGetStream);
  // The module's bytes are kept to prove further down that opening a resource for reading leaves
  // the file as it was.
  const std::string Before = ReadFile(Module);
  {
    // The caller owns the returned stream. The block ends its life before the module is read
    // again.
    std::unique_ptr<TStream> Read(FS->GetFileStream("RCDATA\\ABOUT.DFM", fmOpenRead));
    SuiteSamples::TSampleComponent Loaded;
    Read->ReadComponent(&Loaded);
    EXPECT_EQ(Loaded.FCaption, "first");
  }
  EXPECT_EQ(ReadFile(Module), Before);  // a stream only read writes nothing back
  {
    std::unique_ptr<TStream> Write(FS->GetFileStream("RCDATA\\ABOUT.DFM", fmCreate));
    Form.FCaption = "changed";
    Write->WriteComponent(&Form);
    // Flush belongs to TResWriteStream and not to TStream, hence the cast. It puts the new
    // resource into the module, which the next block then reads back.
    static_cast<TResWriteStream*>(Write.get())->Flush();
  }
  {
    std::unique_ptr<TStream> Read(FS->GetFileStream("RCDATA\\ABOUT.DFM", fmOpenRead));
    SuiteSamples::TSampleComponent Loaded;
    Read->ReadComponent(&Loaded);
    EXPECT_EQ(Loaded.FCaption, "changed");
  }
  // Two references are held here. This release leaves one, the next request makes it two again,
  // and the two releases after that bring it to zero.
  ReleaseFileSystem(FS);
  EXPECT_EQ(GetFileSystem(GetResFileSystemFilerID(Module)), FS);  // still cached after one release
  ReleaseFileSystem(FS);
  ReleaseFileSystem(FS);
  // Requested again after the last release, the file system still finds the resource in the
  // module. The name also works without an extension.
  TFileSystem* Again = GetFileSystem(GetResFileSystemFilerID(Module));
  EXPECT_TRUE(Again->FileExists("RCDATA\\ABOUT"));
  ReleaseFileSystem(Again);

  // A module whose name differs only in case is another file, with a file system of its own.
  const std::string Other = Temp / "App.exe";
  std::ofstream(Other, std::ios::binary) << MakePeImage(TPeImageOptions{});
  // Both file systems are held at once, so that the pointer comparison means something. An object
  // released earlier could have had its address used again.
  TFileSystem* First = GetFileSystem(GetResFileSystemFilerID(Module));
  TFileSystem* Second = GetFileSystem(GetResFileSystemFilerID(Other));
  EXPECT_NE(First, Second);
  EXPECT_EQ(static_cast<TResFileSystem*>(Second)->FileName(), Other);
  EXPECT_FALSE(Second->FileExists("RCDATA\\ABOUT.DFM"));
  ReleaseFileSystem(Second);
  ReleaseFileSystem(First);
}

TEST(Filesystems, ThePlatformFiles) {
  TTempFolder Temp("zubq-fs");
  TFileSystem* FS = GetFileSystem("");
  EXPECT_EQ(FS, Win32FileSystem());
  // The platform's file system is not counted, so FS stays usable for the rest of the test.
  ReleaseFileSystem(FS);  // nothing for the platform's
  {
    std::unique_ptr<TStream> S(FS->GetFileStream(Temp / "a.txt", fmCreate));
    // The block closes the stream, so the file is written and free before it is checked and
    // renamed.
    S->WriteBuffer("abc", 3);
  }
  EXPECT_TRUE(FS->FileExists(Temp / "a.txt"));
  EXPECT_FALSE(FS->IsReadonly(Temp / "a.txt"));
  FS->RenameFileExcept(Temp / "a.txt", Temp / "b.txt");
  // The file a.txt was already renamed to b.txt, so a second rename has no source and raises.
  // Deleting a missing file, by contrast, passes quietly.
  EXPECT_THROW(FS->RenameFileExcept(Temp / "a.txt", Temp / "c.txt"), Exception);
  FS->DeleteFileExcept(Temp / "missing.txt");  // nothing
  const std::string Tmp = FS->GetTempFileName(Temp / "pre");
  // The 4 covers the slash and "pre". What follows the prefix is left open, because the function
  // picks it.
  EXPECT_EQ(Tmp.substr(0, Temp.Path().size() + 4), (Temp / "pre"));
  EXPECT_EQ(FS->GetBackupFileName("/p/a.pas"), "/p/a.~pa");
  // The base is a file name, so the relative path starts from its folder, dir. The folder need not
  // exist for this.
  EXPECT_EQ(ExpandRelativeFileName(Temp / "dir/base.txt", "../x.txt", ""), Temp / "x.txt");
  EXPECT_EQ(ExpandRelativeFileName(Temp / "base.txt", "", ""), "");
  // The text has the form of a component stream naming the class TUnknown. No such class is
  // registered here, and the call raises instead of returning null.
  EXPECT_THROW((void)GetFileSystem("TPF0\x08TUnknown\x00\x00\x00"), Exception);
}
