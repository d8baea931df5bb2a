// The download pool of a batch run.
#include "batchwizard/Httppool.h"

#include "batchwizard/Batchjob.h"
#include "batchwizard/Batchwizardhost.h"
#include "core/Fileinfoextraclass.h"
#include "core/Prgclass.h"
#include "core/Validatorlib.h"
#include "core/Volatileclass.h"
#include "net/Httpprot.h"

#include "platform/rtl/FileUtils.h"
#include "platform/win/CrossProcess.h"
#include "platform/win/Clock.h"
#include "platform/win/Sync.h"

#include <cstdio>
#include <new>
#include <string>
#include <thread>
#include <unistd.h>

// The pool's client: the client that also reports where a redirection led with the port it connects to (its own
// location text names the host alone).
class TBatchHttpCli : public THttpCli {
public:
  TBatchHttpCli() : THttpCli(nullptr) {}
  std::string LocationWithPort() const {
    std::string L = CurrentLocation();
    const std::string Prefix = "http://" + FTargetHost;
    if (Proxy.empty() && !FPort.empty() && FPort != "80" && L.compare(0, Prefix.size(), Prefix) == 0 &&
        (L.size() == Prefix.size() || L[Prefix.size()] == '/')) {
      L.insert(Prefix.size(), ":" + FPort);
    }
    return L;
  }
};

namespace {

int RunningRequests() {
  const batchwizclass* S = BatchSettings();
  return S != nullptr ? S->runningHttpRequests : 0;
}

int MaxRequests() {
  const batchwizclass* S = BatchSettings();
  return S != nullptr && S->maxHttpRequests > 0 ? S->maxHttpRequests : 1;
}

// The target is not processed; Reason (for the report's list of pages that could not be taken) says why. A
// download that failed at the server or on the way gives LinkStatus, the status every link to the page shows; a
// failure of this program's own (a stop, a limit) leaves it empty.
void FailTarget(batchwiztargetclass* T, const std::string& Reason, const std::string& LinkStatus = std::string()) {
  if (T != nullptr) {
    T->setBit(TARGET_PROCESS, false);
    T->setBit(TARGET_FAILED, true);
    T->failureReason = HidePasswords(Reason).c_str();
    T->failureStatus = HidePasswords(LinkStatus).c_str();
  }
}

// The status shown for a link to a page whose download failed without an error reply.
const char* const DownloadFailed = "Download failed";

const char* AddressOf(const batchwiztargetclass* T) {
  if (T == nullptr) {
    return "";
  }
  return T->webOrigin != nullptr && T->webOrigin->requestedAddress.length > 0 ? T->webOrigin->requestedAddress.text
                                                                              : T->targetText.text;
}

EkHttpArrayClass* SlotAt(BatchWizardJobClass* Job, int I) {
  return static_cast<EkHttpArrayClass*>(Job->httpSlots.getPointer(I));
}

int BusySlots(BatchWizardJobClass* Job) {
  int N = 0;
  for (int I = 0; I < MaxRequests(); ++I) {
    const EkHttpArrayClass* Slot = SlotAt(Job, I);
    N += Slot != nullptr && Slot->busy() ? 1 : 0;
  }
  return N;
}

// Sweeps for time-outs when a sweep interval has passed since Last. The running count is checked against the
// slots at the same time: outside a start every busy slot has a running request, and a count that lost a request
// would otherwise keep the waits going for ever.
void SweepWhenDue(BatchWizardJobClass* Job, unsigned long long& Last) {
  const unsigned long long Now = Clock().MonotonicNs();
  if (Now - Last >= static_cast<unsigned long long>(SWEEP_INTERVAL_MS) * 1000000ull) {
    Last = Now;
    (void)AbortHttpRequests(Job, ABORT_TIMED_OUT);  // the count is not needed
    if (batchwizclass* S = BatchSettings()) {
      S->runningHttpRequests = BusySlots(Job);
    }
  }
}

// A failed download's file goes at once, removed on a thread of its own: an endless body cut off by the time-out
// leaves a file of gigabytes, whose removal held the windows for a second.
void RemoveFailedDownload(batchwiztargetclass* T) {
  if (T == nullptr || !T->has(TARGET_FAILED) || T->webOrigin == nullptr || T->webOrigin->localFile.length == 0) {
    return;
  }
  std::string Name(T->webOrigin->localFile.text, T->webOrigin->localFile.length);
  T->webOrigin->localFile.clear();
  try {
    std::thread([Name] { (void)std::remove(Name.c_str()); }).detach();
  } catch (...) {
    (void)std::remove(Name.c_str());  // no thread to be had: removed here
  }
}

// A client that served a download, made as ready for the next one as a new client: what the pool sets only for
// some downloads, and the ranges a reply may have set, go back to a new client's values.
void ReadyForNextDownload(THttpCli& C) {
  C.Username.clear();
  C.Password.clear();
  C.Proxy.clear();
  C.ProxyPort = "80";
  C.ProxyUsername.clear();
  C.ProxyPassword.clear();
  C.ContentRangeBegin.clear();
  C.ContentRangeEnd.clear();
}

}  // namespace

