// The settings load and save: the complete layout under the settings root.
#include "core/Enginejobs.h"
#include "core/Settings.h"

#include "core/Commandqueue.h"
#include "core/Ekregistryex.h"
#include "core/Inserterclass.h"
#include "core/Mainwindowservices.h"
#include "core/Parserclass.h"
#include "core/Prgclass.h"
#include "core/Strtext.h"
#include "core/Timeutils.h"
#include "core/Validatorlib.h"

#include "core/Batchwizclass.h"
#include "core/Errorreport.h"
#include "platform/graphics/Graphics.h"
#include "platform/win/MessageBox.h"
#include "platform/win/RegistryStore.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Where the program's other product reads what this one can do.
const char CapabilityKey[] = "\\Software\\Palvane\\Orlo Quillon";

// Builds the path that TSettingsPass::Open takes, with a leading backslash. Key("Editor\\Tools")
// puts a backslash between the root and the subkey, while Key("") ends right after the root, with
// no trailing backslash.
std::string Key(const char* Sub) { return std::string("\\") + SETTINGS_ROOT + (Sub[0] != 0 ? "\\" : "") + Sub; }

std::string Name(const StrStore& Prefix, const char* Suffix) { return std::string(Prefix.text) + Suffix; }

// One settings pass: the registry object and the AND of every step.
class TSettingsPass {
public:
  // Loading passes EKREG_USE_FALLBACK and saving passes 0; both work under the current user's
  // root.
  explicit TSettingsPass(int Options) : Reg(Options) { Reg.SetRootKey(HKEY_CURRENT_USER); }

  EkRegistryEx Reg;
  // Starts at 1 and is combined bitwise, so one failed step leaves 0 for the rest of the pass
  // while the later steps still run. The Put methods turn their result into 0 or 1 first, because
  // a true value such as 2 would clear the lowest bit.
  int Ok = 1;

  void Open(const std::string& Path) { Ok &= Reg.OpenKeyEx(Path, true); }
  void Close() { Reg.CloseKey(); }
  // Value goes in as the default and comes out as the setting, so the caller must have filled it
  // before the call.
  void Int(const char* N, int& Value) { Ok &= Reg.ReadIntegerEx(N, Value); }
  void Int(const std::string& N, int& Value) { Ok &= Reg.ReadIntegerEx(N, Value); }
  template <class Tag> void Flags(const char* N, TFlagWord<Tag>& Word) {
    // The word is read through a plain int that starts with its current bits, so those bits are
    // the default for a missing value.
    int Value = Word.asInt();
    Int(N, Value);
    Word.fromInt(Value);
  }
  void Text(const char* N, StrStore& Value, int F = EKREG_WRITE_BACK) { Ok &= Reg.ReadStrStoreEx(N, Value, F); }
  void Text(const std::string& N, StrStore& Value) { Ok &= Reg.ReadStrStoreEx(N, Value, EKREG_WRITE_BACK); }
  // A float of another type keeps its default; only a failed write-back counts.
  void Float(const char* N, float& Value) {
    double D = Value;
    try {
      Reg.ReadFloatEx(N, D);
      Value = static_cast<float>(D);
    } catch (const Exception&) {
      // The throw skips the assignment, so Value is unchanged. If the value exists, it was merely
      // unreadable as a float and the pass stays good; if it does not exist, writing the default
      // failed and Ok becomes 0.
      Ok &= Reg.ValueExists(N) ? 1 : 0;
    }
  }
  // A text through the batch wizard's accessors.
  void BatchText(const char* N, batchwizclass& B, int Get, int Set) {
    const StrStore* Current = B.getString(Get);
    // The accessor hands out a pointer to const, so the read works on a copy that goes back
    // through the setter. A null result starts from an empty text.
    StrStore Value = Current != nullptr ? *Current : StrStore();
    Text(N, Value);
    B.setString(Value.text, Set);
  }

