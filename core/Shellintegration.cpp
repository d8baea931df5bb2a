// Shell integration: verbs, Open With entries, the desktop entry and associations, the source viewer, the hot key.
#include "core/Shellintegration.h"

#include "core/Ekregistryex.h"
#include "core/Prgclass.h"
#include "core/Strtext.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Desktop.h"
#include "platform/win/DesktopFiles.h"
#include "platform/win/Files.h"
#include "platform/win/MessageBox.h"
#include "platform/win/RegistryStore.h"
#include "platform/win/ShlObj.h"
#include "platform/win/VirtualKeys.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The ampersand in the two menu texts below marks the keyboard mnemonic in a registry verb's menu.
// The desktop entry takes the same texts through MenuName, which drops it.
const char ProgramDisplayName[] = "ZUB Quillon Pro";
const char ValidateMenuText[] = "&Validate using ZUB Quillon Pro";
const char EditMenuText[] = "&Edit with ZUB Quillon Pro";
// Both fallbacks in GetPathFromRegistry name the running program, so the editor and the validator
// can be one and the same file. The switch is then all that tells the two commands apart. The
// registry verbs and the desktop entry share these constants, so a change here reaches both.
const char ValidateArgument[] = "-v";
const char EditArgument[] = "-o";

const char ErrorCaption[] = "Quillon: Error";
const char SuccessCaption[] = "Quillon: Success";
const char AssociationCaption[] = "Quillon: Make Quillon an Editor of Web Documents?";

// One group of the association table: its extensions share a class; a failure stops at the group's end.
struct AssociationGroup {
  // Used only in the message that names the group that failed.
  const char* Name;
  // Each has its leading dot, because the text serves both as a key name under HKEY_CLASSES_ROOT
  // and as the ending of a sample file name.
  std::vector<const char*> Extensions;
  // Only a default: AddShellVerb uses it when the extension has no class of its own yet.
  const char* Class;
  const char* Description;
};

// The table is built on the first call and lives until the program ends, so AddFileAssociations
// may keep a pointer to one of its groups. The order counts: groups are added from the top, the
// first failure ends the work, and the MIME types of the desktop entry come out in the same order.
const std::vector<AssociationGroup>& AssociationTable() {
  static const std::vector<AssociationGroup> Table = {
      {"htm", {".htm"}, "htmlfile", "Hypertext Document"},
      {"css", {".css"}, "cssfile", "Cascading Style Sheet"},
      {"smi", {".smi"}, "smilfile", "SMIL Document"},
      {"wml", {".wml"}, "wmlfile", "WML Document"},
      {"html", {".html"}, "htmlfile", "Hypertext Document"},
      {"smil", {".smil"}, "smilfile", "SMIL Document"},
      {"rt", {".rt"}, "rtfile", "RealText Clip"},
      {"asp", {".asp"}, "aspfile", "Active Server Document"},
      {"php3", {".php4", ".php3", ".php"}, "phpfile", "PHP Hypertext Processor Document"},
      {"cfm", {".cfm"}, "cfmlfile", "Cold Fusion Document"},
      {"cfml", {".cfml"}, "cfmlfile", "Cold Fusion Document"},
      {"shtml", {".shtml"}, "shtmlfile", "Server Parsed Hypertext Document"},
      {"shtm", {".shtm"}, "shtmlfile", "Server Parsed Hypertext Document"},
  };
  return Table;
}

// Returns the pressed button's id. Callers go on only for IDYES, so a box that could not be shown
// counts as a refusal too.
int Ask(HWND Owner, const std::string& Text, const char* Caption) {
  return MessageBox(Owner, Text.c_str(), Caption, MB_YESNO | MB_ICONQUESTION | MB_SETFOREGROUND);
}

void Tell(HWND Owner, const std::string& Text, const char* Caption, UINT Icon) {
  (void)MessageBox(Owner, Text.c_str(), Caption, MB_OK | Icon | MB_SETFOREGROUND);
}

