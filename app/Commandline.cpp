// Building the program's command line from its arguments.
#include "app/Commandline.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

bool StartsNoCase(const std::string& S, const char* Prefix) {
  std::size_t I = 0;
  for (; Prefix[I] != 0; ++I) {
    if (I >= S.size() || std::tolower(static_cast<unsigned char>(S[I])) != Prefix[I]) {
      return false;
    }
  }
  return true;
}

bool IsWebAddress(const std::string& S) { return StartsNoCase(S, "http://") || StartsNoCase(S, "https://"); }

// A character the command words cannot carry: the quote that groups words, and white space that splits a word
// even inside quotes.
bool Uncarriable(char C) { return C == '"' || (C >= '\t' && C <= '\r'); }

// The switches of the command words as they are spelt, compared ignoring case.
bool IsExactSwitch(const std::string& Word) {
  static const char* const Switches[] = {
      "-o", "-v", "-b", "-1", "-2", "-3", "-4", "-6", "-x", "-bringtofront", "-linkcheckmessage"};
  for (const char* S : Switches) {
    if (Word.size() == std::strlen(S) && StartsNoCase(Word, S)) {
      return true;
    }
  }
  return false;
}

// The name read from WorkingFolder as the system reads it: "." and empty parts go, and ".." goes up from what the
// part before it is on disk. A folder that is a symbolic link is left for the parent of its target, so
// "link/../page.html" names the page beside the target. Beyond a part that is no folder the rest stays as given:
// opening it fails as the system says.
std::string Absolute(const std::string& Name, const std::string& WorkingFolder) {
  namespace fs = std::filesystem;
  const fs::path Given = !Name.empty() && Name[0] == '/' ? fs::path(Name) : fs::path(WorkingFolder) / Name;
  fs::path Result;
  bool AsGiven = false;
  for (const fs::path& Part : Given) {
    if (AsGiven) {
      Result /= Part;
    } else if (Part == "/") {
      Result = Part;
    } else if (Part.empty() || Part == ".") {
      continue;
    } else if (Part != "..") {
      Result /= Part;
    } else if (Result.has_relative_path()) {
      std::error_code Ec;
      const fs::file_status Status = fs::symlink_status(Result, Ec);
      fs::path Target;
      if (fs::is_symlink(Status)) {
        Target = fs::canonical(Result, Ec);
      }
      if (fs::is_directory(Status)) {
        Result = Result.parent_path();
      } else if (!Target.empty() && fs::is_directory(Target, Ec)) {
        Result = Target.parent_path();
      } else {
        AsGiven = true;
        Result /= Part;
      }
    }
  }
  return Result.string();
}

}  // namespace

int BuildCommandLine(const std::vector<std::string>& Arguments, const std::string& WorkingFolder, std::string& Line,
                     std::string& Error) {
  Line.clear();
  Error.clear();
  bool OptionsEnded = false;
  for (const std::string& Argument : Arguments) {
    if (Argument.empty()) {
      continue;
    }
    if (Argument == "--" && !OptionsEnded) {
      OptionsEnded = true;
      continue;
    }
    bool Carriable = true;
    for (char C : Argument) {
      Carriable = Carriable && !Uncarriable(C);
    }
    if (!Carriable) {
      Error += (Error.empty() ? "" : "\n") + Argument;
      continue;
    }
    // A name beginning with "-" is a file after "--", and before it when such a file exists and the name is no
    // switch of an exact spelling. Files are made absolute here: the running instance has another folder.
    bool File = OptionsEnded || (Argument[0] != '-' && !IsWebAddress(Argument));
    if (!File && Argument[0] == '-') {
      std::error_code Ec;
      File = !IsExactSwitch(Argument) && std::filesystem::is_regular_file(Absolute(Argument, WorkingFolder), Ec);
    }
    std::string Word = File ? Absolute(Argument, WorkingFolder) : Argument;
    if (Word.find(' ') != std::string::npos) {
      Word = "\"" + Word + "\"";
    }
    Line += (Line.empty() ? "" : " ") + Word;
  }
  if (Error.empty()) {
    return COMMANDLINE_BUILT;
  }
  Error =
      "These arguments hold a double quote, a tab or a line break, which a command line cannot pass on; they "
      "were left out:\n" +
      Error;
  return COMMANDLINE_ARGUMENTS_LEFT_OUT;
}
