// The shell's file operation: copying, moving, deleting and renaming lists of files with the shell's questions.
#pragma once

#include "platform/win/WinTypes.h"

inline constexpr UINT FO_MOVE = 0x0001;
inline constexpr UINT FO_COPY = 0x0002;
inline constexpr UINT FO_DELETE = 0x0003;
inline constexpr UINT FO_RENAME = 0x0004;

inline constexpr WORD FOF_MULTIDESTFILES = 0x0001;
inline constexpr WORD FOF_SILENT = 0x0004;
inline constexpr WORD FOF_RENAMEONCOLLISION = 0x0008;
inline constexpr WORD FOF_NOCONFIRMATION = 0x0010;
inline constexpr WORD FOF_ALLOWUNDO = 0x0040;
inline constexpr WORD FOF_FILESONLY = 0x0080;
inline constexpr WORD FOF_SIMPLEPROGRESS = 0x0100;
inline constexpr WORD FOF_NOCONFIRMMKDIR = 0x0200;
inline constexpr WORD FOF_NOERRORUI = 0x0400;

// The source and target of a copy or move are one file.
inline constexpr int DE_SAMEFILE = 0x71;
// The destination of a copy or move lies inside the folder being copied or moved.
inline constexpr int DE_DESTSUBTREE = 0x76;

struct SHFILEOPSTRUCT {
  HWND hwnd = 0;                       // owner of the questions and error messages
  UINT wFunc = 0;                      // FO_
  LPCSTR pFrom = nullptr;              // names separated by NULs, ending in two NULs; '*' and '?' in the last part
  LPCSTR pTo = nullptr;                // a folder (or one file's new name); with FOF_MULTIDESTFILES a list like pFrom
  WORD fFlags = 0;                     // FOF_
  BOOL fAnyOperationsAborted = FALSE;  // set when the user declined a question
  void* hNameMappings = nullptr;       // not used
  LPCSTR lpszProgressTitle = nullptr;  // not used
};

// Runs the operation over the names of pFrom and returns 0 when all of it was done.
// - Copy and move put each source into the pTo folder (made when missing, asking unless FOF_NOCONFIRMMKDIR or
//   FOF_NOCONFIRMATION); a single plain source whose pTo is no folder is copied or moved to that name; with
//   FOF_MULTIDESTFILES each source goes to the name at the same place in pTo. A name that exists is renamed
//   "name (2).ext"... with FOF_RENAMEONCOLLISION, replaced with FOF_NOCONFIRMATION, else the user is asked (Yes
//   replaces, No skips the name, Cancel ends the operation with ERROR_CANCELLED). Folders are copied whole; a move
//   renames, else copies and deletes. A folder is never copied or moved into itself (DE_DESTSUBTREE).
// - Delete asks once unless FOF_NOCONFIRMATION (No ends it with ERROR_CANCELLED); with FOF_ALLOWUNDO the names go
//   to the trash, otherwise they are deleted for good, folders with all they hold.
// - Rename gives the first name of pFrom the name pTo (in the same folder when pTo has no folder part); an
//   existing name gives ERROR_ALREADY_EXISTS.
// A pattern matches files and folders (files only with FOF_FILESONLY); when no name matches at all the result is
// ERROR_NO_MORE_FILES. A missing plain source gives ERROR_FILE_NOT_FOUND. The first failure ends the operation
// with its error number, shown in a message box unless FOF_NOERRORUI. Questions and messages go through the
// dialog service. No progress is shown.
int SHFileOperation(SHFILEOPSTRUCT* FileOp);