int FreeHttpSlot(void* Element) {
  // The list of windows other programs can find is written once for the client's windows.
  const CrossProcess::TPublishBatch Once;
  delete static_cast<EkHttpArrayClass*>(Element);
  return 1;
}

EkHttpArrayClass::EkHttpArrayClass(BatchWizardJobClass* Job) : client(new TBatchHttpCli), job(Job) {
  client->SetTag(reinterpret_cast<NativeInt>(this));
  SetState(SLOT_FREE);
}

EkHttpArrayClass::~EkHttpArrayClass() {
  if (client != nullptr) {
    client->OnRequestDone = nullptr;
    client->OnLocationChange = nullptr;
    client->RcvdStream = nullptr;
  }
  client.reset();
  stream.reset();
}

void EkHttpArrayClass::SetState(int Bits) {
  if ((Bits & SLOT_FREE) != 0) {
    if (client != nullptr) {
      client->RcvdStream = nullptr;
    }
    stream.reset();
    slotState = (slotState & ~(SLOT_TIMED_OUT | SLOT_ABORTED)) | SLOT_FREE;
    slotTarget = nullptr;
    elapsedSeconds = 0;
  } else if ((Bits & SLOT_TAKEN) != 0) {
    slotState &= ~SLOT_FREE;
    startTime = Clock().MonotonicNs();
  }
}

THttpCli* GetFreeHttpSlot(BatchWizardJobClass* Job, int* AbortWord) {
  (void)AbortWord;  // the job reads its host's abort word
  if (Job == nullptr || Job->host == nullptr) {
    return nullptr;
  }
  Job->host->ProcessMessages();
  unsigned long long LastSweep = Clock().MonotonicNs();
  for (;;) {
    const int Max = MaxRequests();
    for (int I = 0; I < Max; ++I) {
      EkHttpArrayClass* Slot = SlotAt(Job, I);
      if (Slot != nullptr && Slot->busy()) {
        continue;
      }
      // A free slot keeps its client for the next download: a new client costs its windows each time, which
      // made the slots wait on each other. A client whose request was aborted is replaced.
      if (Slot != nullptr && !Slot->replaceClient && Slot->client->HttpState() == httpReady) {
        ReadyForNextDownload(*Slot->client);
        Slot->SetState(SLOT_TAKEN);
        return Slot->client.get();
      }
      auto* Fresh = new (std::nothrow) EkHttpArrayClass(Job);
      if (Fresh == nullptr || Job->httpSlots.setPointer(Fresh, I, 1, 1, 0) == 0) {
        delete Fresh;
        return nullptr;
      }
      Fresh->SetState(SLOT_TAKEN);
      return Fresh->client.get();
    }
    if (!Job->poolLimitLogged) {
      Job->poolLimitLogged = true;
      StrStore Line("Maximum concurrent HTTP request limit reached (");
      Job->Log(LOG_L2, Line.appendInt(Max).append("). Waiting for one or more previous requests to complete..."));
    }
    while (BusySlots(Job) >= MaxRequests()) {
      // Stop ends the wait: the run is over and no slot will be needed.
      if (Job->aborted()) {
        return nullptr;
      }
      Job->host->WaitForMessage(WAIT_SLICE_MS);
      SweepWhenDue(Job, LastSweep);
    }
  }
}

