// The reporters of internal and engine failures.
#include "core/Errorreport.h"

#include "platform/win/MessageBox.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Turns internal and engine failures into texts for the user, and gathers the boxes raised during
// a batch into one. Internal errors go straight to the platform box; engine failures prefer the
// registered main window box and fall back to the platform one. Grouping rests on a shared depth
// counter and list: KeepGroupedMessageBox fills the list while a group is open, and the end of the
// outermost group empties and shows it.
MainWindowMessageBox* MainBox = nullptr;

// The function-local static is built on first use, so a hook can be set even while other files'
// statics are still being initialized.
EngineConfigurationNameHook& ConfigurationName() {
  static EngineConfigurationNameHook Hook;
  return Hook;
}

std::string ContactSentence() {
  return std::string("Please contact Palvane (") + ZUB_SUPPORT_ADDRESS +
         ") if you believe that you've found a bug or need assistance.";
}

const UINT PlatformErrorBox = MB_OK | MB_ICONERROR | MB_SETFOREGROUND;

}  // namespace

// The pointer is only borrowed: whoever registers a box must pass null before destroying it.
void SetMainWindowMessageBox(MainWindowMessageBox* Box) { MainBox = Box; }

MainWindowMessageBox* GetMainWindowMessageBox() { return MainBox; }

namespace {

struct TKeptBox {
  std::string Text;
  std::string Caption;
  int Flags = 0;
};

// A plain counter without a lock, so groups and the messages offered to them belong on one thread.
int GroupDepth = 0;
std::vector<TKeptBox>& KeptBoxes() {
  static std::vector<TKeptBox> Kept;
  return Kept;
}

// The one box that stands for the kept ones.
void ShowKeptBoxes(std::vector<TKeptBox> Kept) {
  MainWindowMessageBox* Box = GetMainWindowMessageBox();
  // The box is looked up when the group ends, not when a message was kept; if none is registered
  // by then, the kept messages are dropped.
  if (Kept.empty() || Box == nullptr) {
    return;
  }
  if (Kept.size() == 1) {
    (void)Box->ShowMessageBox(StrStore(Kept[0].Text.c_str()), StrStore(Kept[0].Caption.c_str()),
                              Kept[0].Flags | MSGBOX_NO_STATUS);
    return;
  }
  bool SameCaption = true;
  bool AnyError = false;
  for (const TKeptBox& K : Kept) {
    SameCaption = SameCaption && K.Caption == Kept[0].Caption;
    AnyError = AnyError || (K.Flags & MSGBOX_ERROR) != 0;
  }
  std::string Text = "The commands gave " + std::to_string(Kept.size()) + " messages:";
  // With 17 kept boxes, 15 texts are listed and the last line reads "... and 2 more."
  const std::size_t Listed = std::min<std::size_t>(Kept.size(), MESSAGE_BOX_GROUP_LISTED);
  for (std::size_t I = 0; I < Listed; ++I) {
    Text += "\n\n" + Kept[I].Text;
  }
  if (Kept.size() > Listed) {
    Text += "\n\n... and " + std::to_string(Kept.size() - Listed) + " more.";
  }
  (void)Box->ShowMessageBox(StrStore(Text.c_str()), StrStore(SameCaption ? Kept[0].Caption.c_str() : ""),
                            (AnyError ? MSGBOX_ERROR : MSGBOX_INFORMATION) | MSGBOX_NO_STATUS);
}

}  // namespace

MessageBoxGroup::MessageBoxGroup() { ++GroupDepth; }

MessageBoxGroup::~MessageBoxGroup() {
  // The depth must reach 0 before the box is shown; otherwise KeepGroupedMessageBox would still
  // see an open group and keep the summary itself.
  if (--GroupDepth == 0) {
    ShowKeptBoxes(std::move(KeptBoxes()));
    KeptBoxes().clear();
  }
}

