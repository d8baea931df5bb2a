// The desktop's shell namespace over a fixture home folder: the desktop's items, parsing and resolving paths,
// enumeration, attributes, order, names, renaming, context-menu verbs, the trash, drops on folders, the mount
// table, desktop entries and the "Shell IDList Array" bytes.
#include "platform/win/ShlObj.h"
#include "platform/win/WinMenu.h"
#include "platform/win/DialogService.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>

namespace {

// Runs the shell's folders, id lists, context menus and drop targets over a throwaway home folder
// and checks both their answers and what is left on disk. The fixture redirects the environment
// and the mount table before it asks for the desktop folder. Its tests then go from a path to an
// id list, from that to a folder, and on to the folder's items, menus or drop target. Whoever
// receives an id list frees it with ILFree, and interfaces are given back with Release. The later
// tests hand text or bytes straight to the parsers and need no fixture.
void Touch(const std::string& Path, const std::string& Text = "x") { std::ofstream(Path) << Text; }

// Gives the display name as a narrow string, whichever form the folder returns it in. A failure
// becomes "<fail>", which then shows up in the failed comparison.
std::string Name(IShellFolder* F, LPCITEMIDLIST Pidl, DWORD Flags) {
  STRRET R;
  if (FAILED(F->GetDisplayNameOf(Pidl, Flags, &R))) {
    return "<fail>";
  }
  std::string S;
  if (R.uType == STRRET_WSTR) {
    for (char16_t* P = R.pOleStr; *P; ++P) {
      // Keeps the low byte of each UTF-16 unit, so U+00E9 becomes the byte E9, which the test of
      // odd names expects.
      S += static_cast<char>(*P);
    }
    // The wide form is a block handed to the caller, while cStr lies inside R and needs no
    // freeing.
    CoTaskMemFree(R.pOleStr);
  } else {
    S = R.cStr;
  }
  return S;
}

class ShellNamespace : public ::testing::Test {
protected:
  void SetUp() override {
    // All three variables are overwritten, so that the desktop, the trash and the settings are
    // looked up under Home and not in the account running the tests.
    setenv("HOME", Home.Path().c_str(), 1);
    setenv("XDG_DATA_HOME", (Home / ".local/share").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (Home / ".config").c_str(), 1);
    mkdir((Home / "Desktop").c_str(), 0700);
    mkdir((Home / "docs").c_str(), 0700);
    // Stays without folders inside, which the check of SFGAO_HASSUBFOLDER needs.
    mkdir((Home / "docs/sub").c_str(), 0700);
    Touch(Home / "docs/a.html");
    Touch(Home / "docs/.hidden");
    Touch(Home / "Desktop/note.txt");
    Mounts = std::make_unique<TestSupport::TTempFolder>("zubq-mounts");
    std::ofstream(Mounts->Path() + "/mounts") << "overlay / overlay rw 0 0\nproc /proc proc rw 0 0\n"
                                                 "tmpfs /tmp tmpfs rw 0 0\n/dev/sdb1 /media/usb\\040stick vfat rw 0 0\n";
    // The stream above is a temporary, closed at the end of its statement, so the table is
    // complete on disk before its path is set.
    SetMountTableFile(Mounts->Path() + "/mounts");
    ASSERT_EQ(SHGetDesktopFolder(&Desktop), S_OK);
  }
  void TearDown() override {
    Desktop->Release();
    // The file goes away with Mounts, so its path must not stay set for later tests.
    SetMountTableFile("");
  }
  // The caller owns the returned list. A failure is reported but does not stop the test, so the
  // result may then be null.
  LPITEMIDLIST Parse(const std::string& Path) {
    LPITEMIDLIST P = nullptr;
    EXPECT_EQ(SHParseDisplayName(Path, &P), S_OK) << Path;
    return P;
  }
  // Binds from the desktop, because Parse gives the full list and not one relative to some folder.
  // The caller releases the result.
  IShellFolder* Bind(const std::string& Path) {
    LPITEMIDLIST P = Parse(Path);
    void* Out = nullptr;
    EXPECT_EQ(Desktop->BindToObject(P, nullptr, IID_IShellFolder, &Out), S_OK);
    // The folder must stand on its own: its id list goes here, while callers keep using it.
    ILFree(P);
    return static_cast<IShellFolder*>(Out);
  }
  // Keeps the names in the order the enumerator gives them, so a comparison with a vector checks
  // the order too.
  std::vector<std::string> Enumerate(IShellFolder* F, DWORD Flags) {
    IEnumIDList* E = nullptr;
    std::vector<std::string> Names;
    if (FAILED(F->EnumObjects(0, Flags, &E))) {
      return {"<fail>"};
    }
    LPITEMIDLIST Item = nullptr;
    ULONG Got = 0;
    while (E->Next(1, &Item, &Got) == S_OK) {
      Names.push_back(Name(F, Item, SHGDN_INFOLDER));
      ILFree(Item);
    }
    E->Release();
    return Names;
  }
  // Looks the item up by enumerating the folder, hidden entries included. A name that is not found
  // gives 0, the same as an item with no attributes.
  ULONG Attributes(IShellFolder* F, const std::string& ItemName) {
    IEnumIDList* E = nullptr;
    F->EnumObjects(0, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN, &E);
    LPITEMIDLIST Item = nullptr;
    ULONG Got = 0, Result = 0;
    while (E->Next(1, &Item, &Got) == S_OK) {
      if (Name(F, Item, SHGDN_INFOLDER | SHGDN_FORPARSING) == ItemName) {
        // On entry the mask says which attributes are wanted, on return which of them the item
        // has, so it starts with all bits set.
        Result = 0xFFFFFFFF;
        LPCITEMIDLIST One = Item;
        F->GetAttributesOf(1, &One, &Result);
      }
      ILFree(Item);
    }
    E->Release();
    return Result;
  }
  TestSupport::TTempFolder Home{"zubq-shellns"};
  std::unique_ptr<TestSupport::TTempFolder> Mounts;
  IShellFolder* Desktop = nullptr;
};

TEST_F(ShellNamespace, TheDesktopHoldsHomeComputerTrashAndItsOwnEntries) {
  // The three fixed places come first, then the file that set-up put into Home's Desktop folder.
  EXPECT_EQ(Enumerate(Desktop, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS),
            (std::vector<std::string>{"Home", "Computer", "Trash", "note.txt"}));
  LPITEMIDLIST Empty = nullptr;
  ASSERT_EQ(SHGetSpecialFolderLocation(0, CSIDL_DESKTOP, &Empty), S_OK);
  // An empty id list is only its two-byte terminator, and it stands for the desktop itself.
  EXPECT_EQ(ILGetSize(Empty), 2u);
  EXPECT_EQ(PathFromIdList(Empty), Home / "Desktop");
  ILFree(Empty);
}

TEST_F(ShellNamespace, ComputerListsRootAndRealVolumesWithoutPseudoFileSystems) {
  LPITEMIDLIST Drives = nullptr;
  ASSERT_EQ(SHGetSpecialFolderLocation(0, CSIDL_DRIVES, &Drives), S_OK);
  // Computer is no folder on disk, so it has an id list but no path.
  EXPECT_EQ(PathFromIdList(Drives), "");
  void* Out = nullptr;
  ASSERT_EQ(Desktop->BindToObject(Drives, nullptr, IID_IShellFolder, &Out), S_OK);
  auto* Computer = static_cast<IShellFolder*>(Out);
  // Of the four mounts in the table, proc and tmpfs are left out, the root gets a name of its own,
  // and \040 in the mount point is read as a space.
  EXPECT_EQ(Enumerate(Computer, SHCONTF_FOLDERS), (std::vector<std::string>{"File System", "usb stick"}));
  Computer->Release();
  ULONG Attr = 0xFFFFFFFF;
  LPCITEMIDLIST One = reinterpret_cast<LPCITEMIDLIST>(Drives);
  ASSERT_EQ(Desktop->GetAttributesOf(1, &One, &Attr), S_OK);
  // It contains file system items without being one itself, so the two attributes differ.
  EXPECT_TRUE(Attr & SFGAO_FILESYSANCESTOR);
  EXPECT_FALSE(Attr & SFGAO_FILESYSTEM);
  ILFree(Drives);
  EXPECT_EQ(GetDriveType("/media/usb stick"), DRIVE_NO_ROOT_DIR);  // not mounted here: no such folder
}

TEST_F(ShellNamespace, PathsRoundTripThroughIdLists) {
  // Covers the home folder, folders and a file below it, the root, and a folder outside home; each
  // must come back as exactly the same text.
  for (const std::string& P : {Home.Path(), Home / "docs", Home / "docs/sub", Home / "docs/a.html", std::string("/"),
                               std::string("/tmp")}) {
    LPITEMIDLIST L = Parse(P);
    EXPECT_EQ(PathFromIdList(L), P);
    ILFree(L);
  }
  LPITEMIDLIST Missing = nullptr;
  EXPECT_TRUE(FAILED(SHParseDisplayName(Home / "nothing", &Missing)));
  // A failed parse leaves the pointer null, so there is nothing to free.
  EXPECT_EQ(Missing, nullptr);
}

TEST_F(ShellNamespace, FoldersComeFirstHiddenFilesOnlyWhenAskedAndGhosted) {
  IShellFolder* Docs = Bind(Home / "docs");
  // The enumeration gives a.html before sub. Folders first is the order of CompareIDs, checked
  // below, so code that shows a list has to sort with it.
  EXPECT_EQ(Enumerate(Docs, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS), (std::vector<std::string>{"a.html", "sub"}));
  EXPECT_EQ(Enumerate(Docs, SHCONTF_FOLDERS), (std::vector<std::string>{"sub"}));
  // a.html and .hidden; without the flag .hidden is left out.
  EXPECT_EQ(Enumerate(Docs, SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN).size(), 2u);
  EXPECT_TRUE(Attributes(Docs, ".hidden") & SFGAO_GHOSTED);
  const ULONG Sub = Attributes(Docs, "sub");
  EXPECT_TRUE(Sub & SFGAO_FOLDER);
  EXPECT_FALSE(Sub & SFGAO_HASSUBFOLDER);
  EXPECT_TRUE(Sub & SFGAO_CANRENAME);
  EXPECT_FALSE(Attributes(Docs, "a.html") & SFGAO_FOLDER);
  // Folders order before files whatever their names.
  LPITEMIDLIST A = Parse(Home / "docs/a.html"), S = Parse(Home / "docs/sub");
  const HRESULT Hr = Desktop->CompareIDs(0, S, A);
  // The order is a signed number in the low 16 bits. Without the cast a low word of 0xFFFF would
  // read as 65535 and not as -1.
  EXPECT_LT(static_cast<short>(Hr & 0xFFFF), 0);
  EXPECT_EQ(Desktop->CompareIDs(0, A, A) & 0xFFFF, 0);
  ILFree(A);
  ILFree(S);
  Docs->Release();
}

TEST_F(ShellNamespace, LinksBrokenLinksUnreadableFoldersAndNamesThatAreNotUtf8) {
  symlink((Home / "docs").c_str(), (Home / "to-docs").c_str());
  symlink((Home / "gone").c_str(), (Home / "broken").c_str());
  // Not a symbolic link, but an entry with Type=Link has to count as one.
  Touch(Home / "app.desktop", "[Desktop Entry]\nType=Link\nURL=file:///tmp\n");
  mkdir((Home / "locked").c_str(), 0);
  // E9 followed by a hyphen is not valid UTF-8, so this name cannot be decoded and has to be
  // carried as bytes.
  const std::string Odd = std::string("caf") + static_cast<char>(0xE9) + "-latin1";
  Touch(Home / Odd);
  const std::string Utf8 = "caf\xC3\xA9";
  mkdir((Home / Utf8).c_str(), 0700);
  IShellFolder* H = Bind(Home.Path());
  EXPECT_TRUE(Attributes(H, "to-docs") & SFGAO_LINK);
  // A link to a folder is both link and folder; the broken one below has no target to take the
  // folder attribute from.
  EXPECT_TRUE(Attributes(H, "to-docs") & SFGAO_FOLDER);
  EXPECT_TRUE(Attributes(H, "broken") & SFGAO_LINK);
  EXPECT_FALSE(Attributes(H, "broken") & SFGAO_FOLDER);
  EXPECT_TRUE(Attributes(H, "app.desktop") & SFGAO_LINK);
  EXPECT_TRUE(IsShortcutPath(Home / "app.desktop"));
  EXPECT_TRUE(IsShortcutPath(Home / "broken"));
  const std::vector<std::string> All = Enumerate(H, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS);
  EXPECT_NE(std::find(All.begin(), All.end(), Odd), All.end());       // shown as its bytes
  EXPECT_NE(std::find(All.begin(), All.end(), "caf\xE9"), All.end());  // UTF-8 shown in code page 1252
  // The unreadable folder binds, but cannot be enumerated.
  LPITEMIDLIST L = Parse(Home / "locked");
  void* Out = nullptr;
  ASSERT_EQ(Desktop->BindToObject(L, nullptr, IID_IShellFolder, &Out), S_OK);
  IEnumIDList* E = nullptr;
  // Root may read a folder whatever its mode, so the refusal can only be checked for other users.
  if (geteuid() != 0) {
    EXPECT_TRUE(FAILED(static_cast<IShellFolder*>(Out)->EnumObjects(0, SHCONTF_FOLDERS, &E)));
  }
  static_cast<IShellFolder*>(Out)->Release();
  ILFree(L);
  // A name that is not UTF-8 renames and parses by its bytes.
  LPITEMIDLIST OddPidl = Parse(Home / Odd);
  // The path must keep the raw E9 byte, or it would no longer name the file.
  EXPECT_EQ(PathFromIdList(OddPidl), Home / Odd);
  ILFree(OddPidl);
  H->Release();
}

TEST_F(ShellNamespace, RenameMovesTheFileAndRefusesTakenNames) {
  IShellFolder* Docs = Bind(Home / "docs");
  LPITEMIDLIST Item = nullptr;
  // Parsed by the folder itself, so the list is relative to Docs, as its other methods expect.
  ASSERT_EQ(Docs->ParseDisplayName(0, nullptr, u"sub", nullptr, &Item, nullptr), S_OK);
  LPITEMIDLIST New = nullptr;
  // The new name comes with a new id list; Item still describes the old one, and both have to be
  // freed.
  ASSERT_EQ(Docs->SetNameOf(0, Item, u"renamed", 0x20, &New), S_OK);
  EXPECT_EQ(Name(Docs, New, SHGDN_INFOLDER), "renamed");
  struct stat St {};
  EXPECT_EQ(stat((Home / "docs/renamed").c_str(), &St), 0);
  TScriptedDialogs Dialogs;
  // Stands in for the real dialogs, so that a message is recorded and can be counted.
  TDialogService* Old = SetDialogService(&Dialogs);
  LPITEMIDLIST Again = nullptr;
  EXPECT_EQ(Docs->SetNameOf(1, New, u"a.html", 0x20, &Again), HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(Again, nullptr);
  // Counted before the next call, so it covers the taken name alone.
  EXPECT_EQ(Dialogs.Shown().size(), 1u);
  // A slash would make the name a path, so it is refused as invalid.
  EXPECT_EQ(Docs->SetNameOf(0, New, u"x/y", 0x20, &Again), HRESULT_FROM_WIN32(ERROR_INVALID_NAME));
  // Put back before Dialogs goes out of scope, or the service would point to a dead object.
  SetDialogService(Old);
  ILFree(Item);
  ILFree(New);
  Docs->Release();
}

TEST_F(ShellNamespace, ContextMenuVerbsCopyPasteDeleteToTrashAndNewFolder) {
  IShellFolder* Docs = Bind(Home / "docs");
  LPITEMIDLIST Item = nullptr;
  ASSERT_EQ(Docs->ParseDisplayName(0, nullptr, u"a.html", nullptr, &Item, nullptr), S_OK);
  void* Out = nullptr;
  LPCITEMIDLIST One = Item;
  ASSERT_EQ(Docs->GetUIObjectOf(0, 1, &One, IID_IContextMenu, nullptr, &Out), S_OK);
  auto* Menu = static_cast<IContextMenu*>(Out);
  HMENU Popup = CreatePopupMenu();
  // Command identifiers start at 1000, so a command's menu identifier is 1000 plus its own number,
  // as the next check uses.
  Menu->QueryContextMenu(Popup, 0, 1000, 0x7FFF, CMF_EXPLORE | CMF_CANRENAME);
  // GetMenuState answers -1 for an item that is not in the menu.
  EXPECT_NE(GetMenuState(Popup, 1000 + ShellCmdRename, MF_BYCOMMAND), static_cast<UINT>(-1));
  char Verb[64] = {};
  // Takes the command's own number, without the 1000 added for the menu.
  ASSERT_EQ(Menu->GetCommandString(ShellCmdDelete, GCS_VERBA, nullptr, Verb, sizeof Verb), S_OK);
  EXPECT_STREQ(Verb, "delete");
  // The popup can go already: the verbs below are invoked on the context menu object, not through
  // the popup.
  DestroyMenu(Popup);
  CMINVOKECOMMANDINFO Copy;
  Copy.lpVerb = "copy";
  ASSERT_EQ(Menu->InvokeCommand(&Copy), S_OK);
  // One copy offers both a file list and the shell's own id lists.
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_HDROP));
  EXPECT_TRUE(IsClipboardFormatAvailable(ShellIdListFormat()));
  // Paste into the home folder's "docs/sub" copies it there.
  IShellFolder* HomeF = Bind(Home.Path());
  LPITEMIDLIST DocsItem = nullptr;
  // Despite its name, DocsItem is the item for "sub", the folder that is pasted into.
  ASSERT_EQ(Docs->ParseDisplayName(0, nullptr, u"sub", nullptr, &DocsItem, nullptr), S_OK);
  LPCITEMIDLIST SubOne = DocsItem;
  ASSERT_EQ(Docs->GetUIObjectOf(0, 1, &SubOne, IID_IContextMenu, nullptr, &Out), S_OK);
  auto* SubMenu = static_cast<IContextMenu*>(Out);
  CMINVOKECOMMANDINFO Paste;
  Paste.lpVerb = "paste";
  // Pastes into the folder the menu was made for, using what the copy above left on the clipboard.
  ASSERT_EQ(SubMenu->InvokeCommand(&Paste), S_OK);
  struct stat St {};
  EXPECT_EQ(stat((Home / "docs/sub/a.html").c_str(), &St), 0);
  CMINVOKECOMMANDINFO NewFolder;
  // A verb can also be a command number passed in place of the string pointer.
  NewFolder.lpVerb = reinterpret_cast<const char*>(static_cast<std::uintptr_t>(ShellCmdNewFolder));
  ASSERT_EQ(SubMenu->InvokeCommand(&NewFolder), S_OK);
  // Run twice on purpose: the first call takes the plain name, so the second has to move on to
  // "New Folder (2)".
  ASSERT_EQ(SubMenu->InvokeCommand(&NewFolder), S_OK);
  EXPECT_EQ(stat((Home / "docs/sub/New Folder (2)").c_str(), &St), 0);
  SubMenu->Release();
  CMINVOKECOMMANDINFO Delete;
  Delete.lpVerb = "delete";
  ASSERT_EQ(Menu->InvokeCommand(&Delete), S_OK);
  // Delete moves and does not erase: the file has to be gone from docs and present under
  // Trash/files.
  EXPECT_NE(stat((Home / "docs/a.html").c_str(), &St), 0);
  EXPECT_EQ(stat((Home / ".local/share/Trash/files/a.html").c_str(), &St), 0);
  std::ifstream Info(Home / ".local/share/Trash/info/a.html.trashinfo");
  // Reads the whole file. The extra parentheses keep this from being parsed as a function
  // declaration.
  std::string Text((std::istreambuf_iterator<char>(Info)), std::istreambuf_iterator<char>());
  // The info file records where the item came from.
  EXPECT_NE(Text.find("Path=" + Home / "docs/a.html"), std::string::npos) << Text;
  // The trash lists what it holds.
  LPITEMIDLIST Trash = nullptr;
  ASSERT_EQ(SHGetSpecialFolderLocation(0, CSIDL_BITBUCKET, &Trash), S_OK);
  ASSERT_EQ(Desktop->BindToObject(Trash, nullptr, IID_IShellFolder, &Out), S_OK);
  // The copy pasted into docs/sub is not listed, since only the original was deleted.
  EXPECT_EQ(Enumerate(static_cast<IShellFolder*>(Out), SHCONTF_NONFOLDERS), (std::vector<std::string>{"a.html"}));
  static_cast<IShellFolder*>(Out)->Release();
  ILFree(Trash);
  Menu->Release();
  HomeF->Release();
  ILFree(Item);
  ILFree(DocsItem);
  Docs->Release();
}

