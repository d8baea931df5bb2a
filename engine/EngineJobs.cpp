// The engine's jobs: the input read or handed over, the checks and tools run, the settings applied, the log.
#include "engine/EngineJobs.h"

#include "engine/CssCheck.h"
#include "engine/EngineState.h"
#include "engine/EngineTexts.h"
#include "engine/LinkCheck.h"
#include "engine/MarkupCheck.h"
#include "engine/TextTools.h"

#include "platform/rtl/CodePage.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/WinUser.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>
#include <fstream>
#include <thread>

namespace zubengine {

namespace {

constexpr std::chrono::milliseconds LinkWaitPoll{5};
// A runaway spell checker that never runs out of words is cut off after this many words on one line.
constexpr int MaxWordsPerLine = 100000;

constexpr int StrictAccessibilityLevel = 3;

bool IsTool(ZUBInt Kind) { return Kind <= ZUB_JOB_TEXT_FORMAT || Kind == ZUB_JOB_QUOTE_VALUES; }

bool ReadsFile(const TJob& J) {
  return J.Source == ZUB_SOURCE_FILE || (J.Source != ZUB_SOURCE_LINES && (J.Flags & ZUB_JOB_READ_FILE) != 0);
}

bool WantsStructure(const TJob& J) { return (J.Flags & ZUB_JOB_NO_STRUCTURE) == 0; }

void Count(TResult& R, const std::string& Name) {
  R.Errors = R.Warnings = R.Plain = R.Comments = 0;
  for (const TMessage& M : R.Messages) {
    R.Errors += M.Type == MsgError;
    R.Warnings += M.Type == MsgWarning;
    R.Plain += M.Type == MsgMessage;
    R.Comments += M.Type == MsgComment;
  }
  R.Name = Name;
}

bool FlagOff(const TEngineConfig& C, int Flag) {
  return Flag > 0 && Flag < ProgramFlagCount && !C.ProgramFlags.test(static_cast<std::size_t>(Flag));
}

// Program flags and per-ID settings decide what stays; a configuration may narrow further. Messages are sorted by
// position, those without a line last.
// Puts the messages in order of their places (line, then character; messages without a line last), those at the
// same place in the order they came: their places alone are sorted, and each message then moves once to its place.
void SortByPlace(std::vector<TMessage>& Messages) {
  const auto Key = [](const TMessage& M) {
    const auto Line = static_cast<std::uint64_t>(M.Line > 0 ? M.Line : 0x7FFFFFFF);
    return Line << 32 | (static_cast<std::uint32_t>(M.Char) ^ 0x8000'0000u);  // signed order kept
  };
  if (std::is_sorted(Messages.begin(), Messages.end(),
                     [&](const TMessage& A, const TMessage& B) { return Key(A) < Key(B); })) {
    return;
  }
  std::vector<std::pair<std::uint64_t, std::size_t>> Order;
  Order.reserve(Messages.size());
  for (std::size_t I = 0; I < Messages.size(); ++I) {
    Order.emplace_back(Key(Messages[I]), I);
  }
  std::sort(Order.begin(), Order.end());
  // Place I takes the message at Order[I].second: each cycle of the permutation is followed once.
  for (std::size_t I = 0; I < Order.size(); ++I) {
    if (Order[I].second == I) {
      continue;
    }
    TMessage Held = std::move(Messages[I]);
    std::size_t At = I;
    for (;;) {
      const std::size_t From = Order[At].second;
      Order[At].second = At;
      if (From == I) {
        Messages[At] = std::move(Held);
        break;
      }
      Messages[At] = std::move(Messages[From]);
      At = From;
    }
  }
}

void ApplySettings(std::vector<TMessage>& Messages, const TEngineConfig& C, bool ErrorsOnly, bool AllFlags) {
  // The kept messages move up in place.
  std::size_t Kept = 0;
  for (TMessage& M : Messages) {
    if (!AllFlags && (FlagOff(C, M.Flag1) || FlagOff(C, M.Flag2))) {
      continue;
    }
    if (M.Id > 0) {
      const auto It = C.MessageSettings.find(M.Id);
      if (It != C.MessageSettings.end()) {
        if (It->second.Enabled == 0) {
          continue;
        }
        if (It->second.Type >= MsgError && It->second.Type <= MsgMessage) {
          M.Type = It->second.Type;
        }
      }
    }
    if (ErrorsOnly && M.Type != MsgError) {
      continue;
    }
    if (&M != &Messages[Kept]) {
      Messages[Kept] = std::move(M);
    }
    ++Kept;
  }
  Messages.erase(Messages.begin() + static_cast<std::ptrdiff_t>(Kept), Messages.end());
  SortByPlace(Messages);
}

void WriteLog(const TEngineConfig& C, const std::string& Name, const TResult& R) {
  if (!(C.Flags(ZUB_CONFIG_LOG_OPTIONS) & ZUB_LOG_VALIDATIONS) || C.LogFile.empty()) {
    return;
  }
  std::ofstream F(C.LogFile, std::ios::app);
  if (!F) {
    return;
  }
  const std::time_t Now = std::time(nullptr);
  char Stamp[32] = {};
  std::strftime(Stamp, sizeof Stamp, "%Y-%m-%d %H:%M:%S", std::localtime(&Now));
  F << Stamp << "  " << Name << ": " << R.Errors << " errors, " << R.Warnings << " warnings, " << R.Plain
    << " messages, " << R.Comments << " comments\n";
}

// Every finding points inside the document: at most at its last line, and at most just past a line's last
// character (a checker may report the end of the text as a line after the last).
void KeepInsideDocument(std::vector<TMessage>& Messages, const TSourceText& Doc) {
  const int Lines = Doc.DocumentLineCount();
  for (TMessage& M : Messages) {
    if (M.Line <= 0) {
      continue;
    }
    if (M.Line > Lines) {
      M.Line = Lines;
      M.Char = static_cast<int>(Doc.LineText(Lines).size()) + 1;
    }
    const int End = static_cast<int>(Doc.LineText(M.Line).size()) + 1;
    if (M.Char > End) {
      M.Char = End;
    }
    if (M.Char > 0 && M.Length > End - M.Char) {
      M.Length = std::max(1, End - M.Char);
    }
  }
}

// Whether the job's text reads as UTF-8: as the program says; text handed over when it declares UTF-8; a file the
// engine reads when it starts with the byte order mark, declares UTF-8, or declares no charset and is well-formed
// UTF-8 holding a non-ASCII byte.
bool ReadsAsUtf8(const TJob& J, std::string_view Text) {
  if ((J.Flags & ZUB_JOB_TEXT_UTF8) != 0) {
    return true;
  }
  if ((J.Flags & ZUB_JOB_TEXT_CP1252) != 0) {
    return false;  // the program's word (a server's charset) comes before the page's own declaration
  }
  if (!ReadsFile(J)) {
    return TextDeclaresUtf8(Text);
  }
  if (Text.substr(0, 3) == "\xEF\xBB\xBF" || TextDeclaresUtf8(Text)) {
    return true;
  }
  std::string Head(Text.substr(0, 4096));
  std::transform(Head.begin(), Head.end(), Head.begin(), [](unsigned char C) { return std::tolower(C); });
  if (Head.find("charset=") != std::string::npos || Head.find("encoding=") != std::string::npos ||
      Head.rfind("@charset", 0) == 0) {
    return false;  // another charset declared
  }
  return HasNonAscii(Text) && IsValidUtf8(Text);
}

// Per byte of a line (and its end): the characters before it, as Utf8CharOfByte counts them. Asked in the order of
// the text (a minified page has most of its findings on a few very long lines), the count goes on from the last
// byte asked for on the same line; it starts again only for a byte before it.
class TLineCharacters {
public:
  std::size_t CharOfByte(const TSourceText& Doc, int LineNo, std::size_t Byte) {
    if (LineNo != Line) {
      Text = Doc.LineText(LineNo);
      Line = LineNo;
      Ascii = AsciiFrom(0, Text.size()) == Text.size();
      At = 0;
      Chars = 0;
    }
    if (Byte > Text.size()) {
      return Utf8CharOfByte(Text, Byte);
    }
    if (Ascii) {
      return Byte;  // a character per byte
    }
    if (Byte < At) {
      At = 0;
      Chars = 0;
    }
    // A byte inside a character has the characters before that character; so has the end of a line cut short
    // inside its last character.
    while (At < Text.size()) {
      // A run of plain ASCII is a character per byte.
      if (static_cast<unsigned char>(Text[At]) < 0x80) {
        const std::size_t Run = AsciiFrom(At, Byte) - At;
        if (Run > 1) {
          At += Run - 1;
          Chars += Run - 1;
        }
      }
      const std::size_t Next = static_cast<unsigned char>(Text[At]) < 0x80 ? At + 1 : Utf8NextCharEnd(Text, At);
      if (Byte < Next || Next > Text.size()) {
        break;
      }
      At = Next;
      ++Chars;
    }
    return Chars;
  }

private:
  // The first byte from From on that is not ASCII, or Limit (at most the line's length) when there is none before
  // it; eight bytes at a time.
  std::size_t AsciiFrom(std::size_t From, std::size_t Limit) const {
    constexpr std::uint64_t High = 0x8080808080808080u;
    Limit = std::min(Limit, Text.size());
    std::size_t I = From;
    for (; I + 8 <= Limit; I += 8) {
      std::uint64_t Word;
      std::memcpy(&Word, Text.data() + I, sizeof Word);
      if ((Word & High) != 0) {
        break;
      }
    }
    while (I < Limit && static_cast<unsigned char>(Text[I]) < 0x80) {
      ++I;
    }
    return I;
  }

  int Line = 0;
  std::string_view Text;
  bool Ascii = false;
  std::size_t At = 0;     // the first byte of the character counted to
  std::size_t Chars = 0;  // the characters before it
};

// Makes the columns and lengths of findings in a UTF-8 text count characters instead of bytes. The places asked for
// (each message's first byte and the byte after its span) are taken in the order of the text, so that each line is
// looked through once, however the messages are ordered (the checker's repair findings come after its parser's,
// the engine's own after both).
void CountCharacters(std::vector<TMessage>& Messages, const TSourceText& Doc) {
  // A place is its line and byte in one number (a line and a column are below 2^31, a span's end below 2^32), with
  // the message's index, times two, plus one for the end of its span.
  struct TPlace {
    std::uint64_t At;
    std::size_t Message;
  };
  std::vector<TPlace> Places;
  Places.reserve(2 * Messages.size());
  const auto PlaceOf = [](int Line, std::size_t Byte) { return (static_cast<std::uint64_t>(Line) << 32) | Byte; };
  for (std::size_t I = 0; I < Messages.size(); ++I) {
    const TMessage& M = Messages[I];
    if (M.Line <= 0 || M.Char <= 0) {
      continue;
    }
    const std::size_t Byte = static_cast<std::size_t>(M.Char - 1);
    Places.push_back({PlaceOf(M.Line, Byte), 2 * I});
    if (M.Length > 0) {
      Places.push_back({PlaceOf(M.Line, Byte + static_cast<std::size_t>(M.Length)), 2 * I + 1});
    }
  }
  if (Places.empty()) {
    return;
  }
  const auto Before = [](const TPlace& A, const TPlace& B) { return A.At < B.At; };
  if (!std::is_sorted(Places.begin(), Places.end(), Before)) {
    std::sort(Places.begin(), Places.end(), Before);
  }
  std::vector<std::size_t> Chars(2 * Messages.size());
  TLineCharacters Counter;
  for (const TPlace& P : Places) {
    Chars[P.Message] =
        Counter.CharOfByte(Doc, static_cast<int>(P.At >> 32), static_cast<std::size_t>(P.At & 0xFFFFFFFFu));
  }
  for (std::size_t I = 0; I < Messages.size(); ++I) {
    TMessage& M = Messages[I];
    if (M.Line <= 0 || M.Char <= 0) {
      continue;
    }
    const std::size_t Char = Chars[2 * I];
    if (M.Length > 0) {
      M.Length = static_cast<int>(Chars[2 * I + 1] - Char);
    }
    M.Char = static_cast<int>(Char) + 1;
  }
}

void RunValidation(const TJob& J, const TEngineConfig& C, std::string_view Text, TResult& R) {
  const int Profile = C.ConfigurationFor(J.ConfigIndex).Profile;
  TCheckOptions O;
  O.Accessibility = (C.Flags(ZUB_CONFIG_MARKUP_OPTIONS) & ZUB_MARKUP_ACCESSIBILITY) != 0 || Profile == cpAccessibility;
  O.AccessibilityLevel = Profile == cpAccessibility ? StrictAccessibilityLevel : C.AccessibilityLevel;
  O.CssInMarkup = (C.Flags(ZUB_CONFIG_CSS_OPTIONS) & ZUB_CSS_SYNTAX_CHECK) != 0 || Profile == cpStrict;
  O.ErrorsOnly = Profile == cpErrorsOnly;
  const std::uint32_t Markup = C.Flags(ZUB_CONFIG_MARKUP_OPTIONS);
  O.Xhtml = (Markup & ZUB_MARKUP_ALWAYS_XHTML) ? TCheckOptions::XhtmlAlways
            : (Markup & ZUB_MARKUP_NEVER_XHTML) ? TCheckOptions::XhtmlNever
                                                : TCheckOptions::XhtmlByDocument;
  // The checker's worker is given the text first, so that it checks while the engine indexes and scans it.
  const bool Utf8 = ReadsAsUtf8(J, Text);
  TMarkupHandOver Sent;
  if (J.JobKind != ZUB_JOB_VALIDATE_CSS) {
    BeginMarkupCheck(Text, WantsStructure(J), Utf8, Engine().Checker, Sent);
  }
  const TSourceText Doc(Text);
  if (J.JobKind == ZUB_JOB_VALIDATE_CSS) {
    TMessageList L;
    CheckCss(Doc, 0, Text.size(), false, L);
    R.Messages = std::move(L.Items);
  } else {
    TMarkupFindings F;
    CheckMarkup(Doc, O, Engine().Checker, Sent, F);
    R.Messages = std::move(F.Messages.Items);
    R.Structure = std::move(F.Structure);
    R.TagStats = std::move(F.TagStats);
    R.Lists = std::move(F.Lists);
  }
  if (JobStopAsked()) {
    return;  // the job has no result: what follows would only place findings nobody reads
  }
  KeepInsideDocument(R.Messages, Doc);
  if (Utf8) {
    CountCharacters(R.Messages, Doc);
  }
  {
    // The catalogue is the engine's, which may run without its lock here.
    const TEngineHold Tables;
    Engine().Catalogue.Learn(R.Messages);
  }
  ApplySettings(R.Messages, C, O.ErrorsOnly, Profile == cpStrict);
}

void SpellUnavailable(TResult& R, const char* Why) {
  R.Messages.push_back({MsgError, 0, 0, 0, 0, 0, 0, IdSpellUnavailable,
                        std::string("Spell checking is not available: ") + Why, "Spelling"});
}

// The text with its markup blanked out, so that words keep their columns.
std::string WithoutMarkup(const std::string& Text) {
  std::string Plain(Text);
  std::size_t Pos = 0;
  while ((Pos = Plain.find('<', Pos)) != std::string::npos) {
    const std::size_t E = Plain.find('>', Pos);
    const std::size_t Stop = E == std::string::npos ? Plain.size() : E + 1;
    for (std::size_t I = Pos; I < Stop; ++I) {
      if (Plain[I] != '\n') {
        Plain[I] = ' ';
      }
    }
    Pos = Stop;
  }
  return Plain;
}

// Spell checking through the program's callback: the program splits the words, the engine asks about each.
void RunSpellCheck(const std::string& Text, const TEngineConfig& C, ZUBSpellCallback Cb, TResult& R) {
  if (!Cb) {
    SpellUnavailable(R, "no spell checker is registered.");
    return;
  }
  std::vector<std::string> Unique;
  const std::vector<std::string> Lines = SplitLines(WithoutMarkup(Text));
  for (std::size_t LineNo = 0; LineNo < Lines.size(); ++LineNo) {
    const std::string& Line = Lines[LineNo];
    if (Line.find_first_not_of(" \t") == std::string::npos) {
      continue;
    }
    if (Cb(Line.c_str(), ZUB_SPELL_ASK_PREPARE_LINE) != 1) {
      SpellUnavailable(R, "the spell checker could not be prepared.");
      return;
    }
    std::size_t Search = 0;
    for (int Guard = 0; Guard < MaxWordsPerLine; ++Guard) {
      const char* W = reinterpret_cast<const char*>(Cb(nullptr, ZUB_SPELL_ASK_NEXT_WORD));
      if (!W || !*W) {
        break;
      }
      const std::string Word(W);
      const std::size_t At = Line.find(Word, Search);
      if (At != std::string::npos) {
        Search = At + Word.size();
      }
      if (Cb(Word.c_str(), ZUB_SPELL_ASK_TEST) != 0 || Cb(Word.c_str(), ZUB_SPELL_ASK_IGNORE) != 0) {
        continue;
      }
      TMessage M;
      M.Type = MsgWarning;
      M.Line = static_cast<int>(LineNo + 1);
      M.Char = At == std::string::npos ? 0 : static_cast<int>(At + 1);
      M.Length = static_cast<int>(Word.size());
      M.Id = IdSpelling;
      M.Flag1 = FlagSpelling;
      M.Text = "Possible misspelling: \"" + Word + "\".";
      M.Category = "Spelling";
      R.Messages.push_back(std::move(M));
      if (std::find(Unique.begin(), Unique.end(), Word) == Unique.end()) {
        Unique.push_back(Word);
      }
    }
  }
  R.Misspellings = static_cast<ZUBInt>(Unique.size());
  ApplySettings(R.Messages, C, false, false);
}

bool RunTool(const TJob& J, const TEngineConfig& C, const std::string& Text, TResult& R) {
  std::string Out;
  switch (J.JobKind) {
    case ZUB_JOB_LOWER_CASE: Out = ChangeTagCase(Text, false); break;
    case ZUB_JOB_UPPER_CASE: Out = ChangeTagCase(Text, true); break;
    case ZUB_JOB_STRIP_TAGS: Out = StripTags(Text); break;
    case ZUB_JOB_TEMPLATE:
      Out = ApplyTemplate(Text, J.Name.empty() ? std::string("./") : FolderOf(J.Name), J.Name);
      break;
    case ZUB_JOB_TEXT_FORMAT: Out = ConvertLineEnds(Text, C.LineEndFormat); break;
    case ZUB_JOB_QUOTE_VALUES: Out = QuoteAttributeValues(Text, R.Quoted); break;
    default: return false;
  }
  if (Out == Text) {
    R.Flags |= ZUB_RESULT_NO_NEW_TEXT;
    return true;
  }
  R.NewText = SplitLines(Out);
  if (ReadsFile(J)) {
    // The file named in the job is rewritten; other tools than the text format keep its line ends.
    std::string Bytes = Out;
    if (J.JobKind != ZUB_JOB_TEXT_FORMAT && Text.find("\r\n") != std::string::npos) {
      Bytes = ConvertLineEnds(Out, LineEndCrLf);
    }
    if (!WriteFileAtomically(J.Name, Bytes)) {
      R.Flags2 |= ZUB_RESULT_TOOL_FAILED;
    }
  }
  return true;
}

// The caller waits; its window keeps working (so its stop is seen) while the check runs.
void WaitForLinkCheck() {
  MSG M;
  bool Quit = false;
  int QuitCode = 0;
  while (!LinkCheckFinished()) {
    while (!Quit && PeekMessage(&M, 0, 0, 0, PM_REMOVE)) {
      if (M.message == WM_QUIT) {
        Quit = true;
        QuitCode = static_cast<int>(M.wParam);
        break;
      }
      TranslateMessage(&M);
      DispatchMessage(&M);
    }
    LinkCheckWait(LinkWaitPoll);  // wakes at once when the check ends
  }
  LinkCheckJoin();
  if (Quit) {
    PostQuitMessage(QuitCode);
  }
}

ZUBInt RunLinkCheck(const TJob& J, const TEngineConfig& C, ZUBInt RunFlags) {
  TLinkCheckSettings S;
  S.CheckAll = (J.Flags & ZUB_JOB_CHECK_ALL_LINKS) != 0;
  S.TimeoutSeconds = C.LinkTimeout;
  if (J.Lines.size() >= 2) {
    S.Window = static_cast<std::uintptr_t>(std::strtoull(J.Lines.c_str(0), nullptr, 10));
    S.Message = static_cast<unsigned>(std::strtoul(J.Lines.c_str(1), nullptr, 10));
  }
  if (C.Flags(ZUB_CONFIG_NETWORK_OPTIONS) & ZUB_NETWORK_USE_PROXY) {
    S.Proxy = C.ProxyHost + (C.ProxyPort.empty() ? "" : ":" + C.ProxyPort);
    S.ProxyUser = C.ProxyUser;
    S.ProxyPassword = C.ProxyPassword;
  }
  Engine().GlobalFlags &= ~static_cast<std::uint32_t>(ZUB_ENGINE_STOP_LINK_CHECK);
  auto Stop = [] { return (Engine().GlobalFlags.load() & ZUB_ENGINE_STOP_LINK_CHECK) != 0; };
  if (!LinkCheckStart(S, Stop)) {
    return -1;  // one check at a time
  }
  if (RunFlags & ZUB_RUN_WAIT) {
    WaitForLinkCheck();
  }
  return 0;
}

// NULs of a file's text read as blanks (a page rarely holds one: the text is searched for them first).
void BlankNuls(std::string& Text) {
  for (char* P = static_cast<char*>(std::memchr(Text.data(), '\0', Text.size())); P != nullptr;
       P = static_cast<char*>(std::memchr(P, '\0', static_cast<std::size_t>(Text.data() + Text.size() - P)))) {
    *P = ' ';
  }
}

TFileStamp StampOf(const struct stat& Info) {
  TFileStamp Stamp;
  Stamp.Device = static_cast<std::uint64_t>(Info.st_dev);
  Stamp.Inode = static_cast<std::uint64_t>(Info.st_ino);
  Stamp.Size = static_cast<std::int64_t>(Info.st_size);
  Stamp.Written = static_cast<std::int64_t>(Info.st_mtim.tv_sec) * 1'000'000'000 + Info.st_mtim.tv_nsec;
  Stamp.Changed = static_cast<std::int64_t>(Info.st_ctim.tv_sec) * 1'000'000'000 + Info.st_ctim.tv_nsec;
  return Stamp;
}

// The files kept for their jobs: a few more than the checker takes ahead, and each of them small.
constexpr std::size_t ReadAheadKept = TCheckerClient::AheadLimit + 1;
constexpr std::size_t ReadAheadMostBytes = 256 << 10;
// A file written or changed this shortly before it was read is not kept: the system stamps a file's times in
// ticks of its clock, so that a write in the same tick as the read (or just after it) could leave the stamp as it
// was read; a file left alone that long is stamped anew by any write after the read.
constexpr std::int64_t ReadAheadSettledNs = std::int64_t{2} * 1'000'000'000;

// Keeps a file's text read to be handed over ahead of its job (a copy: the original goes to the checker).
void KeepReadAhead(const std::string& Name, const struct stat& Info, const std::string& Text) {
  if (Text.size() > ReadAheadMostBytes) {
    return;
  }
  timespec Now{};
  if (::clock_gettime(CLOCK_REALTIME, &Now) != 0) {
    return;
  }
  const TFileStamp Stamp = StampOf(Info);
  const std::int64_t ReadAt = static_cast<std::int64_t>(Now.tv_sec) * 1'000'000'000 + Now.tv_nsec;
  if (ReadAt - std::max(Stamp.Written, Stamp.Changed) < ReadAheadSettledNs) {
    return;
  }
  TEngine& E = Engine();
  const std::lock_guard<std::mutex> Hold(E.ReadAheadLock);
  std::erase_if(E.ReadAhead, [&Name](const TFileReadAhead& F) { return F.Name == Name; });
  if (E.ReadAhead.size() >= ReadAheadKept) {
    E.ReadAhead.pop_front();
  }
  E.ReadAhead.push_back({Name, Stamp, Text});
}

// The text of Name read ahead of this job, when it was and the file is still as it was read; it is no longer kept.
bool TakeReadAhead(const std::string& Name, std::string& Text) {
  TEngine& E = Engine();
  TFileReadAhead Kept;
  {
    const std::lock_guard<std::mutex> Hold(E.ReadAheadLock);
    const auto It = std::find_if(E.ReadAhead.begin(), E.ReadAhead.end(),
                                 [&Name](const TFileReadAhead& F) { return F.Name == Name; });
    if (It == E.ReadAhead.end()) {
      return false;
    }
    Kept = std::move(*It);
    E.ReadAhead.erase(It);
  }
  struct stat Info {};
  if (::stat(Name.c_str(), &Info) != 0 || !S_ISREG(Info.st_mode) || StampOf(Info) != Kept.Stamp) {
    return false;
  }
  Text = std::move(Kept.Text);
  return true;
}

// How often the taking of a file's lines looks whether its job is asked to stop: every this many lines and one.
constexpr std::size_t StopLookLines = 0xFFFF;

// The input of a job that reads its file; false (with the result made) when the file cannot be read, and false
// without a result when the job is asked to stop meanwhile.
bool ReadInput(TJob& J, TResult& R, std::string& Text) {
  std::string ReadError;
  if (J.Name.empty() || (!TakeReadAhead(J.Name, Text) && !ReadFileBytes(J.Name, Text, &ReadError, &JobStopAsked))) {
    if (IsTool(J.JobKind)) {
      R.Flags2 |= ZUB_RESULT_TOOL_FAILED;
      R.Flags |= ZUB_RESULT_NO_NEW_TEXT;
    }
    // A file that opened and then failed to read says why (checking what was read would check a page cut short).
    const std::string What = ReadError.empty() ? "could not be opened" : "could not be read: " + ReadError;
    R.Messages.push_back(
        {MsgError, 0, 0, 0, 0, 0, 0, IdFileUnreadable, "The file \"" + J.Name + "\" " + What + ".", "Files"});
    Count(R, J.Name);
    return false;
  }
  // The job keeps the file's lines, as it would keep lines handed over (split as SplitLines splits them, without
  // a string made for each).
  J.Lines.clear();
  std::size_t Count = 1;
  for (std::size_t Lf = Text.find('\n'); Lf != std::string::npos; Lf = Text.find('\n', Lf + 1)) {
    ++Count;
  }
  J.Lines.Reserve(Count, Text.size() + 1);  // each line end becomes a NUL, and the last line gets one
  // A job asked to stop meanwhile has no result: a large file's lines are not all taken first.
  std::size_t Taken = 0;
  for (std::size_t Pos = 0; Pos < Text.size();) {
    if ((++Taken & StopLookLines) == 0 && JobStopAsked()) {
      J.Lines.clear();
      return false;
    }
    const std::size_t E = Text.find('\n', Pos);
    if (E == std::string::npos) {
      J.Lines.Add(std::string_view(Text).substr(Pos));
      break;
    }
    std::size_t L = E;
    if (L > Pos && Text[L - 1] == '\r') {
      --L;
    }
    J.Lines.Add(std::string_view(Text).substr(Pos, L - Pos));
    Pos = E + 1;
  }
  if (J.JobKind != ZUB_JOB_TEXT_FORMAT) {
    BlankNuls(Text);
  }
  return true;
}

// The whole of a regular file of at most Most bytes into Out, read through the one descriptor that was looked at:
// a file replaced or grown since a caller looked at its name is neither read past Most nor waited for (a pipe put in
// its place), so that the window's thread, which sends documents ahead, never holds for a large one.
bool ReadSmallRegularFile(const std::string& Name, std::size_t Most, std::string& Out, struct stat& Info) {
  const int Fd = ::open(Name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (Fd < 0) {
    return false;
  }
  const TScopeGuard Close([Fd] { ::close(Fd); });
  if (::fstat(Fd, &Info) != 0 || !S_ISREG(Info.st_mode) || Info.st_size < 0 ||
      static_cast<std::uint64_t>(Info.st_size) > Most) {
    return false;
  }
  const auto Size = static_cast<std::size_t>(Info.st_size);
  Out.resize(Size + 1);  // the byte more shows a file that grew since its size was read
  std::size_t Have = 0;
  while (Have < Out.size()) {
    const std::size_t Want = Out.size() - Have;
    const ssize_t N = ::read(Fd, Out.data() + Have, Want);
    if (N < 0 && errno == EINTR) {
      continue;
    }
    if (N <= 0) {
      if (N < 0) {
        Out.clear();
        return false;
      }
      break;
    }
    Have += static_cast<std::size_t>(N);
    // A regular file read short of what was asked has ended there: it is not read again to find its end.
    if (static_cast<std::size_t>(N) < Want && Have == Size) {
      break;
    }
  }
  if (Have > Size) {
    Out.clear();  // it is still being written: its own job reads it
    return false;
  }
  Out.resize(Have);
  return true;
}

// A markup validation's document handed to the checker before its job runs (ZUB_RUN_AHEAD): 0 when it was, -1
// when not. The job is left as it is; when it runs, its file's text is taken as read here while the file is as it
// was (else read again), and, being the same document, its reply is taken instead of checking it again.
ZUBInt SendJobAhead(const TJob& J, const TEngineConfig& C) {
  if (J.JobKind != ZUB_JOB_VALIDATE_MARKUP) {
    return -1;
  }
  // An accessibility check follows the diagnosis with a second request of its own, which would wait behind the
  // documents sent ahead.
  if ((C.Flags(ZUB_CONFIG_MARKUP_OPTIONS) & ZUB_MARKUP_ACCESSIBILITY) != 0 ||
      C.ConfigurationFor(J.ConfigIndex).Profile == cpAccessibility) {
    return -1;
  }
  std::string Text;
  if (ReadsFile(J)) {
    struct stat Info {};
    if (J.Name.empty() ||
        !ReadSmallRegularFile(J.Name, static_cast<std::size_t>(ZUB_RUN_AHEAD_MOST_BYTES), Text, Info)) {
      return -1;
    }
    // The job takes the file's text as read, unless the file changed meanwhile.
    KeepReadAhead(J.Name, Info, Text);
    BlankNuls(Text);
  } else {
    if (J.Lines.TextSize() > static_cast<std::size_t>(ZUB_RUN_AHEAD_MOST_BYTES)) {
      return -1;
    }
    J.Lines.JoinInto(Text);
  }
  const bool Utf8 = ReadsAsUtf8(J, Text);
  return SendMarkupCheckAhead(std::move(Text), WantsStructure(J), Utf8, Engine().Checker) ? 0 : -1;
}

}  // namespace

bool UsesChecker(ZUBInt JobH, ZUBInt RunFlags) {
  if ((RunFlags & ZUB_RUN_AHEAD) != 0) {
    return false;  // only sent when the checker is free: the program never waits for it
  }
  const TEngineHold Tables;
  const auto* J = Find<TJob>(JobH);
  return J != nullptr && J->JobKind != ZUB_JOB_CHECK_LINKS;
}

namespace {

// The work of a job with its own copy of the configuration (and the job out of the handle table when the engine's
// lock is let go): the result, or null when the job cannot run.
std::unique_ptr<TResult> RunOwnJob(TJob& J, const TEngineConfig& C, ZUBSpellCallback Callback) {
  auto R = std::make_unique<TResult>();
  if (JobStopAsked()) {
    return nullptr;
  }
  std::string Own;
  // Validation calls nothing outside the engine, so its text can go into the engine's reused buffer.
  const bool Validates = J.JobKind == ZUB_JOB_VALIDATE_MARKUP || J.JobKind == ZUB_JOB_VALIDATE_CSS;
  std::string& Text = Validates && !ReadsFile(J) ? Engine().JobText : Own;
  // Handed-over lines to be checked as markup are joined straight into the block the checker's worker reads.
  TCheckerClient& Checker = Engine().Checker;
  const TScopeGuard Returned([&Checker] { Checker.ReturnShared(); });
  char* Block = nullptr;
  std::string_view Validated;
  if (ReadsFile(J)) {
    if (!ReadInput(J, *R, Text)) {
      return JobStopAsked() ? nullptr : std::move(R);
    }
  } else if (J.JobKind == ZUB_JOB_VALIDATE_MARKUP && (Block = Checker.LendShared(J.Lines.TextSize())) != nullptr) {
    J.Lines.JoinInto(Block);
    Validated = std::string_view(Block, J.Lines.TextSize());
  } else {
    J.Lines.JoinInto(Text);
  }
  if (!Block) {
    Validated = Text;
  }
  if (JobStopAsked()) {
    return nullptr;  // asked while a large page was read
  }
  switch (J.JobKind) {
    case ZUB_JOB_VALIDATE_MARKUP:
    case ZUB_JOB_VALIDATE_CSS: RunValidation(J, C, Validated, *R); break;
    case ZUB_JOB_EXTRACT_LINKS: {
      TMarkupFindings F;
      ExtractLinks(TSourceText(Text), F);
      R->Lists = std::move(F.Lists);
      break;
    }
    case ZUB_JOB_SPELL_CHECK:
      RunSpellCheck(Text, C, Callback, *R);
      if (ReadsAsUtf8(J, Text)) {
        CountCharacters(R->Messages, TSourceText(Text));
      }
      break;
    default:
      if (!RunTool(J, C, Text, *R)) {
        return nullptr;
      }
      break;
  }
  if (JobStopAsked()) {
    return nullptr;
  }
  Count(*R, J.Name);
  if (J.JobKind == ZUB_JOB_VALIDATE_MARKUP || J.JobKind == ZUB_JOB_VALIDATE_CSS || J.JobKind == ZUB_JOB_SPELL_CHECK) {
    WriteLog(C, J.Name.empty() ? "[text]" : J.Name, *R);
  }
  ReleaseLargeScratch(Text);
  Engine().Checker.ReleaseLargeBuffers();
  return R;
}

}  // namespace

ZUBInt RunJobLocked(ZUBInt ConfigH, ZUBInt JobH, ZUBInt RunFlags, std::uint64_t StopsBefore) {
  auto* Cfg = Find<TConfigHandle>(ConfigH);
  auto* J = Find<TJob>(JobH);
  if (!Cfg || !J) {
    return -1;
  }
  const TEngineConfig& C = Cfg->Config;
  if ((RunFlags & ZUB_RUN_AHEAD) != 0) {
    return CheckerHere() ? SendJobAhead(*J, C) : -1;
  }
  if (J->JobKind == ZUB_JOB_CHECK_LINKS) {
    if (RunLinkCheck(*J, C, RunFlags) < 0) {
      return -1;
    }
    return AddHandle(std::make_unique<TResult>());
  }
  if (!ValidJobKind(J->JobKind) || !CheckerHere()) {
    return -1;  // the checker is another thread's while this one holds the engine from further out
  }
  const ZUBSpellCallback Callback = Engine().Callback;
  // A stop asked for an earlier job ends with it; one asked while this job waited for the checker is this job's.
  if (Engine().StopsAsked.load() == StopsBefore) {
    Engine().GlobalFlags &= ~static_cast<std::uint32_t>(ZUB_ENGINE_STOP_JOB);
  }
  if (EngineHoldsHere() > 1) {
    // Asked for inside another entry point of this thread: run as it stands, under the engine's lock.
    std::unique_ptr<TResult> R = RunOwnJob(*J, C, Callback);
    return R ? AddHandle(std::move(R)) : -1;
  }
  // The job's own work runs without the engine's lock, so that the program's other threads use the engine
  // meanwhile: the job is taken out of the table (no call reaches it meanwhile) and works on a copy of the
  // configuration. Other job lines move out of the checker's shared block first: while this job runs, its own
  // lines are the block's only tenant (see TJobLines::Grow).
  const auto At = Engine().Handles.find(JobH);
  std::unique_ptr<THandleObject> Taken = std::move(At->second);
  RemoveHandle(At);
  const auto PutBack = [&] { Engine().Handles.emplace(JobH, std::move(Taken)); };
  if (!Engine().Checker.VacateSharedBut(&J->Lines)) {
    PutBack();
    return -1;
  }
  std::unique_ptr<TResult> R;
  try {
    const TEngineConfig Own(C);
    const TEngineLetGo Beside;
    R = RunOwnJob(*J, Own, Callback);
  } catch (...) {
    PutBack();
    throw;
  }
  PutBack();
  return R ? AddHandle(std::move(R)) : -1;
}

}  // namespace zubengine
