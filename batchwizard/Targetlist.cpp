// Target list files: reading (current and older format), writing, opening and saving.
#include "batchwizard/Targetlist.h"

#include "batchwizard/Batchjob.h"
#include "batchwizard/Batchwizardhost.h"
#include "core/Batchwizclass.h"
#include "core/Fileinfoclass.h"
#include "core/Fileinfoextraclass.h"
#include "core/Filestore.h"
#include "core/Linevalues.h"

#include "platform/win/MessageBox.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

namespace {

// StartTag and EndTag are compared over sizeof - 1 characters, so a line only has to begin with
// the tag, and text after it on the same line does not matter.
const char StartTag[] = "<ZUBBATCHWIZARDTARGETLIST>";
const char EndTag[] = "</ZUBBATCHWIZARDTARGETLIST>";
const char ListFilter[] = "ZUB Batch Wizard Target List (*.lst)|*.lst|All Files (*.*)|*.*";
const char CannotOpenCaption[] = "Quillon: Cannot Open Target List";

// slot counts from 1: ReadOptions subtracts 1 to index Options.slots, while WriteTargetList passes
// the number unchanged to slot().
struct OptionKey {
  const char* key;
  int slot;
};
// The table serves both ReadOptions and WriteTargetList, so a key added here is read and written
// alike. Its order is the order in the saved file, which is why slot 4 comes before slot 3.
const OptionKey OptionKeys[] = {{"HTMLREPORTFILENAME=", 1},
                                {"HTMLREPORTCSSFILENAME=", 2},
                                {"HTMLREPORTFOOTERFILENAME=", 4},
                                {"EXCLUDEBEGINSTRINGS=", 3}};

// The value after the first "=" when the line begins with Key (with case, over the key's length), else null.
const char* ValueOf(const char* Line, const char* Key) {
  const std::size_t N = std::strlen(Key);
  // Key must itself contain "=". A matching line then has one too, so strchr cannot return null
  // here and the + 1 lands on the first character of the value.
  return std::strncmp(Line, Key, N) == 0 ? std::strchr(Line, '=') + 1 : nullptr;
}

// Parsing goes through long long so that a value too big for int can still be compared and
// clamped: "3000000000" gives 2147483647. Text without a leading number gives 0, which is why
// target fields go through ReadNumber instead.
int ToInt(const char* Text) {
  const long long V = std::strtoll(Text, nullptr, 10);
  return V < INT_MIN ? INT_MIN : (V > INT_MAX ? INT_MAX : static_cast<int>(V));
}

// A decimal value with an optional sign and blanks around it (out of range values are clamped); false when the
// text is not a number, which would otherwise read as 0 and silently change the target.
bool ReadNumber(const char* Text, int& Out) {
  const char* P = Text;
  while (*P == ' ' || *P == '\t') {
    ++P;
  }
  // One sign at most is skipped, and a digit must follow it, so "-", "+-5" and an empty value are
  // all refused.
  const char* Digits = P + ((*P == '-' || *P == '+') ? 1 : 0);
  if (*Digits < '0' || *Digits > '9') {
    return false;
  }
  const char* End = Digits;
  while (*End >= '0' && *End <= '9') {
    ++End;
  }
  // Only blanks may follow the digits: "12 " reads as 12, while "12a" and "1 2" are refused.
  for (const char* Q = End; *Q != 0; ++Q) {
    if (*Q != ' ' && *Q != '\t') {
      return false;
    }
  }
  // Conversion starts at P, not Digits, so that a minus sign counts. Out is written only here, so
  // a refused text leaves the caller's value as it was.
  Out = ToInt(P);
  return true;
}

// Shows the text through the host when there is one, and otherwise in a plain message box without
// an owner window.
void Notice(BatchWizardHost* Host, const char* Text, const char* Caption, UINT Type) {
  if (Host != nullptr) {
    (void)Host->ShowMessage(Text, Caption, Type);  // a notice: the answer does not matter
  } else {
    (void)MessageBox(0, Text, Caption, Type | MB_SETFOREGROUND);  // as above
  }
}

// The old prefix of a line (ignoring case over six characters): its AddTarget kind, or 0.
int OldPrefixKind(const char* Line) {
  if (std::strlen(Line) < 6) {
    return 0;
  }
  const StrStore L(Line);
  if (L.startsWithNoCase("File: ") != 0) {
    return TARGET_KIND_FILE;
  }
  if (L.startsWithNoCase("Dir : ") != 0) {
    return TARGET_KIND_DIRECTORY;
  }
  return L.startsWithNoCase("URL : ") != 0 ? TARGET_KIND_URL : 0;
}

int ReadOldFormat(FileStore& File, PointerArrayManager* List, BatchTargetView* View) {
  for (int I = 0; I < File.getLineCount(); ++I) {
    const char* Line = File.getLineText(I);
    if (Line == nullptr || *Line == 0) {
      continue;
    }
    // This test comes before the prefix test. A non-blank line without ": " fails the whole list,
    // whereas a line such as "Note: x" passes here and is then skipped for its unknown prefix.
    const char* Sep = std::strstr(Line, ": ");
    if (Sep == nullptr) {
      return TARGETLIST_BAD_OLD_LINE;
    }
    const int Kind = OldPrefixKind(Line);
    if (Kind == 0) {
      continue;
    }
    batchwiztargetclass* Added = nullptr;
    // All three prefixes have their first ": " at index 4, so Sep + 2 is index 6, the first
    // character after the prefix: "Dir : C:\x" yields "C:\x".
    if (AddTarget(List, Sep + 2, Kind | ADD_NO_SORT | ADD_NO_ROW, &Added) == ADD_DONE && Added != nullptr) {
      Added->listView = View;
    }
  }
  return TARGETLIST_READ;
}

// Reads one target block from the line after "<TARGET>"; I ends on "</TARGET>".
int ReadTarget(FileStore& File, int& I, batchwiztargetclass* T) {
  std::string Value;
  for (++I; I < File.getLineCount(); ++I) {
    const char* Line = File.getLineText(I);
    int K = KEYVALUE_OTHER;
    if (std::strncmp(Line, "</TARGET>", 9) == 0) {
      return TARGETLIST_READ;
    }
    if (std::strncmp(Line, "<FIEC>", 6) == 0) {
      int Next = I;
      fileinfoextraclass* Origin = fileinfoextraclass::ReadFromFileStore(&File, I, &Next);
      if (Origin == nullptr) {
        return TARGETLIST_BAD_WEB_BLOCK;
      }
      // The target owns its web origin, so a second block in the same target replaces the first,
      // and the old object has to be deleted. This happens only after the new block was read.
      delete T->webOrigin;
      T->webOrigin = Origin;
      I = Next - 1;
    } else if ((K = ReadKeyValue(Line, "FLAGS=", Value)) != KEYVALUE_OTHER) {
      int Flags = 0;
      if (K != KEYVALUE_READ || !ReadNumber(Value.c_str(), Flags)) {
        return TARGETLIST_BAD_NUMBER;
      }
      T->targetFlags = static_cast<unsigned>(Flags);
    } else if ((K = ReadKeyValue(Line, "TARGET=", Value)) != KEYVALUE_OTHER) {
      if (K != KEYVALUE_READ) {
        return TARGETLIST_BAD_VALUE;
      }
      T->targetText.assign(Value.c_str());
    } else if ((K = ReadKeyValue(Line, "FLLIMITTO=", Value)) != KEYVALUE_OTHER) {
      if (K != KEYVALUE_READ) {
        return TARGETLIST_BAD_VALUE;
      }
      (void)T->setString(Value.c_str(), TSET_LIMIT_TO);  // a lost value reads as none
    } else if ((K = ReadKeyValue(Line, "FLEXTENSIONS=", Value)) != KEYVALUE_OTHER) {
      if (K != KEYVALUE_READ) {
        return TARGETLIST_BAD_VALUE;
      }
      (void)T->setString(Value.c_str(), TSET_EXTENSIONS);  // as above
    } else if ((K = ReadKeyValue(Line, "FLDEPTHLIMIT=", Value)) != KEYVALUE_OTHER) {
      int D = 0;
      if (K != KEYVALUE_READ || !ReadNumber(Value.c_str(), D)) {
        return TARGETLIST_BAD_NUMBER;
      }
      // -1 is the lowest value kept, so "-7" becomes -1. WriteTarget leaves -1 out of the file.
      T->followDepthLimit = D < -1 ? -1 : D;
    } else if ((K = ReadKeyValue(Line, "ERRORS=", Value)) != KEYVALUE_OTHER) {
      if (K != KEYVALUE_READ || !ReadNumber(Value.c_str(), T->errorCount)) {
        return TARGETLIST_BAD_NUMBER;
      }
    } else if ((K = ReadKeyValue(Line, "WARNINGS=", Value)) != KEYVALUE_OTHER) {
      if (K != KEYVALUE_READ || !ReadNumber(Value.c_str(), T->warningCount)) {
        return TARGETLIST_BAD_NUMBER;
      }
    }
  }
  // The file ended before "</TARGET>". The caller drops the half-read target.
  return TARGETLIST_OPEN_BLOCK;
}

int ReadOptions(FileStore& File, int& I, batchwizclass2& Options) {
  for (++I; I < File.getLineCount(); ++I) {
    const char* Line = File.getLineText(I);
    if (std::strncmp(Line, "</OPTIONS>", 10) == 0) {
      return TARGETLIST_READ;
    }
    std::string Value;
    // Every key is tried on every line. The keys differ from each other, so one line fills at most
    // one slot, and a line with an unknown key fills none.
    for (const OptionKey& K : OptionKeys) {
      const int R = ReadKeyValue(Line, K.key, Value);
      if (R == KEYVALUE_BAD_ESCAPE) {
        return TARGETLIST_BAD_VALUE;
      }
      if (R == KEYVALUE_READ) {
        Options.slots[K.slot - 1].assign(Value.c_str());
      }
    }
  }
  return TARGETLIST_OPEN_BLOCK;
}

int ReadCurrentFormat(FileStore& File, int Start, PointerArrayManager* List, BatchTargetView* View,
                      batchwizclass2& Options, int& Version) {
  for (int I = Start + 1; I < File.getLineCount(); ++I) {
    const char* Line = File.getLineText(I);
    if (std::strncmp(Line, EndTag, sizeof(EndTag) - 1) == 0) {
      return TARGETLIST_READ;
    }
    if (const char* V = ValueOf(Line, "VERSION=")) {
      // The first version that is not negative wins; later VERSION= lines change nothing. The
      // caller passes -1, which stands for no version found.
      Version = Version < 0 ? ToInt(V) : Version;
    } else if (std::strncmp(Line, "<TARGET>", 8) == 0) {
      // The smart pointer holds the target until the list accepts it, so an early return, or a
      // list that refuses it with a negative result, deletes the target.
      auto T = std::unique_ptr<batchwiztargetclass>(new (std::nothrow) batchwiztargetclass);
      if (T == nullptr) {
        return TARGETLIST_OPEN_BLOCK;
      }
      T->listView = View;
      const int R = ReadTarget(File, I, T.get());
      if (R != TARGETLIST_READ) {
        T->listView = nullptr;  // it never had a row
        return R;
      }
      if (List->addPointer(T.get(), CompareTargetsCallback) >= 0) {
        (void)T.release();  // the list owns it now
      }
    } else if (std::strncmp(Line, "<OPTIONS>", 9) == 0) {
      const int R = ReadOptions(File, I, Options);
      if (R != TARGETLIST_READ) {
        return R;
      }
    }
  }
  return TARGETLIST_NO_END_TAG;
}

// A list without a version (-1) and one at the current version get no notice. Old format lists
// keep -1 as well, so they show only the notice given before they are read.
void VersionNotice(BatchWizardHost* Host, int Version) {
  if (Version >= 0 && Version < TARGETLIST_VERSION) {
    Notice(Host,
           "An old format batch wizard target list was loaded. If you save the target list, the old format will be "
           "automatically updated to a new format. If this is done, you may have problems loading the target list "
           "into an older version of the Batch Wizard, so you may want to make a backup of the target list in the "
           "old format before saving it.",
           "Quillon: Old Format Target List", MB_ICONINFORMATION);
  } else if (Version > TARGETLIST_VERSION) {
    Notice(Host,
           "A newer format batch wizard target list was loaded. If you save the target list, the format will be "
           "automatically downgraded to an old format. If this is done, you may have problems loading the target "
           "list into a newer version of the Batch Wizard and/or you may lose information. You may also have "
           "problems using this target list in this older version. Therefore you may want to make a backup of the "
           "target list in the newer format before saving it.",
           "Quillon: New Format Target List", MB_ICONINFORMATION);
  }
}

}  // namespace