  void PutInt(const char* N, int Value) { Ok &= Reg.WriteIntegerEx(N, Value) ? 1 : 0; }
  void PutInt(const std::string& N, int Value) { Ok &= Reg.WriteIntegerEx(N, Value) ? 1 : 0; }
  void PutText(const char* N, const StrStore& Value) { Ok &= Reg.WriteStrStoreEx(N, Value) ? 1 : 0; }
  void PutFloat(const char* N, float Value) {
    // A failed write shows as an exception here, not as a result, and is turned into Ok = 0 so
    // that the rest of the save goes on.
    try {
      Reg.WriteFloatEx(N, Value);
    } catch (const Exception&) {
      Ok = 0;
    }
  }
  void PutBatchText(const char* N, const batchwizclass& B, int Get) {
    const StrStore* Value = B.getString(Get);
    // A null text is stored as an empty one, matching what BatchText starts from when it loads.
    PutText(N, Value != nullptr ? *Value : StrStore());
  }
};

void RemoveTrailingSeparators(StrStore& Folder) {
  // The length test keeps the root folder: "/opt/app//" becomes "/opt/app", but "/" stays "/". An
  // empty text is left alone.
  while (Folder.length > 1 && Folder.text[Folder.length - 1] == StrText::FileSeparator) {
    Folder.cut(1, 1);
  }
}

// A file the program writes for the user by default: in the user's data folder, which is made on first use (the
// program's own folder is not writable once installed). A stored name is kept as it is.
void DefaultUserFile(StrStore& File, const StrStore& UserFolder, const char* Name) {
  if (File.length == 0) {
    (void)EnsureUserDataFolder(UserFolder);  // a folder that cannot be made shows when the file is written
    File = JoinPath(UserFolder, Name);
  }
}

// Calls F for each inserter in the list. A null list gives no calls and null entries are skipped,
// so F can take a reference.
template <class Fn> void ForEachInserter(volatileclass& V, Fn&& F) {
  for (int I = 0; V.inserters != nullptr && I < V.inserters->getCount(); ++I) {
    if (auto* Inserter = static_cast<inserterclass*>(V.inserters->getPointer(I))) {
      F(*Inserter);
    }
  }
}

