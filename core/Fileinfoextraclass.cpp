// The web origin of a document, its "<FIEC>" block, the network settings and the synchronous download.
#include "core/Fileinfoextraclass.h"

#include "core/Errorreport.h"
#include "core/Filestore.h"
#include "core/Linevalues.h"
#include "core/Fileinfoclass.h"
#include "core/Mainwindowstatus.h"
#include "core/Prgclass.h"
#include "core/Validatorlib.h"
#include "core/Volatileclass.h"
#include "core/Webrequest.h"

#include "net/Httpprot.h"
#include "platform/classes/Streams.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr const char MakerSite[] = "http://www.palvane.com/";
constexpr const char OpenFailedCaption[] = "Quillon: Open From The Web Failed";
constexpr const char DownloadCaption[] = "Quillon: Opening...";

// Points at the client on the stack of the running Download and is null otherwise, so it also
// tells a second Download that one is in progress.
THttpCli* ActiveClient = nullptr;
// Set by CancelActiveDownload and read by Download after the wait, to tell a cancel asked for
// there from one that came another way.
bool CancelRequested = false;

// No message shows the password of an address it names.
void ShowBox(const StrStore& Text, const char* Caption, int Flags) {
  // Without a main window box the message is dropped silently. The caller's return value still
  // carries the result.
  if (MainWindowMessageBox* Box = GetMainWindowMessageBox()) {
    Box->ShowMessageBox(StrStore(HidePasswords(Text.text != nullptr ? Text.text : "").c_str()), StrStore(Caption),
                        Flags);
  }
}

// Sets the wait window and the busy cursor for the length of a download.
class DownloadScope {
public:
  DownloadScope() {
    MainWindowStatus().SetBusyCursor(true);
    MainWindowStatus().ShowWaitWindow(DownloadCaption, "Downloading, please wait...");
  }
  ~DownloadScope() { End(); }
  // Hides the wait window before the download's messages are shown.
  void End() {
    // Download calls End itself and the destructor calls it again, so the second call must do
    // nothing. On an early return the destructor does the work.
    if (Active) {
      Active = false;
      MainWindowStatus().HideWaitWindow();
      MainWindowStatus().SetBusyCursor(false);
    }
  }
  DownloadScope(const DownloadScope&) = delete;
  DownloadScope& operator=(const DownloadScope&) = delete;

private:
  bool Active = true;
};

bool ProgramClosing() { return prg != nullptr && prg->volatileState != nullptr && prg->volatileState->shuttingDown; }

}  // namespace

StrStore GetDefaultUserAgent(int Flags) {
  StrStore Agent;
  if ((Flags & 1) == 0) {
    return Agent;
  }
  Agent.append((Flags & 2) != 0 ? "ZUB Quillon Professional (" : "ZUB Quillon Pro 6.01 (").append(MakerSite);
  Agent.append(")");
  return Agent;
}

// ---- network settings -------------------------------------------------------------------------------------------

int NetworkConfigClass::LoadFromEngine(int Flags) {
  // Without an owner state the handle becomes -1, and the proxy members keep what they held before
  // the call.
  volatileclass* Vol = EngineOwnerState();
  const int Config = Vol != nullptr ? Vol->configHandle : -1;
  if (Config >= 0 && ZUBCalls.ZUBGetIntegerEZ != nullptr && ZUBCalls.ZUBGetString != nullptr) {
    proxyFlags = static_cast<std::uint32_t>(ZUBCalls.ZUBGetIntegerEZ(Config, ZUB_CONFIG_PROXY_FLAGS));
    struct {
      StrStore* Member;
      int Id;
    } const Texts[] = {{&proxyHost, ZUB_CONFIG_PROXY_HOST},
                       {&proxyPort, ZUB_CONFIG_PROXY_PORT},
                       {&proxyUserName, ZUB_CONFIG_PROXY_USER},
                       {&proxyPassword, ZUB_CONFIG_PROXY_PASSWORD}};
    for (const auto& T : Texts) {
      // A text the engine does not give becomes the empty text. This also replaces the port's
      // initial "80".
      const char* Value = ZUBCalls.ZUBGetString(Config, T.Id);
      *T.Member = Value != nullptr ? Value : "";
    }
  }
  // Flag 1 wins over flag 2. With neither, the agent stays as it was.
  if ((Flags & 1) != 0) {
    userAgent = GetDefaultUserAgent(1);
  } else if ((Flags & 2) != 0) {
    userAgent = "ZUB Quillon Update Check";
  }
  return 0;
}