int ClearTargetList(PointerArrayManager* List, BatchTargetView* View) {
  if (List == nullptr) {
    return TARGETLIST_NO_LIST;
  }
  // The removal is bracketed by BeginUpdate and EndUpdate, and each BeginUpdate needs its
  // EndUpdate. View may be null, and then only the list is emptied.
  if (View != nullptr) {
    View->BeginUpdate();
  }
  (void)List->removeAllPointers(0);  // the target callback never refuses
  if (View != nullptr) {
    View->EndUpdate();
  }
  return 0;
}

int ReadTargetList(BatchWizardHost* Host, PointerArrayManager* List, const char* FileName, BatchTargetView* View) {
  if (List == nullptr) {
    return TARGETLIST_CANNOT_OPEN;
  }
  // The file is loaded before the list is cleared, so a file that cannot be loaded leaves the
  // present list as it was. From the clearing onwards the old targets are gone, whatever the
  // result.
  FileStore File;
  if (FileName == nullptr || File.loadFile(FileName, "rb") != 1) {
    return TARGETLIST_CANNOT_OPEN;
  }
  (void)ClearTargetList(List, View);  // the list exists
  int Start = -1;
  bool Old = false;
  // The first line that begins with the start tag or an old prefix decides the format, and lines
  // before it do not matter to this search.
  for (int I = 0; I < File.getLineCount() && Start < 0; ++I) {
    const char* Line = File.getLineText(I);
    if (std::strncmp(Line, StartTag, sizeof(StartTag) - 1) == 0) {
      Start = I;
    } else if (OldPrefixKind(Line) != 0) {
      Start = I;
      Old = true;
    }
  }
  if (Start < 0) {
    return TARGETLIST_NO_FORMAT;
  }
  // The options are gathered in a local object and passed to the settings only after the whole
  // file was read, so a damaged file does not bring in half of its options.
  batchwizclass2 Options;
  int Version = -1;
  int R = TARGETLIST_READ;
  if (Old) {
    Notice(Host,
           "This target list appears to be in the old Batch Validation Wizard format. Quillon will try to load it. "
           "Be aware that if you save it, it will be automatically be saved in the new format and will not be "
           "readable by the older Batch Validation Wizard by Skelvorn.",
           "Quillon: Old Format", MB_ICONINFORMATION);
    R = ReadOldFormat(File, List, View);
  } else {
    R = ReadCurrentFormat(File, Start, List, View, Options, Version);
  }
  // Loading is all or nothing: targets added before the bad line are removed again.
  if (R != TARGETLIST_READ) {
    (void)ClearTargetList(List, View);  // as above
    return R;
  }
  (void)List->setUnchanged(1);  // the previous state is not needed
  for (int I = 0; I < 4; ++I) {
    Options.listed[I] = Options.slots[I];
  }
  if (batchwizclass* S = BatchSettings(); S != nullptr && S->SetCurrentListOptions(&Options) != 0) {
    return TARGETLIST_OPEN_BLOCK;
  }
  VersionNotice(Host, Version);
  return TARGETLIST_READ;
}