// Fills the window layout and also the part of the editor options that is stored under the same
// key: margin, tab stops, font and colors. The value names must match those in SaveInterface, or a
// saved setting is not found again.
void LoadInterface(TSettingsPass& P, interfaceclass& UI, prgconfigclass& Config, volatileclass& V) {
  P.Open(Key("Editor\\Interface"));
  // The window's bounds are stored by a close, never as defaults read back: a start that was killed before its
  // close would otherwise leave the small default window to the next start instead of the first start's bounds.
  UI.mainFormBoundsStored = P.Reg.ValueExists("MainFormWidth");
  if (UI.mainFormBoundsStored) {
    P.Int("MainFormTop", UI.mainFormTop);
    P.Int("MainFormLeft", UI.mainFormLeft);
    P.Int("MainFormWidth", UI.mainFormWidth);
    P.Int("MainFormHeight", UI.mainFormHeight);
  }
  P.Int("BatchFormTop", UI.batchFormTop);
  P.Int("BatchFormLeft", UI.batchFormLeft);
  P.Int("BatchFormWidth", UI.batchFormWidth);
  P.Int("BatchFormHeight", UI.batchFormHeight);
  P.Float("StructureSplitPosition", UI.structureSplit);
  P.Float("ScratchPadSplitPosition", UI.scratchPadSplit);
  P.Int("VertSplit1Position", UI.vertSplit1);
  P.Int("HorzSplit2Position", UI.horzSplit2);
  P.Int("HorzSplit2Position2", UI.horzSplit2Second);
  P.Float("EditorSplitPosition", UI.editorSplit);
  P.Int("ResourceSortColumn", UI.resourceSortColumn);
  P.Int("ResourceSortColumn2", UI.resourceSortColumn2);
  P.Int("OpenDialogHeight", UI.openDialogHeight);
  P.Int("OpenDialogWidth", UI.openDialogWidth);
  P.Int("SaveDialogHeight", UI.saveDialogHeight);
  P.Int("SaveDialogWidth", UI.saveDialogWidth);
  P.Int("HorzSplit1Position", UI.horzSplit1);
  P.Int("ResultsMessageSplitPosition", UI.resultsMessageSplit);
  P.Int("OpenedFilesSortBy", UI.openedFilesSortColumn);
  P.Int("OpenDialogViewStyle", UI.openDialogViewStyle);
  P.Int("SaveDialogViewStyle", UI.saveDialogViewStyle);
  P.Int("OpenDialogSortColumn", UI.openDialogSortColumn);
  P.Int("SaveDialogSortColumn", UI.saveDialogSortColumn);
  P.Int("MenuSkin", UI.menuSkin);
  // Each inserter keeps its own values in this shared key, told apart by its registryName prefix,
  // so two inserters with the same prefix would share one position.
  ForEachInserter(V, [&](inserterclass& I) {
    P.Int(Name(I.registryName, "Top"), I.top);
    P.Int(Name(I.registryName, "Left"), I.left);
    P.Int(Name(I.registryName, "Width"), I.width);
  });
  // Comes after the bounds were read, so it takes the stored ones or, on a first start, the
  // defaults: left 10, top 10, width 620, height 460.
  V.normalLeft = UI.mainFormLeft;
  V.normalTop = UI.mainFormTop;
  V.normalWidth = UI.mainFormWidth;
  V.normalHeight = UI.mainFormHeight;
  V.normalBoundsKnown = 1;
  P.Int("DragDropWindowTop", UI.dragDropWindowTop);
  P.Int("DragDropWindowLeft", UI.dragDropWindowLeft);
  P.Flags("Flags40", UI.flags);
  P.Flags("Flags2V45", UI.flags2);
  P.Flags("Flags3", UI.flags3);
  P.Text("SelectedFolder", UI.selectedFolder);
  P.Text("SelectedFolder2", UI.selectedFolder2);
  P.Int("RightMargin", Config.rightMargin);
  P.Text("TabStops", Config.tabStops);
  // Name and size are set through the font's methods, so they are read into locals first and then
  // applied.
  StrStore FontName("Courier New");
  int FontSize = 10;
  P.Text("EditorFontName", FontName);
  P.Int("EditorFontSize", FontSize);
  Config.editorFont->SetName(FontName.text);
  Config.editorFont->SetSize(FontSize);
  // The colors pass through the int reader, which works because TColor binds to an int reference.
  P.Int("EditorBackgroundColor", Config.backgroundColor);
  P.Int("EditorFontColor", Config.fontColor);
  P.Int("EditorLineNumberColor", Config.lineNumberColor);
  P.Close();
}

void LoadOptions(TSettingsPass& P, prgconfigclass& Config, volatileclass& V) {
  P.Open(Key("Editor\\Options"));
  P.Flags("Flags40", Config.flags);
  P.Text("BrowserPreviewExtensions", Config.previewExtensions);
  P.Text("DefaultFileExtension", Config.defaultFileExtension);
  P.Text("NoExtensionFileTypeID", Config.noExtensionFileType);
  // The names resolved by the earlier UpdateInserters call in LoadAll are the defaults for these
  // reads.
  ForEachInserter(V, [&](inserterclass& I) { P.Text(Name(I.registryName, "ConfigFilenameV60"), I.configFile); });
  P.Int("DocChangeAction", Config.docChangeAction);
  P.Int("SaveFileFormat", Config.saveFileFormat);
  P.Text("ScratchPad1FilenameV60", Config.scratchPad1File);
  P.Text("ScratchPad2FilenameV60", Config.scratchPad2File);
  // Runs a second time because the reads above may have replaced the inserters' file names.
  UpdateInserters(V.inserters, INSERTERS_RESOLVE_FILES);
  P.Close();
}