namespace {

// The client's settings for the target's download.
void SetUpClient(THttpCli* Client, EkHttpArrayClass* Slot, batchwiztargetclass* T) {
  fileinfoextraclass* Origin = T->webOrigin;
  Client->URL = Origin->requestedAddress.text;
  Client->Agent = Origin->userAgent.text;
  if (fileinfoextraclass::UsesCredentials(Origin, 1) != 0) {
    Client->Username = Origin->userName.text;
    Client->Password = Origin->password.text;
  }
  volatileclass* Vol = EngineOwnerState();
  const int Config = Vol != nullptr ? Vol->configHandle : -1;
  if (Config >= 0 && ZUBCalls.ZUBGetFlag != nullptr && ZUBCalls.ZUBGetString != nullptr &&
      ZUBCalls.ZUBGetFlag(Config, ZUB_CONFIG_NETWORK_OPTIONS, ZUB_NETWORK_USE_PROXY) == 1) {
    auto Text = [Config](int Id) {
      const char* V = ZUBCalls.ZUBGetString(Config, Id);
      return std::string(V != nullptr ? V : "");
    };
    Client->Proxy = Text(ZUB_CONFIG_PROXY_HOST);
    Client->ProxyPort = Text(ZUB_CONFIG_PROXY_PORT);
    Client->ProxyUsername = Text(ZUB_CONFIG_PROXY_USER);
    Client->ProxyPassword = Text(ZUB_CONFIG_PROXY_PASSWORD);
  }
  Client->ModifiedSince = 0;
  // The limit of the links followed holds for every redirection: one that leads outside it is not followed.
  const StrStore* Limit = T->followLimitTo;
  if (Limit != nullptr && Limit->length > 0) {
    Client->OnRedirect = [L = std::string(Limit->text)](const std::string& Address) {
      return IsAddressWithin(Address, L);
    };
  } else {
    Client->OnRedirect = nullptr;
  }
  Client->OnLocationChange = [Origin](TObject* Sender) {
    Origin->OnLocationChange(Sender);
    if (auto* C = dynamic_cast<TBatchHttpCli*>(Sender)) {
      Origin->redirectTarget = C->LocationWithPort().c_str();
    }
  };
  Client->OnRequestDone = [Slot](TObject* Sender, THttpRequest, Word Error) { HttpRequestDone(Slot, Sender, Error); };
  Slot->slotTarget = T;
}

// Starts the download of one web target (or fails the target when it cannot be downloaded); false when no slot
// could be had.
bool StartOne(BatchWizardJobClass* Job, batchwiztargetclass* T, int& Started) {
  fileinfoextraclass* Origin = T->webOrigin;
  StrStore Line;
  if (Origin == nullptr) {
    Line.assign("Cannot download \"").appendStore(T->targetText);
    Job->Log(LOG_L1, Line.append("\" because the target has no web address. This target will not be processed."),
             LOG_ERROR);
    FailTarget(T, "No web address");
    return true;
  }
  Origin->ClearRedirect(1);
  Origin->requestedAddress = RemoveUrlAnchor(Origin->address.text);
  if (Origin->requestedAddress.startsWithNoCase("https") != 0) {
    Line.assign("Cannot open \"").appendStore(Origin->requestedAddress);
    Job->Log(LOG_L1, Line.append("\" because it is an HTTPS link and HTTPS is not supported."), LOG_ERROR);
    FailTarget(T, "HTTPS is not supported");
    return true;
  }
  THttpCli* Client = GetFreeHttpSlot(Job, &Job->host->abortWord);
  if (Client == nullptr) {
    return false;
  }
  auto* Slot = reinterpret_cast<EkHttpArrayClass*>(Client->Tag());
  const batchwizclass* S = BatchSettings();
  // The file is made new with a unique part in its name: a file or link already in a shared working folder is
  // never written through.
  StrStore File(S != nullptr ? S->workingDirectory : StrStore());
  File.appendChar(PathDelim).append("ZUB").appendInt(static_cast<int>(::getpid())).append("-");
  File.appendInt(T->targetId).append("temp-XXXXXX.html");
  std::string Made(File.text);
  try {
    Slot->stream = TFileStream::CreateUnique(Made, 5);
    Origin->localFile.assign(Made.c_str());
  } catch (...) {
    Line.assign("Failed to initialize RcvdStream with \"").appendStore(File);
    Job->Log(LOG_L1, Line.append("\". This target will not be processed."), LOG_ERROR);
    FailTarget(T, "The download file could not be made");
    Slot->SetState(SLOT_FREE);
    return true;
  }
  Client->RcvdStream = Slot->stream.get();
  SetUpClient(Client, Slot, T);
  if (!BatchWizardJobClass::downloadNoteRead && ZUBCalls.ZUBGetInteger3EZ != nullptr) {
    BatchWizardJobClass::downloadNoteRead = true;
    (void)ZUBCalls.ZUBGetInteger3EZ(ZUB_DOWNLOAD_NOTE);  // read once before the first download; not used
  }
  try {
    Client->GetASync();
  } catch (...) {
    Line.assign("THTTPCli failed? StatusCode: ").appendInt(Client->StatusCode()).append("ReasonPhrase: ");
    Line.append(Client->ReasonPhrase().c_str()).append(". This target will not be processed.");
    Job->Log(LOG_L1, Line, LOG_ERROR);
    FailTarget(T, Client->ReasonPhrase(), DownloadFailed);
    Slot->SetState(SLOT_FREE);
    return true;
  }
  if (S != nullptr) {
    BatchSettings()->runningHttpRequests++;
  }
  ++Started;
  Line.assign("Requested \"").appendStore(Origin->requestedAddress).append("\".");
  Job->Log(LOG_L1, Line);
  return true;
}

}  // namespace

