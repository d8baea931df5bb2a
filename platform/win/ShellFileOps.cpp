// The shell's file operation over the file system, with its questions through the dialog service.
#include "platform/win/ShellFileOps.h"

#include "platform/rtl/SysUtils.h"
#include "platform/win/ErrorTexts.h"
#include "platform/win/Files.h"
#include "platform/win/MessageBox.h"
#include "platform/win/ShellInternals.h"
#include "platform/win/ShlObj.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

using ShellNs::ErrorOf;
using ShellNs::Exists;
using ShellNs::FreeName;

namespace {

// Thrown inside the operation to end it with a result.
struct TStop {
  // What Run returns to the caller: ERROR_CANCELLED after a refusal, otherwise the code of the
  // failure.
  int Result;
};

// Reads a list of names that each end in a zero, with an empty name closing it: "a\0b\0\0" gives
// "a" and "b". The second zero is required, since the loop stops at nothing else.
std::vector<std::string> SplitList(LPCSTR List) {
  std::vector<std::string> Names;
  if (List == nullptr) {
    return Names;
  }
  for (const char* P = List; *P != '\0'; P += std::strlen(P) + 1) {
    Names.emplace_back(P);
  }
  return Names;
}

// Uses stat, so a link to a folder counts as a folder here, unlike in IsRealFolder.
bool IsFolder(const std::string& Path) {
  struct stat St {};
  return stat(Path.c_str(), &St) == 0 && S_ISDIR(St.st_mode);
}

// "/a/b" gives "/a", "/b" gives "/" and a bare "b" gives ".", so the result always names a folder
// that can be opened.
std::string FolderOf(const std::string& Path) {
  const std::size_t Slash = Path.rfind('/');
  if (Slash == std::string::npos) {
    return ".";
  }
  return Slash == 0 ? "/" : Path.substr(0, Slash);
}

// Without a slash rfind returns npos, and npos + 1 wraps to 0, which yields the whole string.
std::string NameOf(const std::string& Path) { return Path.substr(Path.rfind('/') + 1); }

std::string Join(const std::string& Folder, const std::string& Name) {
  return Folder.empty() || Folder.back() == '/' ? Folder + Name : Folder + "/" + Name;
}

// "/a/b//" becomes "/a/b", so that NameOf finds a name after the last slash; the size test keeps
// "/" itself.
std::string WithoutTrailingSlash(std::string Path) {
  while (Path.size() > 1 && Path.back() == '/') {
    Path.pop_back();
  }
  return Path;
}

bool HasPattern(const std::string& Name) { return Name.find_first_of("*?") != std::string::npos; }

// A folder itself, not a link to one: a merge never writes through a link.
bool IsRealFolder(const std::string& Path) {
  struct stat St {};
  return lstat(Path.c_str(), &St) == 0 && S_ISDIR(St.st_mode);
}

// One operation on one request. Run turns the sources into items and hands them to DeleteAll,
// RenameFirst or, for each item of a copy or move, Transfer. Any step may end the whole operation
// by throwing TStop, which Run turns into the result; what was done before that is not undone.
class TFileOperation {
public:
  explicit TFileOperation(SHFILEOPSTRUCT& Op) : FOp(Op) {}
  int Run();

private:
  struct TItem {
    std::string Source;
    std::string Target;  // for copy and move with several destinations: the exact name
  };
  bool Flag(WORD F) const { return (FOp.fFlags & F) != 0; }
  std::vector<TItem> ExpandSources();
  int Ask(const std::string& Text, const std::string& Caption, UINT Buttons);
  // The replace question for Target (unless the operation asks none): true to replace, false to skip this one;
  // Cancel ends the operation.
  bool ConfirmReplace(const std::string& Source, const std::string& Target);
  [[noreturn]] void Fail(DWORD Error, const std::string& Verb, const std::string& Path);
  void EnsureFolder(const std::string& Folder, bool Ask);
  void Transfer(const TItem& Item, const std::string& DefaultFolder, const std::string& SingleTarget);
  // Puts Source at Target (which does not exist): renamed for a move, else copied whole.
  void Place(const std::string& Source, const std::string& Target);
  // Puts the entries of the folder Source into the existing folder Target, as file managers merge: folders
  // present in both are merged in turn, an entry of the same name is replaced after the replace question, entries
  // only in Target stay. A move removes Source when all of it has moved. False when an entry was skipped.
  bool Merge(const std::string& Source, const std::string& Target);
  void DeleteAll(const std::vector<TItem>& Items);
  void RenameFirst(const std::vector<TItem>& Items);
  std::string VerbOf() const;

