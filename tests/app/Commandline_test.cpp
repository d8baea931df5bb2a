// The program's arguments as one command line: absolute names, quoting, and arguments that cannot be carried.
#include "app/Commandline.h"

#include "core/Strstore.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace {

struct TCase {
  const char* Name;
  std::vector<std::string> Arguments;
  const char* Line;
};

class CommandLine : public ::testing::TestWithParam<TCase> {};

TEST_P(CommandLine, IsBuiltFromTheArguments) {
  std::string Line, Error;
  EXPECT_EQ(BuildCommandLine(GetParam().Arguments, "/home/ann/work", Line, Error), COMMANDLINE_BUILT);
  EXPECT_EQ(Line, GetParam().Line);
  EXPECT_EQ(Error, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    ::testing::Values(TCase{"Nothing", {}, ""},
                      TCase{"RelativeNamesBecomeAbsolute",
                            {"a.html", "./c.txt", "d//e/./f.htm", "/../g.html"},
                            "/home/ann/work/a.html /home/ann/work/c.txt /home/ann/work/d/e/f.htm /g.html"},
                      // A folder that does not exist has no parent to go up to: the system refuses the name.
                      TCase{"DotDotAfterAMissingFolderStays", {"sub/../b.css"}, "/home/ann/work/sub/../b.css"},
                      TCase{"AbsoluteNamesStay", {"/tmp/x.html"}, "/tmp/x.html"},
                      TCase{"NamesWithBlanksAreQuoted",
                            {"my page.html", "/tmp/other page.htm"},
                            "\"/home/ann/work/my page.html\" \"/tmp/other page.htm\""},
                      TCase{"SwitchesAndAddressesStayAsTheyAre",
                            {"-b", "list.zbl", "-LinkCheckMessage", "-x", "HTTP://Example.org/a b"},
                            "-b /home/ann/work/list.zbl -LinkCheckMessage -x \"HTTP://Example.org/a b\""},
                      TCase{"NamesBeyondAsciiKeepTheirBytes",
                            {"caf\xc3\xa9.html", "\xe9t\xe9.htm"},
                            "/home/ann/work/caf\xc3\xa9.html /home/ann/work/\xe9t\xe9.htm"},
                      TCase{"EmptyArgumentsAreSkipped", {"", "a"}, "/home/ann/work/a"},
                      TCase{"DoubleDashEndsTheOptions",
                            {"-v", "--", "-dash.html", "--", "-x"},
                            "-v /home/ann/work/-dash.html /home/ann/work/-- /home/ann/work/-x"}),
    [](const ::testing::TestParamInfo<TCase>& Info) { return std::string(Info.param.Name); });

TEST(CommandLineWords, ReadBackAsTheSameNames) {
  const std::vector<std::string> Names = {"/tmp/a b/c d.html", "/tmp/plain.html", "/tmp/  two  blanks .htm"};
  std::string Line, Error;
  ASSERT_EQ(BuildCommandLine(Names, "/", Line, Error), COMMANDLINE_BUILT);
  StrStore Rest(Line.c_str());
  for (const std::string& Name : Names) {
    EXPECT_EQ(std::string(GetFirstWord(Rest, 7).text), Name);
  }
  EXPECT_EQ(Rest.length, 0);
}

// A file whose name begins with "-" is handed over by its absolute name when it exists; a switch stays a switch
// even when a file has its name.
TEST(CommandLineWords, AnExistingFileNamedLikeASwitchIsAFile) {
  char Base[] = "/tmp/zubq-dash-XXXXXX";
  ASSERT_NE(::mkdtemp(Base), nullptr);
  const std::string Folder = Base;
  for (const char* Name : {"-dash.html", "-x", "-bold.lst"}) {
    std::ofstream(Folder + "/" + Name) << "x";
  }
  std::string Line, Error;
  ASSERT_EQ(BuildCommandLine({"-dash.html", "-x", "-bold.lst", "-missing.html"}, Folder, Line, Error),
            COMMANDLINE_BUILT);
  EXPECT_EQ(Line, Folder + "/-dash.html -x " + Folder + "/-bold.lst -missing.html");
  std::filesystem::remove_all(Folder);
}

// ".." goes up from what the folder before it is on disk: after a symbolic link, from the link's target, as
// the system reads the name; "." parts go; a name beginning with "-" follows the same rule.
TEST(CommandLineWords, DotDotAfterALinkNamesTheParentOfItsTarget) {
  char Base[] = "/tmp/zubq-links-XXXXXX";
  ASSERT_NE(::mkdtemp(Base), nullptr);
  const std::string Folder = std::filesystem::canonical(Base).string();
  std::filesystem::create_directories(Folder + "/elsewhere/pages");
  std::filesystem::create_directories(Folder + "/work/sub");
  std::filesystem::create_directory_symlink(Folder + "/elsewhere/pages", Folder + "/work/link");
  std::filesystem::create_directory_symlink("../elsewhere/pages", Folder + "/work/relative");
  std::filesystem::create_directory_symlink(Folder + "/elsewhere/pages", Folder + "/work/-link");
  for (const char* Name : {"/elsewhere/page.html", "/elsewhere/-page.html", "/work/page.html"}) {
    std::ofstream(Folder + Name) << "x";
  }
  const struct {
    const char* Argument;
    std::string Name;
  } Cases[] = {
      {"link/../page.html", Folder + "/elsewhere/page.html"},
      {"relative/../page.html", Folder + "/elsewhere/page.html"},
      {"./link/./../page.html", Folder + "/elsewhere/page.html"},
      {"link/x.html", Folder + "/work/link/x.html"},  // the link itself stays the name
      {"sub/../page.html", Folder + "/work/page.html"},
      {"link/../../work/sub/..//page.html", Folder + "/work/page.html"},
      {"-page.html", "-page.html"},  // no such file here: a switch
      {"link/../-page.html", Folder + "/elsewhere/-page.html"},
      {"-link/../-page.html", Folder + "/elsewhere/-page.html"},  // a file there: no switch
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Argument);
    std::string Line, Error;
    ASSERT_EQ(BuildCommandLine({Case.Argument}, Folder + "/work", Line, Error), COMMANDLINE_BUILT);
    EXPECT_EQ(Line, Case.Name);
    // The same name given absolute, and after "--".
    ASSERT_EQ(BuildCommandLine({"--", Folder + "/work/" + Case.Argument}, "/", Line, Error), COMMANDLINE_BUILT);
    EXPECT_EQ(Line, Case.Name[0] == '/' ? Case.Name : Folder + "/work/" + Case.Name);
  }
  std::filesystem::remove_all(Folder);
}

TEST(CommandLineWords, AnArgumentThatCannotBeCarriedIsLeftOutAndNamed) {
  std::string Line, Error;
  EXPECT_EQ(BuildCommandLine({"a.html", "say \"hi\".html", "tab\there.html", "b.html"}, "/w", Line, Error),
            COMMANDLINE_ARGUMENTS_LEFT_OUT);
  EXPECT_EQ(Line, "/w/a.html /w/b.html");
  EXPECT_NE(Error.find("say \"hi\".html"), std::string::npos);
  EXPECT_NE(Error.find("tab\there.html"), std::string::npos);
}

}  // namespace