// Puts the default file names and the working folder in place first, so that the reads below have
// them to fall back on. It needs programFolder, which LoadAll has read by then, and userDataFolder
// and temporaryFolder, which must be set before the load starts.
void LoadBatchWizard(TSettingsPass& P, batchwizclass& B, volatileclass& V) {
  if (B.getString(BWGET_REPORT)->length == 0) {
    StrStore Report;
    DefaultUserFile(Report, V.userDataFolder, "batchreport.html");
    B.setString(Report.text, BWSET_REPORT);
  }
  if (B.getString(BWGET_CSS)->length == 0) {
    B.setString(JoinPath(V.programFolder, "batchreporttemplate.css").text, BWSET_CSS);
  }
  DefaultUserFile(B.textReportFileName, V.userDataFolder, "batchreport.txt");
  B.workingDirectory = V.temporaryFolder;
  P.Open(Key("Editor\\BatchWizard"));
  P.Flags("Flags40", B.optionFlags);
  P.Int("Tool", B.toolNumber);
  P.Text("JobSubtype", B.jobSubtype);
  P.BatchText("DefaultHTMLResultsFilenameV60", B, BWGET_REPORT, BWSET_REPORT);
  P.BatchText("DefaultCSSFilenameV60", B, BWGET_CSS, BWSET_CSS);
  P.BatchText("DefaultHTMLFooterFilenameV60", B, BWGET_FOOTER, BWSET_FOOTER);
  P.BatchText("LastReportFilename", B, BWGET_LAST_REPORT, BWSET_LAST_REPORT);
  P.Text("LastOpenListFilename", B.listFileName);
  P.Text("LastOpenDirectory", B.lastOpenDirectory);
  P.Text("WorkingDirectory", B.workingDirectory);
  P.Text("LastAddFilesDirectory", B.lastAddFilesDirectory);
  P.Text("LastAddDirectory", B.lastAddDirectory);
  P.Text("FollowLinksDefaultExt", B.followLinkExtensions);
  P.Int("ReportsPerPage", B.reportsPerPage);
  P.Int("TargetListLimit", B.targetListLimit);
  P.Int("URLDownloadTimeout", B.downloadTimeout);
  P.Int("MaxConcurrentHTTPRequests", B.maxHttpRequests);
  // A stored 0 or negative number becomes 1 in memory; the registry keeps the old number until the
  // next save writes the corrected one.
  B.reportsPerPage = B.reportsPerPage < 1 ? 1 : B.reportsPerPage;
  B.maxHttpRequests = B.maxHttpRequests < 1 ? 1 : B.maxHttpRequests;
  P.Close();
}

void LoadTools(TSettingsPass& P, toolsclass& T) {
  P.Open(Key("Editor\\Tools"));
  P.Flags("Flags40", T.flags);
  P.Int("DefaultDragAndDropTool", T.defaultDragDropTool);
  P.Text("LastToolFilename", T.lastToolFile);
  P.Text("LastValidateToolFilename", T.lastValidatedToolFile);
  P.Close();
}

void LoadUpdateCheck(TSettingsPass& P, volatileclass& V) {
  P.Open(Key("Control"));
  const int Today = GetApproximateDayNumber();
  // Today is the default, so a missing value gives a difference of 0 and the first check falls due
  // 14 days later, not at once.
  V.lastUpdateCheckDay = Today;
  P.Int("LastUpdateCheck", V.lastUpdateCheckDay);
  // With day 100 stored, day 113 is not yet due and day 114 is. A stored day after today, as when
  // the clock was set back, counts as due; otherwise no check would come until the calendar caught
  // up.
  if (Today < V.lastUpdateCheckDay || Today - V.lastUpdateCheckDay >= 14) {
    V.stateFlags.set(VSF::UpdateCheckDue, true);
  }
  P.Close();
}