// The default value of a key under HKEY_CLASSES_ROOT; empty when the key or the value is missing.
std::string ClassesDefault(const std::string& Path) {
  // The empty name addresses the key's default value. A missing key and an empty default look the
  // same to the callers, so AddShellVerb treats both as an extension without a class.
  std::unique_ptr<char[]> Data = ReadRegistryValue("", nullptr, HKEY_CLASSES_ROOT, Path.c_str(), 0, 1);
  return Data != nullptr ? std::string(Data.get()) : std::string();
}

bool SetClassesDefault(const std::string& Path, const std::string& Text) {
  return WriteRegistryValue("", Text.c_str(), HKEY_CLASSES_ROOT, Path.c_str(), REG_SZ, 0) != 0;
}

// A command line of a verb: the program in double quotes, the switch and the document in double quotes.
std::string VerbArguments(const char* Switch) { return std::string(Switch) + " \"%1\""; }

// The quotes keep a path with spaces together as one argument. With the program "/opt/my
// apps/quillon" and the switch -o the result is "/opt/my apps/quillon" -o "%1", where the shell
// puts the document in place of %1.
std::string QuotedCommand(const StrStore& Program, const char* Switch) {
  return "\"" + std::string(Program.text) + "\" " + VerbArguments(Switch);
}

std::string FileNameOf(const StrStore& Path) {
  const std::string P = Path.text;
  const std::size_t Slash = P.find_last_of(StrText::FileSeparator);
  return Slash == std::string::npos ? P : P.substr(Slash + 1);
}

// ---- The installer's values -----------------------------------------------------------------------------------

// The running program's folder and file name, which stand in for the installer's values.
std::string RunningProgramFolder() { return ProgramFolderOfProcess().text; }

std::string RunningProgramFile() {
  const std::string Exe = GetModuleFileNameString(nullptr);
  const std::size_t Slash = Exe.find_last_of(StrText::FileSeparator);
  return Slash == std::string::npos ? Exe : Exe.substr(Slash + 1);
}

// Reads a value of the open settings key; a missing or empty one takes Fallback and is written back. False when the
// store cannot be read or written.
bool ReadOrInstall(EkRegistryEx& Reg, const char* Name, const std::string& Fallback, std::string& Text) {
  // A value that exists but is empty falls through to the fallback like a missing one, so only a
  // non-empty stored text wins. The result then tells whether the write succeeded, while Text
  // already holds the fallback either way.
  if (Reg.ValueExists(Name)) {
    Text = Reg.ReadString(Name);
    if (!Text.empty()) {
      return true;
    }
  }
  Text = Fallback;
  return Reg.WriteStringEx(Name, Text.c_str());
}

void ReportPathFailure(HWND Owner) {
  Tell(Owner,
       "GetPathFromRegistry() failed. The registry is missing expected entries. Please try reinstalling Quillon "
       "using the setup program.",
       "Quillon: GetPathFromRegistry() Failed", MB_ICONERROR);
}

// ---- The desktop's side: the entry and the user's associations -------------------------------------------------

std::string DesktopEntryPath() { return UserApplicationsFolder() + "/" + DESKTOP_ENTRY_ID; }

std::string MenuName(const char* MenuText) {
  std::string Name;
  // Drops every ampersand, not just the first: "&Edit with ZUB Quillon Pro" becomes "Edit with ZUB
  // Quillon Pro". A menu text that should show a real ampersand would lose it here.
  for (const char* C = MenuText; *C != '\0'; ++C) {
    if (*C != '&') {
      Name += *C;
    }
  }
  return Name;
}

