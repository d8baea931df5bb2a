// The second-start hand-over, the first start's command line and the command queue.
#include "core/Commandqueue.h"

#include "core/Enginedialogs.h"
#include "core/Enginejobs.h"
#include "core/Errorreport.h"
#include "core/Fileinfoclass.h"
#include "core/Fileinfoextraclass.h"
#include "core/Mainsetup.h"
#include "core/Mainwindowservices.h"
#include "core/Prgclass.h"
#include "core/Shellintegration.h"
#include "core/Stringarraystore.h"
#include "core/Strtext.h"
#include "core/Validatorlib.h"
#include "core/Volatileclass.h"

#include "core/Batchwizclass.h"

#include "platform/controls/Forms.h"
#include "platform/win/Atoms.h"
#include "platform/win/CrossProcess.h"
#include "platform/win/MessageBox.h"
#include "platform/win/WinUser.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <time.h>
#include <unistd.h>

namespace {

// GetFirstWord: blank-separated, double quotes group a word with blanks; flag 1 takes the word out of the source,
// flag 4 removes the quotes.
constexpr int WORD_TAKE = 1;
constexpr int WORD_QUOTES = 2;
constexpr int WORD_UNQUOTE = 4;

// The switches whose words after them are a list of documents, one document each.
constexpr const char OPEN_SWITCH[] = "-o";
constexpr const char VALIDATE_SWITCH[] = "-v";

// The temporary file a web address of a command is downloaded to, as the open-from-the-web command names it.
constexpr const char WEB_COMMAND_FILE[] = "ZUBOpenFromWeb.txt";

// How much of a rejected command a message box shows.
constexpr std::size_t SHOWN_COMMAND_LENGTH = 120;

// Arguments of the shell integration's calls.
constexpr int OFFER_LATER = 1;
constexpr int NO_REPORT = 0;
constexpr int QUIET = 1;

StrStore TakeWord(StrStore& Command) { return GetFirstWord(Command, WORD_TAKE | WORD_QUOTES | WORD_UNQUOTE); }

bool IsWord(const StrStore& Word, const char* Name) { return Word.equalsNoCase(Name) != 0; }

// A command word that runs a batch: "-b" and whatever follows it, but the switch that brings the window to the front.
bool IsBatchWord(const StrStore& Word) {
  return Word.length >= 2 && StrText::StartsNoCase(Word.text, "-b", 2) && !IsWord(Word, BRING_TO_FRONT_COMMAND);
}

std::string Shortened(const std::string& Text) {
  return Text.size() <= SHOWN_COMMAND_LENGTH ? Text : Text.substr(0, SHOWN_COMMAND_LENGTH) + "...";
}

// Before the main window of this process exists, so the box has no owner and comes to the foreground.
void TellHandOverFailed(const char* Reason, const std::string& Command) {
  std::string Text = "The command could not be handed to the running instance of ZUB Quillon: ";
  Text += Reason;
  Text += "\n\n";
  Text += Shortened(Command);
  (void)MessageBox(0, Text.c_str(), "Quillon: Command Not Handed Over", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

// Posts one command; the atom is deleted again when the post failed.
bool PostCommand(HWND MessageWindow, const std::string& Command) {
  const ATOM Atom = GlobalAddAtom(Command.c_str());
  if (Atom == 0) {
    return false;
  }
  if (PostMessage(MessageWindow, REMOTE_COMMAND_MESSAGE, 0, static_cast<LPARAM>(Atom)) == 0) {
    // The command went over whole and only the answer was late: the running instance has it and carries it out.
    const bool Delivered = GetLastError() == ERROR_TIMEOUT;
    (void)GlobalDeleteAtom(Atom);  // the atom's text went over, not the atom; a failure leaves a stale atom
    return Delivered;
  }
  return true;
}

volatileclass* State() { return prg != nullptr ? prg->volatileState : nullptr; }

void MainFormToFront() {
  (void)BringFormToFront(MainWindowFrame().MainForm(), BRINGFRONT_STANDARD);  // -1: no main window to raise
}

void BatchWizardToFront() {
  (void)BringFormToFront(BatchWizard().BatchWizardForm(),
                         BRINGFRONT_STANDARD | BRINGFRONT_KEEP_APPLICATION);  // -1: no window to raise
}

// Link-check progress from the engine: Value is the percentage as the engine wrote it.
void LinkCheckProgress(const StrStore& Value) {
  volatileclass* V = State();
  ResultsViewServices& Results = MainWindowResults();
  char* End = nullptr;
  const long Percent = std::strtol(Value.text, &End, 10);
  const bool Number = Value.length > 0 && End != nullptr && *End == 0;
  if (Number && Percent == LINK_CHECK_COMPLETED) {
    // The end of a check that another followed before this notice was read (the next one started while it waited
    // in the queue): the check that runs now posts its own end.
    if (ZUBCalls.ZUBGetInteger3EZ != nullptr && ZUBCalls.ZUBGetInteger3EZ(ZUB_LINK_CHECKS_RUNNING) > 0) {
      return;
    }
    if (V != nullptr) {
      V->linkCheckProgress = 0;
    }
    fileinfoclass* Current = MainWindowTabs().GetCurrentFile();
    Results.UpdateLinksPageImage(Current, 3);
    Results.FillLinksPage(Current, 0x2A);
    Results.UpdateLinkCheckButtons();
    MainWindowStatus().SetStatusText(StrStore("Checking links... completed."));
    return;
  }
  if (Number && V != nullptr && std::labs(Percent - V->linkCheckProgress) >= LINK_CHECK_REFRESH_STEP) {
    Results.UpdateLinksPageImage(MainWindowTabs().GetCurrentFile(), 3);
    V->linkCheckProgress = static_cast<int>(Percent);
  }
  StrStore Status("Checking links... ");
  Status.appendStore(Value).append("%");
  MainWindowStatus().SetStatusText(Status);
}

bool IsWebAddress(const StrStore& Word) {
  return StrText::StartsNoCase(Word.text, "http://", 7) || StrText::StartsNoCase(Word.text, "https://", 8);
}

// Opens one word as a document: a web address is downloaded as the open-from-the-web command downloads it (a
// secure one is refused with its message), anything else is a file. 0 when it was opened.
int OpenWord(const StrStore& Word) {
  if (!IsWebAddress(Word)) {
    return MainWindowTabs().AddNewFileTab(nullptr, Word.text, 0, nullptr);
  }
  fileinfoextraclass Origin;
  Origin.address = Word;
  return MainWindowWeb().OpenWebDocument(&Origin, WEB_COMMAND_FILE, OPENWEB_COPY_RECORD) == OPENWEB_OPENED ? 0 : 1;
}

// Opens the command's words one after the other (a document that cannot be opened was reported by the window);
// with Validate each opened document is validated.
void OpenDocuments(StrStore Word, StrStore& Command, bool Validate) {
  MainFormToFront();
  while (Word.length > 0) {
    const int Opened = OpenWord(Word);
    if (Validate && Opened == 0) {
      fileinfoclass* Document = MainWindowTabs().GetCurrentFile();
      if (Document != nullptr) {
        // The dispatcher shows its own failures.
        (void)MainWindowResults().ValidateDocuments(Document, VALIDATEDOCS_GIVEN, VALIDATE_LAST_CONFIGURATION);
      }
    }
    Word = TakeWord(Command);
  }
}

// The batch runs handed over while a run was active, in order: each waits for the run's end (ReleaseHeldBatchRuns).
std::vector<std::string>& HeldBatchRuns() {
  static std::vector<std::string> Held;
  return Held;
}

// "-b..." batch run: the wizard opens the target list named by the next word and processes it. While a run is
// active the list waits for its end: the running run keeps its own list, options and report.
void BatchRun(const StrStore& Word, StrStore& Command) {
  if (BatchWizard().Running()) {
    std::string Held(Word.text, static_cast<std::size_t>(Word.length));
    Held.append(" ").append(Command.text != nullptr ? Command.text : "");
    HeldBatchRuns().push_back(std::move(Held));
    const StrStore List = TakeWord(Command);
    std::string Line = "The target list \"";
    Line.append(List.text != nullptr ? List.text : "")
        .append("\" handed over now is processed when this run has ended.");
    BatchWizard().LogRunLine(Line.c_str());
    return;
  }
  (void)ShowBatchWizard(nullptr, BATCHWIZARD_NO_START);  // always 0; whether the window exists is asked next
  BatchWizardToFront();
  BatchWizardServices& Wizard = BatchWizard();
  if (Wizard.BatchWizardForm() == nullptr) {
    return;
  }
  const StrStore List = TakeWord(Command);
  if (Wizard.OpenTargetList(List.text, 4) != 0) {
    return;  // the wizard stays open with what it has
  }
  if (prg != nullptr && prg->batchWizard != nullptr) {
    prg->batchWizard->runKind = 1;
  }
  Wizard.FileStartProcessingClick();
}

// Runs one command whose first word has been taken out.
void RunCommand(const StrStore& Word, StrStore& Command, HWND Foreground) {
  WindowCommandServices& Commands = MainWindowCommands();
  if (IsWord(Word, LINK_CHECK_COMMAND)) {
    LinkCheckProgress(TakeWord(Command));
  } else if (IsWord(Word, "-1")) {
    MainFormToFront();
    (void)OpenValidatorOptions(1, 0);  // the options window reports nothing the queue acts on
    SetForegroundWindow(Foreground);
  } else if (IsWord(Word, "-2")) {
    MainFormToFront();
    Commands.OptionsHTMLConfigurationEditorClick(nullptr);
    SetForegroundWindow(Foreground);
  } else if (IsWord(Word, "-3")) {
    (void)ShowBatchWizard(nullptr, BATCHWIZARD_NO_START);  // always 0
    BatchWizardToFront();
    BatchWizard().OptionsWizardClick();
    SetForegroundWindow(Foreground);
  } else if (IsWord(Word, "-4")) {
    MainFormToFront();
    Commands.OptionsEditorOptionsClick(nullptr);
    SetForegroundWindow(Foreground);
  } else if (IsWord(Word, FIRST_RUN_COMMAND)) {
    // The associations report their own failures.
    (void)AddFileAssociations(MainWindowFrame().GetApplicationWindow(), OFFER_LATER, NO_REPORT);
  } else if (IsWord(Word, BRING_TO_FRONT_COMMAND)) {
    MainFormToFront();
  } else if (IsWord(Word, "-x")) {
    (void)RemoveFileAssociations(MainWindowFrame().GetApplicationWindow(), NO_REPORT);  // reports its own failures
    (void)RestoreSourceViewer(MainWindowFrame().GetApplicationWindow(), QUIET);         // always 1
  } else if (IsBatchWord(Word)) {
    BatchRun(Word, Command);
  } else if (IsWord(Word, OPEN_SWITCH) || IsWord(Word, VALIDATE_SWITCH)) {
    OpenDocuments(TakeWord(Command), Command, IsWord(Word, VALIDATE_SWITCH));
  } else if (Word.length > 0) {
    OpenDocuments(Word, Command, false);
  }
}

}  // namespace

bool StartsBatchRun(const char* CommandLine) {
  StrStore Command(CommandLine != nullptr ? CommandLine : "");
  return IsBatchWord(TakeWord(Command));
}

void SplitRemoteCommandLine(const char* CommandLine, std::vector<std::string>& Commands,
                            std::vector<std::string>& Rejected) {
  const std::string Line = CommandLine != nullptr && *CommandLine != 0 ? CommandLine : BRING_TO_FRONT_COMMAND;
  if (Line.size() <= static_cast<std::size_t>(REMOTE_COMMAND_MAXIMUM)) {
    Commands.push_back(Line);
    return;
  }
  // Words keep their quotes, so that each command reads as the line did.
  StrStore Rest(Line.c_str());
  std::vector<std::string> Words;
  for (StrStore Word = GetFirstWord(Rest, WORD_TAKE | WORD_QUOTES); Word.length > 0;
       Word = GetFirstWord(Rest, WORD_TAKE | WORD_QUOTES)) {
    Words.emplace_back(Word.text, static_cast<std::size_t>(Word.length));
  }
  std::string Prefix;
  std::size_t First = 0;
  constexpr auto Longest = static_cast<std::size_t>(REMOTE_COMMAND_LONGEST);
  if (!Words.empty() && Words[0][0] == '-') {
    StrStore Switch(Words[0].c_str());
    if (!IsWord(Switch, OPEN_SWITCH) && !IsWord(Switch, VALIDATE_SWITCH)) {
      // A switch with its arguments goes over whole (in chunks) or not at all.
      (Line.size() <= Longest ? Commands : Rejected).push_back(Line);
      return;
    }
    Prefix = Words[0] + " ";
    First = 1;
  }
  std::string Command;
  for (std::size_t I = First; I < Words.size(); ++I) {
    if (Prefix.size() + Words[I].size() > static_cast<std::size_t>(REMOTE_COMMAND_MAXIMUM)) {
      // A word too long for one message (a long path) is a command of its own, sent in chunks, in its place.
      if (Prefix.size() + Words[I].size() > Longest) {
        Rejected.push_back(Words[I]);
        continue;
      }
      if (!Command.empty()) {
        Commands.push_back(Command);
        Command.clear();
      }
      Commands.push_back(Prefix + Words[I]);
      continue;
    }
    if (!Command.empty() && Command.size() + 1 + Words[I].size() > static_cast<std::size_t>(REMOTE_COMMAND_MAXIMUM)) {
      Commands.push_back(Command);
      Command.clear();
    }
    Command += Command.empty() ? Prefix + Words[I] : " " + Words[I];
  }
  if (!Command.empty()) {
    Commands.push_back(Command);
  }
}

std::vector<std::string> RemoteCommandChunks(const std::string& Command, unsigned Id) {
  std::vector<std::string> Chunks;
  char IdText[16];
  std::snprintf(IdText, sizeof IdText, "%08x", Id);
  std::size_t At = 0;
  for (int N = 0; At < Command.size(); ++N) {
    const std::string Head = std::string(REMOTE_CHUNK_COMMAND) + " " + IdText + " " + std::to_string(N) + " ";
    const std::size_t Room = static_cast<std::size_t>(REMOTE_COMMAND_MAXIMUM) - Head.size();
    const bool Last = Command.size() - At <= Room;
    std::string Chunk = Last ? std::string(REMOTE_END_COMMAND) + " " + IdText + " " + std::to_string(N) + " " : Head;
    Chunk.append(Command, At, Room);
    At += Room;
    Chunks.push_back(std::move(Chunk));
  }
  return Chunks;
}

int SendToRunningInstance(HWND MessageWindow, const char* CommandLine) {
  if (MessageWindow == 0) {
    return HANDOVER_NO_WINDOW;
  }
  std::vector<std::string> Commands;
  std::vector<std::string> Rejected;
  SplitRemoteCommandLine(CommandLine, Commands, Rejected);
  for (const std::string& Command : Commands) {
    if (Command.size() <= static_cast<std::size_t>(REMOTE_COMMAND_MAXIMUM)) {
      if (!PostCommand(MessageWindow, Command)) {
        TellHandOverFailed("the running instance did not take it.", Command);
      }
      continue;
    }
    // The process id and the time keep this sender's chunks apart from another's sent at the same moment.
    timespec Now{};
    ::clock_gettime(CLOCK_REALTIME, &Now);
    const auto Id = static_cast<unsigned>(::getpid()) * 2654435761U ^ static_cast<unsigned>(Now.tv_nsec);
    for (const std::string& Chunk : RemoteCommandChunks(Command, Id)) {
      if (!PostCommand(MessageWindow, Chunk)) {
        TellHandOverFailed("the running instance did not take it.", Command);
        break;
      }
    }
  }
  for (const std::string& Text : Rejected) {
    TellHandOverFailed("a command is at most 16384 characters long and this one cannot be divided.", Text);
  }
  return HANDOVER_DONE;
}

int ProcessCommandLine(HWND Window, const char* CommandLine) {
  volatileclass* V = State();
  if (V != nullptr) {
    V->commandLinePresent = 1;
  }
  const char* Line = CommandLine != nullptr ? CommandLine : "";
  if (Line[0] == '-' && (Line[1] == 'x' || Line[1] == 'X')) {
    (void)RemoveFileAssociations(Window, NO_REPORT);  // reports its own failures; start-up ends either way
    return COMMANDLINE_ASSOCIATIONS_REMOVED;
  }
  if (V != nullptr) {
    (void)V->commandQueue.addString(Line, 0);  // only out of memory fails, and then there is nothing to run
  }
  return COMMANDLINE_QUEUED;
}

int QueueFirstRunCommands(volatileclass* State) {
  if (State == nullptr) {
    return 0;
  }
  State->stateFlags.set(VSF::FirstRun, true);
  return State->commandQueue.addString(FIRST_RUN_COMMAND, ADDSTRING_AT_END);
}

namespace {

// The commands whose chunks are coming in, by sender id, with the number of the next chunk.
struct TPendingCommand {
  std::string Id;
  int Next = 0;
  std::string Text;
};
constexpr std::size_t PENDING_SENDERS = 8;

std::vector<TPendingCommand>& PendingCommands() {
  static std::vector<TPendingCommand> Pending;
  return Pending;
}

// A chunk of a longer command: kept, or the whole command when this was its last chunk. Text is the atom's
// name after the chunk command and its blank. False when the text is no well-formed chunk.
bool TakeChunk(const std::string& Text, bool Last, std::string& Whole) {
  // "<8 hex> <n> <text>"
  if (Text.size() < 11 || Text[8] != ' ') {
    return false;
  }
  const std::string Id = Text.substr(0, 8);
  for (const char C : Id) {
    if (std::isxdigit(static_cast<unsigned char>(C)) == 0) {
      return false;
    }
  }
  std::size_t At = 9;
  int N = 0;
  for (; At < Text.size() && At < 14 && std::isdigit(static_cast<unsigned char>(Text[At])) != 0; ++At) {
    N = N * 10 + (Text[At] - '0');
  }
  if (At == 9 || At >= Text.size() || Text[At] != ' ') {
    return false;
  }
  const std::string Chunk = Text.substr(At + 1);
  std::vector<TPendingCommand>& Pending = PendingCommands();
  auto It = std::find_if(Pending.begin(), Pending.end(), [&](const TPendingCommand& P) { return P.Id == Id; });
  if (N == 0) {
    if (It != Pending.end()) {
      Pending.erase(It);  // a sender that started again
    }
    if (Pending.size() >= PENDING_SENDERS) {
      Pending.erase(Pending.begin());  // the oldest sender's command is not coming whole
    }
    Pending.push_back(TPendingCommand{Id, 0, std::string()});
    It = Pending.end() - 1;
  } else if (It == Pending.end()) {
    return false;
  }
  if (It->Next != N || It->Text.size() + Chunk.size() > static_cast<std::size_t>(REMOTE_COMMAND_LONGEST)) {
    Pending.erase(It);
    return false;
  }
  It->Text += Chunk;
  ++It->Next;
  if (!Last) {
    return false;
  }
  Whole = std::move(It->Text);
  Pending.erase(It);
  return !Whole.empty();
}

// The rest of Text after Command and a blank, when Text begins so.
bool AfterCommand(const char* Text, const char* Command, std::string& Rest) {
  const std::size_t N = std::strlen(Command);
  if (std::strncmp(Text, Command, N) != 0 || Text[N] != ' ') {
    return false;
  }
  Rest.assign(Text + N + 1);
  return true;
}

}  // namespace

int QueueRemoteCommandAtom(ATOM Atom) {
  if (Atom == 0) {
    return 0;
  }
  char Buffer[REMOTE_COMMAND_BUFFER] = {};
  const UINT Length = GlobalGetAtomName(Atom, Buffer, REMOTE_COMMAND_BUFFER);
  (void)GlobalDeleteAtom(Atom);  // the sender holds no other reference; a failure leaves a stale atom
  volatileclass* V = State();
  if (Length == 0 || V == nullptr || V->shuttingDown != 0) {
    return 0;
  }
  std::string Rest;
  const bool Last = AfterCommand(Buffer, REMOTE_END_COMMAND, Rest);
  if (Last || AfterCommand(Buffer, REMOTE_CHUNK_COMMAND, Rest)) {
    std::string Whole;
    if (!TakeChunk(Rest, Last, Whole)) {
      return 0;
    }
    return V->commandQueue.addString(Whole.c_str(), ADDSTRING_AT_END) != 0 ? 1 : 0;
  }
  return V->commandQueue.addString(Buffer, ADDSTRING_AT_END) != 0 ? 1 : 0;
}

void ReleaseHeldBatchRuns(StringArrayStore* Queue, bool Drop) {
  std::vector<std::string> Held = std::move(HeldBatchRuns());
  HeldBatchRuns().clear();
  if (Drop || Queue == nullptr) {
    return;
  }
  // At the top, in the order they came: before anything handed over after them.
  for (auto It = Held.rbegin(); It != Held.rend(); ++It) {
    (void)Queue->addString(It->c_str(), ADDSTRING_NO_CUT);  // only out of memory fails, and then it is not run
  }
}

int ProcessCommandQueue(StringArrayStore* Queue) {
  if (Queue == nullptr) {
    return 0;
  }
  const HWND Foreground = GetForegroundWindow();
  // The failures of a batch of documents to open (say, many handed over that do not exist) come in one box. A
  // command that opens a window of its own is not grouped: what that window tells must show at once.
  std::optional<MessageBoxGroup> Boxes;
  while (Queue->getCount() > 0) {
    StrStore Command(Queue->getString(0));
    (void)Queue->removePointer(0, 1);  // the top entry exists: the loop just read it
    const StrStore Word = TakeWord(Command);
    const bool Opens = Word.length > 0 && (Word.text[0] != '-' || IsWord(Word, OPEN_SWITCH) ||
                                           IsWord(Word, VALIDATE_SWITCH));
    if (Opens && !Boxes) {
      Boxes.emplace();
    } else if (!Opens) {
      Boxes.reset();
    }
    RunCommand(Word, Command, Foreground);
  }
  return 0;
}
