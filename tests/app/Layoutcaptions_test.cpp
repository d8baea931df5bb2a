// Every form layout the program ships, read from its text form: each caption of a check box, radio button,
// button, group box, radio group item and fixed-size label fits in its control when measured in the control's
// font, so that no dialog shows a cut text.
#include "platform/controls/Menus.h"
#include "platform/controls/TestHarness.h"
#include "platform/graphics/Graphics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One object of a layout with the properties the measurement needs, values as written.
struct TLayoutObject {
  std::string Name;
  std::string Class;
  std::map<std::string, std::string> Props;
  std::vector<std::string> Items;  // Items.Strings
  std::vector<std::unique_ptr<TLayoutObject>> Children;
};

// A line of blanks alone gives an empty string. Stripping '\r' matters as well: the reader
// compares lines with "end" exactly, and a file with CRLF line ends would otherwise never match.
std::string Trim(const std::string& S) {
  const auto B = S.find_first_not_of(" \t\r");
  const auto E = S.find_last_not_of(" \t\r");
  return B == std::string::npos ? std::string() : S.substr(B, E - B + 1);
}

// A string value of the text form: quoted runs ('' is a quote) and #nnn characters; false when it is none.
bool ReadString(const std::string& Text, std::string& Out) {
  Out.clear();
  std::size_t I = 0;
  bool Any = false;
  while (I < Text.size()) {
    if (Text[I] == '\'') {
      ++I;
      while (I < Text.size()) {
        if (Text[I] == '\'') {
          // A quote followed by another stands for one quote and the run goes on; a single one
          // closes the run. So 'Don''t' reads as Don't.
          if (I + 1 < Text.size() && Text[I + 1] == '\'') {
            Out += '\'';
            I += 2;
            continue;
          }
          ++I;
          break;
        }
        Out += Text[I++];
      }
      Any = true;
    } else if (Text[I] == '#') {
      std::size_t E = I + 1;
      while (E < Text.size() && std::isdigit(static_cast<unsigned char>(Text[E]))) {
        ++E;
      }
      Out += static_cast<char>(std::stoi(Text.substr(I + 1, E - I - 1)));
      I = E;
      Any = true;
    } else if (Text[I] == ' ' || Text[I] == '+') {
      ++I;
    } else {
      // A number, an identifier or a set is no string. Out may hold a part by then, so callers use
      // it only after true.
      return false;
    }
  }
  // Any tells the empty string '' (true, with Out empty) from a blank text, which holds no string
  // at all (false).
  return Any;
}

// Reads the text form by recursive descent over the trimmed lines. The nested calls share the one
// cursor Pos, so each branch has to move it past what it consumed; one that does not would loop
// for ever.
class TLayoutReader {
public:
  explicit TLayoutReader(std::istream& In) {
    std::string L;
    while (std::getline(In, L)) {
      Lines.push_back(Trim(L));
    }
  }
  // Whatever precedes the first object line is skipped, and only that first object is read, with
  // all it contains. Null means that no object line was found.
  std::unique_ptr<TLayoutObject> Read() {
    while (Pos < Lines.size()) {
      if (IsObjectLine(Lines[Pos])) {
        return ReadObject();
      }
      ++Pos;
    }
    return nullptr;
  }

private:
  static bool IsObjectLine(const std::string& L) {
    return L.rfind("object ", 0) == 0 || L.rfind("inherited ", 0) == 0 || L.rfind("inline ", 0) == 0;
  }
  // Expects Pos on an object line and leaves it after the matching "end", or at the end of the
  // lines when there is none. "object OKButton: TButton" gives the name OKButton and the class
  // TButton; without a colon the class stays empty and no measurement applies.
  std::unique_ptr<TLayoutObject> ReadObject() {
    auto O = std::make_unique<TLayoutObject>();
    const std::string Head = Lines[Pos++];
    const auto Space = Head.find(' ');
    const auto Colon = Head.find(':');
    O->Name = Trim(Head.substr(Space + 1, Colon == std::string::npos ? std::string::npos : Colon - Space - 1));
    O->Class = Colon == std::string::npos ? std::string() : Trim(Head.substr(Colon + 1));
    // An inherited object can carry its position after the class, as in "TButton [2]"; the cut
    // keeps the class comparable with the plain names in Check.
    if (const auto Bracket = O->Class.find(' '); Bracket != std::string::npos) {
      O->Class.resize(Bracket);
    }
    while (Pos < Lines.size()) {
      const std::string& L = Lines[Pos];
      if (L == "end") {
        ++Pos;
        break;
      }
      if (IsObjectLine(L)) {
        O->Children.push_back(ReadObject());
        // The nested call has already moved Pos past the child's own "end", so it is not advanced
        // here.
        continue;
      }
      const auto Eq = L.find(" = ");
      if (Eq == std::string::npos) {
        ++Pos;
        continue;
      }
      const std::string Key = L.substr(0, Eq);
      std::string Value = L.substr(Eq + 3);
      // Moved on before the value is looked at, so that the branches for values of several lines
      // start at the line after the key.
      ++Pos;
      if (Value == "(") {
        while (Pos < Lines.size()) {
          std::string Item = Lines[Pos++];
          // The closing parenthesis stands at the end of the last item's line, as in 'Two'). An
          // item whose own text ends in one, such as 'Size (px)', still ends in a quote and does
          // not close the list.
          const bool Last = !Item.empty() && Item.back() == ')';
          if (Last) {
            Item.pop_back();
          }
          std::string S;
          if (Key == "Items.Strings" && ReadString(Item, S)) {
            O->Items.push_back(S);
          }
          if (Last) {
            break;
          }
        }
        continue;
      }
      // Collections and binary data are stepped over unread. The items of a collection have "end"
      // lines of their own, which would otherwise end this object too early and give its remaining
      // properties to the wrong one.
      if (Value == "<" || Value == "{") {
        const char Close = Value == "<" ? '>' : '}';
        int Depth = 1;
        while (Pos < Lines.size() && Depth > 0) {
          const std::string& Inner = Lines[Pos++];
          if (!Inner.empty() && Inner.back() == Close) {
            --Depth;
          } else if (Inner.size() > 0 && (Inner.back() == '<' || Inner.back() == '{') && Inner.find(" = ") != std::string::npos) {
            ++Depth;
          }
        }
        continue;
      }
      // A string written over several lines ends each but the last with '+'.
      while (!Value.empty() && Value.back() == '+' && Pos < Lines.size()) {
        // The '+' stays in the joined value, where ReadString skips it: 'one ' + and 'two' on the
        // next line give "one two".
        Value += " " + Lines[Pos++];
      }
      O->Props[Key] = Value;
    }
    return O;
  }
  std::vector<std::string> Lines;
  std::size_t Pos = 0;
};