// The types of the table's extensions that the shared MIME database knows, in table order, each once.
std::vector<std::string> AssociatedMimeTypes() {
  std::vector<std::string> Types;
  for (const AssociationGroup& Group : AssociationTable()) {
    for (const char* Extension : Group.Extensions) {
      // The lookup works on a file name, so each extension is tried as a made-up one, such as
      // "document.htm".
      const std::string Type = MimeTypeOfName(std::string("document") + Extension);
      // Several extensions can share one type, as .htm and .html normally do. The linear search
      // keeps the first occurrence and the table's order, which a set would not.
      if (!Type.empty() && std::find(Types.begin(), Types.end(), Type) == Types.end()) {
        Types.push_back(Type);
      }
    }
  }
  return Types;
}

bool AddDesktopAssociations(const StrStore& Editor, const StrStore& Validator) {
  const TApplicationEntry Entry = ProgramDesktopEntry(Editor.text, Validator.text);
  // The entry goes first, because the association list refers to it by its id. If this write
  // fails, the list is left untouched and names no entry that does not exist.
  if (!WriteTextFileAtomic(DesktopEntryPath(), FormatApplicationEntry(Entry))) {
    return false;
  }
  const std::string List = UserMimeAppsListPath();
  std::string Text;
  // A user without a list yet is the normal first case: ENOENT leaves Text empty and a new list is
  // made. Any other read error must stop here, since writing on would replace the user's existing
  // associations with ours alone. The errno test has to follow the read directly.
  if (!ReadTextFile(List, Text) && errno != ENOENT) {
    return false;
  }
  return WriteTextFileAtomic(List, AddMimeAssociations(Text, DESKTOP_ENTRY_ID, Entry.MimeTypes));
}

bool RemoveDesktopAssociations() {
  // An entry that is already gone counts as removed, so a second removal succeeds. A real failure
  // is remembered in Ok, but the list is still cleaned.
  bool Ok = std::remove(DesktopEntryPath().c_str()) == 0 || errno == ENOENT;
  const std::string List = UserMimeAppsListPath();
  std::string Text;
  if (!ReadTextFile(List, Text)) {
    // Without a list there is nothing to take out, so a missing one keeps the result of the first
    // step. Any other read error makes the whole removal fail.
    return Ok && errno == ENOENT;
  }
  const std::string Left = RemoveMimeAssociations(Text, DESKTOP_ENTRY_ID);
  // Nothing of ours was in the list, so the user's file is not rewritten.
  if (Left == Text) {
    return Ok;
  }
  // A list that held nothing but our lines was made by us: it goes as a whole.
  Ok = (Left.empty() ? std::remove(List.c_str()) == 0 : WriteTextFileAtomic(List, Left)) && Ok;
  return Ok;
}

}  // namespace

TApplicationEntry ProgramDesktopEntry(const std::string& Editor, const std::string& Validator) {
  TApplicationEntry Entry;
  Entry.Name = ProgramDisplayName;
  Entry.Icon = DESKTOP_ICON_NAME;
  // %f is the desktop entry's field code for a single file, the counterpart of %1 in the registry
  // commands. The path goes through QuoteExecArgument because Exec lines have quoting rules of
  // their own, so QuotedCommand cannot be used here.
  Entry.Exec = QuoteExecArgument(Editor) + " " + EditArgument + " %f";
  Entry.MimeTypes = AssociatedMimeTypes();
  Entry.Categories = {"Development", "WebDevelopment"};
  // The actions offer the same two commands as the registry verbs. The Edit action repeats the
  // main Exec line, so opening a document and choosing Edit do the same thing.
  Entry.Actions = {
      {"Validate", MenuName(ValidateMenuText), QuoteExecArgument(Validator) + " " + ValidateArgument + " %f"},
      {"Edit", MenuName(EditMenuText), QuoteExecArgument(Editor) + " " + EditArgument + " %f"},
  };
  return Entry;
}

