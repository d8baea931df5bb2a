// Desktop entries, Exec quoting, the user's association list and atomic writes.
#include "platform/win/DesktopFiles.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// The expected lists below spell this id out, so a change here has to be made in them too.
const char Id[] = "zubquillon.desktop";

TEST(DesktopFiles, ExecArgumentsAreQuotedWhereTheRulesAskIt) {
  // A plain path stays bare. A space, quote, dollar, backquote or backslash puts the argument in
  // double quotes, with a backslash before each of these except the space. A percent sign is
  // doubled, without quotes, because a single one starts a field code such as %f. An empty
  // argument becomes a pair of quotes so that it still counts as one.
  const std::pair<const char*, const char*> Cases[] = {
      {"/usr/bin/zubquillon", "/usr/bin/zubquillon"},
      {"/opt/My Apps/zubquillon", "\"/opt/My Apps/zubquillon\""},
      {"/opt/a\"b", "\"/opt/a\\\"b\""},
      {"/opt/$HOME`x`", "\"/opt/\\$HOME\\`x\\`\""},
      {"/opt/back\\slash", "\"/opt/back\\\\slash\""},
      {"/opt/100%", "/opt/100%%"},
      {"", "\"\""},
  };
  for (const auto& [In, Out] : Cases) {
    EXPECT_EQ(QuoteExecArgument(In), Out) << In;
  }
  // The leading space becomes \s, which a reader would otherwise strip, and the line break becomes
  // \n so that the value stays on one line.
  EXPECT_EQ(EscapeDesktopValue(" a\\b\n"), "\\sa\\\\b\\n");
}

TEST(DesktopFiles, AnApplicationEntryWithActions) {
  TApplicationEntry Entry;
  Entry.Name = "ZUB Quillon Pro";
  // Only the path is quoted. Sent through the same call, %f would turn into %%f and no longer
  // stand for the file.
  Entry.Exec = QuoteExecArgument("/opt/my apps/zubquillon") + " -o %f";
  Entry.MimeTypes = {"text/html", "text/css"};
  // The first text is the action's id: it appears in the Actions list and in the header of the
  // action's group, and the two must agree.
  Entry.Actions = {{"Validate", "Validate using ZUB Quillon Pro", "/usr/bin/zubquillon -v %f"}};
  EXPECT_EQ(FormatApplicationEntry(Entry),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=ZUB Quillon Pro\n"
            "Exec=\"/opt/my apps/zubquillon\" -o %f\n"
            "MimeType=text/html;text/css;\n"
            "Actions=Validate;\n"
            "\n"
            "[Desktop Action Validate]\n"
            "Name=Validate using ZUB Quillon Pro\n"
            "Exec=/usr/bin/zubquillon -v %f\n");
}

TEST(DesktopFiles, AMenuEntryNamesItsIconAndCategories) {
  TApplicationEntry Entry;
  Entry.Name = "ZUB Quillon Pro";
  Entry.Icon = "zubquillon";
  Entry.Exec = "/usr/lib/zubquillon/zubquillon -o %f";
  Entry.Categories = {"Development", "WebDevelopment"};
  // Empty fields give no line at all: with no types and no actions, MimeType, Actions and the
  // action groups are absent.
  EXPECT_EQ(FormatApplicationEntry(Entry),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=ZUB Quillon Pro\n"
            "Icon=zubquillon\n"
            "Exec=/usr/lib/zubquillon/zubquillon -o %f\n"
            "Categories=Development;WebDevelopment;\n");
}

struct MimeAppsCase {
  // Becomes part of the test's name, so it has to be unique and made of letters, digits or
  // underscores.
  const char* Name;
  const char* Before;
  const char* Added;
};

class MimeApps : public ::testing::TestWithParam<MimeAppsCase> {};

// Adding gives the expected list; removing gives the original back, byte for byte.
TEST_P(MimeApps, AddingThenRemovingRestoresTheList) {
  const MimeAppsCase& C = GetParam();
  const std::string Added = AddMimeAssociations(C.Before, Id, {"text/html", "text/css"});
  EXPECT_EQ(Added, C.Added);
  EXPECT_EQ(AddMimeAssociations(Added, Id, {"text/html", "text/css"}), Added);  // nothing twice
  // Adding must therefore leave enough behind to be undone: a group it created goes again, and an
  // empty list comes back empty.
  EXPECT_EQ(RemoveMimeAssociations(Added, Id), C.Before);
}