// The defaults are the font the outermost object starts from; they hold until an object sets its
// own.
struct TFontSpec {
  std::string Name = "MS Sans Serif";
  int Height = -11;
  bool Bold = false;
};

// A missing property, one that does not start with a number and one out of the range of int all
// give Default, so a caller can pass a value like -1 to recognise them.
int IntProp(const TLayoutObject& O, const std::string& Key, int Default) {
  const auto It = O.Props.find(Key);
  if (It == O.Props.end()) {
    return Default;
  }
  try {
    return std::stoi(It->second);
  } catch (...) {
    return Default;
  }
}

bool BoolProp(const TLayoutObject& O, const std::string& Key, bool Default) {
  const auto It = O.Props.find(Key);
  return It == O.Props.end() ? Default : It->second == "True";
}

bool StringProp(const TLayoutObject& O, const std::string& Key, std::string& Out) {
  const auto It = O.Props.find(Key);
  return It != O.Props.end() && ReadString(It->second, Out);
}

// Parent is a copy that becomes the result. A property the object does not set keeps the inherited
// value: under a bold parent, an object with only Font.Height = -13 stays bold and keeps the name.
TFontSpec FontOf(const TLayoutObject& O, TFontSpec Parent) {
  if (BoolProp(O, "ParentFont", true) || O.Props.count("Font.Name") > 0 || O.Props.count("Font.Height") > 0) {
    std::string Name;
    if (StringProp(O, "Font.Name", Name)) {
      Parent.Name = Name;
    }
    Parent.Height = IntProp(O, "Font.Height", Parent.Height);
    if (const auto It = O.Props.find("Font.Style"); It != O.Props.end()) {
      // A written style replaces the inherited one, so an empty set turns bold off again.
      Parent.Bold = It->second.find("fsBold") != std::string::npos;
    }
  }
  return Parent;
}

// Room a control's caption takes besides its text, and the classes measured.
struct TRoom {
  const char* Class;
  int Extra;  // pixels beside the text: the check mark and its gap, a button's edges, a group's indents
};
// The native check mark is 13 pixels with a gap of 6 after it; a push button keeps 4 pixels at each edge; a
// group box draws its caption from x = 9 and its frame ends at the right edge.
const TRoom Rooms[] = {
    {"TCheckBox", 13 + 6 + 2}, {"TRadioButton", 13 + 6 + 2}, {"TButton", 8},
    {"TBitBtn", 8},           {"TGroupBox", 9 + 9},          {"TRadioGroup", 9 + 9},
};
constexpr int RadioItemExtra = 13 + 6 + 2 + 8;  // the mark, its gap, and the group's side margins