namespace {

void FillDialog(TargetListDialogRequest& R, const char* Title, const StrStore& Name) {
  R.defaultExt.clear();
  R.filter.assign(ListFilter);
  R.filterIndex = 1;
  R.title.assign(Title);
  R.fileName = Name;
  const batchwizclass* S = BatchSettings();
  // The last directory is offered only when there is no name yet; a present name is passed on in
  // fileName without it.
  if (Name.length == 0 && S != nullptr) {
    R.initialDir = S->lastOpenDirectory;
  }
}

}  // namespace

// FileName is both input and result. It receives the name picked in the dialog and is emptied when
// loading fails; leaving the dialog without a choice changes neither it nor the list.
int OpenTargetListFile(BatchWizardHost* Host, PointerArrayManager* List, StrStore& FileName, BatchTargetView* View,
                       int Flags) {
  if ((Flags & LISTFILE_DIALOG_WHEN_EMPTY) != 0 && FileName.length == 0) {
    Flags |= LISTFILE_DIALOG;
  }
  if ((Flags & LISTFILE_DIALOG) != 0) {
    TargetListDialogRequest R;
    FillDialog(R, "Select Target List to Open", FileName);
    if (Host == nullptr || !Host->ExecuteOpenDialog(R) || R.fileName.length == 0) {
      return TARGETLIST_CANCELLED;
    }
    FileName = AddDefaultExtension(R.fileName.text, "lst", 0);
    // The check follows the extension step because the name to be loaded may by then differ from
    // the one the dialog returned.
    if (DoesFileExist(FileName.text) == 0) {
      StrStore Text("Cannot open the file \"");
      Notice(Host, Text.appendStore(FileName).append("\". The file may not exist.").text, CannotOpenCaption,
             MB_ICONERROR);
      return TARGETLIST_CANCELLED;
    }
  }
  const int R = ReadTargetList(Host, List, FileName.text, View);
  if (R < 0) {
    StrStore Text("An error occurred trying to load the target list \"");
    Text.appendStore(FileName).append(
        "\". The file may no longer exist, may not be a target list, or may be in a "
        "format for a newer version.");
    if (const std::string Reason = FileReadFailureReason(FileName.text); !Reason.empty()) {
      Text.append(" (").append(Reason.c_str()).append(")");
    }
    Notice(Host, Text.text, CannotOpenCaption, MB_ICONERROR);
    (void)ClearTargetList(List, View);  // an error here only means there is no list
    // With the name emptied, a later SaveTargetListFile cannot write the now empty list over the
    // file that failed to load: it asks for a name or returns TARGETLIST_NO_NAME.
    FileName.clear();
  } else if (batchwizclass* S = BatchSettings()) {
    // The full path is copied first and then cut down to its directory. When nothing usable is
    // left, the directory is cleared, so FillDialog does not offer a bare file name as a
    // directory.
    S->lastOpenDirectory = FileName;
    if (S->lastOpenDirectory.removeLastPathPart(PATH_STYLE_FILE) <= 0) {
      S->lastOpenDirectory.clear();
    }
  }
  if (List != nullptr) {
    (void)List->setUnchanged(1);  // as above
  }
  return R;
}