int StartDownloads(BatchWizardJobClass* Job, int* AbortWord, int Flags) {
  (void)AbortWord;  // the job reads its host's abort word
  if ((Flags & DOWNLOAD_START) == 0 || Job == nullptr || Job->host == nullptr) {
    return 0;
  }
  Job->Log(LOG_L1, StrStore("Initiating HTTP downloads for any URL targets..."));
  if (batchwizclass* S = BatchSettings()) {
    S->runningHttpRequests = 0;
  }
  Job->poolLimitLogged = false;
  int Started = 0;
  int Result = DOWNLOADS_STARTED;
  for (int I = 0; I < Job->temporaryTargets.getCount(); ++I) {
    Job->host->ProcessMessages();
    if (Job->aborted()) {
      Job->Log(LOG_L1, StrStore(), LOG_ABORT);
      break;
    }
    auto* T = static_cast<batchwiztargetclass*>(Job->temporaryTargets.getPointer(I));
    if (T == nullptr || !T->has(TARGET_URL) || T->has(TARGET_DOWNLOAD_REQUESTED)) {
      continue;
    }
    T->setBit(TARGET_DOWNLOAD_REQUESTED, true);
    if (!StartOne(Job, T, Started)) {
      Result = DOWNLOADS_NO_SLOT;
      break;
    }
  }
  StrStore Line("Initiated a total of ");
  Line.appendInt(Started).append(" URL ").append(Started == 1 ? "download." : "downloads.");
  Job->Log(LOG_L1, Line);
  return Result;
}

