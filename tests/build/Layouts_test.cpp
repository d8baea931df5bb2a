// The program's window layouts, read as the text files they are kept in: no key combination is the shortcut of two
// items of one form, where the first item found would run and the other could never be reached from the keyboard.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct TShortCutUse {
  std::string Item;  // the path of object names from the form down to the item
  int Line = 0;
};

// The shortcuts of one layout file by their key code, each with every item that gives it. Collection items
// ("item" ... "end") are frames without a name; an object's properties belong to the innermost open object.
std::map<int, std::vector<TShortCutUse>> ShortCutsOf(const fs::path& File) {
  static const std::regex Object(R"(^(object|inherited|inline)\s+(\w+)\s*:)");
  static const std::regex ShortCut(R"(^ShortCut\s*=\s*(\d+)$)");
  std::map<int, std::vector<TShortCutUse>> Uses;
  std::vector<std::string> Open;  // empty names for collection items
  std::ifstream In(File);
  std::string Raw;
  std::smatch M;
  for (int No = 1; std::getline(In, Raw); ++No) {
    const auto First = Raw.find_first_not_of(" \t");
    const auto Last = Raw.find_last_not_of(" \t\r");
    const std::string Text = First == std::string::npos ? std::string() : Raw.substr(First, Last - First + 1);
    if (std::regex_search(Text, M, Object)) {
      Open.push_back(M[2]);
    } else if (Text == "item") {
      Open.emplace_back();
    } else if (Text == "end" || Text == "end>") {
      if (!Open.empty()) {
        Open.pop_back();
      }
    } else if (std::regex_match(Text, M, ShortCut) && !Open.empty() && !Open.back().empty()) {
      const int Key = std::stoi(M[1]);
      if (Key != 0) {
        std::string Path;
        for (const std::string& Name : Open) {
          if (!Name.empty()) {
            Path += (Path.empty() ? "" : ".") + Name;
          }
        }
        Uses[Key].push_back(TShortCutUse{Path, No});
      }
    }
  }
  return Uses;
}

// Every layout of the program: the .dfm files of the source tree outside the tests, the fuzz seeds and builds.
std::vector<fs::path> ProgramLayouts(const fs::path& Root) {
  std::vector<fs::path> Found;
  for (auto It = fs::recursive_directory_iterator(Root); It != fs::recursive_directory_iterator(); ++It) {
    const std::string Name = It->path().filename().string();
    if (It->is_directory()) {
      if (It.depth() == 0 && (Name.rfind("build", 0) == 0 || Name == "tests" || Name == "fuzz" || Name == ".git")) {
        It.disable_recursion_pending();
      }
      continue;
    }
    if (It->path().extension() == ".dfm") {
      Found.push_back(It->path());
    }
  }
  return Found;
}

TEST(Layouts, NoShortcutIsGivenTwiceWithinOneForm) {
  const fs::path Root = ZUBQ_SOURCE_DIR;
  const std::vector<fs::path> Layouts = ProgramLayouts(Root);
  ASSERT_FALSE(Layouts.empty());
  bool SawMainMenu = false;
  for (const fs::path& File : Layouts) {
    const std::string Rel = fs::relative(File, Root).generic_string();
    for (const auto& [Key, Uses] : ShortCutsOf(File)) {
      SawMainMenu = SawMainMenu || (Rel == "mainwindow/Quickeditmainform.dfm" && Key == 115);  // F4
      if (Uses.size() > 1) {
        std::string Items;
        for (const TShortCutUse& U : Uses) {
          Items += "\n  " + U.Item + " (line " + std::to_string(U.Line) + ")";
        }
        ADD_FAILURE() << Rel << ": shortcut " << Key << " is given to" << Items;
      }
    }
  }
  // The reader found the main window's shortcuts at all (a changed file format would otherwise pass unseen).
  EXPECT_TRUE(SawMainMenu);
}

// The reader itself: nested objects, collection items that close with "end>", and a clash that it must see.
TEST(Layouts, TheReaderSeesAClashBehindCollectionsAndNestedMenus) {
  const fs::path File = fs::temp_directory_path() / ("Layouts_test_" + std::to_string(::getpid()) + ".dfm");
  {
    std::ofstream Out(File);
    Out << "object Form1: TForm1\n"
           "  object Menu: TTBToolbar\n"
           "    object FileMenu: TTBSubmenuItem\n"
           "      object FileClose: TTBItem\n"
           "        ShortCut = 16499\n"
           "      end\n"
           "    end\n"
           "  end\n"
           "  object List: TListView\n"
           "    Columns = <\n"
           "      item\n"
           "        Caption = 'Name'\n"
           "      end\n"
           "      item\n"
           "        Caption = 'Used'\n"
           "      end>\n"
           "  end\n"
           "  object Options: TTBItem\n"
           "    ShortCut = 16499\n"
           "  end\n"
           "  object Other: TTBItem\n"
           "    ShortCut = 115\n"
           "  end\n"
           "end\n";
  }
  const auto Uses = ShortCutsOf(File);
  fs::remove(File);
  ASSERT_EQ(Uses.count(16499), 1u);
  ASSERT_EQ(Uses.at(16499).size(), 2u);
  EXPECT_EQ(Uses.at(16499)[0].Item, "Form1.Menu.FileMenu.FileClose");
  EXPECT_EQ(Uses.at(16499)[1].Item, "Form1.Options");
  EXPECT_EQ(Uses.at(115).size(), 1u);
}

}  // namespace
