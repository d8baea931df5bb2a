// The suite's file routines for designers: the shell's file operation as a component, copying a list of files,
// deleting a folder, quoting paths with blanks, and converting layout files whose stored properties no longer
// exist (a backup is kept and the file rewritten without them).
#pragma once

#include "platform/classes/Classes.h"

#include <functional>
#include <memory>
#include <string>

namespace Zodir {

enum TFileOperationType { foCopy, foDelete, foMove, foRename };
enum TFileOperationFlag {
  ffAllowUndo,
  ffFilesOnly,
  ffNoConfirmation,
  ffNoConfirmMkDir,
  ffNoErrorUI,
  ffRenameCollision,
  ffSilent,
  ffSimpleProgress
};
using TFileOperationFlags = TSet<TFileOperationFlag, ffSimpleProgress>;
using TFileProcessEvent = std::function<void(TObject* Sender, const std::string& ErrorText, bool& Handled)>;

// The shell's file operation over a list of names: copy, delete, move or rename, with the shell's questions.
// A line of SourceFiles is a name or pattern, or "source=destination" (then every line without "=" is left out
// and each destination lies in DestFolder). Owned by its owner; owns its SourceFiles.
class ZEZFileOperation : public TComponent {
  Z_CLASS(ZEZFileOperation, TComponent)
public:
  explicit ZEZFileOperation(TComponent* AOwner);
  ~ZEZFileOperation() override;
  static void Publish(TMetaClass& Meta);

  // Each gives true when the shell's operation gave 0; any other result but "no more files" (18) raises the
  // system's text of it.
  bool Execute() { return ExecuteOperation(Operation); }
  bool Copy() { return ExecuteOperation(foCopy); }
  bool Delete() { return ExecuteOperation(foDelete); }
  bool Move() { return ExecuteOperation(foMove); }
  bool Rename() { return ExecuteOperation(foRename); }
  // Offers Text to OnError; true when the handler marked it handled (false without a handler).
  bool Error(const std::string& Text);
  // The system's text of an error number; empty for 0.
  static std::string GetSystemError(Integer Code);

  TStrings* SourceFiles() const { return FSourceFiles.get(); }
  void SetSourceFiles(TStrings* Value);  // copies the lines
  std::string DestFolder;
  std::string ProgressTitle;
  TFileOperationType Operation = foCopy;
  TFileOperationFlags Options{ffAllowUndo, ffFilesOnly, ffRenameCollision};
  TFileProcessEvent OnError;
  const std::string& Version() const { return FVersion; }
  void SetVersion(const std::string&) {}  // a label: it never changes

protected:
  virtual bool ExecuteOperation(TFileOperationType Type);

private:
  std::unique_ptr<TStrings> FSourceFiles;
  std::string FVersion;
};

// Copies Files (lines as in ZEZFileOperation.SourceFiles) with the default options; the result of Execute.
bool CopyFileList(TStrings* Files);
// Deletes Folder for good, without a question; true as well for an empty name or one that is no folder.
bool DeleteFolder(const std::string& Folder);

// Path in double quotes when it holds a blank, else Path.
std::string DCEnsureLongPathIsOk(const std::string& Path);
// The same for each element of a ";"-separated list.
std::string DCEnsureLongPathsAreOk(const std::string& Paths);
// Reads every layout file of Path (a folder, or a ".dfm" file or mask) as a form; one that reads with errors is
// moved to its backup name (".~df") and written again from what was read, and "Form <name> converted" is logged.
// A clean file is left as it is. Recursive also converts the subfolders whose names do not begin with ".".
void CorrectFormFiles(const std::string& Path, bool Recursive);
// The top owners (forms, data modules) of the objects that Component and its components refer to through
// published object properties, Component's own first, then its components from the last; entries may repeat.
void GetUsedModules(TComponent* Component, TList* List);

}  // namespace Zodir

Z_ENUM_TYPEINFO(Zodir::TFileOperationType, "foCopy", "foDelete", "foMove", "foRename")
Z_ENUM_TYPEINFO(Zodir::TFileOperationFlag, "ffAllowUndo", "ffFilesOnly", "ffNoConfirmation", "ffNoConfirmMkDir",
                "ffNoErrorUI", "ffRenameCollision", "ffSilent", "ffSimpleProgress")
