// The file operation component, path quoting and the conversion of layout files.
#include "suitebase/Zodirfiles.h"

#include "platform/controls/Forms.h"
#include "platform/win/ErrorTexts.h"
#include "platform/win/ShellFileOps.h"
#include "suitebase/Containers.h"
#include "suitebase/Dcvcllib.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysUtils.h"
#include "suitebase/Compfiler.h"
#include "suitebase/Fileutils.h"
#include "suitebase/Formhelpers.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace Zodir {

// Runs file copies, moves, renames and deletions through the Windows shell, and rewrites form
// layout files that load with reader errors. ZEZFileOperation holds the source list, target and
// options; ExecuteOperation turns them into the shell's buffers and flags, and CopyFileList and
// DeleteFolder drive a temporary instance. CorrectFormFiles works apart from it: it gathers the
// matching files, then hands them one by one to ConvertFile, which makes a backup before saving.
// GetUsedModules collects the top owners of the objects that a component's properties refer to.
Z_IMPLEMENT_CLASS_PUBLISHED(ZEZFileOperation, TComponent, ZEZFileOperation::Publish)

ZEZFileOperation::ZEZFileOperation(TComponent* AOwner)
    : TComponent(AOwner), FSourceFiles(std::make_unique<TStringList>()) {}

ZEZFileOperation::~ZEZFileOperation() = default;

void ZEZFileOperation::Publish(TMetaClass& Meta) {
  TPublisher<ZEZFileOperation> P(Meta);
  P.Property("SourceFiles", &ZEZFileOperation::SourceFiles, &ZEZFileOperation::SetSourceFiles);
  P.Property("DestFolder", &ZEZFileOperation::DestFolder, &ZEZFileOperation::DestFolder);
  P.Property("ProgressTitle", &ZEZFileOperation::ProgressTitle, &ZEZFileOperation::ProgressTitle);
  // Streaming omits a property equal to its default, so these defaults have to agree with the
  // values a new object starts with.
  P.Property("Operation", &ZEZFileOperation::Operation, &ZEZFileOperation::Operation).Default(foCopy);
  P.Property("Options", &ZEZFileOperation::Options, &ZEZFileOperation::Options)
      .Default(TFileOperationFlags{ffAllowUndo, ffFilesOnly, ffRenameCollision});
  P.Property("OnError", &ZEZFileOperation::OnError, &ZEZFileOperation::OnError);
  P.Property("Version", &ZEZFileOperation::Version, &ZEZFileOperation::SetVersion)
      .Type(Dcvcllib::TypeInfoVersion())
      .Stored(false);
}

// Assign copies the lines into the component's own list, so the caller keeps ownership of Value.
void ZEZFileOperation::SetSourceFiles(TStrings* Value) { FSourceFiles->Assign(Value); }

// Without a handler the answer is false; a handler claims the error by setting Handled.
bool ZEZFileOperation::Error(const std::string& Text) {
  bool Handled = false;
  if (OnError) {
    OnError(this, Text, Handled);
  }
  return Handled;
}

std::string ZEZFileOperation::GetSystemError(Integer Code) {
  if (Code == 0) {
    return {};
  }
  char Buffer[1024] = {};
  // Inserts are ignored because no arguments are passed for them. A failed lookup returns 0
  // characters, which yields an empty text.
  const DWORD N = FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                static_cast<DWORD>(Code), 0, Buffer, sizeof Buffer, nullptr);
  return std::string(Buffer, N);
}