TEST_F(ShellNamespace, OpenGoesThroughShellExecute) {
  SetShellExecuteRecording(true);
  // Records left by an earlier test would upset the count of one below.
  ClearShellExecuteRecords();
  IShellFolder* Docs = Bind(Home / "docs");
  LPITEMIDLIST Item = nullptr;
  ASSERT_EQ(Docs->ParseDisplayName(0, nullptr, u"a.html", nullptr, &Item, nullptr), S_OK);
  void* Out = nullptr;
  LPCITEMIDLIST One = Item;
  ASSERT_EQ(Docs->GetUIObjectOf(0, 1, &One, IID_IContextMenu, nullptr, &Out), S_OK);
  CMINVOKECOMMANDINFO Open;
  Open.lpVerb = "open";
  static_cast<IContextMenu*>(Out)->InvokeCommand(&Open);
  const auto Records = ShellExecuteRecords();
  ASSERT_EQ(Records.size(), 1u);
  EXPECT_EQ(Records[0].File, Home / "docs/a.html");
  static_cast<IContextMenu*>(Out)->Release();
  ILFree(Item);
  Docs->Release();
  // The setting is not tied to this test, so it has to be switched off again.
  SetShellExecuteRecording(false);
}

// One row of the effect table. Name becomes part of the test's name, so it must be unique and made
// of letters, digits or underscores; Allowed limits what Expected can be.
struct TEffectCase {
  const char* Name;
  DWORD Keys;
  DWORD Allowed;
  bool SameDevice;
  DWORD Expected;
};