// Misfits are gathered in a list instead of failing at the first one, so that a single run names
// them all.
class LayoutCaptions : public ::testing::Test {
protected:
  void SetUp() override { Harness::Start(); }
  int TextWidth(const TFontSpec& F, const std::string& Caption) {
    TCanvas* C = Bitmap.Canvas();
    // The canvas is shared by all measurements, so name, height and style are set each time; a
    // bold left from the caption before would make this one too wide.
    C->Font()->SetName(F.Name);
    C->Font()->SetHeight(F.Height);
    C->Font()->SetStyle(F.Bold ? TFontStyles{fsBold} : TFontStyles{});
    // The accelerator mark is removed first, as it takes no room of its own on the control.
    return C->TextWidth(StripHotkey(Caption));
  }
  void Check(const std::string& File, const TLayoutObject& O, const TFontSpec& ParentFont,
             std::vector<std::string>& Clipped) {
    const TFontSpec Font = FontOf(O, ParentFont);
    // The -1 stands for a layout that gives no width; the checks below then leave the object out,
    // since there is nothing to compare with.
    const int Width = IntProp(O, "Width", -1);
    std::string Caption;
    const bool HasCaption = StringProp(O, "Caption", Caption) && !Caption.empty();
    auto Report = [&](const std::string& Text, int Needs, int Has) {
      Clipped.push_back(File + ": " + O.Name + " (" + O.Class + ") \"" + Text + "\" needs " + std::to_string(Needs) +
                        " px, has " + std::to_string(Has));
    };
    for (const TRoom& R : Rooms) {
      if (O.Class == R.Class && HasCaption && Width > 0) {
        const int Needs = TextWidth(Font, Caption) + R.Extra;
        // An exact fit passes. A TButton 75 pixels wide has 75 - 8 = 67 for its text: 67 fits, 68
        // is reported.
        if (Needs > Width) {
          Report(Caption, Needs, Width);
        }
      }
    }
    if (O.Class == "TRadioGroup" && Width > 0) {
      // At least one column, so that a written 0 cannot divide by zero. A group 185 wide with 2
      // columns gives each item 92 pixels, of which 92 - 29 = 63 are left for the text.
      const int Columns = std::max(1, IntProp(O, "Columns", 1));
      const int Has = Width / Columns;
      for (const std::string& Item : O.Items) {
        const int Needs = TextWidth(Font, Item) + RadioItemExtra;
        if (Needs > Has) {
          Report(Item, Needs, Has);
        }
      }
    }
    // Only a label with AutoSize switched off can cut its text: one that sizes itself follows the
    // caption, and one that wraps goes on in the next line.
    if (O.Class == "TLabel" && HasCaption && Width > 0 && !BoolProp(O, "AutoSize", true) &&
        !BoolProp(O, "WordWrap", false)) {
      const int Needs = TextWidth(Font, Caption);
      if (Needs > Width) {
        Report(Caption, Needs, Width);
      }
    }
    for (const auto& Child : O.Children) {
      // Children get this object's resolved font, not the one passed in, so a font set on a panel
      // reaches the controls inside it.
      Check(File, *Child, Font, Clipped);
    }
  }
  TBitmap Bitmap;
};

std::vector<fs::path> ShippedLayouts() {
  std::vector<fs::path> Files;
  const fs::path Root = ZUBQ_SOURCE_DIR;
  for (const fs::directory_entry& Folder : fs::directory_iterator(Root)) {
    const std::string Name = Folder.path().filename().string();
    // Any name that begins with "build" is passed over, build-debug for example, and so are hidden
    // folders. Layouts lying directly in the root are not collected, as only its subfolders are
    // searched.
    if (!Folder.is_directory() || Name == "tests" || Name == "fuzz" || Name == "build" || Name[0] == '.' ||
        Name.rfind("build", 0) == 0) {
      continue;
    }
    for (const fs::directory_entry& E : fs::recursive_directory_iterator(Folder.path())) {
      if (E.is_regular_file() && E.path().extension() == ".dfm") {
        Files.push_back(E.path());
      }
    }
  }
  return Files;
}

TEST_F(LayoutCaptions, EveryCaptionOfEveryShippedLayoutFitsItsControl) {
  const std::vector<fs::path> Files = ShippedLayouts();
  // Without this an empty list, from a wrong source folder for instance, would pass with nothing
  // measured.
  ASSERT_GT(Files.size(), 20u) << "the program's layouts are found";
  std::vector<std::string> Clipped;
  for (const fs::path& File : Files) {
    std::ifstream In(File);
    TLayoutReader Reader(In);
    std::unique_ptr<TLayoutObject> Root = Reader.Read();
    // Has to stop the test, as the next line dereferences Root.
    ASSERT_NE(Root, nullptr) << File;
    Check(fs::relative(File, ZUBQ_SOURCE_DIR).string(), *Root, TFontSpec{}, Clipped);
  }
  std::string All;
  for (const std::string& C : Clipped) {
    All += C + "\n";
  }
  EXPECT_TRUE(Clipped.empty()) << "captions cut by their controls:\n" << All;
}

}  // namespace