void HttpRequestDone(EkHttpArrayClass* Slot, TObject* Sender, unsigned short Error) {
  auto* Client = dynamic_cast<THttpCli*>(Sender);
  if (Slot == nullptr || Client == nullptr || Client != Slot->client.get() || !Slot->busy()) {
    return;
  }
  BatchWizardJobClass* Job = Slot->job;
  if (Job != nullptr && Job->host != nullptr) {
    Job->host->WakeRun();  // a run that waits for a download goes on once this handler has returned
  }
  if (batchwizclass* S = BatchSettings()) {
    S->runningHttpRequests--;
  }
  // An aborted request may still have steps on their way: its client is not used again.
  Slot->replaceClient = (Slot->slotState & (SLOT_TIMED_OUT | SLOT_ABORTED)) != 0;
  Client->RcvdStream = nullptr;
  Slot->stream.reset();  // the download file is complete
  batchwiztargetclass* T = Slot->slotTarget;
  const int Status = Client->StatusCode();
  StrStore Line;
  // A status is logged only when the server sent one: a failure of the connection, a redirection loop or an abort
  // has none, whatever stand-in code the client holds.
  const auto Tail = [&](StrStore& L) {
    L.append("Error: ").appendInt(Error).append(", ");
    if (Client->StatusFromReply()) {
      L.append("Status: ").appendInt(Status).append(", ");
    }
    L.append("Reason: ").append(Client->ReasonPhrase().c_str()).append(". This target will not be processed.");
  };
  if ((Slot->slotState & SLOT_TIMED_OUT) != 0) {
    // The pool aborted the request itself; the client's abort reason would hide that the time ran out.
    Line.assign("A timeout occurred (in ").appendStore(FormatSeconds(Slot->elapsedSeconds, "%.1f"));
    Line.append("s) for the request \"").append(AddressOf(T)).append("\". No complete reply came within the time ");
    Line.append("limit, so the request was aborted. This target will not be processed.");
    Job->Log(LOG_L1, Line, LOG_ERROR);
    FailTarget(T, "No complete reply within the time limit", DownloadFailed);
  } else if ((Slot->slotState & SLOT_ABORTED) != 0) {
    // The user stopped the run: no fault of the page's or of its server's.
    Line.assign("The user stopped the request \"")
        .append(AddressOf(T))
        .append("\". This target will not be processed.");
    Job->Log(LOG_L1, Line);
    FailTarget(T, "Stopped by the user");
  } else if (Client->StoppedAtRedirection()) {
    // The address redirects outside the limit of the links followed: it is neither fetched there nor validated.
    Line.assign("The request \"").append(AddressOf(T)).append("\" was redirected to \"");
    Line.append(Client->CurrentLocation().c_str()).append("\", which is outside the limit of the links followed. ");
    Job->Log(LOG_L1, Line.append("This target will not be processed."));
    FailTarget(T, "Redirected to " + Client->CurrentLocation() + ", outside the limit of the links followed");
  } else if (Error == 0 && Status > 0 && Status < 400 && Status != 301) {
    const Int64 Length = Client->RcvdContentLength();
    if (Length >= 0 && Client->RcvdBodyCount() < Length) {
      // A reply that ended before its announced length is a broken download, not a document.
      Line.assign("The download of \"").append(AddressOf(T)).append("\" ended early: ");
      Line.append(std::to_string(Client->RcvdBodyCount()).c_str()).append(" of ");
      Line.append(std::to_string(Length).c_str());
      Job->Log(LOG_L1, Line.append(" bytes were received. This target will not be processed."), LOG_ERROR);
      FailTarget(T,
                 "The reply ended early: " + std::to_string(Client->RcvdBodyCount()) + " of " + std::to_string(Length) +
                     " bytes",
                 DownloadFailed);
    } else {
      Line.assign("Completed request for \"").append(AddressOf(T)).append("\". Status: ").appendInt(Status);
      Job->Log(LOG_L2, Line.append(", Reason: ").append(Client->ReasonPhrase().c_str()).append("."));
      const StrStore Type(Client->RcvdContentType().c_str());
      if (T != nullptr && T->webOrigin != nullptr) {
        T->webOrigin->contentType = Type;  // its charset is the page's, before the one the page declares
      }
      const bool PlainCss = Type.startsWithNoCase("text/plain") != 0 &&
                            GetFileExtension(AddressOf(T), 2 | 4).startsWithNoCase("css") != 0;
      if (T != nullptr && (Type.startsWithNoCase("text/css") != 0 || PlainCss)) {
        T->kindFlags |= TARGET_KIND_STYLE_SHEET;
      }
    }
  } else {
    Line.assign("An error occurred for the request \"").append(AddressOf(T)).append("\". ");
    Tail(Line);
    Job->Log(LOG_L1, Line, LOG_ERROR);
    std::string Reason = Client->StatusFromReply() ? std::to_string(Status) + " " : std::string();
    Reason += Client->ReasonPhrase().empty() ? std::string("No reply") : Client->ReasonPhrase();
    FailTarget(T,
               Error != 0 && !Client->StatusFromReply() && Client->ReasonPhrase().empty()
                   ? "Error " + std::to_string(Error)
                   : Reason,
               // An error reply is the link's status; a success broken off later says nothing of the failure.
               Client->StatusFromReply() && Status >= 300 ? Reason : std::string(DownloadFailed));
  }
  RemoveFailedDownload(T);
  Slot->SetState(SLOT_FREE);
}