class DropEffects : public ::testing::TestWithParam<TEffectCase> {};

TEST_P(DropEffects, ModifiersAndTheFileSystemDecide) {
  TestSupport::TTempFolder T("zubq-effect");
  Touch(T / "f");
  mkdir((T / "d").c_str(), 0700);
  const TEffectCase& C = GetParam();
  // /proc is never on the same file system as a temporary folder.
  const std::string Folder = C.SameDevice ? T / "d" : std::string("/proc");
  // The file and "d" share one temporary folder, so SameDevice alone decides whether the drop
  // crosses file systems.
  EXPECT_EQ(ChooseDropEffect(C.Keys, C.Allowed, {T / "f"}, Folder), C.Expected);
}

// Modifier keys win over the file system: Ctrl copies on the same one and Shift moves across two.
// The allowed effects win over the keys, so Shift with only copying allowed still copies.
INSTANTIATE_TEST_SUITE_P(
    Cases, DropEffects,
    ::testing::Values(TEffectCase{"CtrlCopies", MK_CONTROL, 7, true, DROPEFFECT_COPY},
                      TEffectCase{"ShiftMoves", MK_SHIFT, 7, false, DROPEFFECT_MOVE},
                      TEffectCase{"CtrlShiftLinks", MK_CONTROL | MK_SHIFT, 7, true, DROPEFFECT_LINK},
                      TEffectCase{"NoKeyMovesOnTheSameFileSystem", 0, 7, true, DROPEFFECT_MOVE},
                      TEffectCase{"NoKeyCopiesAcrossFileSystems", 0, 7, false, DROPEFFECT_COPY},
                      TEffectCase{"LimitedByTheAllowedEffects", MK_SHIFT, DROPEFFECT_COPY, true, DROPEFFECT_COPY},
                      TEffectCase{"NothingAllowed", 0, 0, true, DROPEFFECT_NONE}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(ShellNamespace, FolderDropTargetCopiesMovesAndAsksAfterARightButtonDrag) {
  Touch(Home / "one.txt");
  Touch(Home / "two.txt");
  IShellFolder* H = Bind(Home.Path());
  LPITEMIDLIST Docs = nullptr;
  ASSERT_EQ(H->ParseDisplayName(0, nullptr, u"docs", nullptr, &Docs, nullptr), S_OK);
  void* Out = nullptr;
  LPCITEMIDLIST One = Docs;
  ASSERT_EQ(H->GetUIObjectOf(0, 1, &One, IID_IDropTarget, nullptr, &Out), S_OK);
  auto* Target = static_cast<IDropTarget*>(Out);
  // Plays one whole drag of a single file, entering and then dropping, and returns the effect the
  // target settled on.
  auto Drop = [&](const std::string& File, DWORD Keys) {
    auto* Data = new TMemoryDataObject({CF_HDROP}, [File](UINT, std::string& Bytes) {
      HGLOBAL H2 = CreateDropFilesBlock({File});
      // The bytes are copied out while the block is locked, because it is freed before the
      // callback returns.
      Bytes.assign(static_cast<const char*>(GlobalLock(H2)), GlobalSize(H2));
      GlobalUnlock(H2);
      GlobalFree(H2);
      return true;
    });
    DWORD Effect = 7;
    Target->DragEnter(Data, Keys, POINTL{}, &Effect);
    // DragEnter wrote its own choice here, so the full set of allowed effects has to be given
    // again for the drop.
    Effect = 7;
    Target->Drop(Data, Keys, POINTL{}, &Effect);
    Data->Release();
    return Effect;
  };
  struct stat St {};
  EXPECT_EQ(Drop(Home / "one.txt", MK_LBUTTON | MK_CONTROL), DROPEFFECT_COPY);
  EXPECT_EQ(stat((Home / "one.txt").c_str(), &St), 0);
  EXPECT_EQ(stat((Home / "docs/one.txt").c_str(), &St), 0);
  // The same file is dropped a second time: the first copy is not overwritten, the new one becomes
  // "one (2).txt".
  EXPECT_EQ(Drop(Home / "one.txt", MK_LBUTTON | MK_CONTROL), DROPEFFECT_COPY);
  EXPECT_EQ(stat((Home / "docs/one (2).txt").c_str(), &St), 0);
  // With no modifier key and both places in the same temporary folder, the drop is a move, so the
  // source disappears.
  EXPECT_EQ(Drop(Home / "one.txt", MK_LBUTTON), DROPEFFECT_MOVE);
  EXPECT_NE(stat((Home / "one.txt").c_str(), &St), 0);
  TScriptedDialogs Dialogs;
  TDialogService* Old = SetDialogService(&Dialogs);
  // Queued beforehand, because the menu is answered while Drop is still running.
  Dialogs.QueueAnswer(DROPEFFECT_LINK);
  // After a drag with the right button the effect comes from the menu and not from the keys.
  EXPECT_EQ(Drop(Home / "two.txt", MK_RBUTTON), DROPEFFECT_LINK);
  ASSERT_EQ(Dialogs.Shown().size(), 1u);
  EXPECT_EQ(Dialogs.Shown()[0].Kind, "PopupMenu");
  EXPECT_NE(Dialogs.Shown()[0].Text.find("Move Here"), std::string::npos);
  // stat would follow the link and describe two.txt itself, so lstat is needed to see the link.
  EXPECT_EQ(lstat((Home / "docs/two.txt").c_str(), &St), 0);
  EXPECT_TRUE(S_ISLNK(St.st_mode));
  Dialogs.QueueAnswer(0x100);  // Cancel
  EXPECT_EQ(Drop(Home / "two.txt", MK_RBUTTON), DROPEFFECT_NONE);
  SetDialogService(Old);
  Target->Release();
  ILFree(Docs);
  H->Release();
}

TEST(MountTable, ReadsEscapesSkipsBadLinesAndTypesDrives) {
  std::vector<TMountEntry> E;
  // False reports that some line was bad, yet the good ones are kept. Three of the six fail: one
  // has too few fields, one a mount point that is not absolute, one the escape \09, which is not
  // three octal digits. The nfs4 and iso9660 lines lack the last two numbers and still count.
  EXPECT_FALSE(ParseMountTable("/dev/sda1 / ext4 rw 0 0\nbad\nnfs:/x /mnt/n\\040fs nfs4 rw\n"
                               "/dev/sr0 /media/cd iso9660 ro\nx relative ext4 rw\n/dev/x /bad\\09 ext4\n",
                               E));
  ASSERT_EQ(E.size(), 3u);
  EXPECT_EQ(E[0].DriveType, DRIVE_FIXED);
  EXPECT_EQ(E[1].MountPoint, "/mnt/n fs");
  EXPECT_EQ(E[1].DriveType, DRIVE_REMOTE);
  EXPECT_EQ(E[2].DriveType, DRIVE_CDROM);
  // Empty lines are no error, and the call replaces the earlier entries instead of adding to them.
  EXPECT_TRUE(ParseMountTable("\n\n", E));
  EXPECT_TRUE(E.empty());
}

TEST(MountTable, SourceStartingWithHashIsAMountNotAComment) {
  std::vector<TMountEntry> E;
  EXPECT_TRUE(ParseMountTable("#x /mnt/x tmpfs rw 0 0\n/dev/sda1 / ext4 rw 0 0\n", E));
  ASSERT_EQ(E.size(), 2u);
  EXPECT_EQ(E[0].Device, "#x");
  EXPECT_EQ(E[0].MountPoint, "/mnt/x");
}

TEST(MountTable, MountPointWithCarriageReturnIsReadWhole) {
  std::vector<TMountEntry> E;
  // Only the newline ends a line here, so the carriage return belongs to the name. \134 is a
  // backslash and \011 a tab, both in octal, and the byte E9 passes through unchanged.
  EXPECT_TRUE(ParseMountTable("/dev/sdb1 /media/a\rb\\134c\\011\xe9 vfat rw 0 0\n", E));
  ASSERT_EQ(E.size(), 1u);
  EXPECT_EQ(E[0].MountPoint, "/media/a\rb\\c\t\xe9");
  EXPECT_EQ(E[0].Device, "/dev/sdb1");
  EXPECT_EQ(E[0].Type, "vfat");
}

TEST(DesktopEntry, RoundTripsKeysEscapesAndOtherGroups) {
  TDesktopEntry E;
  std::string Error;
  // Covers a comment before the first group, the escapes \n and \s, blanks around an equals sign,
  // and a second group that must be kept.
  ASSERT_TRUE(ParseDesktopEntry("# c\n[Desktop Entry]\nType=Link\nComment=two\\nlines\\s\nURL = file:///x\n"
                                "[Desktop Action a]\nExec=b\n",
                                E, &Error))
      << Error;
  // \s keeps the blank at the end of the value.
  EXPECT_EQ(E.Get("Comment"), "two\nlines ");
  EXPECT_EQ(E.Get("URL"), "file:///x");
  TDesktopEntry Back;
  // Compares the parsed results and not the texts, so the formatted text may differ in blanks and
  // comments.
  ASSERT_TRUE(ParseDesktopEntry(FormatDesktopEntry(E), Back));
  EXPECT_EQ(Back.Keys, E.Keys);
  EXPECT_EQ(Back.OtherGroups, E.OtherGroups);
  // A key before any group header is refused.
  EXPECT_FALSE(ParseDesktopEntry("Type=Link\n", E, &Error));
  EXPECT_FALSE(ParseDesktopEntry("[Desktop Entry]\nno equals sign\n", E, &Error));
  // Lines are counted from 1, the group header being the first.
  EXPECT_NE(Error.find("line 2"), std::string::npos);
  // Desktop Entry has to be the first group, not merely present.
  EXPECT_FALSE(ParseDesktopEntry("[Other]\n[Desktop Entry]\n", E));
}

TEST(IdListArray, ReadsWhatItWritesAndRejectsBadOffsets) {
  LPITEMIDLIST Parent = nullptr;
  ASSERT_EQ(SHGetSpecialFolderLocation(0, CSIDL_DRIVES, &Parent), S_OK);
  // One item and the terminator: the size 5 covers its own two bytes, the kind byte and "ab", and
  // the two zero bytes end the list.
  const BYTE Item[] = {5, 0, ItemKindFile, 'a', 'b', 0, 0};
  const std::string Bytes = MakeIdListArray(Parent, {reinterpret_cast<LPCITEMIDLIST>(Item)});
  std::string P;
  std::vector<std::string> Items;
  ASSERT_TRUE(ReadIdListArray(Bytes.data(), Bytes.size(), P, Items));
  ASSERT_EQ(Items.size(), 1u);
  // Items come back with their terminator, all 7 bytes.
  EXPECT_EQ(Items[0], std::string(reinterpret_cast<const char*>(Item), sizeof Item));
  EXPECT_EQ(P.size(), ILGetSize(Parent));
  // With one byte missing the last list has lost part of its terminator.
  EXPECT_FALSE(ReadIdListArray(Bytes.data(), Bytes.size() - 1, P, Items));
  std::string Bad = Bytes;
  // The item count takes the first four bytes, so the parent's offset starts at byte 4.
  Bad[4] = 100;  // the parent's offset past the end
  EXPECT_FALSE(ReadIdListArray(Bad.data(), Bad.size(), P, Items));
  std::string Huge = Bytes;
  // The highest byte of the count, which turns 1 into 0x7F000001.
  Huge[3] = 0x7F;  // an item count the bytes cannot hold
  EXPECT_FALSE(ReadIdListArray(Huge.data(), Huge.size(), P, Items));
  ILFree(Parent);
}

TEST(MimeTypes, ExtensionsNameTypesAndTheirComments) {
  std::map<std::string, std::string> Ext;
  // Each line is weight, type and pattern. For .html the type of weight 50 stands against the
  // later line of weight 10, *.HTM is stored in lower case, and the extra field after *.png does
  // no harm. The pattern *.[ch] is no plain extension, so it is passed over without making the
  // call fail.
  EXPECT_TRUE(ParseMimeGlobs("# x\n50:text/html:*.html\n50:text/x-foo:*.HTM\n10:text/plain:*.html\n"
                             "50:text/x-c:*.[ch]\n50:image/png:*.png:cs\n",
                             Ext));
  EXPECT_EQ(Ext[".html"], "text/html");
  EXPECT_EQ(Ext[".htm"], "text/x-foo");
  EXPECT_EQ(Ext.count(".[ch]"), 0u);
  EXPECT_EQ(Ext[".png"], "image/png");
  EXPECT_FALSE(ParseMimeGlobs("bad line\n", Ext));
  if (!MimeTypeOfName("page.html").empty()) {  // the shared MIME database is installed
    // The extension is looked up without regard to case.
    EXPECT_EQ(MimeTypeOfName("page.HTML"), "text/html");
    EXPECT_EQ(MimeComment("text/html"), "HTML document");
  }
}

}  // namespace
