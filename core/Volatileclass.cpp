// volatileclass: the initial values of the run-time state, its shared text stores and its release.
#include "core/Volatileclass.h"

#include "core/Inserterclass.h"
#include "core/Mainsetup.h"
#include "core/Parserclass.h"
#include "core/Strtext.h"
#include "core/Timeutils.h"

#include "editor/Easyeditsource.h"
#include "platform/classes/StringList.h"
#include "platform/win/Files.h"
#include "platform/win/Shell.h"

#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace {

// Finds the folders the program works with, makes the default arrays and creates and releases the
// objects that volatileclass owns. The folder functions drop trailing separators, except from a
// lone root, because JoinPath adds its own. Text sources that editors may still show are not
// deleted on replacement or release but moved to a list that lives until the process ends, while
// arrays are emptied and deleted at once. ReleaseOwnedState is run by the destructor, before the
// engine library is unloaded.
StrStore WithoutTrailingSeparator(const std::string& Folder) {
  StrStore S(Folder.c_str());
  while (S.length > 1 && S.text[S.length - 1] == StrText::FileSeparator) {
    S.cut(1, 1);
  }
  return S;
}

// The shared text stores that outlive the run-time state: editors may still show them while the forms are
// destroyed after the root object, so they are freed when the process ends.
std::vector<std::unique_ptr<TEasyEditSource>>& KeptSources() {
  static std::vector<std::unique_ptr<TEasyEditSource>> Kept;
  return Kept;
}

// Takes over ownership and nulls the caller's pointer, so a second call does nothing and no source
// gets into the list twice.
void KeepToProcessEnd(TEasyEditSource*& Source) {
  if (Source != nullptr) {
    KeptSources().emplace_back(Source);
    Source = nullptr;
  }
}

void DeleteArray(PointerArrayManager*& Array) {
  if (Array != nullptr) {
    // The 1 is for arrays that own their elements. An array that only borrows them, such as
    // batchHandOver, needs 0 and must not go through this helper.
    Array->removeAllPointers(1, 0);
    delete Array;
    Array = nullptr;
  }
}

}  // namespace

StrStore ProgramFolderOfProcess() {
  const std::string Exe = GetModuleFileNameString(nullptr);
  const std::size_t Slash = Exe.find_last_of(StrText::FileSeparator);
  if (Slash == std::string::npos) {
    return StrStore();
  }
  // A program directly in the root keeps the separator: with "/" as separator, "/app" gives "/"
  // rather than an empty text, and "/opt/zub/app" gives "/opt/zub".
  return WithoutTrailingSeparator(Exe.substr(0, Slash == 0 ? 1 : Slash));
}

StrStore SystemTemporaryFolder() { return WithoutTrailingSeparator(GetTempPathString()); }

StrStore UserDataFolderOfProcess() {
  return WithoutTrailingSeparator(SpecialFolderPath(CSIDL_LOCAL_APPDATA) + StrText::FileSeparator + "ZUB Quillon");
}

bool EnsureUserDataFolder(const StrStore& Folder) {
  std::error_code Ec;
  std::filesystem::create_directories(std::filesystem::path(Folder.text), Ec);
  // create_directories also returns false when the folder already exists, so the outcome is judged
  // by whether the folder is there now. The error code keeps file-system errors from being thrown.
  return std::filesystem::is_directory(std::filesystem::path(Folder.text), Ec);
}

StrStore JoinPath(const StrStore& Folder, const char* Name) {
  StrStore Path = Folder;
  Path.appendChar(StrText::FileSeparator).append(Name);
  return Path;
}

OSVERSIONINFO CurrentSystemVersion() {
  OSVERSIONINFO Info;
  // Windows requires the size to be filled in before the call and fails without it.
  Info.dwOSVersionInfoSize = sizeof(OSVERSIONINFO);
  GetVersionEx(&Info);
  return Info;
}

PointerArrayManager* NewDefaultInserterArray() {
  auto* Array = new PointerArrayManager(FreeInserter);
  AddDefaultInserters(Array);
  return Array;
}

PointerArrayManager* NewDocumentTypeArray() { return new PointerArrayManager(FreeParser); }

int TodaysDayNumber() { return GetApproximateDayNumber(); }

int volatileclass::CreateSharedSources(int Flags) {
  if ((Flags & SHARED_SOURCES_CREATE) == 0) {
    return 0;
  }
  // On a repeated call the old source is retired rather than deleted, as an editor may still be
  // showing it.
  KeepToProcessEnd(emptySource);
  emptySource = new TEasyEditSource(nullptr);
  emptySource->SetReadOnly(true);
  KeepToProcessEnd(structurePlaceholderSource);
  structurePlaceholderSource = new TEasyEditSource(nullptr);
  TStringList Placeholder;
  Placeholder.Add(STRUCTURE_PLACEHOLDER_TEXT);
  structurePlaceholderSource->SetStrings(&Placeholder);
  structurePlaceholderSource->SetReadOnly(true);
  KeepToProcessEnd(scratchPad1Source);
  scratchPad1Source = new TEasyEditSource(nullptr);
  KeepToProcessEnd(scratchPad2Source);
  scratchPad2Source = new TEasyEditSource(nullptr);
  KeepToProcessEnd(resultsMessageSource);
  resultsMessageSource = new TEasyEditSource(nullptr);
  SetupEditSource(resultsMessageSource, EDITSOURCE_RESULTS_MESSAGE);
  return 0;
}

// Pointers are nulled as their objects go, so a second call finds nothing left to release.
void volatileclass::ReleaseOwnedState() {
  delete pendingWebOrigin;
  pendingWebOrigin = nullptr;
  delete scratchPad1Source;
  scratchPad1Source = nullptr;
  // Tab records point to document arrays, so they are released while those arrays still exist.
  DeleteArray(tabs);
  DeleteArray(documents);
  DeleteArray(undoDocuments);
  DeleteArray(documentTypes);
  if (batchHandOver != nullptr) {
    batchHandOver->removeAllPointers(0, 0);  // it does not own its documents
    delete batchHandOver;
    batchHandOver = nullptr;
  }
  DeleteArray(inserters);
  DeleteArray(batchTargets);
  KeepToProcessEnd(emptySource);
  KeepToProcessEnd(scratchPad2Source);
  KeepToProcessEnd(structurePlaceholderSource);
  KeepToProcessEnd(resultsMessageSource);
}