namespace {

// ---- The registry's side ---------------------------------------------------------------------------------------

void AddOpenWithEntries(const StrStore& Editor) {
  // The keys are named after the bare file name. An editor at "/opt/q/quillon" gets
  // ".htm\OpenWithList\quillon" and "Applications\quillon", and RemoveFileAssociations forms the
  // first of these names in the same way.
  const std::string File = FileNameOf(Editor);
  const std::string Command = QuotedCommand(Editor, EditArgument);
  // The Open With entries are a convenience: a failure here does not fail the associations.
  (void)SetClassesDefault(".htm\\OpenWithList\\" + File + "\\shell\\edit\\command", Command);
  (void)WriteRegistryValue("FriendlyCache", ProgramDisplayName, HKEY_CLASSES_ROOT,
                           ("Applications\\" + File + "\\shell").c_str(), REG_SZ, 0);
  (void)SetClassesDefault("Applications\\" + File + "\\shell\\edit\\command", Command);
}

// Deletes a key of HKEY_CLASSES_ROOT with everything below it.
void DeleteClassesTree(const std::string& Path) {
  // No Exception leaves this function, so one key that resists does not keep
  // RemoveFileAssociations from going through the rest.
  try {
    TRegistry Reg;
    Reg.SetRootKey(HKEY_CLASSES_ROOT);
    if (Reg.KeyExists(Path)) {
      (void)Reg.DeleteKey(Path);  // what cannot be deleted stays, as the Open With entries' failures are ignored
    }
  } catch (const Exception&) {
    // The same: an Open With entry that stays does no harm.
  }
}

// Adds both verbs to every extension of the group; false when one failed.
bool AddGroup(const AssociationGroup& Group, const StrStore& Editor, const StrStore& Validator) {
  bool Ok = true;
  for (const char* Extension : Group.Extensions) {
    // The call stands before "&& Ok" on purpose: the other way round, the first failure would skip
    // all later calls. As it is, the php3 group with its three extensions makes all six
    // AddShellVerb calls, and one failure still turns the result false.
    Ok = AddShellVerb(Extension, ValidateMenuText, Validator.text, VerbArguments(ValidateArgument).c_str(), Group.Class,
                      VALIDATE_VERB, Group.Description) != 0 &&
         Ok;
    Ok = AddShellVerb(Extension, EditMenuText, Editor.text, VerbArguments(EditArgument).c_str(), Group.Class, EDIT_VERB,
                      Group.Description) != 0 &&
         Ok;
  }
  return Ok;
}

std::string AssociationQuestion(int OfferLater) {
  std::string Text =
      "Would you like to make ZUB Quillon Professional an editor of the desktop for web documents, so that you "
      "can right click on an HTML document in your file manager and edit it or validate it with ZUB Quillon "
      "Professional?";
  Text += " This adds ZUB Quillon Professional to the desktop's applications and to the applications offered";
  Text += " for HTML, CSS and the other web document types.";
  if (OfferLater != 0) {
    Text +=
        " If you decide not to do this now, you can do it later by selecting 'Add File Associations' in the "
        "Options->File Associations menu.";
  }
  Text += " Answering 'Yes' is recommended.";
  return Text;
}

bool ReadProgramPaths(HWND Owner, StrStore& Editor, StrStore& Validator) {
  StrStore Value;
  // Value only receives the file name, which is not needed here. The validator is read first and
  // the editor only if that worked, so a broken store brings up one error message instead of two.
  return GetPathFromRegistry(Owner, Value, Validator, VALIDATOR_EXE_VALUE, REGPATH_NAMED_VALUE) != 0 &&
         GetPathFromRegistry(Owner, Value, Editor, EDITOR_EXE_VALUE, REGPATH_NAMED_VALUE) != 0;
}

bool ContainsIgnoringCase(const std::string& Text, const char* Part) {
  return AnsiLowerCase(Text).find(AnsiLowerCase(Part)) != std::string::npos;
}

}  // namespace

