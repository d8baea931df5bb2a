// The main window's opening from the web (the open-from-the-web command and web addresses given to a tab) and
// files dropped on the window.
#include "mainwindow/Quickeditmainform.h"

#include "core/Fileinfoclass.h"
#include "core/Fileinfoextraclass.h"
#include "core/Prgclass.h"
#include "core/Zodir.h"
#include "mainwindow/Openfromweb.h"
#include "mainwindow/Programrunning.h"

#include "platform/win/Desktop.h"
#include "platform/win/Files.h"

#include <memory>
#include <new>
#include <string>

namespace {

// How an address given to a tab is opened: a temporary name whose type comes from the address, adopting the
// pending web origin, asked nothing about its type; the document counts as changed.
constexpr int WEB_ADDRESS_OPEN_FLAGS =
    OPEN_TEMPORARY_FILE | OPEN_TYPE_FROM_ADDRESS | OPEN_PENDING_ORIGIN | OPEN_NO_TYPE_QUESTION;
// The same for a downloaded document, which counts as saved.
constexpr int WEB_DOCUMENT_OPEN_FLAGS = WEB_ADDRESS_OPEN_FLAGS | OPEN_MARK_SAVED;
// Read-only modes: clear, and apply to the text store too.
constexpr int READONLY_CLEAR_WITH_TEXT = 0x2 | 0x8;

// The local file of the opening from the web, and of an address given to a tab.
const char* const OpenFromWebFile = "ZUBOpenFromWeb.txt";
const char* const AddNewHttpFile = "ZUBAddNewHTTP.txt";

// Downloads the record into the temporary folder's file of that name; 0, or the download's own failure (it
// reports it).
int DownloadTo(fileinfoextraclass& Record, const char* FileName) {
  Record.localFile = JoinPath(prg->volatileState->temporaryFolder, FileName);
  return fileinfoextraclass::Download(&Record);
}

// The part of a dropped name after its folder.
const char* NameWithoutFolder(const std::string& Name) {
  const std::size_t Slash = Name.find_last_of('/');
  return Name.c_str() + (Slash == std::string::npos ? 0 : Slash + 1);
}

}  // namespace

void TZUBQEForm::FileOpenFromTheWebClick(TObject*) {
  if (ProgramShuttingDown()) {
    return;
  }
  std::unique_ptr<TOpenFromWebForm> Dialog(new TOpenFromWebForm(this));
  Dialog->AfterConstruction();
  Dialog->mode = OPENFROMWEB_OPEN;
  if (Dialog->ShowModal() != mrOk) {
    return;
  }
  // The record passes to OpenWebDocument, which frees it on failure or hands it to the new document.
  (void)OpenWebDocument(Dialog->GetFileInfoExtra(), OpenFromWebFile, 1);  // failures are reported on the way
}

bool TZUBQEForm::GetOpenFromWebCredentialsCheck(bool& Checked) { return OpenFromWebCredentialsCheck(Checked); }

int TZUBQEForm::OpenWebDocument(fileinfoextraclass* Origin, const char* PseudoName, int Flags) {
  if (Origin == nullptr) {
    return OPENWEB_NO_TARGET;
  }
  std::unique_ptr<fileinfoextraclass> Record;
  if ((Flags & OPENWEB_COPY_RECORD) != 0) {
    Record.reset(new (std::nothrow) fileinfoextraclass);
    if (!Record) {
      return OPENWEB_NO_MEMORY;
    }
    Record->CopyFrom(*Origin);
  } else {
    Record.reset(Origin);
  }
  if (ProgramShuttingDown()) {
    return OPENWEB_NO_TARGET;
  }
  if (DownloadTo(*Record, PseudoName) != DOWNLOAD_DONE) {
    return OPENWEB_DOWNLOAD_FAILED;
  }
  const StrStore LocalFile = Record->localFile;
  delete prg->volatileState->pendingWebOrigin;  // an earlier record that no document took
  prg->volatileState->pendingWebOrigin = Record.release();
  if (AddNewFileTab(nullptr, LocalFile.text, WEB_DOCUMENT_OPEN_FLAGS, nullptr) == NEWTAB_OPENED) {
    if (fileinfoclass* Document = GetCurrentFile()) {
      (void)Document->SetReadOnlyState(READONLY_CLEAR_WITH_TEXT);  // a downloaded text is always editable
    }
  }
  DeleteFile(LocalFile.text);
  return OPENWEB_OPENED;
}

int TZUBQEForm::OpenWebAddress(TComponent* TabControl, const char* Name, int Flags, fileinfoextraclass* Extra) {
  std::unique_ptr<fileinfoextraclass> Record(new (std::nothrow) fileinfoextraclass);
  if (!Record) {
    return NEWTAB_NO_RECORD;
  }
  if ((Flags & OPEN_ORIGIN_RECORD) != 0 && Extra != nullptr) {
    Record->CopyFrom(*Extra);  // the caller keeps its own record
  } else if ((Flags & OPEN_MAY_BE_ADDRESS) != 0 && Name != nullptr) {
    Record->address = Name;
  } else {
    return NEWTAB_NO_RECORD;
  }
  if (DownloadTo(*Record, AddNewHttpFile) != DOWNLOAD_DONE) {
    return NEWTAB_DOWNLOAD_FAILED;
  }
  const StrStore LocalFile = Record->localFile;
  delete prg->volatileState->pendingWebOrigin;
  prg->volatileState->pendingWebOrigin = Record.release();
  const int Result = AddNewFileTab(TabControl, LocalFile.text, WEB_ADDRESS_OPEN_FLAGS, nullptr);
  if (Result == NEWTAB_OPENED) {
    (void)MarkDocumentModified(GetCurrentFile());  // a null document is refused by the call itself
  }
  DeleteFile(LocalFile.text);
  return Result;
}

int TZUBQEForm::OpenDroppedFiles(HDROP Drop, int) {
  if (ProgramShuttingDown()) {
    DragFinish(Drop);
    return 1;
  }
  const std::string StatusBefore = StatusBar->Panels()->Items(3)->Text();
  SetBusyCursor(true);
  SetForegroundWindow(Handle());
  const UINT Count = DragQueryFile(Drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT I = 0; I < Count; ++I) {
    // Each name is read whole, however long: a cut name would open another file.
    std::string Name(DragQueryFile(Drop, I, nullptr, 0), '\0');
    if (Name.empty() || DragQueryFile(Drop, I, Name.data(), static_cast<UINT>(Name.size() + 1)) != Name.size()) {
      continue;
    }
    if (Zodir::DirectoryExists(Name)) {
      continue;
    }
    const std::string Status = "[" + std::to_string(I + 1) + "<>" + std::to_string(Count) + "] " +
                               NameWithoutFolder(Name);
    (void)SetStatusText(Status.c_str());
    (void)AddNewFileTab(nullptr, Name.c_str(), 0, nullptr);  // reports its own failures; the next name goes on
    if (ProgramShuttingDown()) {
      break;
    }
  }
  DragFinish(Drop);
  UpdateTitle(0);
  (void)SetStatusText(StatusBefore.c_str());
  SetBusyCursor(false);
  return 0;
}