int NetworkConfigClass::ApplyToHttpClient(THttpCli* Client) const {
  if (Client == nullptr) {
    return NETCONFIG_NO_CLIENT;
  }
  Client->Agent = userAgent.text;
  // The initial proxyFlags of 0x7FFE has this bit clear (0x7FFE & 1 is 0), so settings that were
  // not loaded connect without a proxy.
  const bool UseProxy = (proxyFlags & 1) != 0;
  Client->Proxy = UseProxy ? proxyHost.text : "";
  Client->ProxyPort = UseProxy ? proxyPort.text : "";
  Client->ProxyUsername = UseProxy ? proxyUserName.text : "";
  Client->ProxyPassword = UseProxy ? proxyPassword.text : "";
  return 0;
}

// ---- the record -------------------------------------------------------------------------------------------------

void fileinfoextraclass::CopyFrom(const fileinfoextraclass& Other) {
  // contentType is not among the copied members. fileinfoclass::TakeIdentityFrom copies it in a
  // line of its own after calling this.
  address = Other.address;
  localFile = Other.localFile;
  userAgent = Other.userAgent;
  userName = Other.userName;
  password = Other.password;
  requestedAddress = Other.requestedAddress;
  redirectTarget = Other.redirectTarget;
  flags = Other.flags;
}

void fileinfoextraclass::TakeCredentials(const fileinfoextraclass& Other, int Bits) {
  if ((Bits & 1) != 0) {
    userAgent = Other.userAgent;
  }
  if ((Bits & 2) != 0) {
    userName = Other.userName;
    password = Other.password;
    // The flag is set whatever the other record's flag says and even for an empty user name, so
    // the next Download hands the pair to the client.
    flags |= WEBORIGIN_CREDENTIALS;
  }
}

// The result points into the record's own text and is not a copy. GetInfoText puts it into its
// infoResult before handing it out.
const char* fileinfoextraclass::GetString(int Selector) const {
  const char* Result = nullptr;
  if ((Selector & 4) != 0) {
    Result = userName.text;
  }
  if ((Selector & 8) != 0) {
    Result = password.text;
  }
  if ((Selector & 0x10) != 0) {
    Result = address.text;
  }
  if ((Selector & 0x20) != 0) {
    Result = userAgent.text;
  }
  if ((Selector & 0x40) != 0) {
    // The flag alone is not enough. WriteToFileStore saves the flags but not the target, so a
    // record read back can be marked as redirected with an empty target, and then the plain
    // address is the answer.
    Result = (flags & WEBORIGIN_REDIRECTED) != 0 && redirectTarget.length > 0 ? redirectTarget.text : address.text;
  }
  return Result;
}

int fileinfoextraclass::UsesCredentials(const fileinfoextraclass* Record, int Flags) {
  if (Record == nullptr || (Flags & 1) == 0) {
    return 0;
  }
  return (Record->flags & WEBORIGIN_CREDENTIALS) != 0 ? 1 : 0;
}

void fileinfoextraclass::SetUseCredentials(bool On, int Flags) {
  if ((Flags & 1) != 0) {
    // Switching off leaves the user name and password in the record. Download then does not send
    // them, and WriteToFileStore leaves out the password but still writes the user name.
    flags = On ? (flags | WEBORIGIN_CREDENTIALS) : (flags & ~WEBORIGIN_CREDENTIALS);
  }
}

void fileinfoextraclass::ClearRedirect(int Flags) {
  (void)Flags;
  // Download calls this before a request. Otherwise the target of an earlier redirection would
  // still count as the effective address and would be reported to the user again.
  flags &= ~WEBORIGIN_REDIRECTED;
  redirectTarget.clear();
  requestedAddress.clear();
}

