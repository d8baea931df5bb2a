// The engine's 44 exported entry points: each checks its arguments and hands over to the handles, the jobs or
// the engine-global settings, inside the engine's guard.
#include "engine/ZubValidator.h"

#include "engine/EngineConfig.h"
#include "engine/EngineForm.h"
#include "engine/EngineJobs.h"
#include "engine/EngineState.h"
#include "engine/EngineTexts.h"
#include "engine/EngineWindows.h"
#include "engine/LinkCheck.h"
#include "engine/MarkupCheck.h"

#include "platform/win/MessageBox.h"
#include "platform/win/Shell.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <utility>

// Gives the program a flat C interface to the engine, in which jobs and configurations are integer
// handles. A caller makes a handle, fills it through the setters, runs the job with a
// configuration, reads the results through the getters and frees the handle. The bodies run inside
// Guarded, with -1 or a null pointer as the failure result; running a job also takes hold of the
// checker before entering the guard. The calls share the state behind Engine(): the handle table,
// global flags, spelling callback, spare line block and the buffers behind some returned strings.
#define ZUB_EXPORT extern "C" __attribute__((visibility("default")))
// The variant used by tests to show that binding needs every name leaves this one out of its exports.
#ifdef ZUBQ_ENGINE_LEAVE_OUT_SPELLCHECK2
#define ZUB_EXPORT_SPELLCHECK2 extern "C" __attribute__((visibility("hidden")))
#else
#define ZUB_EXPORT_SPELLCHECK2 ZUB_EXPORT
#endif

using namespace zubengine;

namespace {

// Versions are counted in units of 1/VersionUnit.
constexpr ZUBInt VersionUnit = 10000;
// ShellExecute's results above this value mean success.
constexpr int ShellExecuteOk = 32;
// A freed job's line block up to this size is kept for the next job, so that handing over a page like the last
// one neither grows its block step by step nor faults its memory in again. A larger block goes back to the system
// as the other scratch buffers do: a very large page's copy would otherwise stay resident beside the document long
// after its job, for a saving that is small beside the time its check takes.
constexpr std::size_t MaxSpareLines = KeptScratchBytes;

// The program list's exchange file, beside the configuration.
std::string ProgramExportName() { return FolderOf(DefaultConfigFileName()) + "programexport.xml"; }

// Follows the link Linux keeps to the running executable, so /opt/app/bin/prog gives
// "/opt/app/bin/". When the link cannot be read the result is empty, and paths built on it become
// relative to the working directory.
std::string ProgramFolder() {
  std::error_code Ec;
  const auto P = std::filesystem::read_symlink("/proc/self/exe", Ec);
  return Ec ? std::string() : P.parent_path().string() + "/";
}

// Reads an integer property into Value: 0, or -1 when it does not apply.
template <class Fn>
ZUBInt IntoValue(ZUBInt* Value, Fn&& Read) {
  bool Ok = false;
  const ZUBInt V = Read(Ok);
  // Read has already run when a null Value is refused, so its side effects happen either way. On
  // failure *Value is left untouched.
  if (!Ok || !Value) {
    return -1;
  }
  *Value = V;
  return 0;
}

// Ok separates an unknown Id from a real value. The EZ entry points drop Ok, so their callers see
// only the -1.
ZUBInt GlobalInteger(ZUBInt Id, bool& Ok) {
  Ok = true;
  switch (Id) {
    case ZUB_ENGINE_VERSION: return Version();
    case ZUB_LINK_CHECKS_RUNNING: return LinkChecksRunning();
    case ZUB_DOWNLOAD_NOTE: return 0;
    case ZUB_VALIDATE_ALL_DONE: return Engine().ValidateAllMark;
    default: Ok = false; return -1;
  }
}

// Ok says only that the question was valid. An address that is not in the cache still leaves Ok
// true with the value -1, so ZUBGetInteger5 then returns 0 and stores -1, while a null Text makes
// it return -1 and store nothing.
ZUBInt LinkCacheInteger(ZUBInt Id, const char* Text, bool& Ok) {
  Ok = Id == ZUB_LINK_CACHE_STATUS && Text;
  if (!Ok) {
    return -1;
  }
  TLinkStatus S;
  return LinkCacheLookup(Text, S) ? S.Status : -1;
}

// Only the Id decides Ok; whatever LinkState answers for the link, negative values included, is
// passed on as the value.
ZUBInt LinkStateInteger(ZUBInt Id, ZUBInt Link, bool& Ok) {
  Ok = Id == ZUB_LINK_STATE;
  return Ok ? LinkState(Link) : -1;
}

// The default configuration file, made with the defaults when there is none yet. A damaged file loads what it
// can and says what it left out.
ZUBInt LoadDefaultConfiguration(HWND Owner, TConfigHandle& H) {
  TEngineConfig& C = H.Config;
  const std::string Name = DefaultConfigFileName();
  // The name is set before anything can fail, so a later save goes to the default file even if
  // this load does not succeed.
  C.FileName = Name;
  H.LoadReport.clear();
  std::string Fail;
  // A value other than "0" in this environment variable makes the load fail before the disk is
  // touched.
  if (EnvText("ZUBQ_ENGINE_CONFIG_FAIL", Fail) && Fail != "0") {
    return -1;
  }
  std::error_code Ec;
  if (!std::filesystem::exists(Name, Ec)) {
    C.Reset();
    // Set again after Reset so that the name holds whatever Reset does to the field.
    C.FileName = Name;
    if (!C.Save(Name)) {
      return -1;
    }
    C.Modified = false;
    return 0;
  }
  return LoadConfigurationFile(Owner, H, Name) ? 0 : -1;
}

// Saving (0x20): the configuration's own file.
ZUBInt SaveConfiguration(TEngineConfig& C) {
  // A configuration that was never loaded or saved has no name yet and goes to the default file.
  const std::string Name = C.FileName.empty() ? DefaultConfigFileName() : C.FileName;
  if (!C.Save(Name)) {
    return -1;
  }
  // The name and the cleared Modified mark are recorded only after a successful write, so a failed
  // save leaves the configuration still marked as changed.
  C.FileName = Name;
  C.Modified = false;
  return 0;
}

}  // namespace