int AbortHttpRequests(BatchWizardJobClass* Job, int Flags) {
  if (Job == nullptr) {
    return 0;
  }
  const HANDLE Semaphore = prg != nullptr ? prg->downloadSemaphore : 0;
  const bool Held = Semaphore != 0 && WaitForSingleObject(Semaphore, INFINITE) == WAIT_OBJECT_0;
  const batchwizclass* S = BatchSettings();
  const double Timeout = S != nullptr ? S->downloadTimeout : 60;
  int Count = 0;
  for (int I = 0; I < MaxRequests(); ++I) {
    EkHttpArrayClass* Slot = SlotAt(Job, I);
    if (Slot == nullptr || !Slot->busy()) {
      continue;
    }
    const double Seconds = SecondsSince(Slot->startTime);
    if ((Flags & ABORT_ALL) != 0) {
      Slot->slotState |= SLOT_ABORTED;
    } else if ((Flags & ABORT_TIMED_OUT) != 0 && Seconds > Timeout) {
      Slot->slotState |= SLOT_TIMED_OUT;
      Slot->elapsedSeconds = Seconds;
    } else {
      continue;
    }
    try {
      Slot->client->Abort();
    } catch (...) {
      // The client reports the end of the request all the same.
    }
    ++Count;
  }
  // Messages are pumped only after the semaphore is released: other instances wait for it without a limit.
  if (Held) {
    (void)ReleaseSemaphore(Semaphore, 1, nullptr);  // held by this process, so the release cannot be refused
  }
  if (Count > 0 && Job->host != nullptr) {
    Job->host->ProcessMessages();
  }
  return Count;
}

void WaitForDownloads(BatchWizardJobClass* Job, int* AbortWord, int Flags) {
  (void)AbortWord;  // the job reads its host's abort word
  if ((Flags & DOWNLOAD_WAIT) == 0 || Job == nullptr || Job->host == nullptr) {
    return;
  }
  Job->Log(LOG_L1, StrStore("Waiting for all (if any) HTTP downloads to finish..."));
  int Last = -1;
  unsigned long long LastSweep = Clock().MonotonicNs();
  while (RunningRequests() > 0) {
    Job->host->ProcessMessages();
    const int Now = RunningRequests();
    if (Now != Last && Now > 0) {
      StrStore Line;
      Job->Log(LOG_L2, Line.appendInt(Now).append(" left to go."));
    }
    Last = Now;
    if (Job->aborted()) {
      Job->Log(LOG_L1, StrStore(), LOG_ABORT);
      break;
    }
    // The count is read again: writing the line above pumps messages, and the last download may have ended there.
    // A wait begun after it would wait for a message that never comes, for ever where no time-out ends the wait.
    if (RunningRequests() == 0) {
      break;
    }
    Job->host->WaitForMessage(WAIT_SLICE_MS);
    SweepWhenDue(Job, LastSweep);
  }
}

void FinishAbortedDownloads(BatchWizardJobClass* Job) {
  const unsigned long long Start = Clock().MonotonicNs();
  while (RunningRequests() > 0 && SecondsSince(Start) < 2.0 && Job->host != nullptr) {
    Job->host->WaitForMessage(WAIT_SLICE_MS);
  }
}
