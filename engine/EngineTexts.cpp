// Message type and kind names, the XML report of a result, and the line helpers of jobs.
#include "engine/EngineTexts.h"

#include "engine/EngineHandles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace zubengine {

namespace {

std::string XmlText(std::string_view S) {
  std::string R;
  R.reserve(S.size());
  for (char C : S) {
    switch (C) {
      case '&': R += "&amp;"; break;
      case '<': R += "&lt;"; break;
      case '>': R += "&gt;"; break;
      case '"': R += "&quot;"; break;
      default: R += C;
    }
  }
  return R;
}

std::string ReportLine(const TMessage& M, int Number) {
  std::string L = "  <message number=\"" + std::to_string(Number) + "\" type=\"" + TypeName(M.Type) + "\"";
  if (M.Line > 0) {
    L += " line=\"" + std::to_string(M.Line) + "\"";
  }
  if (M.Char > 0) {
    L += " character=\"" + std::to_string(M.Char) + "\" length=\"" + std::to_string(M.Length) + "\"";
  }
  if (!M.Category.empty()) {
    L += " category=\"" + XmlText(M.Category) + "\"";
  }
  if (M.Id > 0) {
    L += " id=\"" + std::to_string(M.Id) + "\"";
  }
  L += ">" + XmlText(M.Text) + "</message>";
  return L;
}

}  // namespace

const char* TypeName(int Type) {
  switch (Type) {
    case MsgError: return "Error";
    case MsgWarning: return "Warning";
    case MsgComment: return "Comment";
    case MsgMessage: return "Message";
    default: return "Unknown";
  }
}

const char* KindText(int Kind) {
  if ((Kind & (KindStyle | KindAccessibility)) == (KindStyle | KindAccessibility)) {
    return "[Style, Accessibility]";
  }
  if (Kind & KindStyle) {
    return "[Style]";
  }
  if (Kind & KindAccessibility) {
    return "[Accessibility]";
  }
  return "";
}

void MakeReport(TResult& R) {
  if (R.ReportMade) {
    return;
  }
  R.ReportMade = true;
  R.Report.clear();
  R.Report.reserve(R.Messages.size() + 3);
  R.Report.push_back("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");
  R.Report.push_back("<validationresults engine=\"6.0100\" file=\"" + XmlText(R.Name) + "\" errors=\"" +
                     std::to_string(R.Errors) + "\" warnings=\"" + std::to_string(R.Warnings) + "\">");
  int Number = 0;
  for (const TMessage& M : R.Messages) {
    R.Report.push_back(ReportLine(M, ++Number));
  }
  R.Report.push_back("</validationresults>");
}

std::vector<std::string> SplitLines(std::string_view Text) {
  std::vector<std::string> Out;
  std::size_t Pos = 0;
  while (Pos <= Text.size()) {
    const std::size_t E = Text.find('\n', Pos);
    if (E == std::string_view::npos) {
      if (Pos < Text.size()) {
        Out.emplace_back(Text.substr(Pos));
      }
      break;
    }
    std::size_t L = E;
    if (L > Pos && Text[L - 1] == '\r') {
      --L;
    }
    Out.emplace_back(Text.substr(Pos, L - Pos));
    Pos = E + 1;
  }
  return Out;
}

std::string JoinLines(const std::vector<std::string>& Lines) {
  std::size_t N = 0;
  for (const auto& L : Lines) {
    N += L.size() + 1;
  }
  std::string T;
  T.reserve(N);
  for (const auto& L : Lines) {
    T += L;
    T += '\n';
  }
  return T;
}

bool ReadFileBytes(const std::string& Name, std::string& Out, std::string* ReadError, bool (*Stopped)()) {
  const int Fd = ::open(Name.c_str(), O_RDONLY | O_CLOEXEC);
  if (Fd < 0) {
    return false;
  }
  // Read straight into its place, sized by the file's length (and grown when the file turns out longer).
  struct stat Info {};
  const std::size_t Expected =
      ::fstat(Fd, &Info) == 0 && S_ISREG(Info.st_mode) ? static_cast<std::size_t>(Info.st_size) : 0;
  // A read asked to stop is looked at between reads of at most this much. Its memory is only reserved at first and
  // made ready chunk by chunk: making a large file's whole room ready at once takes most of a second.
  constexpr std::size_t StoppableRead = 4u << 20;
  if (Stopped != nullptr) {
    Out.clear();
    Out.reserve(Expected + 1);
  } else {
    Out.resize(Expected + 1);
  }
  std::size_t Have = 0;
  for (;;) {
    if (Stopped != nullptr && Stopped()) {
      if (ReadError != nullptr) {
        *ReadError = "stopped";
      }
      ::close(Fd);
      Out.clear();
      Out.shrink_to_fit();
      return false;
    }
    if (Have == Out.size()) {
      // A stoppable read grows by a chunk, within the room reserved for the file first (a page's room is made
      // ready as far as the page goes, not a whole chunk's).
      std::size_t Grow = Stopped != nullptr ? StoppableRead : std::max<std::size_t>(Out.size(), 64 << 10);
      if (Stopped != nullptr && Have < Expected + 1) {
        Grow = std::min(Grow, Expected + 1 - Have);
      }
      Out.resize(Out.size() + Grow);
    }
    const std::size_t Want = Stopped != nullptr ? std::min(Out.size() - Have, StoppableRead) : Out.size() - Have;
    const ssize_t N = ::read(Fd, Out.data() + Have, Want);
    if (N < 0 && errno == EINTR) {
      continue;
    }
    if (N < 0) {
      // What was read is not the file: nothing of it is kept.
      if (ReadError != nullptr) {
        *ReadError = std::strerror(errno);
      }
      ::close(Fd);
      Out.clear();
      return false;
    }
    if (N == 0) {
      break;
    }
    Have += static_cast<std::size_t>(N);
  }
  ::close(Fd);
  Out.resize(Have);
  return true;
}

std::string FolderOf(const std::string& Name) {
  const std::size_t S = Name.find_last_of('/');
  return S == std::string::npos ? std::string() : Name.substr(0, S + 1);
}

}  // namespace zubengine