bool ZEZFileOperation::ExecuteOperation(TFileOperationType Type) {
  // The parent window for the shell's dialogs: the owner's own window, else the form a windowless
  // control lies on, else the application's. Without an owner, as in CopyFileList, both casts give
  // null and the application is used.
  HWND Wnd = 0;
  if (auto* Windowed = dynamic_cast<TWinControl*>(Owner())) {
    Wnd = Windowed->Handle();
  } else if (TCustomForm* Form =
                 dynamic_cast<TControl*>(Owner()) ? GetParentForm(static_cast<TControl*>(Owner())) : nullptr) {
    Wnd = Form->Handle();
  } else if (Application != nullptr) {
    Wnd = Application->Handle();
  }
  // Both tables are indexed by enum value, so their order must follow TFileOperationType and
  // TFileOperationFlag.
  static constexpr UINT Functions[] = {FO_COPY, FO_DELETE, FO_MOVE, FO_RENAME};
  static constexpr WORD Bits[] = {FOF_ALLOWUNDO, FOF_FILESONLY,         FOF_NOCONFIRMATION, FOF_NOCONFIRMMKDIR,
                                  FOF_NOERRORUI, FOF_RENAMEONCOLLISION, FOF_SILENT,         FOF_SIMPLEPROGRESS};
  // A single '=' anywhere in the list switches the whole operation to source=target pairs.
  const bool MultiDest = FSourceFiles->Text().find('=') != std::string::npos;
  WORD Flags = MultiDest ? FOF_MULTIDESTFILES : 0;
  for (int F = ffAllowUndo; F <= ffSimpleProgress; ++F) {
    if (Options.Contains(static_cast<TFileOperationFlag>(F))) {
      Flags |= Bits[F];
    }
  }
  // The lists as the shell takes them: names separated by NULs, two NULs at the end.
  std::string From;
  std::string To;
  for (Integer I = 0; I < FSourceFiles->Count(); ++I) {
    const std::string Line = FSourceFiles->Strings(I);
    if (!MultiDest) {
      From += Line + '\0';
      continue;
    }
    const std::size_t Eq = Line.find('=');
    if (Eq == std::string::npos) {
      // Skipped for both buffers, since the shell pairs the names in From and To by position.
      continue;
    }
    From += Line.substr(0, Eq) + '\0';
    // With DestFolder D:\x, the line C:\a.txt=b.txt adds C:\a.txt to From and D:\x\b.txt to To.
    // Without a folder the right side is taken as it stands.
    To += (DestFolder.empty() ? std::string() : IncludeTrailingPathDelimiter(DestFolder)) + Line.substr(Eq + 1) + '\0';
  }
  From += '\0';
  To = MultiDest ? To + '\0' : DestFolder + std::string(2, '\0');
  SHFILEOPSTRUCT Op;
  Op.hwnd = Wnd;
  Op.wFunc = Functions[Type];
  // The structure only points into the local strings, which must stay unchanged until the shell
  // call returns.
  Op.pFrom = From.c_str();
  Op.pTo = To.c_str();
  Op.fFlags = Flags;
  Op.lpszProgressTitle = ProgressTitle.c_str();
  const int Result = SHFileOperation(&Op);
  // ERROR_NO_MORE_FILES gives false without a message.
  if (Result != 0 && Result != ERROR_NO_MORE_FILES) {
    Vivaridiriz::Error(GetSystemError(Result));
  }
  return Result == 0;
}

bool CopyFileList(TStrings* Files) {
  ZEZFileOperation Op(nullptr);
  Op.SetSourceFiles(Files);
  return Op.Execute();
}

bool DeleteFolder(const std::string& Folder) {
  // A folder that does not exist counts as deleted.
  if (Folder.empty() || !::DirectoryExists(Folder)) {
    return true;
  }
  std::string Name = Folder;
  // A lone separator stays, as removing it would leave an empty name.
  if (Name.size() > 1 && Name.back() == PathDelim) {
    Name.pop_back();
  }
  ZEZFileOperation Op(nullptr);
  Op.SourceFiles()->Add(Name);
  Op.Operation = foDelete;
  // Without ffAllowUndo the folder does not go to the recycle bin.
  Op.Options = TFileOperationFlags{ffNoConfirmation, ffRenameCollision};
  return Op.Execute();
}

std::string DCEnsureLongPathIsOk(const std::string& Path) {
  return Path.find(' ') != std::string::npos ? "\"" + Path + "\"" : Path;
}

// Quotes each piece between semicolons on its own: C:\a b;C:\c becomes "C:\a b";C:\c. Empty pieces
// and a trailing semicolon are kept.
std::string DCEnsureLongPathsAreOk(const std::string& Paths) {
  std::string Result;
  std::size_t Start = 0;
  while (true) {
    const std::size_t End = Paths.find(';', Start);
    Result += DCEnsureLongPathIsOk(Paths.substr(Start, End == std::string::npos ? std::string::npos : End - Start));
    if (End == std::string::npos) {
      return Result;
    }
    Result += ';';
    Start = End + 1;
  }
}