namespace {

void AddLine(std::string& Out, const char* Line) { Out.append(Line).append("\r\n"); }

void AddKey(std::string& Out, const char* Key, const char* Value) {
  Out.append(KeyValueLine(Key, Value)).append("\r\n");
}

void WriteTarget(std::string& Out, batchwiztargetclass* T) {
  AddLine(Out, "<TARGET>");
  // The web block has its own writer, which works on a FileStore, so it is built in a temporary
  // one and copied line by line into the output.
  if (T->webOrigin != nullptr) {
    FileStore Block;
    (void)T->webOrigin->WriteToFileStore(&Block);  // a short block is caught by the reader
    for (int I = 0; I < Block.getLineCount(); ++I) {
      AddLine(Out, Block.getLineText(I));
    }
  }
  // The flags are written as a signed number because ReadNumber clamps to the int range. With the
  // top bit set, 0x80000000 goes out as -2147483648 and is cast back to the same bits; written
  // unsigned, 2147483648 would be clamped to 2147483647.
  AddKey(Out, "FLAGS=", std::to_string(static_cast<int>(T->targetFlags)).c_str());
  AddKey(Out, "TARGET=", T->targetText.text);
  if (T->followLimitTo != nullptr && T->followLimitTo->length > 0) {
    AddKey(Out, "FLLIMITTO=", T->followLimitTo->text);
  }
  if (T->followExtensions != nullptr && T->followExtensions->length > 0) {
    AddKey(Out, "FLEXTENSIONS=", T->followExtensions->text);
  }
  // Only -1 is left out; a limit of 0 is a real value and is written as "FLDEPTHLIMIT=0".
  if (T->followDepthLimit != -1) {
    AddKey(Out, "FLDEPTHLIMIT=", std::to_string(T->followDepthLimit).c_str());
  }
  AddLine(Out, "</TARGET>");
}

}  // namespace