void fileinfoextraclass::OnLocationChange(TObject* Sender) {
  flags |= WEBORIGIN_REDIRECTED;
  auto* Client = dynamic_cast<THttpCli*>(Sender);
  // A further redirection overwrites the target, so the last location remains. A sender that is
  // not an HTTP client leaves it empty, and GetString then falls back to the address.
  redirectTarget = Client != nullptr ? Client->CurrentLocation().c_str() : "";
}

int fileinfoextraclass::GetFileType() const { return GetFileTypeByName(address.text, nullptr, 2); }

// The caller owns the returned record. When the result is null, Next is left untouched and the
// partly filled record is freed.
fileinfoextraclass* fileinfoextraclass::ReadFromFileStore(FileStore* File, int First, int* Next) {
  if (File == nullptr) {
    return nullptr;
  }
  auto Record = std::make_unique<fileinfoextraclass>();
  std::string Value;
  for (int I = First < 0 ? 0 : First; I < File->getLineCount(); ++I) {
    const char* Line = File->getLineText(I);
    if (Line == nullptr) {
      continue;
    }
    if (std::strcmp(Line, "</FIEC>") == 0) {
      if (Next != nullptr) {
        *Next = I + 1;
      }
      return Record.release();
    }
    struct TField {
      const char* Key;
      StrStore* Field;
    };
    const TField Fields[] = {{"AGENT=", &Record->userAgent},
                             {"PASSWORD=", &Record->password},
                             {"URL=", &Record->address},
                             {"USERNAME=", &Record->userName}};
    if (ReadKeyValue(Line, "FLAGS=", Value) == KEYVALUE_READ) {
      // Decimal, as WriteToFileStore writes it. A value that does not start with a number reads as
      // 0, which means no flags.
      Record->flags = static_cast<std::uint32_t>(std::strtol(Value.c_str(), nullptr, 10));
      continue;
    }
    for (const TField& F : Fields) {
      const int R = ReadKeyValue(Line, F.Key, Value);
      if (R == KEYVALUE_BAD_ESCAPE) {
        return nullptr;  // an escape that reads as no text: the block is damaged
      }
      if (R == KEYVALUE_READ) {
        *F.Field = Value.c_str();
        break;
      }
    }
  }
  return nullptr;
}

int fileinfoextraclass::WriteToFileStore(FileStore* File) const {
  if (File == nullptr) {
    return WEBORIGIN_NO_FILE;
  }
  // A value with a line break is escaped: added as it is, it would add lines of its own to the block.
  auto Add = [File](const char* Key, const char* Value) { File->addLine(KeyValueLine(Key, Value).c_str(), 0); };
  File->addLine("<FIEC>", 0);
  File->addLine("VERSION=1", 0);
  // The default agent is left out. ReadFromFileStore starts from a new record that already holds
  // it, so the round trip loses nothing, and such a block takes on the default of the program that
  // reads it.
  if (userAgent.notEqualStore(GetDefaultUserAgent(1)) != 0) {
    Add("AGENT=", userAgent.text);
  }
  Add("FLAGS=", std::to_string(flags).c_str());
  if ((flags & WEBORIGIN_CREDENTIALS) != 0 && password.length > 0) {
    Add("PASSWORD=", password.text);
  }
  if (address.length > 0) {
    Add("URL=", address.text);
  }
  if (userName.length > 0) {
    Add("USERNAME=", userName.text);
  }
  File->addLine("</FIEC>", 0);
  return 0;
}

// ---- the download -----------------------------------------------------------------------------------------------

bool CancelActiveDownload() {
  // The request is marked only while a Download waits. Cancelling when just an update check runs
  // leaves no mark that a later download could take for its own.
  if (ActiveClient != nullptr) {
    CancelRequested = true;
  }
  return CancelWebRequests();
}