int GetPathFromRegistry(HWND Owner, StrStore& Value, StrStore& Path, const char* Name, int Mode) {
  bool Ok = false;
  std::string Folder;
  std::string Text;
  try {
    // The values a first start installs reach the store in one write.
    TRegistryWriteBatch Batch;
    EkRegistryEx Reg(EKREG_USE_FALLBACK);
    Reg.SetRootKey(HKEY_CURRENT_USER);
    // The chain stops at the first step that fails, and ReadOrInstall must not run before the key
    // is open. The folder is needed in both modes, so it is read before the mode is looked at.
    Ok = Reg.OpenKeyEx(SETTINGS_ROOT, true) != 0 && Reg.CurrentKey() != 0 &&
         ReadOrInstall(Reg, INSTALL_DIR_VALUE, RunningProgramFolder(), Folder);
    if (Ok && Mode == REGPATH_NAMED_VALUE) {
      // Only the editor and the validator may fall back to the running program's file name,
      // because only for them is that a sensible answer. For another name, a missing or empty
      // value makes the call fail.
      const bool Program = SameText(Name, EDITOR_EXE_VALUE) || SameText(Name, VALIDATOR_EXE_VALUE);
      Ok = Program ? ReadOrInstall(Reg, Name, RunningProgramFile(), Text)
                   : Reg.ValueExists(Name) && !(Text = Reg.ReadString(Name)).empty();
    }
  } catch (const Exception&) {
    Ok = false;
  }
  if (!Ok) {
    // The message waits until the try block has ended, so the registry object and the write batch
    // are already gone while the user looks at the box.
    ReportPathFailure(Owner);
    return 0;
  }
  // An InstallDir stored with a trailing separator would otherwise yield two of them in the path.
  // A folder that consists of a single character is left as it is.
  if (!Folder.empty() && Folder.size() > 1 && Folder.back() == StrText::FileSeparator) {
    Folder.pop_back();
  }
  // In the other mode Value is not touched and keeps what the caller had in it.
  if (Mode == REGPATH_NAMED_VALUE) {
    Value.assign(Text.c_str());
  }
  Path.assign(Folder.c_str())
      .appendChar(StrText::FileSeparator)
      .append(Mode == REGPATH_NAMED_VALUE ? Text.c_str() : Name);
  return 1;
}

int AddShellVerb(const char* Extension, const char* MenuText, const char* ProgramPath, const char* Arguments,
                 const char* DefaultClass, const char* Verb, const char* Description) {
  std::string Class = ClassesDefault(Extension);
  if (!Class.empty()) {
    // The class belongs to whoever registered it, so a description it already has is never
    // replaced.
    if (ClassesDefault(Class).empty()) {
      (void)SetClassesDefault(Class, Description);  // a description is a courtesy; the verbs matter
    }
  } else {
    // The extension is tied to the default class before the class gets its description. If either
    // write fails, no verb is added. For .htm without a class this sets ".htm" to "htmlfile" and
    // "htmlfile" to "Hypertext Document".
    if (!SetClassesDefault(Extension, DefaultClass) || !SetClassesDefault(DefaultClass, Description)) {
      return 0;
    }
    // The class is read back from the store, so the verb goes under the name that is really in
    // effect.
    Class = ClassesDefault(Extension);
  }
  const std::string VerbKey = Class + "\\shell\\" + Verb;
  // Both writes are tried even if the first fails; the result is 1 only when both worked. For .htm
  // and the edit verb the keys are "htmlfile\shell\EditZUB" and the "command" key below it.
  const bool Named = SetClassesDefault(VerbKey, MenuText);
  const bool Command =
      SetClassesDefault(VerbKey + "\\command", "\"" + std::string(ProgramPath) + "\" " + std::string(Arguments));
  return Named && Command ? 1 : 0;
}