// The whole text is built in memory and handed over in one call at the end. The list is marked
// unchanged only after that call succeeds, so a failed save still counts as unsaved.
int WriteTargetList(BatchWizardHost* Host, PointerArrayManager* List, const char* FileName) {
  if (List == nullptr || FileName == nullptr || *FileName == 0) {
    return TARGETLIST_WRITE_FAILED;
  }
  // This has to come before listOptions is read below, so that the options written are those
  // brought over from the host's fields.
  if (Host != nullptr) {
    Host->SyncListOptions(SYNC_FROM_FIELDS);
  }
  std::string Out;
  AddLine(Out, StartTag);
  // VersionNotice compares this number with TARGETLIST_VERSION, so the two must change together.
  // If the constant rose to 6 and this line stayed at 5, every newly saved list would be announced
  // as old when loaded.
  AddLine(Out, "VERSION=5");
  const batchwizclass* S = BatchSettings();
  if (S != nullptr && S->listOptions != nullptr) {
    AddLine(Out, "<OPTIONS>");
    for (const OptionKey& K : OptionKeys) {
      const StrStore& V = S->listOptions->slot(K.slot);
      if (V.length > 0) {
        AddKey(Out, K.key, V.text);
      }
    }
    AddLine(Out, "</OPTIONS>");
  }
  for (int I = 0; I < List->getCount(); ++I) {
    if (auto* T = static_cast<batchwiztargetclass*>(List->getPointer(I))) {
      WriteTarget(Out, T);
    }
  }
  AddLine(Out, EndTag);
  if (WriteFileReplacing(FileName, Out) != 0) {
    return TARGETLIST_WRITE_FAILED;
  }
  (void)List->setUnchanged(1);  // the previous state is not needed
  return 0;
}

