// The record of the preview copies and the base their pages get: copies a killed run left are removed at the next
// start when unchanged, and only those.
#include "mainwindow/Previewcopies.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string Read(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}

TEST(PreviewCopies, TheBaseGoesFirstIntoTheHeadAfterADocumentTypeAndNeverBesideTheirOwn) {
  const std::string B = "<base href=\"http://x.example/a/p.html?q=1&amp;r=&quot;\" />";
  const std::string Address = "http://x.example/a/p.html?q=1&r=\"";
  const std::pair<std::string, std::string> Cases[] = {
      {"<!DOCTYPE html><html><HEAD lang=en><title>t</title></head></html>",
       "<!DOCTYPE html><html><HEAD lang=en>" + B + "<title>t</title></head></html>"},
      {"<html><header>x</header><head>\n</head>", "<html><header>x</header><head>" + B + "\n</head>"},
      {"\xEF\xBB\xBF \n<!doctype html>\n<p>no head", "\xEF\xBB\xBF \n<!doctype html>" + B + "\n<p>no head"},
      {"<p>no head", B + "<p>no head"},
      {"", B},
      {"<head><BASE href=\"own/\"><title>t</title>", "<head><BASE href=\"own/\"><title>t</title>"},
      {"<head id=x", "<head id=x"},
  };
  for (const auto& [Html, Expected] : Cases) {
    EXPECT_EQ(PreviewCopies::WithBase(Html, Address), Expected) << Html;
  }
  EXPECT_EQ(PreviewCopies::WithBase("<p>x", ""), "<p>x");
  EXPECT_EQ(PreviewCopies::FileAddress("/srv/my docs/ä#1.html"), "file:///srv/my%20docs/%C3%A4%231.html");
}

TEST(PreviewCopies, TheRecordReadsBackWhatItWroteAndSkipsWhatIsNotACopy) {
  const std::vector<PreviewCopies::TEntry> Entries = {{12, 1700000000123456789, 42, "/home/a b/~zub_page.html"},
                                                      {7, 0, 0, "/x/~zub_1_y.html"}};
  const std::vector<PreviewCopies::TEntry> Back = PreviewCopies::Parse(PreviewCopies::Format(Entries));
  ASSERT_EQ(Back.size(), 2u);
  EXPECT_EQ(Back[0].Process, 12);
  EXPECT_EQ(Back[0].Time, 1700000000123456789);
  EXPECT_EQ(Back[0].Size, 42);
  EXPECT_EQ(Back[0].Path, "/home/a b/~zub_page.html");
  EXPECT_EQ(Back[1].Path, "/x/~zub_1_y.html");
  // Not copies, not absolute, bad numbers, numbers too large, no path: left out.
  EXPECT_TRUE(PreviewCopies::Parse("1 2 3 /home/page.html\n1 2 3 ~zub_a.html\n1 x 3 /a/~zub_b\n"
                                   "99999999999999999999 2 3 /a/~zub_c\n1 2 3\n1 2 3 /a/~zub_\n-1 2 3 /a/~zub_d\n")
                  .empty());
}

class PreviewCopiesStart : public ::testing::Test {
protected:
  std::string Dir;
  void SetUp() override {
    Dir = (fs::temp_directory_path() / ("zubq-previewcopies-" + std::to_string(::getpid()))).string();
    fs::remove_all(Dir);
    fs::create_directories(Dir + "/temp");
    setenv("ZUBQ_TEMP", (Dir + "/temp").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("ZUBQ_TEMP");
    fs::remove_all(Dir);
  }
  std::string Make(const std::string& Name, const std::string& Text) {
    const std::string Path = Dir + "/" + Name;
    std::ofstream(Path, std::ios::binary) << Text;
    return Path;
  }
};

// A process that has ended: its number is free.
pid_t EndedProcess() {
  const pid_t Child = ::fork();
  if (Child == 0) {
    ::_exit(0);
  }
  ::waitpid(Child, nullptr, 0);
  return Child;
}

TEST_F(PreviewCopiesStart, AStartRemovesTheUnchangedCopiesOfEndedRunsOnly) {
  const std::string Left = Make("~zub_left.html", "<p>left</p>\n");
  const std::string Changed = Make("~zub_changed.html", "<p>ours</p>\n");
  const std::string Live = Make("~zub_live.html", "<p>live</p>\n");
  PreviewCopies::Recorded(Left);
  PreviewCopies::Recorded(Changed);
  PreviewCopies::Recorded(Live);
  PreviewCopies::Recorded(Make("page.html", "not a copy\n"));  // never recorded: not a copy's name
  // The user wrote into one copy since; another belongs to a run still going (this test's parent process).
  std::ofstream(Changed, std::ios::binary) << "<p>the user's own now</p>\n";
  std::string Record = Read(PreviewCopies::RecordFile());
  const std::string Self = std::to_string(::getpid()) + " ";
  const pid_t Ended = EndedProcess();
  std::string Rewritten;
  std::istringstream Lines(Record);
  for (std::string Line; std::getline(Lines, Line);) {
    ASSERT_EQ(Line.rfind(Self, 0), 0u) << Line;
    const std::string Owner =
        Line.find("~zub_live") != std::string::npos ? std::to_string(::getppid()) : std::to_string(Ended);
    Rewritten += Owner + " " + Line.substr(Self.size()) + "\n";
  }
  EXPECT_EQ(Rewritten.find("page.html"), std::string::npos);
  std::ofstream(PreviewCopies::RecordFile(), std::ios::binary | std::ios::trunc) << Rewritten;

  EXPECT_EQ(PreviewCopies::RemoveLeftCopies(), 1);
  EXPECT_FALSE(fs::exists(Left));
  EXPECT_TRUE(fs::exists(Changed));
  EXPECT_TRUE(fs::exists(Live));
  EXPECT_TRUE(fs::exists(Dir + "/page.html"));
  // Only the running process's entry stays; a second start removes nothing more.
  Record = Read(PreviewCopies::RecordFile());
  EXPECT_NE(Record.find("~zub_live.html"), std::string::npos) << Record;
  EXPECT_EQ(Record.find("~zub_changed.html"), std::string::npos) << Record;
  EXPECT_EQ(PreviewCopies::RemoveLeftCopies(), 0);
  EXPECT_TRUE(fs::exists(Live));

  // A copy this run removed itself is forgotten.
  const std::string Again = Make("~zub_again.html", "x");
  PreviewCopies::Recorded(Again);
  EXPECT_NE(Read(PreviewCopies::RecordFile()).find("~zub_again"), std::string::npos);
  PreviewCopies::Forgotten(Again);
  EXPECT_EQ(Read(PreviewCopies::RecordFile()).find("~zub_again"), std::string::npos);
}

}  // namespace