// Removes the handle from the table, first rescuing a job's line block for reuse by
// ZUBGetNewHandle. An unknown or already removed handle gives -1.
ZUB_EXPORT ZUBInt ZUBFreeHandle(ZUBInt H, ZUBInt) {
  return Guarded("ZUBFreeHandle", -1, [&]() -> ZUBInt {
    TEngine& E = Engine();
    const auto It = E.Handles.find(H);
    if (It == E.Handles.end()) {
      return -1;
    }
    // The spare block is replaced only by a larger one within the limit. With a spare of 10 KB, a
    // job holding 40 KB leaves its block behind if MaxSpareLines allows that size, and the 10 KB
    // block goes away with the job; a job holding 8 KB changes nothing.
    if (auto* J = dynamic_cast<TJob*>(It->second.get());
        J && J->Lines.capacity() > E.SpareLines.capacity() && J->Lines.capacity() <= MaxSpareLines) {
      // Clearing drops the text but keeps the capacity, which is what the next job gains from. The
      // swap must come before RemoveHandle, after which J must not be used.
      J->Lines.clear();
      std::swap(J->Lines, E.SpareLines);
    }
    RemoveHandle(It);
    return 0;
  });
}

// Returns the kind of a live handle and -1 for an unknown one, so it also serves as a test of
// whether a handle still exists.
ZUB_EXPORT ZUBInt ZUBHandle(ZUBInt H) {
  return Guarded("ZUBHandle", -1, [&]() -> ZUBInt {
    const auto It = Engine().Handles.find(H);
    return It == Engine().Handles.end() ? -1 : It->second->Kind;
  });
}

ZUB_EXPORT ZUBInt ZUBDisplayMessage(ZUBWindow Owner, ZUBInt Id, ZUBInt) {
  return Guarded("ZUBDisplayMessage", -1, [&]() -> ZUBInt {
    if (Id != ZUB_QUICK_HELP) {
      return -1;
    }
    MessageBox(static_cast<HWND>(Owner),
               "Message types: an error is a fault that browsers may not recover from; a warning is a likely "
               "fault or a poor practice; a message is information about the markup; a comment says how the "
               "document was checked.\n\nUse the results menu to switch the program flag of a message on or "
               "off, or to change the type of a message by its ID. Changes take effect at the next validation.",
               "ZUB Validator Engine Quick Help", MB_OK | MB_ICONINFORMATION);
    return 0;
  });
}