int RemoveShellVerbs(const char* Extension, const char* Verb, const char* Verb2) {
  const std::string Class = ClassesDefault(Extension);
  // Verbs hang on the class, so an extension without one cannot have any, and that counts as
  // success.
  if (Class.empty()) {
    return 1;
  }
  int Result = 1;
  for (const char* V : {Verb, Verb2}) {
    if (V == nullptr) {
      continue;
    }
    const std::string Key = Class + "\\shell\\" + V;
    // The "command" key goes before the verb key that contains it, because a plain registry delete
    // refuses a key that still has subkeys. The class and the extension's link to it stay, as
    // other programs may use them.
    Result &= DeleteRegistryKey(HKEY_CLASSES_ROOT, (Key + "\\command").c_str());
    Result &= DeleteRegistryKey(HKEY_CLASSES_ROOT, Key.c_str());
  }
  return Result;
}

int AddFileAssociations(HWND Owner, int OfferLater, int Report) {
  // A refusal returns 1 like a success, so the caller cannot tell the two apart and does not treat
  // a "No" as an error.
  if (Ask(Owner, AssociationQuestion(OfferLater), AssociationCaption) != IDYES) {
    return 1;
  }
  StrStore Editor, Validator;
  bool Ok = ReadProgramPaths(Owner, Editor, Validator);
  if (Ok) {
    const AssociationGroup* Failed = nullptr;
    {
      // Every key goes to the store in one write; the message waits until the store is free again.
      TRegistryWriteBatch Batch;
      AddOpenWithEntries(Editor);
      for (const AssociationGroup& Group : AssociationTable()) {
        if (!AddGroup(Group, Editor, Validator)) {
          Failed = &Group;
          // Groups added before the failed one are not rolled back.
          break;
        }
      }
      // End() comes first in the condition so that the collected keys are written even when a
      // group has failed. If only this final write fails, no single group is to blame, and the
      // first one in the table is named in the message.
      if (Batch.End() != ERROR_SUCCESS && Failed == nullptr) {
        Failed = &AssociationTable().front();
      }
    }
    if (Failed != nullptr) {
      Tell(Owner, std::string("An error occurred attempting to add the associations for ") + Failed->Name + " files.",
           ErrorCaption, MB_ICONERROR);
      Ok = false;
    }
  }
  // The desktop's side is tried only after the registry's side has succeeded.
  Ok = Ok && AddDesktopAssociations(Editor, Validator);
  // With an owner window a failure is always told, even if the caller asked for no report. Without
  // an owner, Report alone decides about this closing message.
  if (!Ok && Owner != 0) {
    Report = 1;
  }
  if (Report != 0 && Ok) {
    Tell(Owner, "The Quillon file associations were successfully added to the desktop.", SuccessCaption,
         MB_ICONINFORMATION);
  } else if (Report != 0) {
    Tell(Owner,
         "The Quillon file associations could not be added successfully to the desktop. You may need to be allowed "
         "to write your applications folder and your mimeapps.list. Reinstalling Quillon may also correct the "
         "problem.",
         ErrorCaption, MB_ICONERROR);
  }
  return Ok ? 1 : 0;
}