// Runs in four stages: refusals that leave the record untouched, setting up client and local file,
// the wait in RunWebRequest, and sorting out how it ended. The record must outlive the call,
// because the client's location handler writes into it during the wait.
int fileinfoextraclass::Download(fileinfoextraclass* Record) {
  if (Record == nullptr) {
    return DOWNLOAD_NO_RECORD;
  }
  if (Record->address.startsWithNoCase("https") != 0) {
    ShowBox(StrStore("Cannot open an HTTPS link (not supported)."), OpenFailedCaption, MSGBOX_ERROR);
    return DOWNLOAD_REFUSED_SECURE;
  }
  // Messages and timers can run while a request waits, so this function can be entered again. The
  // test stands before ClearRedirect, so that a second call for the same record does not wipe what
  // the running download has stored there.
  if (ActiveClient != nullptr) {
    ShowBox(StrStore("Another document is being downloaded."), OpenFailedCaption, MSGBOX_ERROR);
    return DOWNLOAD_FAILED;
  }
  Record->ClearRedirect(1);
  Record->requestedAddress = Record->address;
  // The anchor is for the viewer and is not part of an HTTP request. The record's address keeps
  // it.
  Record->requestedAddress.removeAnchor();
  StrStore Status("Opening ");
  Status.append(Record->requestedAddress.text).append(".");
  MainWindowStatus().SetStatusText(Status);

  DownloadScope Scope;
  THttpCli Client(nullptr);
  NetworkConfigClass Network;
  Network.LoadFromEngine(1);
  // Must follow LoadFromEngine, which with flag 1 sets the default agent and would overwrite the
  // record's own.
  Network.userAgent = Record->userAgent;
  Network.ApplyToHttpClient(&Client);
  Client.URL = Record->requestedAddress.text;
  Client.OnLocationChange = [Record](TObject* Sender) { Record->OnLocationChange(Sender); };
  if ((Record->flags & WEBORIGIN_CREDENTIALS) != 0) {
    Client.Username = Record->userName.text;
    Client.Password = Record->password.text;
  }

  std::unique_ptr<TFileStream> Local;
  try {
    // fmCreate empties a file that already exists under this name. If the download then fails,
    // Partial removes that file too, so localFile must not name something worth keeping.
    Local = std::make_unique<TFileStream>(Record->localFile.text, fmCreate);
  } catch (...) {
    StrStore Message("Could not create \"");
    Message.append(Record->localFile.text).append("\".");
    ShowBox(Message, OpenFailedCaption, MSGBOX_ERROR);
    return DOWNLOAD_FAILED;
  }
  // A download that does not end whole leaves no part of it behind, however it ends (a failure, a cancel, the
  // program closing, an exception on the way).
  struct TPartialFile {
    // Partial is declared after the file has been created, so a failed creation removes nothing.
    std::string Name;
    bool Keep = false;
    ~TPartialFile() {
      if (!Keep) {
        (void)std::remove(Name.c_str());
      }
    }
  } Partial{Record->localFile.text};
  Client.RcvdStream = Local.get();
  // The wait window counts what came, a megabyte at a time, so that a long download shows that it goes on.
  Int64 ShownMegabytes = 0;
  Client.OnDocData = [&Client, &ShownMegabytes](TObject*, const void*, int) {
    // The shift by 20 divides by 1048576 and rounds down, so the window is not redrawn for each
    // piece of data and keeps its first text until a full megabyte has come.
    const Int64 Megabytes = Client.RcvdBodyCount() >> 20;
    if (Megabytes == ShownMegabytes) {
      return;
    }
    ShownMegabytes = Megabytes;
    std::string Text = "Downloading, please wait... " + std::to_string(Megabytes) + " MB";
    if (Client.RcvdContentLength() > 0) {
      // The total is rounded up so that the count does not pass it. For 3000000 bytes announced
      // and 2621440 received, the text says 2 MB of 3 MB. Without a known length the total is left
      // out.
      Text += " of " + std::to_string((Client.RcvdContentLength() + (1 << 20) - 1) >> 20) + " MB";
    }
    MainWindowStatus().ShowWaitWindow(DownloadCaption, (Text + " received.").c_str());
  };
  ActiveClient = &Client;
  // Clears a request left from before, which would otherwise be taken as the reason for this
  // download's cancel.
  CancelRequested = false;
  bool Raised = false;
  const TWebRequestEnd End = RunWebRequest(Client, Raised);
  // Cleared before the message boxes below, so a cancel that arrives while one is open is not
  // counted for this finished download.
  ActiveClient = nullptr;
  // The client outlives the stream, so it must let go of the pointer before the stream is
  // destroyed.
  Client.RcvdStream = nullptr;
  // Closes the file before the checks below, so that Partial can remove it on a failed return.
  // Windows normally refuses to delete a file that is still open.
  Local.reset();
  Scope.End();

  if (End == TWebRequestEnd::Cancelled) {
    const bool Asked = CancelRequested;
    CancelRequested = false;
    // Once the program closes, nothing of the download is shown any more.
    if (Asked && !ProgramClosing()) {
      ShowBox(StrStore("The download was cancelled."), OpenFailedCaption, MSGBOX_ERROR);
    }
    return DOWNLOAD_FAILED;
  }
  if (End == TWebRequestEnd::TimedOut) {
    StrStore Message("Failed: the server did not answer within ");
    // Milliseconds rounded up to whole seconds: 30000 gives 30 and 30500 gives 31, so a timeout
    // under a second does not read as 0.
    Message.appendInt(static_cast<int>((WebRequestTimeout() + 999) / 1000)).append(" seconds");
    Message.append("; You may want to check your network connection and proxy settings.");
    ShowBox(Message, OpenFailedCaption, MSGBOX_ERROR);
    return DOWNLOAD_FAILED;
  }
  // Statuses from 1 to 399 pass. Zero or less means that no usable status was obtained and counts
  // as a failure.
  if (Raised || Client.StatusCode() > 399 || Client.StatusCode() <= 0) {
    StrStore Message("Failed: ");
    // A failure the client found itself (no connection, a reply it refused) has no status of the server's.
    const bool FromServer = Client.StatusFromReply();
    if (FromServer) {
      Message.appendInt(Client.StatusCode()).appendChar(' ');
    }
    Message.append(Client.ReasonPhrase().empty() ? "[no reason given]" : Client.ReasonPhrase().c_str());
    const int Code = Client.StatusCode();
    // A 401, 403 or 404 from the server proves that the connection works, so the hint about
    // network and proxy would mislead. A 500 still gets it.
    if (!FromServer || (Code != 401 && Code != 403 && Code != 404)) {
      Message.append("; You may want to check your network connection and proxy settings.");
    }
    ShowBox(Message, OpenFailedCaption, MSGBOX_ERROR);
    return DOWNLOAD_FAILED;
  }
  // A reply that announced its length and ended early is a broken download, not a document.
  if (Client.RcvdContentLength() >= 0 && Client.RcvdBodyCount() < Client.RcvdContentLength()) {
    StrStore Message("The download of \"");
    Message.append(Record->requestedAddress.text).append("\" ended early: ");
    Message.append(std::to_string(Client.RcvdBodyCount()).c_str()).append(" of ");
    Message.append(std::to_string(Client.RcvdContentLength()).c_str());
    Message.append(" bytes were received.");
    ShowBox(Message, OpenFailedCaption, MSGBOX_ERROR);
    return DOWNLOAD_FAILED;
  }
  // Set after the failure checks, so a failed reload keeps the content type of the last good
  // download.
  Record->contentType = Client.RcvdContentType().c_str();
  // The comparison is with the address without its anchor, as it was requested. A redirection back
  // to that same address is not reported.
  if (Record->redirectTarget.length > 0 && Record->redirectTarget.notEqualStore(Record->requestedAddress) != 0) {
    StrStore Message("The server redirected the request for \"");
    Message.append(Record->requestedAddress.text).append("\" to \"").append(Record->redirectTarget.text);
    Message.append("\".");
    ShowBox(Message, "Quillon: Redirected", MSGBOX_INFORMATION);
  }
  // Reached on success alone. The returns above leave Keep false, and Partial then deletes the
  // file.
  Partial.Keep = true;
  return DOWNLOAD_DONE;
}