// Runs the whole load as one pass, opening and closing one key after another on the same registry
// object. The caller must have made sure that prg is set. The program folder comes first because
// later defaults are built from it, and the first-run step comes last because it depends on the
// result of everything before.
int LoadAll() {
  prgclass& R = *prg;
  volatileclass& V = *R.volatileState;
  TSettingsPass P(EKREG_USE_FALLBACK);
  // 1. The settings root: the install folder and the first-run marker.
  P.Open(Key(""));
  P.Text("InstallDirV60", V.programFolder, EKREG_WRITE_BACK | EKREG_SKIP_EMPTY);
  // When the first name yields nothing, the folder is taken from InstallDir, with flags 0 and so
  // without EKREG_WRITE_BACK: this read does not ask for a missing value to be created.
  if (V.programFolder.length == 0) {
    P.Text("InstallDir", V.programFolder, 0);
  }
  RemoveTrailingSeparators(V.programFolder);
  V.documentationFolder = JoinPath(V.programFolder, "Documentation");
  // Set before LoadOptions reads the stored scratch pad names, so a missing value gets a full path
  // as its default.
  DefaultUserFile(R.editorOptions->scratchPad1File, V.userDataFolder, "scratchpad1.txt");
  DefaultUserFile(R.editorOptions->scratchPad2File, V.userDataFolder, "scratchpad2.txt");
  UpdateInserters(V.inserters, INSERTERS_RESOLVE_FILES);
  // A missing marker counts as a first run.
  int FirstTime = 1;
  P.Ok &= P.Reg.ReadBoolEx("FirstTimeAfterInstall", FirstTime);
  P.Close();
  LoadInterface(P, *R.interface, *R.editorOptions, V);
  LoadOptions(P, *R.editorOptions, V);
  LoadBatchWizard(P, *R.batchWizard, V);
  LoadTools(P, *R.tools);
  LoadUpdateCheck(P, V);
  P.Open(Key(FILE_FILTERS_KEY));
  P.Int("ShellListFileFilter", R.interface->shellListFileFilter);
  P.Int("ShellListFileFilter2", R.interface->shellListFileFilter2);
  P.Close();
  // This key lies outside the settings root, so its path is used directly and not built with Key.
  // The value is written again on each load.
  P.Open(CapabilityKey);
  P.Ok &= P.Reg.WriteStringEx("ExternalCapability", "4") ? 1 : 0;
  P.Close();
  // The marker is cleared only when the load went well and the commands were queued. If either
  // fails it stays set, and the next start tries again. The order of the tests matters: nothing is
  // queued after a failed load.
  if (FirstTime == 1 && P.Ok != 0 && QueueFirstRunCommands(&V) != 0) {
    // The root key was closed after the marker was read, so it has to be opened again.
    P.Open(Key(""));
    P.Ok &= P.Reg.WriteBoolEx("FirstTimeAfterInstall", false) ? 1 : 0;
    P.Close();
  }
  return P.Ok;
}