namespace {

namespace fs = std::filesystem;

// Whether a file name matches the mask's name part: "*.ext" by extension (case ignored), else the exact name.
bool Matches(const std::string& Name, const std::string& Mask) {
  if (Mask.size() > 1 && Mask[0] == '*') {
    const std::string Ext = Mask.substr(1);
    // The length check keeps the subtraction from wrapping around for names shorter than the
    // extension.
    return Name.size() >= Ext.size() && SameText(Name.substr(Name.size() - Ext.size()), Ext);
  }
  return SameText(Name, Mask);
}

void ConvertFile(const std::string& FileName) {
  Dccommon::TCompFiler Filer;
  bool Changed = false;
  // Marking the error as handled lets reading go on; Changed records that the file needs saving
  // again. A file read without errors is never rewritten.
  Filer.OnReaderError = [&](TReader*, const std::string& Message, bool& Handled) {
    Dorazori::WriteToLog(Variant("  " + Message));
    Changed = true;
    Handled = true;
  };
  std::unique_ptr<TComponent> Root;
  try {
    Root.reset(Filer.CreateFromFile(FileName, TForm::StaticClass(), false));
  } catch (const Exception& E) {
    // A file that cannot be read at all is left as it is.
    Dorazori::WriteToLog(Variant("  " + E.Message()));
    return;
  }
  Dorazori::WriteToLog(Variant(FileName));
  if (!Changed || !Root) {
    return;
  }
  const std::string Backup = Dorazori::FileBakName(FileName);
  std::error_code Ignored;
  fs::remove(Backup, Ignored);
  // The rename overwrites the result of the removal, so a missing old backup does not stop the
  // conversion.
  fs::rename(FileName, Backup, Ignored);
  if (Ignored) {
    return;  // the original stays untouched when no backup could be made
  }
  Filer.SaveToFile(FileName, Root.get());
  Dorazori::WriteToLog(Variant(Format("Form %s converted", {FileName})));
}

}  // namespace

void CorrectFormFiles(const std::string& Path, bool Recursive) {
  // A .dfm name or a mask is used as given; anything else is taken as a folder, so C:\Forms
  // becomes C:\Forms\*.dfm.
  const std::string MaskPath = SameText(ExtractFileExt(Path), ".DFM") || Path.find('*') != std::string::npos
                                   ? Path
                                   : IncludeTrailingPathDelimiter(Path) + "*.dfm";
  const fs::path Mask(MaskPath);
  const fs::path Folder = Mask.has_parent_path() ? Mask.parent_path() : fs::path(".");
  const std::string FileMask = Mask.filename().string();
  std::vector<std::string> Files;
  std::vector<fs::path> Subfolders;
  std::error_code Error;
  // With the error code overloads, an unreadable folder ends the loop instead of throwing.
  for (fs::directory_iterator It(Folder, Error), End; !Error && It != End; It.increment(Error)) {
    const std::string Name = It->path().filename().string();
    if (It->is_directory(Error)) {
      if (!Name.empty() && Name[0] != '.') {
        Subfolders.push_back(It->path());
      }
    } else if (Matches(Name, FileMask)) {
      Files.push_back(fs::absolute(It->path()).string());
    }
  }
  std::sort(Files.begin(), Files.end());
  // Converting starts only after the listing is complete, because it renames and creates files in
  // the same folder.
  for (const std::string& File : Files) {
    ConvertFile(File);
  }
  if (Recursive) {
    std::sort(Subfolders.begin(), Subfolders.end());
    for (const fs::path& Sub : Subfolders) {
      // The same mask goes down with each subfolder, so a single name such as Main.dfm is looked
      // for at every level.
      CorrectFormFiles((Sub / FileMask).string(), true);
    }
  }
}

namespace {
// Null values, objects that are not persistent and references to Component itself are passed over.
// A module referred to by several properties is added once for each.
void AddUsedModules(TComponent* Component, TComponent* Object, TList* List) {
  for (PPropInfo Info : GetPropList(Object)) {
    if (!Info->PropType || Info->PropType->Kind != tkClass) {
      continue;
    }
    auto* Value = dynamic_cast<TPersistent*>(Info->GetObject(Object));
    if (!Value || Value == Component) {
      continue;
    }
    if (TComponent* Top = Dccommon::GetTopOwner(Value)) {
      List->Add(Top);
    }
  }
}
}  // namespace

// The list is emptied even for a null component. Only directly owned components are examined, not
// those they own in turn.
void GetUsedModules(TComponent* Component, TList* List) {
  List->Clear();
  if (!Component) {
    return;
  }
  AddUsedModules(Component, Component, List);
  for (int I = Component->ComponentCount() - 1; I >= 0; --I) {
    TComponent* Child = Component->Components(I);
    if (!Child->ComponentState().Contains(csDestroying)) {
      AddUsedModules(Component, Child, List);
    }
  }
}

}  // namespace Zodir