namespace {

// The help pages ship in the program's documentation folder.
std::string HelpFolder() { return ProgramFolder() + "Documentation/"; }

}  // namespace

// Works out a target from the Id, opens it through the desktop and reports a failed opening
// itself. An unknown Id or an empty page name returns -1 without a message.
ZUB_EXPORT ZUBInt ZUBDisplayHelp(ZUBWindow Owner, ZUBInt Id, const char* Text, ZUBInt) {
  return Guarded("ZUBDisplayHelp", -1, [&]() -> ZUBInt {
    std::string Target;
    // For this Id the Text argument carries the flag number in the pointer value itself, so it
    // must not be read as a string.
    if (Id == ZUB_HELP_PROGRAM_FLAG) {
      // The flags page has a section for each flag that a message of this engine names, at "#flag<n>": an address
      // (a path with a fragment would name no file), once the page is known to be there.
      const auto Flag = static_cast<long long>(reinterpret_cast<std::intptr_t>(Text));
      if (Flag < FlagMarkupWarnings || Flag > FlagSpelling) {
        EngineMessage(static_cast<HWND>(Owner),
                      "There is no help for program flag " + std::to_string(Flag) +
                          ": no message of this validator engine is shown or hidden by it.",
                      MB_OK | MB_ICONINFORMATION);
        return -1;
      }
      Target = HelpFolder() + "programflags.html";
      std::error_code Ec;
      // If the page is missing, Target stays a plain path, so the error box below names the file
      // rather than an address with a fragment.
      if (std::filesystem::is_regular_file(Target, Ec)) {
        Target = FileAddress(Target) + "#flag" + std::to_string(Flag);
      }
    } else if (Id == ZUB_HELP_PAGE) {
      if (!Text || !*Text) {
        return -1;
      }
      Target = Text;
      // "mailto:" is tested separately because such addresses have no "://". A bare name such as
      // "types.html" is looked up in the help folder, while "/tmp/types.html" and full addresses
      // are used as they stand.
      const bool HasScheme = Target.find("://") != std::string::npos || Target.rfind("mailto:", 0) == 0;
      if (!HasScheme && Target[0] != '/') {
        Target = HelpFolder() + Target;
      }
    } else {
      return -1;
    }
    const int R = ShellExecuteResult(
        ShellExecute(static_cast<HWND>(Owner), "open", Target.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // The result is a status number: 33 counts as success, 32 and below as failure, and some of
    // the low values select the reason shown.
    if (R > ShellExecuteOk) {
      return 0;
    }
    // The callers leave the telling to the engine: a page that does not come up says why.
    const char* Why = R == SE_ERR_NOASSOC ? "no program to open it was found (the desktop's opener, xdg-open, is "
                                            "not installed)."
                      : R == ERROR_FILE_NOT_FOUND || R == ERROR_PATH_NOT_FOUND ? "the file does not exist."
                      : R == SE_ERR_ACCESSDENIED                               ? "access to it was denied."
                                                 : "no program could be started to open it.";
    MessageBox(static_cast<HWND>(Owner), ("\"" + Target + "\" could not be opened: " + Why).c_str(),
               "Quillon: Error Opening File", MB_OK | MB_ICONERROR);  // titled as the program's own open errors
    return -1;
  });
}

ZUB_EXPORT ZUBInt ZUBGetFlag(ZUBInt H, ZUBInt Id, ZUBInt Bit) {
  return Guarded("ZUBGetFlag", -1, [&]() -> ZUBInt { return FlagOf(H, Id, Bit); });
}

ZUB_EXPORT ZUBInt ZUBGetFlag2(ZUBInt Id, ZUBInt Bit) {
  return Guarded("ZUBGetFlag2", -1, [&]() -> ZUBInt {
    if (Id != ZUB_ENGINE_FLAGS) {
      return -1;
    }
    // Bit is a mask, and one shared bit is enough: with flags 0x5, asking for 0x4 or 0x6 gives 1
    // and asking for 0x2 gives 0.
    return (Engine().GlobalFlags.load() & static_cast<std::uint32_t>(Bit)) ? 1 : 0;
  });
}

ZUB_EXPORT ZUBInt ZUBGetInteger(ZUBInt H, ZUBInt Id, ZUBInt* Value) {
  return Guarded("ZUBGetInteger", -1, [&]() -> ZUBInt {
    return IntoValue(Value, [&](bool& Ok) { return IntegerOf(H, Id, Ok); });
  });
}

// The EZ form returns the value directly and discards Ok, so a caller that must tell a failure
// from a genuine -1 needs ZUBGetInteger.
ZUB_EXPORT ZUBInt ZUBGetIntegerEZ(ZUBInt H, ZUBInt Id) {
  return Guarded("ZUBGetIntegerEZ", -1, [&]() -> ZUBInt {
    bool Ok = false;
    return IntegerOf(H, Id, Ok);
  });
}

ZUB_EXPORT ZUBInt ZUBGetInteger2(ZUBInt H, ZUBInt Id, ZUBInt Index, ZUBInt* Value) {
  return Guarded("ZUBGetInteger2", -1, [&]() -> ZUBInt {
    return IntoValue(Value, [&](bool& Ok) { return IndexedIntegerOf(H, Id, Index, Ok); });
  });
}

ZUB_EXPORT ZUBInt ZUBGetInteger2EZ(ZUBInt H, ZUBInt Id, ZUBInt Index) {
  return Guarded("ZUBGetInteger2EZ", -1, [&]() -> ZUBInt {
    bool Ok = false;
    return IndexedIntegerOf(H, Id, Index, Ok);
  });
}

ZUB_EXPORT ZUBInt ZUBGetInteger3(ZUBInt Id, ZUBInt* Value) {
  return Guarded("ZUBGetInteger3", -1, [&]() -> ZUBInt {
    return IntoValue(Value, [&](bool& Ok) { return GlobalInteger(Id, Ok); });
  });
}

ZUB_EXPORT ZUBInt ZUBGetInteger3EZ(ZUBInt Id) {
  return Guarded("ZUBGetInteger3EZ", -1, [&]() -> ZUBInt {
    bool Ok = false;
    return GlobalInteger(Id, Ok);
  });
}

ZUB_EXPORT ZUBInt ZUBGetInteger4(ZUBInt H, ZUBInt Id, const char* Name, ZUBInt* Value) {
  return Guarded("ZUBGetInteger4", -1, [&]() -> ZUBInt {
    return IntoValue(Value, [&](bool& Ok) {
      const ZUBInt I = ListIndexOf(H, Id, Name);
      // A negative index means the name was not found, which makes the call return -1 and leaves
      // *Value alone; index 0 is a valid answer.
      Ok = I >= 0;
      return I;
    });
  });
}

ZUB_EXPORT ZUBInt ZUBGetInteger4EZ(ZUBInt H, ZUBInt Id, const char* Name) {
  return Guarded("ZUBGetInteger4EZ", -1, [&]() -> ZUBInt { return ListIndexOf(H, Id, Name); });
}

ZUB_EXPORT ZUBInt ZUBGetInteger5(ZUBInt Id, const char* Text, ZUBInt* Value) {
  return Guarded("ZUBGetInteger5", -1, [&]() -> ZUBInt {
    return IntoValue(Value, [&](bool& Ok) { return LinkCacheInteger(Id, Text, Ok); });
  });
}

ZUB_EXPORT ZUBInt ZUBGetInteger5EZ(ZUBInt Id, const char* Text) {
  return Guarded("ZUBGetInteger5EZ", -1, [&]() -> ZUBInt {
    bool Ok = false;
    return LinkCacheInteger(Id, Text, Ok);
  });
}

ZUB_EXPORT ZUBInt ZUBGetInteger6(ZUBInt Id, ZUBInt Arg, ZUBInt* Value) {
  return Guarded("ZUBGetInteger6", -1, [&]() -> ZUBInt {
    return IntoValue(Value, [&](bool& Ok) { return LinkStateInteger(Id, Arg, Ok); });
  });
}

ZUB_EXPORT ZUBInt ZUBGetInteger6EZ(ZUBInt Id, ZUBInt Arg) {
  return Guarded("ZUBGetInteger6EZ", -1, [&]() -> ZUBInt {
    bool Ok = false;
    return LinkStateInteger(Id, Arg, Ok);
  });
}

ZUB_EXPORT ZUBInt ZUBGetNewHandle(ZUBInt Kind) {
  return Guarded("ZUBGetNewHandle", -1, [&]() -> ZUBInt {
    if (Kind == ZUB_KIND_JOB) {
      auto J = std::make_unique<TJob>();
      // The new job takes the spare block and leaves its own empty one in exchange. A second job
      // made before the first is freed therefore starts without a reserved block.
      std::swap(J->Lines, Engine().SpareLines);
      return AddHandle(std::move(J));
    }
    if (Kind == ZUB_KIND_CONFIGURATION) {
      return AddHandle(std::make_unique<TConfigHandle>());
    }
    return -1;
  });
}

ZUB_EXPORT ZUBInt ZUBGetNumberOfHandles(ZUBInt Kind) {
  return Guarded("ZUBGetNumberOfHandles", -1, [&]() -> ZUBInt {
    ZUBInt N = 0;
    for (const auto& [H, O] : Engine().Handles) {
      // Kind 0 counts the handles of all kinds.
      if (Kind == 0 || O->Kind == Kind) {
        ++N;
      }
    }
    return N;
  });
}

ZUB_EXPORT const char* ZUBGetString(ZUBInt H, ZUBInt Id) {
  return Guarded<const char*>("ZUBGetString", nullptr, [&]() { return StringOf(H, Id); });
}

ZUB_EXPORT const char* ZUBGetString2(ZUBInt H, ZUBInt Id, ZUBInt Index) {
  return Guarded<const char*>("ZUBGetString2", nullptr, [&]() { return IndexedStringOf(H, Id, Index); });
}

ZUB_EXPORT const char* ZUBGetString3(ZUBInt Id) {
  return Guarded<const char*>("ZUBGetString3", nullptr, [&]() -> const char* {
    TEngine& E = Engine();
    if (Id == ZUB_ENGINE_VERSION_TEXT) {
      const ZUBInt V = Version();
      char Buf[64];
      // The four-digit padding keeps the fraction readable: 120050 becomes "v12.0050", where an
      // unpadded remainder would read as 12.50.
      std::snprintf(Buf, sizeof Buf, "ZUB Validator Engine v%d.%04d", V / VersionUnit, V % VersionUnit);
      // The text is copied into the engine's state because Buf ends with this call. The returned
      // pointer holds until the version text is next asked for, so callers that keep it longer
      // must copy it.
      E.VersionText = Buf;
      return E.VersionText.c_str();
    }
    return nullptr;
  });
}

ZUB_EXPORT const char* ZUBGetString4(ZUBInt H, ZUBInt Id, ZUBInt List, ZUBInt Index) {
  return Guarded<const char*>("ZUBGetString4", nullptr, [&]() { return ListItemOf(H, Id, List, Index); });
}

// An address missing from the cache gives an empty string, while a wrong Id or null Text gives a
// null pointer. Both Ids share one buffer, so asking for the comment overwrites a status text
// fetched before it.
ZUB_EXPORT const char* ZUBGetString5(ZUBInt Id, const char* Text) {
  return Guarded<const char*>("ZUBGetString5", nullptr, [&]() -> const char* {
    if ((Id != ZUB_LINK_CACHE_TEXT && Id != ZUB_LINK_CACHE_COMMENT) || !Text) {
      return nullptr;
    }
    TLinkStatus S;
    std::string& Out = Engine().LinkCacheText;
    Out.clear();
    if (LinkCacheLookup(Text, S)) {
      Out = Id == ZUB_LINK_CACHE_TEXT ? S.Text : S.Comment;
    }
    return Out.c_str();
  });
}

ZUB_EXPORT const char* ZUBGetString6(ZUBInt Id, ZUBInt Arg) {
  return Guarded<const char*>("ZUBGetString6", nullptr, [&]() -> const char* {
    if (Id == ZUB_TYPE_NAME) {
      return TypeName(Arg);
    }
    if (Id == ZUB_KIND_TEXT) {
      return KindText(Arg);
    }
    return nullptr;
  });
}

// Carries out one operation on a configuration handle. The operations that change settings in
// place, cleaning and importing programs, set Modified so that the change is known to need saving;
// a failed import returns before that mark is set.
ZUB_EXPORT ZUBInt ZUBHTMLConfiguration(ZUBWindow Owner, ZUBInt Config, ZUBInt Operation) {
  return Guarded("ZUBHTMLConfiguration", -1, [&]() -> ZUBInt {
    auto* H = Find<TConfigHandle>(Config);
    if (!H) {
      return -1;
    }
    TEngineConfig& C = H->Config;
    switch (Operation) {
      case ZUB_CONFIG_LOAD_DEFAULT: return LoadDefaultConfiguration(static_cast<HWND>(Owner), *H);
      case ZUB_CONFIG_RESET: {
        // The file name is carried over the reset, so saving afterwards writes the defaults to the
        // same file as before.
        const std::string Name = C.FileName;
        C.Reset();
        C.FileName = Name;
        return 0;
      }
      case ZUB_CONFIG_SAVE: return SaveConfiguration(C);
      case ZUB_CONFIG_SAVE_AT_SHUTDOWN: return AskAtShutdown(static_cast<HWND>(Owner), *H);
      case ZUB_CONFIG_CLEAN:
        C.Clean();
        C.Modified = true;
        return 0;
      case ZUB_CONFIG_SAVE_AS: return SaveConfigurationAs(static_cast<HWND>(Owner), *H);
      case ZUB_CONFIG_LOAD_FROM: return LoadConfigurationFrom(static_cast<HWND>(Owner), *H);
      case ZUB_CONFIG_EXPORT_PROGRAMS: return C.ExportPrograms(ProgramExportName()) ? 0 : -1;
      case ZUB_CONFIG_IMPORT_PROGRAMS:
        if (!C.ImportPrograms(ProgramExportName())) {
          return -1;
        }
        C.Modified = true;
        return 0;
      default: return -1;
    }
  });
}

ZUB_EXPORT ZUBInt ZUBOpenConfigurationEditor(ZUBWindow Owner, ZUBInt Config, ZUBInt Value) {
  return Guarded("ZUBOpenConfigurationEditor", -1, [&]() -> ZUBInt {
    return RunConfigurationEditor(static_cast<HWND>(Owner), Config, Value);
  });
}

ZUB_EXPORT ZUBInt ZUBOpenValidatorOptions(ZUBWindow Owner, ZUBInt Config, ZUBInt Value) {
  return Guarded("ZUBOpenValidatorOptions", -1, [&]() -> ZUBInt {
    return RunValidatorOptions(static_cast<HWND>(Owner), Config, Value);
  });
}

// Reloads the settings from the configuration's own file, or from the default file when it has no
// name; no registry is involved.
ZUB_EXPORT ZUBInt ZUBReadFromRegistry(ZUBWindow Owner, ZUBInt Config, ZUBInt) {
  return Guarded("ZUBReadFromRegistry", -1, [&]() -> ZUBInt {
    auto* H = Find<TConfigHandle>(Config);
    if (!H) {
      return -1;
    }
    // A copy is taken because the load works on the same configuration and may change its FileName
    // while the name is still needed.
    const std::string Name = H->Config.FileName.empty() ? DefaultConfigFileName() : H->Config.FileName;
    if (!LoadConfigurationFile(static_cast<HWND>(Owner), *H, Name)) {
      return -1;
    }
    H->Config.FileName = Name;
    return 0;
  });
}

// Runs a job with the given configuration, in a fixed order: note the stop count, take the checker
// if the job needs it, then enter the guard. Reversing the last two could leave two threads each
// waiting for what the other holds.
ZUB_EXPORT ZUBInt ZUBRunJob(ZUBWindow, ZUBInt Config, ZUBInt Job, ZUBInt Flags) {
  if (!EngineAlive()) {
    return -1;
  }
  // A job that checks waits for the checker before it takes the engine's lock (in the order every thread takes
  // them), unless this thread holds the engine already (a job asked for from an engine window's loop): then it
  // runs only when the checker is free. A link check and a document sent ahead do without.
  const std::uint64_t StopsBefore = Engine().StopsAsked.load();
  // Declared outside the guarded body so that the checker is released only after the guard has
  // been left, the reverse of the order of taking.
  std::optional<TCheckerHold> Checker;
  // This part runs before Guarded, so it needs its own catch to keep exceptions from crossing the
  // C interface.
  try {
    if (UsesChecker(Job, Flags)) {
      Checker.emplace(EngineHoldsHere() > 0 ? TCheckerHold::Try : TCheckerHold::Wait);
    }
  } catch (...) {
    return -1;
  }
  return Guarded("ZUBRunJob", -1, [&]() -> ZUBInt {
    long Forced = 0;
    // When this environment variable holds a number, that number is returned as the result and no
    // job is run.
    if (EnvInt("ZUBQ_ENGINE_RUN_RESULT", Forced)) {
      return static_cast<ZUBInt>(Forced);
    }
    return RunJobLocked(Config, Job, Flags, StopsBefore);
  });
}

ZUB_EXPORT ZUBInt ZUBSetFlag(ZUBInt H, ZUBInt Id, ZUBInt Bit, ZUBInt Value) {
  return Guarded("ZUBSetFlag", -1, [&]() -> ZUBInt { return SetFlagOf(H, Id, Bit, Value); });
}

ZUB_EXPORT ZUBInt ZUBSetFlag2(ZUBInt Id, ZUBInt Bit, ZUBInt Value) {
  return Guarded("ZUBSetFlag2", -1, [&]() -> ZUBInt {
    if (Id != ZUB_ENGINE_FLAGS) {
      return -1;
    }
    const auto Mask = static_cast<std::uint32_t>(Bit);
    if (Value) {
      // The count goes up before the flag is set, so a thread that sees the new flag also sees the
      // new count. Clearing the flag does not lower the count, which lets a request be noticed
      // even after the flag is gone.
      if ((Mask & static_cast<std::uint32_t>(ZUB_ENGINE_STOP_JOB)) != 0) {
        ++Engine().StopsAsked;
      }
      Engine().GlobalFlags |= Mask;
    } else {
      // Only the named bits are cleared: 0x7 with mask 0x2 becomes 0x5.
      Engine().GlobalFlags &= ~Mask;
    }
    // While a job runs on another thread the worker is started by the next markup job instead.
    if (Value && (Mask & static_cast<std::uint32_t>(ZUB_ENGINE_START_CHECKER)) != 0 && CheckerHere()) {
      Engine().Checker.StartEarly();
      PrepareMarkupCheck();
    }
    return 0;
  });
}

ZUB_EXPORT ZUBInt ZUBSetInteger(ZUBInt H, ZUBInt Id, ZUBInt Value) {
  return Guarded("ZUBSetInteger", -1, [&]() -> ZUBInt { return SetIntegerOf(H, Id, Value); });
}

ZUB_EXPORT ZUBInt ZUBSetInteger2(ZUBInt H, ZUBInt Id, ZUBInt Index, ZUBInt Value) {
  return Guarded("ZUBSetInteger2", -1, [&]() -> ZUBInt { return SetIndexedIntegerOf(H, Id, Index, Value); });
}

// Sets engine-wide values and triggers cache and memory work. The result depends on the Id: the
// first two return 0, and the page operations return 1 or 0 for whether the step succeeded, or
// ZUB_READY_NOT_NOW.
ZUB_EXPORT ZUBInt ZUBSetInteger3(ZUBInt Id, ZUBInt Value) {
  return Guarded("ZUBSetInteger3", -1, [&]() -> ZUBInt {
    switch (Id) {
      case ZUB_LINK_CACHE_RESET: LinkCacheClear(); return 0;
      case ZUB_VALIDATE_ALL_DONE: Engine().ValidateAllMark = Value; return 0;
      case ZUB_READY_FOR_PAGE: {
        // A few milliseconds' work per call.
        constexpr std::size_t Step = std::size_t{2} << 20;
        // Value is a size here; refusing zero and negatives first keeps the casts to an unsigned
        // type below from turning -1 into a huge number.
        if (Value <= 0) {
          return 0;
        }
        if (!CheckerHere()) {
          return ZUB_READY_NOT_NOW;  // a job runs on another thread
        }
        // The worker readies itself at the first step, alongside the block's steps here.
        (void)Engine().Checker.ReadyWorker(static_cast<std::size_t>(Value));
        return Engine().Checker.ReadyShared(static_cast<std::size_t>(Value), Step) ? 1 : 0;
      }
      // CheckerHere is tested first, so the memory is not touched while another thread has the
      // checker; the caller then gets 0.
      case ZUB_GIVE_BACK_PAGE_MEMORY: return CheckerHere() && Engine().Checker.GiveBackPageMemory() ? 1 : 0;
      default: return -1;
    }
  });
}

ZUB_EXPORT ZUBInt ZUBSetInteger6(ZUBInt Id, ZUBInt Arg, ZUBInt Value) {
  return Guarded("ZUBSetInteger6", -1, [&]() -> ZUBInt {
    if (Id != ZUB_LINK_RESET) {
      return -1;
    }
    // Values other than 1 reset nothing and only report whether LinkState knows the link, as 0 or
    // -1.
    if (Value != 1) {
      return LinkState(Arg) < 0 ? -1 : 0;
    }
    return LinkReset(Arg) ? 0 : -1;
  });
}

ZUB_EXPORT ZUBInt ZUBSetPointer(ZUBInt Id, void* Pointer) {
  return Guarded("ZUBSetPointer", -1, [&]() -> ZUBInt {
    if (Id == ZUB_JOB_LINES) {
      return SetJobLines(static_cast<const ZUBJobLines*>(Pointer));
    }
    if (Id != ZUB_SPELL_CALLBACK) {
      return -1;
    }
    // A null pointer removes the callback, after which the spelling entry points return -1. The
    // function must stay callable for as long as it is registered.
    Engine().Callback = reinterpret_cast<ZUBSpellCallback>(Pointer);
    return 0;
  });
}

ZUB_EXPORT ZUBInt ZUBSetString(ZUBInt H, ZUBInt Id, const char* Text) {
  return Guarded("ZUBSetString", -1, [&]() -> ZUBInt { return SetStringOf(H, Id, Text); });
}

ZUB_EXPORT ZUBInt ZUBSetString3(ZUBInt Id, const char* Text) {
  return Guarded("ZUBSetString3", -1, [&]() -> ZUBInt {
    if (Id != ZUB_LINK_REGISTER || !Text) {
      return -1;
    }
    return LinkRegister(Text);
  });
}

ZUB_EXPORT ZUBInt ZUBSetString7(ZUBInt Id, ZUBInt Arg, const char* Text) {
  return Guarded("ZUBSetString7", -1, [&]() -> ZUBInt {
    // The Ids in this range must stay consecutive, since the distance from ZUB_LINK_USER is used
    // as the field number: that Id gives 0 and the next one 1. A null Text is passed on as an
    // empty string.
    if (Id < ZUB_LINK_USER || Id > ZUB_LINK_USER_AGENT) {
      return -1;
    }
    return LinkSetText(Arg, Id - ZUB_LINK_USER, Text ? Text : "") ? 0 : -1;
  });
}

ZUB_EXPORT ZUBInt ZUBSpellCheck(ZUBInt Id) {
  return Guarded("ZUBSpellCheck", -1, [&]() -> ZUBInt {
    // The callback runs inside the guard, and its answer is ignored; 0 means only that it was
    // called.
    const ZUBSpellCallback Cb = Engine().Callback;
    if (Id != ZUB_SPELL_OPTIONS || !Cb) {
      return -1;
    }
    Cb(nullptr, ZUB_SPELL_ASK_OPTIONS);
    return 0;
  });
}

ZUB_EXPORT_SPELLCHECK2 ZUBInt ZUBSpellCheck2(ZUBInt Id, const char* Text) {
  return Guarded("ZUBSpellCheck2", -1, [&]() -> ZUBInt {
    const ZUBSpellCallback Cb = Engine().Callback;
    if (Id != ZUB_SPELL_TEST_WORD || !Cb || !Text) {
      return -1;
    }
    // Nonzero answers are folded to 1, so a callback returning -1 is not confused with the -1 that
    // means no question was asked.
    return Cb(Text, ZUB_SPELL_ASK_TEST) != 0 ? 1 : 0;
  });
}

// The counterpart of ZUBReadFromRegistry: writes the settings to the same choice of file, and
// clears Modified only when the write succeeds.
ZUB_EXPORT ZUBInt ZUBWriteToRegistry(ZUBWindow, ZUBInt Config, ZUBInt) {
  return Guarded("ZUBWriteToRegistry", -1, [&]() -> ZUBInt {
    auto* H = Find<TConfigHandle>(Config);
    if (!H) {
      return -1;
    }
    const std::string Name = H->Config.FileName.empty() ? DefaultConfigFileName() : H->Config.FileName;
    if (!H->Config.Save(Name)) {
      return -1;
    }
    H->Config.Modified = false;
    return 0;
  });
}