  // The caller's own structure, so fAnyOperationsAborted is visible to the caller as soon as it is
  // set.
  SHFILEOPSTRUCT& FOp;
  // Set by ExpandSources so that Run can tell patterns without a match from an empty source list.
  bool FMatchedNothing = false;
};

int TFileOperation::Ask(const std::string& Text, const std::string& Caption, UINT Buttons) {
  return MessageBox(FOp.hwnd, Text.c_str(), Caption.c_str(), Buttons | MB_ICONQUESTION);
}

bool TFileOperation::ConfirmReplace(const std::string& Source, const std::string& Target) {
  if (Flag(FOF_NOCONFIRMATION)) {
    return true;
  }
  // The folder wording is used only when both sides are real folders, the case that ends in a
  // merge; a link or a mixed pair is replaced and gets the file wording.
  const bool Folders = IsRealFolder(Source) && IsRealFolder(Target);
  const int Answer =
      Folders ? Ask("This folder already contains a folder named '" + NameOf(Target) +
                        "'.\n\nIf the files in the existing folder have the same name as files in the folder you are "
                        "moving or copying, you will be asked whether to replace them. Would you still like to " +
                        VerbOf() + " the folder\n\n    " + Source + "\n\ninto\n\n    " + Target + "?",
                    "Confirm Folder Replace", MB_YESNOCANCEL)
              : Ask("This folder already contains a file named '" + NameOf(Target) +
                        "'.\n\nWould you like to replace the existing file\n\n    " + Target +
                        "\n\nwith this one?\n\n    " + Source,
                    "Confirm File Replace", MB_YESNOCANCEL);
  // A skip marks the operation as aborted but lets it go on, so the final result can still be 0
  // with the flag set.
  if (Answer == IDNO) {
    FOp.fAnyOperationsAborted = TRUE;
    return false;
  }
  // Whatever is neither Yes nor No, a failed message box included, counts as a cancel.
  if (Answer != IDYES) {
    FOp.fAnyOperationsAborted = TRUE;
    throw TStop{ERROR_CANCELLED};
  }
  return true;
}

std::string TFileOperation::VerbOf() const {
  switch (FOp.wFunc) {
    case FO_MOVE: return "move";
    case FO_DELETE: return "delete";
    case FO_RENAME: return "rename";
    default: return "copy";
  }
}

void TFileOperation::Fail(DWORD Error, const std::string& Verb, const std::string& Path) {
  // FOF_NOERRORUI silences only the message; the operation still ends with the same error.
  if (!Flag(FOF_NOERRORUI)) {
    const std::string Title = Verb == "move"     ? "Error Moving File"
                              : Verb == "delete" ? "Error Deleting File"
                              : Verb == "rename" ? "Error Renaming File"
                                                 : "Error Copying File";
    const std::string Text = "Cannot " + Verb + " " + NameOf(Path) + ": " + SystemErrorText(Error);
    (void)MessageBox(FOp.hwnd, Text.c_str(), Title.c_str(), MB_OK | MB_ICONERROR);
  }
  throw TStop{static_cast<int>(Error)};
}

// Builds the items from pFrom: a plain name must exist, a pattern in the last path component is
// replaced by its sorted matches. Nothing on disk is changed here.
std::vector<TFileOperation::TItem> TFileOperation::ExpandSources() {
  const std::vector<std::string> From = SplitList(FOp.pFrom);
  const std::vector<std::string> To = Flag(FOF_MULTIDESTFILES) ? SplitList(FOp.pTo) : std::vector<std::string>{};
  std::vector<TItem> Items;
  bool AnyPattern = false;
  for (std::size_t I = 0; I < From.size(); ++I) {
    const std::string Source = WithoutTrailingSlash(From[I]);
    // Sources and destinations are paired by position; a source beyond the end of the destination
    // list gets an empty Dest.
    const std::string Dest = I < To.size() ? To[I] : std::string();
    const std::string Mask = NameOf(Source);
    if (!HasPattern(Mask)) {
      if (!Exists(Source)) {
        Fail(ERROR_FILE_NOT_FOUND, VerbOf(), Source);
      }
      Items.push_back({Source, Dest});
      continue;
    }
    AnyPattern = true;
    const std::string Folder = FolderOf(Source);
    std::error_code Ec;
    std::vector<std::string> Found;
    // The error_code forms are used here and elsewhere because Run catches only TStop; a file
    // system exception would leave the operation.
    for (fs::directory_iterator It(Folder, Ec), End; !Ec && It != End; It.increment(Ec)) {
      const std::string Name = It->path().filename().string();
      if (!MatchesFileMask(Name, Mask)) {
        continue;
      }
      // The flag filters pattern matches only; a folder named outright has already been accepted
      // above.
      if (Flag(FOF_FILESONLY) && IsFolder(It->path().string())) {
        continue;
      }
      // A pattern without a folder keeps its matches relative as well: "*.txt" gives "a.txt", not
      // "./a.txt".
      Found.push_back(Source.find('/') == std::string::npos ? Name : Join(Folder, Name));
    }
    // Directory order is unspecified; sorting makes the order of work and of questions repeatable.
    std::sort(Found.begin(), Found.end());
    for (const std::string& Name : Found) {
      // A pattern with a destination of its own puts its matches into that folder.
      Items.push_back({Name, Dest.empty() ? std::string() : Join(Dest, NameOf(Name))});
    }
  }
  FMatchedNothing = AnyPattern && Items.empty();
  return Items;
}

// Creates Folder with any missing parents. An empty name or an existing folder is left alone; a
// refusal ends the operation as cancelled.
void TFileOperation::EnsureFolder(const std::string& Folder, bool AskFirst) {
  if (Folder.empty() || IsFolder(Folder)) {
    return;
  }
  if (AskFirst && !Flag(FOF_NOCONFIRMMKDIR) && !Flag(FOF_NOCONFIRMATION)) {
    const int Answer = Ask("The folder '" + Folder + "' does not exist.\n\nDo you want to create it?",
                           "Confirm Folder Create", MB_YESNO);
    if (Answer != IDYES) {
      FOp.fAnyOperationsAborted = TRUE;
      throw TStop{ERROR_CANCELLED};
    }
  }
  std::error_code Ec;
  fs::create_directories(Folder, Ec);
  if (Ec) {
    Fail(ErrorOf(Ec, Folder), VerbOf(), Folder);
  }
}

void TFileOperation::Transfer(const TItem& Item, const std::string& DefaultFolder, const std::string& SingleTarget) {
  // The item's own destination wins, then the single target name, then the source's name in the
  // default folder: "/a/b.txt" with folder "/dst" goes to "/dst/b.txt".
  std::string Target = !Item.Target.empty()    ? Item.Target
                       : !SingleTarget.empty() ? SingleTarget
                                               : Join(DefaultFolder, NameOf(Item.Source));
  // Copying a folder into itself would never end.
  std::error_code AbsEc;
  // Both paths are made absolute and freed of "." and ".." so they can be compared as text.
  const std::string From = fs::absolute(Item.Source, AbsEc).lexically_normal().string();
  const std::string To = fs::absolute(Target, AbsEc).lexically_normal().string();
  // The slash test keeps siblings apart: from "/d/a", the target "/d/a/x" is refused while "/d/ab"
  // passes. The size test keeps the index within To.
  if (IsFolder(Item.Source) && To.size() > From.size() && To.compare(0, From.size(), From) == 0 &&
      To[From.size()] == '/') {
    Fail(DE_DESTSUBTREE, VerbOf(), Item.Source);
  }
  // A destination given for this very item has its folder created without a question.
  if (!Item.Target.empty()) {
    EnsureFolder(FolderOf(Target), false);
  }
  std::error_code SameEc;
  const bool Same = Exists(Target) && fs::equivalent(Item.Source, Target, SameEc);
  if (Exists(Target)) {
    // Tested before the same-file case, so copying a file onto itself with this flag makes a
    // second copy under a free name instead of failing.
    if (Flag(FOF_RENAMEONCOLLISION)) {
      Target = FreeName(FolderOf(Target), NameOf(Target));
    } else if (Same) {
      Fail(DE_SAMEFILE, VerbOf(), Item.Source);
    } else if (!ConfirmReplace(Item.Source, Target)) {
      return;
    }
    if (IsRealFolder(Item.Source) && IsRealFolder(Target)) {
      // Replacing a folder with a folder merges them; removing the target first would lose the files that only
      // it holds.
      (void)Merge(Item.Source, Target);  // skipped entries stay where they are
      return;
    }
    // Looked up again because a rename on collision has changed Target. What still exists here was
    // confirmed for replacement and is not a pair of folders.
    if (Exists(Target)) {
      std::error_code Ec;
      fs::remove_all(Target, Ec);
      if (Ec) {
        Fail(ErrorOf(Ec, Target), VerbOf(), Item.Source);
      }
    }
  }
  Place(Item.Source, Target);
}

void TFileOperation::Place(const std::string& Source, const std::string& Target) {
  std::error_code Ec;
  // A rename moves a whole tree in one step but works only within one file system; EXDEV alone
  // leads on to copy and delete, and other errors are final.
  if (FOp.wFunc == FO_MOVE && std::rename(Source.c_str(), Target.c_str()) == 0) {
    return;
  }
  if (FOp.wFunc == FO_MOVE && errno != EXDEV) {
    Fail(ErrorFromErrno(errno, Target), VerbOf(), Source);
  }
  // Links are copied as links, so the copy never follows one out of the tree.
  fs::copy(Source, Target, fs::copy_options::recursive | fs::copy_options::copy_symlinks, Ec);
  // The source is removed only after the copy finished without an error.
  if (!Ec && FOp.wFunc == FO_MOVE) {
    fs::remove_all(Source, Ec);
  }
  if (Ec) {
    Fail(ErrorOf(Ec, Target), VerbOf(), Source);
  }
}

bool TFileOperation::Merge(const std::string& Source, const std::string& Target) {
  std::error_code Ec;
  // The names are gathered before anything is touched, because a move takes entries out of the
  // folder being listed.
  std::vector<std::string> Names;
  for (fs::directory_iterator It(Source, Ec), End; !Ec && It != End; It.increment(Ec)) {
    Names.push_back(It->path().filename().string());
  }
  if (Ec) {
    Fail(ErrorOf(Ec, Source), VerbOf(), Source);
  }
  std::sort(Names.begin(), Names.end());
  bool Whole = true;
  for (const std::string& Name : Names) {
    const std::string From = Join(Source, Name);
    const std::string To = Join(Target, Name);
    if (IsRealFolder(From) && IsRealFolder(To)) {
      // Merge stands before the && so that it runs even when an earlier entry was skipped; the
      // other order would pass over the remaining folders. No question is asked for nested folder
      // pairs.
      Whole = Merge(From, To) && Whole;
      continue;
    }
    if (Exists(To)) {
      if (!ConfirmReplace(From, To)) {
        Whole = false;
        continue;
      }
      // Removed first because Place expects a free target; this also lets a file take the place of
      // a folder and the reverse.
      fs::remove_all(To, Ec);
      if (Ec) {
        Fail(ErrorOf(Ec, To), VerbOf(), From);
      }
    }
    Place(From, To);
  }
  // One skipped entry deep in the tree makes each level above it incomplete, so all the folders
  // leading to it remain in Source.
  if (FOp.wFunc == FO_MOVE && Whole) {
    // Plain remove fails on a folder that is not empty, so an entry added in the meantime is not
    // deleted.
    fs::remove(Source, Ec);  // everything in it has moved
    if (Ec) {
      Fail(ErrorOf(Ec, Source), VerbOf(), Source);
    }
  }
  return Whole;
}

void TFileOperation::DeleteAll(const std::vector<TItem>& Items) {
  // One question covers the whole list: a single item is named, three become "these 3 items".
  if (!Flag(FOF_NOCONFIRMATION)) {
    const std::string What =
        Items.size() == 1 ? "'" + NameOf(Items[0].Source) + "'" : "these " + std::to_string(Items.size()) + " items";
    const std::string Text = Flag(FOF_ALLOWUNDO) ? "Are you sure you want to send " + What + " to the Trash?"
                                                 : "Are you sure you want to delete " + What + "?";
    const std::string Caption = Items.size() == 1 ? "Confirm File Delete" : "Confirm Multiple File Delete";
    if (Ask(Text, Caption, MB_YESNO) != IDYES) {
      FOp.fAnyOperationsAborted = TRUE;
      throw TStop{ERROR_CANCELLED};
    }
  }
  for (const TItem& Item : Items) {
    if (Flag(FOF_ALLOWUNDO)) {
      // The first item that fails ends the loop; earlier ones stay deleted and later ones are
      // untouched.
      if (const DWORD E = MoveToTrash(Item.Source); E != 0) {
        Fail(E, "delete", Item.Source);
      }
      continue;
    }
    std::error_code Ec;
    fs::remove_all(Item.Source, Ec);
    if (Ec) {
      Fail(ErrorOf(Ec, Item.Source), "delete", Item.Source);
    }
  }
}

// Only the first source and the first destination are used; further names in either list are
// ignored.
void TFileOperation::RenameFirst(const std::vector<TItem>& Items) {
  const std::vector<std::string> To = SplitList(FOp.pTo);
  if (Items.empty() || To.empty() || To[0].empty()) {
    throw TStop{ERROR_INVALID_PARAMETER};
  }
  const std::string& Source = Items[0].Source;
  // A bare new name stays in the source's folder: "/a/b.txt" with "c.txt" becomes "/a/c.txt". A
  // name with a slash is taken as a path.
  const std::string Target = To[0].find('/') == std::string::npos ? Join(FolderOf(Source), To[0]) : To[0];
  // rename would silently replace an existing file, so the target is checked beforehand.
  if (Exists(Target)) {
    Fail(ERROR_ALREADY_EXISTS, "rename", Source);
  }
  if (std::rename(Source.c_str(), Target.c_str()) != 0) {
    Fail(ErrorFromErrno(errno, Target), "rename", Source);
  }
}

int TFileOperation::Run() {
  if (FOp.wFunc < FO_MOVE || FOp.wFunc > FO_RENAME || FOp.pFrom == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  FOp.fAnyOperationsAborted = FALSE;
  try {
    // All sources are resolved before the first change, so a missing plain name ends the operation
    // with nothing touched.
    const std::vector<TItem> Items = ExpandSources();
    if (Items.empty()) {
      return FMatchedNothing ? ERROR_NO_MORE_FILES : ERROR_INVALID_PARAMETER;
    }
    if (FOp.wFunc == FO_DELETE) {
      DeleteAll(Items);
      return 0;
    }
    if (FOp.wFunc == FO_RENAME) {
      RenameFirst(Items);
      return 0;
    }
    std::string Folder;
    std::string Single;
    if (!Flag(FOF_MULTIDESTFILES)) {
      const std::string To = WithoutTrailingSlash(FOp.pTo != nullptr ? FOp.pTo : "");
      // Items is not empty here, so the list has a first name. A pattern with a single match does
      // not count as plain, and its destination is still taken as a folder.
      const bool OnePlain = Items.size() == 1 && !HasPattern(NameOf(SplitList(FOp.pFrom)[0]));
      if (To.empty()) {
        Folder = ".";
      } else if (IsFolder(To)) {
        Folder = To;
      } else if (OnePlain) {
        // The destination is the new name itself: for "/out/new.txt" only "/out" is created, after
        // the question.
        EnsureFolder(FolderOf(To), true);
        Single = To;
      } else {
        // Several items or a pattern need a folder to go into, so the whole destination path is
        // created as one.
        EnsureFolder(To, true);
        Folder = To;
      }
    }
    for (const TItem& Item : Items) {
      Transfer(Item, Folder, Single);
    }
  } catch (const TStop& Stop) {
    // Cancels and failures both arrive here; items already handled keep their new state.
    return Stop.Result;
  }
  return 0;
}

}  // namespace

int SHFileOperation(SHFILEOPSTRUCT* FileOp) {
  if (FileOp == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  return TFileOperation(*FileOp).Run();
}