bool KeepGroupedMessageBox(const StrStore& Text, const StrStore& Caption, int Flags) {
  // Questions are refused because their caller needs the answer at once, and status-bar-only
  // messages because they have no box to postpone.
  if (GroupDepth == 0 || (Flags & (MSGBOX_QUESTION | MSGBOX_NO_BOX)) != 0) {
    return false;
  }
  // The texts are copied, with null becoming "", so the entry outlives the caller's strings. Only
  // the icon bits stay: flags 0x101 are kept as 0x1.
  KeptBoxes().push_back({Text.text != nullptr ? Text.text : "", Caption.text != nullptr ? Caption.text : "",
                         Flags & (MSGBOX_ERROR | MSGBOX_INFORMATION)});
  return true;
}

void SetEngineConfigurationNameHook(EngineConfigurationNameHook Hook) { ConfigurationName() = std::move(Hook); }

int ReportInternalError(int Code, const char* Name, const char* Reason) {
  StrStore Text("ZUB Quillon error in function or function call for ");
  Text.append(Name).append("(): ").append(Reason);
  MessageBox(0, Text.text, "ZUB Quillon Error", PlatformErrorBox);
  return Code;
}

// Name is used for kind 1 only.
int ZUBError(int Code, const char* Name, int Kind) {
  if (Kind == 1) {
    return ReportInternalError(Code, Name, "NULL passed for needed parameter");
  }
  return ReportInternalError(Code, "ZUBError", "internal error in ZUBError(); an error generated another error");
}

int ReportEngineError(unsigned short Mask) {
  struct TCall {
    unsigned short Bit;
    const char* Function;
  };
  static const TCall Calls[] = {
      {ENGINE_FAILED_GETNEWHANDLE, "ZUBGetNewHandle"}, {ENGINE_FAILED_SETINTEGER, "ZUBSetInteger"},
      {ENGINE_FAILED_RUNJOB, "ZUBRunJob"},             {ENGINE_FAILED_FREEHANDLE, "ZUBFreeHandle"},
      {ENGINE_FAILED_SETSTRING, "ZUBSetString"},       {ENGINE_FAILED_GETFLAG, "ZUBGetFlag"},
      {ENGINE_FAILED_SETFLAG, "ZUBSetFlag"},           {ENGINE_FAILED_SETSTRING3, "ZUBSetString3"},
  };
  std::string Text;
  std::string Caption;
  if ((Mask & ENGINE_FAILED_CONFIGURATION) != 0) {
    const EngineConfigurationNameHook& Hook = ConfigurationName();
    // Calling an empty std::function throws, hence the test first.
    const StrStore Name = Hook ? Hook() : StrStore();
    Text = std::string("There was an error opening the configuration file \"") + Name.text +
           "\". The configuration could not be loaded. If Quillon was trying to load the default configuration "
           "file (for example, at startup) then it may have tried to load an incorrect or missing configuration "
           "file. Make sure that the default configuration file specifies the correct file with full path "
           "information in the General tab of the Validator Engine Options.";
    Caption = "Quillon: Error Opening Configuration File";
  }
  if ((Mask & ENGINE_FAILED_CONFIGURATION_EDITOR) != 0) {
    Text = "The Configuration Editor could not be opened. " + ContactSentence();
    Caption = "Quillon: Error Opening Configuration Editor";
  }
  // Each match overwrites Text and Caption, so the last one wins. The table must stay in ascending
  // bit order for the highest bit to be reported: mask 0x14 matches ZUBGetNewHandle, then
  // ZUBRunJob, and shows only the latter.
  for (const TCall& C : Calls) {
    if ((Mask & C.Bit) != 0) {
      Text = std::string(C.Function) + "()" +
             (C.Bit == ENGINE_FAILED_GETNEWHANDLE ? " or GetNewHandle()" : "") + " failed. " + ContactSentence();
      Caption = std::string("Quillon: ") + C.Function + "() Failed";
    }
  }
  if (Text.empty()) {
    return 0;
  }
  // On this path an open MessageBoxGroup can postpone the error; the platform box bypasses groups.
  if (MainBox != nullptr) {
    MainBox->ShowMessageBox(StrStore(Text.c_str()), StrStore(Caption.c_str()), MSGBOX_ERROR);
  } else {
    MessageBox(0, Text.c_str(), Caption.c_str(), PlatformErrorBox);
  }
  return 0;
}