// Writes the layout under the names LoadInterface reads. MenuSkin is left out because it is a
// read-only setting. Failures do not stop the writing; they only clear P.Ok.
void SaveInterface(TSettingsPass& P, const interfaceclass& UI, const prgconfigclass& Config, volatileclass& V) {
  P.Open(Key("Editor\\Interface"));
  P.PutInt("MainFormTop", UI.mainFormTop);
  P.PutInt("MainFormLeft", UI.mainFormLeft);
  // Once this value exists, the next load sets mainFormBoundsStored and reads all four bounds.
  P.PutInt("MainFormWidth", UI.mainFormWidth);
  P.PutInt("MainFormHeight", UI.mainFormHeight);
  P.PutInt("BatchFormTop", UI.batchFormTop);
  P.PutInt("BatchFormLeft", UI.batchFormLeft);
  P.PutInt("BatchFormWidth", UI.batchFormWidth);
  P.PutInt("BatchFormHeight", UI.batchFormHeight);
  P.PutFloat("StructureSplitPosition", UI.structureSplit);
  P.PutFloat("ScratchPadSplitPosition", UI.scratchPadSplit);
  P.PutInt("VertSplit1Position", UI.vertSplit1);
  P.PutInt("HorzSplit2Position", UI.horzSplit2);
  P.PutInt("HorzSplit2Position2", UI.horzSplit2Second);
  P.PutFloat("EditorSplitPosition", UI.editorSplit);
  P.PutInt("ResourceSortColumn", UI.resourceSortColumn);
  P.PutInt("ResourceSortColumn2", UI.resourceSortColumn2);
  P.PutInt("OpenDialogHeight", UI.openDialogHeight);
  P.PutInt("OpenDialogWidth", UI.openDialogWidth);
  P.PutInt("SaveDialogHeight", UI.saveDialogHeight);
  P.PutInt("SaveDialogWidth", UI.saveDialogWidth);
  P.PutInt("HorzSplit1Position", UI.horzSplit1);
  P.PutInt("DragDropWindowTop", UI.dragDropWindowTop);
  P.PutInt("DragDropWindowLeft", UI.dragDropWindowLeft);
  P.PutInt("Flags40", UI.flags.asInt());
  P.PutInt("Flags2V45", UI.flags2.asInt());
  P.PutInt("Flags3", UI.flags3.asInt());
  P.PutText("SelectedFolder", UI.selectedFolder);
  P.PutText("SelectedFolder2", UI.selectedFolder2);
  P.PutInt("RightMargin", Config.rightMargin);
  P.PutText("TabStops", Config.tabStops);
  P.PutText("EditorFontName", StrStore(Config.editorFont->Name().c_str()));
  P.PutInt("EditorFontSize", Config.editorFont->Size());
  P.PutInt("ResultsMessageSplitPosition", UI.resultsMessageSplit);
  P.PutInt("OpenedFilesSortBy", UI.openedFilesSortColumn);
  P.PutInt("EditorBackgroundColor", Config.backgroundColor);
  P.PutInt("EditorFontColor", Config.fontColor);
  P.PutInt("EditorLineNumberColor", Config.lineNumberColor);
  P.PutInt("OpenDialogViewStyle", UI.openDialogViewStyle);
  P.PutInt("SaveDialogViewStyle", UI.saveDialogViewStyle);
  P.PutInt("OpenDialogSortColumn", UI.openDialogSortColumn);
  P.PutInt("SaveDialogSortColumn", UI.saveDialogSortColumn);
  ForEachInserter(V, [&](inserterclass& I) {
    P.PutInt(Name(I.registryName, "Top"), I.top);
    P.PutInt(Name(I.registryName, "Left"), I.left);
    P.PutInt(Name(I.registryName, "Width"), I.width);
  });
  P.Close();
}

// Saves the groups that SaveInterface does not cover, one key at a time: options, batch wizard,
// tools and the two filter settings. The names must match those in LoadOptions, LoadBatchWizard,
// LoadTools and LoadAll.
void SaveRest(TSettingsPass& P, prgclass& R) {
  const prgconfigclass& Config = *R.editorOptions;
  P.Open(Key("Editor\\Options"));
  P.PutInt("Flags40", Config.flags.asInt());
  P.PutText("BrowserPreviewExtensions", Config.previewExtensions);
  P.PutText("DefaultFileExtension", Config.defaultFileExtension);
  P.PutText("NoExtensionFileTypeID", Config.noExtensionFileType);
  P.PutInt("DocChangeAction", Config.docChangeAction);
  P.PutInt("SaveFileFormat", Config.saveFileFormat);
  P.PutText("ScratchPad1FilenameV60", Config.scratchPad1File);
  P.PutText("ScratchPad2FilenameV60", Config.scratchPad2File);
  P.Close();
  const batchwizclass& B = *R.batchWizard;
  P.Open(Key("Editor\\BatchWizard"));
  P.PutInt("Flags40", B.optionFlags.asInt());
  P.PutInt("Tool", B.toolNumber);
  P.PutText("JobSubtype", B.jobSubtype);
  P.PutBatchText("DefaultHTMLResultsFilenameV60", B, BWGET_REPORT);
  P.PutBatchText("DefaultCSSFilenameV60", B, BWGET_CSS);
  P.PutBatchText("DefaultHTMLFooterFilenameV60", B, BWGET_FOOTER);
  P.PutBatchText("LastReportFilename", B, BWGET_LAST_REPORT);
  P.PutText("LastOpenListFilename", B.listFileName);
  P.PutText("LastOpenDirectory", B.lastOpenDirectory);
  P.PutText("WorkingDirectory", B.workingDirectory);
  P.PutText("LastAddFilesDirectory", B.lastAddFilesDirectory);
  P.PutText("LastAddDirectory", B.lastAddDirectory);
  P.PutText("FollowLinksDefaultExt", B.followLinkExtensions);
  P.PutInt("ReportsPerPage", B.reportsPerPage);
  P.PutInt("TargetListLimit", B.targetListLimit);
  P.PutInt("URLDownloadTimeout", B.downloadTimeout);
  P.PutInt("MaxConcurrentHTTPRequests", B.maxHttpRequests);
  P.Close();
  const toolsclass& T = *R.tools;
  P.Open(Key("Editor\\Tools"));
  P.PutInt("Flags40", T.flags.asInt());
  P.PutInt("DefaultDragAndDropTool", T.defaultDragDropTool);
  P.PutText("LastToolFilename", T.lastToolFile);
  P.PutText("LastValidateToolFilename", T.lastValidatedToolFile);
  P.Close();
  // These two numbers share the key of the file-filter list; the list itself is saved by the
  // interfaceclass constructor, not here.
  P.Open(Key(FILE_FILTERS_KEY));
  P.PutInt("ShellListFileFilter", R.interface->shellListFileFilter);
  P.PutInt("ShellListFileFilter2", R.interface->shellListFileFilter2);
  P.Close();
}

}  // namespace