int RemoveFileAssociations(HWND Owner, int Report) {
  StrStore Editor, Validator;
  // If the paths cannot be read, the result is already 0, but the removal goes on. Only the Open
  // With keys named after the program files are skipped, since their names are unknown then.
  int Result = ReadProgramPaths(Owner, Editor, Validator) ? 1 : 0;
  TRegistryWriteBatch Batch;
  // An Open With entry holds the program's command below its key, so the whole key goes.
  DeleteClassesTree(".htm\\OpenWithList\\ZUB Quillon Pro");
  DeleteClassesTree(".htm\\OpenWithList\\ZUB Quillon Pro [Validate]");
  if (Result != 0) {
    DeleteClassesTree(".htm\\OpenWithList\\" + FileNameOf(Editor));
    DeleteClassesTree(".htm\\OpenWithList\\" + FileNameOf(Validator));
  }
  // Despite its name, this list is used for the validate verb only. It also holds .scp and .lst,
  // which the association table does not have, so a new extension in the table must be added to
  // these lists by hand as well.
  static const char* const BothVerbsFirst[] = {".htm", ".css",  ".html",  ".asp",  ".php3", ".php4", ".php",
                                               ".cfm", ".cfml", ".shtml", ".shtm", ".scp",  ".lst"};
  static const char* const EditVerbs[] = {".htm", ".css", ".html", ".asp",  ".php3", ".php4",
                                          ".php", ".cfm", ".cfml", ".shtm", ".shtml"};
  static const char* const Media[] = {".smi", ".smil", ".rt", ".wml"};
  for (const char* Extension : BothVerbsFirst) {
    Result &= RemoveShellVerbs(Extension, VALIDATE_VERB, nullptr);
  }
  for (const char* Extension : EditVerbs) {
    Result &= RemoveShellVerbs(Extension, EDIT_VERB, nullptr);
  }
  for (const char* Extension : Media) {
    Result &= RemoveShellVerbs(Extension, VALIDATE_VERB, nullptr);
  }
  for (const char* Extension : Media) {
    Result &= RemoveShellVerbs(Extension, EDIT_VERB, nullptr);
  }
  // The batch is ended here by hand because its outcome is part of the result, and so that the
  // keys are written before the message below is shown.
  Result &= Batch.End() == ERROR_SUCCESS ? 1 : 0;
  Result &= RemoveDesktopAssociations() ? 1 : 0;
  // A removal that failed shows no closing message; the caller learns of it from the return value.
  if (Report != 0 && Result != 0) {
    Tell(Owner, "The ZUB Quillon Professional file associations were successfully removed from the registry.",
         SuccessCaption, MB_ICONINFORMATION);
  }
  return Result;
}

int MakeSourceViewer(HWND Owner, int OfferLater) {
  StrStore Value, Validator;
  if (GetPathFromRegistry(Owner, Value, Validator, VALIDATOR_EXE_VALUE, REGPATH_NAMED_VALUE) == 0) {
    return 1;
  }
  std::string Question =
      "Would you like to make ZUB Quillon Professional the source viewer in Internet Explorer (may require "
      "administrator priviledges to make the change)? If yes, then Quillon will validate the source and display the "
      "results when the View->Source command is used in Internet Explorer. You can always undo this later by "
      "choosing 'Restore Source Viewer in Internet Explorer' in the Options->Registry menu.";
  if (OfferLater != 0) {
    Question +=
        " If you decide not to do this now, you can do it later by selecting 'Make Source Viewer in Internet "
        "Explorer' in the Options->Registry menu.";
  }
  if (Ask(Owner, Question, "Quillon: Make Source Viewer in Internet Explorer?") != IDYES) {
    return 1;
  }
  try {
    EkRegistryEx Reg(0);
    Reg.SetRootKey(HKEY_LOCAL_MACHINE);
    // The key is created if it is missing. If it cannot be opened, the function ends here without
    // the closing message.
    if (Reg.OpenKeyEx(SOURCE_VIEWER_KEY, true) == 0 || Reg.CurrentKey() == 0) {
      return 1;
    }
    const std::string Current = Reg.ValueExists("") ? Reg.ReadString("") : std::string();
    // The current viewer is saved only when it is not this program. Otherwise choosing the command
    // twice would overwrite the saved original with the validator's own path, and
    // RestoreSourceViewer would have nothing left to go back to. An empty Current is saved too and
    // tells the restore that there was no viewer before.
    if (Current != Validator.text && !ContainsIgnoringCase(Current, "cmdlineprocessor")) {
      (void)Reg.DeleteValueEx(SOURCE_VIEWER_SAVED);  // missing the first time
      (void)Reg.WriteStringEx(SOURCE_VIEWER_SAVED, Current.c_str());
      (void)Reg.DeleteValueEx("");
    }
    (void)Reg.WriteStringEx("", Validator.text);
  } catch (const Exception&) {
    // A store that refuses the change: the message below is the same as on the platform, which cannot tell.
  }
  Tell(Owner, "Internet Explorer may need to be restarted for the change to take effect.", "Quillon",
       MB_ICONINFORMATION);
  return 1;
}

