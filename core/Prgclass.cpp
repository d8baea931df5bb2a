// The root object and the settings objects: defaults, file filters,
// construction and destruction orders.
#include "core/Prgclass.h"

#include "core/Batchwizclass.h"

#include "platform/graphics/Graphics.h"
#include "platform/win/KernelObjects.h"
#include "platform/win/RegistryStore.h"
#include "platform/win/Shell.h"
#include "platform/win/Sync.h"

#include <string>

// Builds and tears down the root object that holds the program's settings in memory, with their
// defaults. The prgclass constructor publishes itself in prg and then creates the settings objects
// one after another, and the destructor deletes them in an order of its own and clears prg last.
// Building interfaceclass already touches the registry: it loads the file filters, merges in the
// seeded ones, saves the result and derives the dialog filter text from it. The remaining
// functions give a start folder and convert view styles to and from their stored codes.
prgclass* prg = nullptr;

StrStore DefaultSelectedFolder() {
  char Home[MAX_PATH] = {};
  // The profile path counts only when it is absolute, so a failed call, an empty buffer or a
  // relative path all end in "/".
  if (!SHGetSpecialFolderPath(0, Home, CSIDL_PROFILE, FALSE) || Home[0] != '/') {
    return StrStore("/");
  }
  return StrStore(Home);
}

namespace {

// Seeded at the top of the file-filter list, in this order (so the list begins
// with the last).
const char* const SeededFilters[] = {
    "WML Files (*.wml)",
    "VBScript Files (*.vb;*.vbs;*.bas)",
    "Text Files (*.txt)",
    "SMIL Files (*.smi;*.smil)",
    "RealText Files (*.rt)",
    "PHP/ASP/CFM Files (*.php;*.php3;*.php4;*.asa;*.asp;*.cfm;*.cfml)",
    "Perl Files (*.perl;*.pl;*.pls,*.plx;*.pm;*.cgi)",
    "Pascal/Delphi Files (*.pas)",
    "HTML Documents (*.htm;*.html;*.jhtml;*.shtm;*.shtml)",
    "Graphic Files (*.jpg;*.jpeg;*.gif;*.bmp)",
    "CSS Documents (*.css)",
    "C/C++ Files (*.c;*.cpp;*.h;*.hpp)",
    "All Files (*.*)",
};

// Replaces an entry whose text before "(" is the same ignoring case, keeping
// that entry's spelling.
constexpr int SeedFlags = 0x1 | ADDSTRING_REMOVE_MATCHES | ADDSTRING_UP_TO_PAREN | ADDSTRING_KEEP_OLD_TEXT;

std::string SettingsPath(const char* Key) {
  return std::string(SETTINGS_ROOT) + "\\" + Key;
}

}  // namespace

// ---- interfaceclass
// --------------------------------------------------------------------------------------------

interfaceclass::interfaceclass() {
  // The limits are set before the load and the seeding, so that both already work under them.
  recentDocuments.maximum = 15;
  userAgents.maximum = 30;
  fileFilters.maximum = FILE_FILTERS_MAXIMUM;
  const std::string Path = SettingsPath(FILE_FILTERS_KEY);
  // The read (which creates the key on a first start) and the seeded list's save in one write.
  TRegistryWriteBatch Batch;
  StringArrayStore::loadFromRegistry(&fileFilters, HKEY_CURRENT_USER, Path.c_str(), HISTORY_COUNT_MAXIMUM);
  // Thirteen seeds against a limit of 20 leave room for seven entries with other descriptions.
  for (const char* Filter : SeededFilters) {
    fileFilters.addString(Filter, SeedFlags);
  }
  fileFilters.saveToRegistry(HKEY_CURRENT_USER, Path.c_str(), HISTORY_COUNT_MAXIMUM);
  Batch.End();
  BuildDialogFilter();
}

void interfaceclass::BuildDialogFilter() {
  dialogFilter.clear();
  for (int I = 0; I < fileFilters.getCount(); ++I) {
    const char* Entry = fileFilters.getString(I);
    if (Entry == nullptr) {
      continue;
    }
    const int Paren = IndexOfChar(Entry, '(');
    if (Paren < 0) {
      continue;
    }
    // For "Text Files (*.txt)" this takes "*.txt)"; the closing parenthesis is cut below and the
    // filter gains "Text Files (*.txt)|*.txt". An entry that fails a test is left out of the
    // dialogs but stays in the list.
    StrStore Pattern(Entry + Paren + 1);
    Pattern.trim(0);
    if (Pattern.length == 0 || Pattern.text[Pattern.length - 1] != ')') {
      continue;
    }
    Pattern.cut(1, 1);
    if (dialogFilter.length > 0) {
      dialogFilter.appendChar('|');
    }
    dialogFilter.append(Entry).appendChar('|').appendStore(Pattern);
  }
}

// ---- prgconfigclass
// --------------------------------------------------------------------------------------------

prgconfigclass::prgconfigclass() : editorFont(std::make_unique<TFont>()) {
  editorFont->SetName("Courier New");
  editorFont->SetSize(9);
}

// Defined here because the header only forward-declares TFont, and unique_ptr needs the complete
// type to delete it.
prgconfigclass::~prgconfigclass() = default;

// Copy assignment is deleted, so a field added to the class must be added here by hand too.
void prgconfigclass::CopyFrom(const prgconfigclass& O) {
  flags = O.flags;
  rightMargin = O.rightMargin;
  saveFileFormat = O.saveFileFormat;
  docChangeAction = O.docChangeAction;
  defaultFileExtension = O.defaultFileExtension;
  tabStops = O.tabStops;
  editorFont->Assign(O.editorFont.get());
  scratchPad1File = O.scratchPad1File;
  scratchPad2File = O.scratchPad2File;
  backgroundColor = O.backgroundColor;
  fontColor = O.fontColor;
  lineNumberColor = O.lineNumberColor;
  previewExtensions = O.previewExtensions;
  noExtensionFileType = O.noExtensionFileType;
}

// ---- prgclass
// --------------------------------------------------------------------------------------------------

prgclass::prgclass() {
  // Set first, so code reached from the constructors below can already use prg; members not built
  // yet are still null there.
  prg = this;
  volatileState = new volatileclass();
  tools = new toolsclass();
  editorOptions = new prgconfigclass();
  interface = new interfaceclass();
  downloadSemaphore = CreateSemaphore(nullptr, 1, 1, DOWNLOAD_SEMAPHORE_NAME);
  batchWizard = new batchwizclass();
  reserved = 0;
}

prgclass::~prgclass() {
  delete interface;
  interface = nullptr;
  delete editorOptions;
  editorOptions = nullptr;
  delete tools;
  tools = nullptr;
  delete batchWizard;
  batchWizard = nullptr;
  if (downloadSemaphore != 0) {
    CloseHandle(downloadSemaphore);
    downloadSemaphore = 0;
  }
  // Goes after the other objects, so the state is still there while their destructors run.
  delete volatileState;
  volatileState = nullptr;
  if (prg == this) {
    prg = nullptr;
  }
}

int ViewStyleFromSetting(int Code) {
  return (Code >= 0 && Code <= 3) ? Code : -1;
}

int ViewStyleToSetting(int Style) {
  // A style of -1 is stored as 3 and therefore comes back from ViewStyleFromSetting as 3, not as
  // -1.
  return (Style >= 0 && Style <= 2) ? Style : 3;
}