// Returns 1 when each step and the final write succeeded, else 0, also when there is no root
// object yet. A result of 0 does not mean that nothing was loaded: the settings that could be read
// are in place.
int LoadSettings() {
  if (prg == nullptr) {
    return 0;
  }
  TRegistryWriteBatch Batch;  // the values created on a first start reach the store in one write
  const int Ok = LoadAll();
  // End stands first in the test so that it runs even after a failed step, and the values already
  // written still reach the store.
  return (Batch.End() == ERROR_SUCCESS && Ok != 0) ? 1 : 0;
}

int SaveSettings() {
  if (prg == nullptr) {
    return 0;
  }
  prgclass& R = *prg;
  bool Checked = false;
  // The flag changes only when the call reports that it delivered a state; otherwise the loaded
  // setting is kept. This must come before SaveInterface, which writes the flag word.
  if (MainWindowWeb().GetOpenFromWebCredentialsCheck(Checked)) {
    R.interface->flags.set(IF40::WebCredentials, Checked);
  }
  TRegistryWriteBatch Batch;  // one durable write for the whole save
  TSettingsPass P(0);
  SaveInterface(P, *R.interface, *R.editorOptions, *R.volatileState);
  SaveRest(P, R);
  // Built without the leading backslash that Key adds, like the other paths handed straight to a
  // function instead of to TSettingsPass::Open.
  const std::string Parsers = std::string(SETTINGS_ROOT) + "\\" + PARSERS_KEY;
  // The parsers are saved by their own routine, outside the pass, so a negative result has to be
  // carried over into P.Ok.
  if (SaveParsers(R.volatileState->documentTypes, Parsers.c_str()) < 0) {
    P.Ok = 0;
  }
  return (Batch.End() == ERROR_SUCCESS && P.Ok != 0) ? 1 : 0;
}