// The id copies the value's own ending: gedit.desktop; gains zubquillon.desktop; while
// kate.desktop gains ;zubquillon.desktop with no final semicolon, which lets removal restore it.
// New keys follow the group's last filled line, before the blank one, and end in a bare line feed
// even among CRLF lines. Blanks and extra carriage returns after a value stay behind the inserted
// id.
INSTANTIATE_TEST_SUITE_P(
    DesktopFiles, MimeApps,
    ::testing::Values(
        MimeAppsCase{"NoList", "",
                     "[Added Associations]\ntext/html=zubquillon.desktop;\ntext/css=zubquillon.desktop;\n"},
        MimeAppsCase{"OnlyDefaults", "[Default Applications]\ntext/html=firefox.desktop\n",
                     "[Default Applications]\ntext/html=firefox.desktop\n\n[Added Associations]\n"
                     "text/html=zubquillon.desktop;\ntext/css=zubquillon.desktop;\n"},
        MimeAppsCase{"ForeignKeys",
                     "# mine\n[Added Associations]\ntext/html=gedit.desktop;\ntext/css=kate.desktop\n"
                     "image/png=gimp.desktop;\n\n[Default Applications]\ntext/html=firefox.desktop\n",
                     "# mine\n[Added Associations]\ntext/html=gedit.desktop;zubquillon.desktop;\n"
                     "text/css=kate.desktop;zubquillon.desktop\nimage/png=gimp.desktop;\n\n"
                     "[Default Applications]\ntext/html=firefox.desktop\n"},
        MimeAppsCase{"NewKeysAfterTheGroupsLastLine",
                     "[Added Associations]\r\nimage/png=gimp.desktop;\r\n\r\n[Removed Associations]\r\nx/y=z;\r\n",
                     "[Added Associations]\r\nimage/png=gimp.desktop;\r\ntext/html=zubquillon.desktop;\n"
                     "text/css=zubquillon.desktop;\n\r\n[Removed Associations]\r\nx/y=z;\r\n"},
        MimeAppsCase{"CarriageReturnsEndingTheValue",
                     "[Added Associations]\r\ntext/html=other.desktop;\r\r\ntext/css=kate.desktop \r\r\n",
                     "[Added Associations]\r\ntext/html=other.desktop;zubquillon.desktop;\r\r\n"
                     "text/css=kate.desktop;zubquillon.desktop \r\r\n"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(DesktopFiles, RemovingTakesOnlyOurIdFromTheAddedAssociations) {
  // Four situations in one list: a default, which stays; the id between two others; the id alone,
  // whose line goes with it; and a longer id that merely begins with ours and must survive.
  const char Before[] =
      "[Default Applications]\ntext/html=zubquillon.desktop\n"
      "[Added Associations]\ntext/html=a.desktop;zubquillon.desktop;b.desktop;\ntext/css=zubquillon.desktop;\n"
      "text/plain=zubquillon.desktop.old;\n";
  EXPECT_EQ(RemoveMimeAssociations(Before, Id),
            "[Default Applications]\ntext/html=zubquillon.desktop\n"
            "[Added Associations]\ntext/html=a.desktop;b.desktop;\ntext/plain=zubquillon.desktop.old;\n");
}

TEST(DesktopFiles, FilesAreReplacedWholeAndFolderProblemsReported) {
  TestSupport::TTempFolder Temp;
  // The folders a and b do not exist yet, so the first write has to create them.
  const std::string Path = Temp.Path() + "/a/b/list";
  ASSERT_TRUE(WriteTextFileAtomic(Path, "one\n"));
  ASSERT_TRUE(WriteTextFileAtomic(Path, "two\n"));
  std::string Text;
  ASSERT_TRUE(ReadTextFile(Path, Text));
  EXPECT_EQ(Text, "two\n");
  EXPECT_EQ(
      std::distance(std::filesystem::directory_iterator(Temp.Path() + "/a/b"), std::filesystem::directory_iterator()),
      1);  // no temporary file left behind
  // The path runs through list, which is a file, so the folder cannot be made and the write
  // reports failure.
  EXPECT_FALSE(WriteTextFileAtomic(Path + "/below-a-file", "x"));
  EXPECT_FALSE(ReadTextFile(Temp.Path() + "/missing", Text));
}

}  // namespace