int RestoreSourceViewer(HWND Owner, int Quiet) {
  if (Quiet == 0 &&
      Ask(Owner,
          "Would you like to restore the source viewer in Internet Explorer (may require administrator priviledges "
          "to make the change)?",
          "Quillon: Restore Source Viewer in Internet Explorer?") != IDYES) {
    return 1;
  }
  bool Saved = false;
  bool Ok = false;
  try {
    EkRegistryEx Reg(0);
    Reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (Reg.OpenKey(SOURCE_VIEWER_KEY, false) && Reg.ValueExists(SOURCE_VIEWER_SAVED)) {
      // Separates "nothing to restore" from "restoring failed", which get different messages
      // below.
      Saved = true;
      const std::string Old = Reg.ReadString(SOURCE_VIEWER_SAVED);
      // A default value that is already missing is fine; one that cannot be deleted leaves Ok
      // false and the saved viewer in place for another try.
      if (!Reg.ValueExists("") || Reg.DeleteValue("")) {
        if (!Old.empty()) {
          Reg.WriteString("", Old);
          // The saved value is deleted last. If writing the old viewer throws, it is still there
          // and the restore can be repeated.
          Ok = Reg.DeleteValue(SOURCE_VIEWER_SAVED);
        } else {
          // An empty saved text means no viewer was set before, so the whole "Editor Name" key is
          // removed instead of writing an empty default.
          Ok = Reg.DeleteValue(SOURCE_VIEWER_SAVED);
          // The key is closed first because it is then deleted by name from its parent. The
          // trailing "&& Ok" carries over a failure of the line above without keeping the key from
          // being deleted.
          Reg.CloseKey();
          Ok = Reg.OpenKey(SOURCE_VIEWER_PARENT, false) && Reg.DeleteKey("Editor Name") && Ok;
        }
      }
    }
  } catch (const Exception&) {
    // A store that refuses the change: reported below as a failure.
  }
  // A quiet call returns here whatever happened, so its caller never learns of a failure.
  if (Quiet != 0) {
    return 1;
  }
  if (!Saved) {
    Tell(Owner,
         "The original source viewer could not be restored because it has already been restored or because the "
         "original viewer is unknown.",
         "Quillon: Restore Source Viewer Failed", MB_ICONERROR);
  } else if (Ok) {
    Tell(Owner, "Internet Explorer may need to be restarted for the change to take effect.",
         "Quillon: Source Viewer Restored", MB_ICONINFORMATION);
  } else {
    Tell(Owner, "A problem occurred. You may need administrator privileges to change the registry.",
         "Quillon: Restore Source Viewer Failed", MB_ICONERROR);
  }
  return 1;
}

int MakeDefaultEditor() { return 1; }

int SetHotKey(HWND Wnd, int On) {
  // Switching off must name the same window and id as switching on, since that pair identifies the
  // registration.
  if (On != 0) {
    // A key another program holds stays with it; the window then only answers F2 while it has the focus.
    (void)RegisterHotKey(Wnd, MAIN_HOTKEY_ID, 0, VK_F2);
  } else {
    (void)UnregisterHotKey(Wnd, MAIN_HOTKEY_ID);
  }
  return 1;
}

int CheckLogFileExists(HWND Owner, const char* LogFile) {
  if (LogFile != nullptr) {
    // The test opens the file for reading and closes it at once, so a file that cannot be read is
    // treated like a missing one. A null name skips the test and ends in the same message.
    if (std::FILE* F = std::fopen(LogFile, "rb")) {
      std::fclose(F);
      return 1;
    }
  }
  Tell(Owner, "There is currently no log file on disk.", "Quillon: No Log File On Disk", MB_ICONINFORMATION);
  return 0;
}