// Returns 0 on success and -1 on failure, unlike LoadSettings and SaveSettings, where 1 is
// success. A Kind that matches neither constant deletes nothing and returns 0. CREDENTIALS_REPORT
// is looked at only when both keys are deleted.
int DeleteOpenFromWebCredentials(HWND Window, int Kind, int Flags) {
  const std::string Users = std::string(SETTINGS_ROOT) + "\\Editor\\OpenFromWebUsernames";
  const std::string Passwords = std::string(SETTINGS_ROOT) + "\\Editor\\OpenFromWebPasswords";
  bool Ok = true;
  if (Kind == CREDENTIALS_USERNAMES_AND_PASSWORDS) {
    Ok &= DeleteRegistryKey(HKEY_CURRENT_USER, Users.c_str()) != 0;
    // The combined assignment does not short-circuit, so the passwords are deleted even when
    // deleting the user names failed.
    Ok &= DeleteRegistryKey(HKEY_CURRENT_USER, Passwords.c_str()) != 0;
    if ((Flags & CREDENTIALS_REPORT) != 0) {
      if (Ok) {
        MessageBox(Window, "The username and password registry keys have been deleted successfully.",
                   "Quillon: Success", MB_OK | MB_ICONINFORMATION);
      } else {
        MessageBox(Window, "An error occurred deleting the username and password registry keys.",
                   "Quillon: Error Occurred", MB_OK | MB_ICONERROR);
      }
    }
  } else if (Kind == CREDENTIALS_PASSWORDS) {
    Ok &= DeleteRegistryKey(HKEY_CURRENT_USER, Passwords.c_str()) != 0;
  }
  return Ok ? 0 : -1;
}

StrStore MakeHelpPath(const char* File, const char* Folder) {
  // Without a folder, File is taken as the complete path.
  if (Folder == nullptr || *Folder == 0) {
    return StrStore(File);
  }
  return JoinPath(StrStore(Folder), File != nullptr ? File : "");
}

bool DisplayHelpTopic(HWND Window, const char* File, const char* Folder) {
  const StrStore Path = MakeHelpPath(File, Folder);
  // The path is passed both as the target and as the local file, so DisplayOutside checks that it
  // can be opened before handing it on.
  return DisplayOutside(Window, Path.text, Path.text);
}

namespace {

// Why a file cannot be handed to the desktop to open, or empty when it can.
std::string WhyFileCannotBeOpened(const std::string& Path) {
  std::error_code Ec;
  // The overload with an error code does not throw. A path whose status cannot be found out counts
  // as not existing in the next test.
  const std::filesystem::file_status Status = std::filesystem::status(Path, Ec);
  if (!std::filesystem::exists(Status)) {
    return "the file does not exist.";
  }
  // Tested before the trial open, because on Linux opening a folder for reading can succeed and it
  // would then pass as a file.
  if (std::filesystem::is_directory(Status)) {
    return "it is a folder, not a file.";
  }
  // Permission is tested by really opening the file; the temporary stream closes again at the end
  // of the condition.
  if (!std::ifstream(Path, std::ios::binary)) {
    return "access to it was denied.";
  }
  return {};
}

}  // namespace

// Hands Target to the ZUBDisplayHelp callback and returns true when that gives 0 or more. Without
// a callback it returns false and shows no message. An empty LocalFile skips the file check, for a
// target that is not a local file; otherwise a failed check tells the user why and the callback is
// not called.
bool DisplayOutside(HWND Window, const std::string& Target, const std::string& LocalFile) {
  if (ZUBCalls.ZUBDisplayHelp == nullptr) {
    return false;
  }
  if (!LocalFile.empty()) {
    if (const std::string Why = WhyFileCannotBeOpened(LocalFile); !Why.empty()) {
      const std::string Text = "\"" + LocalFile + "\" could not be opened: " + Why;
      const char* const Caption = "Quillon: Error Opening File";
      // The main window shows the message when it offers a message box; otherwise the system's box
      // does, with Window as its owner.
      if (MainWindowMessageBox* Box = GetMainWindowMessageBox()) {
        (void)Box->ShowMessageBox(StrStore(Text.c_str()), StrStore(Caption), MSGBOX_ERROR);  // tells only
      } else {
        MessageBox(Window, Text.c_str(), Caption, MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
      }
      return false;
    }
  }
  // The scope object needs a name: an unnamed temporary would end with this statement, before the
  // call below runs.
  const EngineLoopScope Shown;  // the box of a page that does not come up runs inside the engine
  return ZUBCalls.ZUBDisplayHelp(Window, HELP_DISPLAY_ID, Target.c_str(), 0) >= 0;
}