int SaveTargetListFile(BatchWizardHost* Host, PointerArrayManager* List, StrStore& FileName, int Flags) {
  if ((Flags & LISTFILE_DIALOG_WHEN_EMPTY) != 0 && FileName.length == 0) {
    Flags |= LISTFILE_DIALOG;
  }
  // Kept from before the dialog can change FileName, so that a failed save can put the old name
  // back.
  const StrStore Previous = FileName;
  if ((Flags & LISTFILE_DIALOG) != 0) {
    TargetListDialogRequest R;
    FillDialog(R, "", FileName);
    if (Host == nullptr || !Host->ExecuteSaveDialog(R) || R.fileName.length == 0) {
      return TARGETLIST_CANCELLED;
    }
    const StrStore Chosen = AddDefaultExtension(R.fileName.text, "lst", 0);
    // The question is asked only when another existing file would be replaced. Picking the list's
    // present name again saves without asking. FileName is not touched until the answer is yes.
    if (DoesFileExist(Chosen.text) != 0 && Chosen.notEqualStore(FileName) != 0) {
      StrStore Text("File \"");
      Text.appendStore(Chosen).append("\" already exists. Overwrite?");
      if (Host->ShowMessage(Text.text, "Quillon: File Already Exists", MB_ICONQUESTION | MB_YESNO) != IDYES) {
        return TARGETLIST_CANCELLED;
      }
    }
    FileName = Chosen;
  }
  // Reached with an empty name when the flags did not ask for a dialog.
  if (FileName.length == 0) {
    return TARGETLIST_NO_NAME;
  }
  const int Written = WriteTargetList(Host, List, FileName.text);
  if (Written == TARGETLIST_WRITE_FAILED && List != nullptr) {
    // The list keeps its changes and, when it was to take a new name, its old one: nothing was saved under it.
    StrStore Text("The target list could not be saved to \"");
    Text.appendStore(FileName).append("\"");
    if (const std::string Reason = LastSaveFailureReason(); !Reason.empty()) {
      Text.append(" (").append(Reason.c_str()).append(")");
    }
    Text.append(". Check the path, filename, and disk access rights.");
    if (const std::string Note = LastSaveFailureNote(); !Note.empty()) {
      Text.append(" ").append(Note.c_str());
    }
    // The old name is restored only after the message has been built, since the text must show the
    // name that failed.
    FileName = Previous;
    Notice(Host, Text.text, "Quillon: Save Failed", MB_ICONERROR);
  }
  return Written;
}
