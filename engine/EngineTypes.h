// The engine's inner records: messages, results, jobs and the options a check runs with.
#pragma once

#include "engine/CheckerProtocol.h"
#include "engine/ZubValidator.h"

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zubengine {

// Message types as callers see them.
inline constexpr int MsgError = ZUB_MSG_ERROR;
inline constexpr int MsgWarning = ZUB_MSG_WARNING;
inline constexpr int MsgComment = ZUB_MSG_COMMENT;
inline constexpr int MsgMessage = ZUB_MSG_MESSAGE;
// A message setting's type that leaves the message's own type as it is.
inline constexpr int MsgEngineDefault = 5;

// Kind bits (ZUB_MSG_KIND).
inline constexpr int KindStyle = ZUB_MSG_KIND_STYLE;
inline constexpr int KindAccessibility = ZUB_MSG_KIND_ACCESSIBILITY;

// Program flags (ZUB_CONFIG_PROGRAM_FLAGS, numbered): a message names the flags that decide whether it is shown.
inline constexpr int FlagMarkupWarnings = 1;
inline constexpr int FlagMarkupInfo = 2;
inline constexpr int FlagXhtmlRules = 3;
inline constexpr int FlagCssProperties = 4;
inline constexpr int FlagCssValues = 5;
inline constexpr int FlagAccessibility = 6;
inline constexpr int FlagSpelling = 7;
inline constexpr int FlagLinks = 8;
inline constexpr int ProgramFlagCount = ZUB_PROGRAM_FLAG_LIMIT;

// Message identifiers of the engine's own checks (markup messages use the HTML checker's code numbers).
inline constexpr int IdCssBase = 2000;
inline constexpr int IdXhtmlBase = 3000;
inline constexpr int IdSpelling = 4001;
inline constexpr int IdFileUnreadable = 5001;
inline constexpr int IdSpellUnavailable = 5002;
inline constexpr int IdDocumentSummary = 5003;
inline constexpr int IdNestingTooDeep = 5004;
inline constexpr int IdCheckerFailed = 5005;

// A message's text or category: read-only bytes that every message of the engine holding the same text shares (a
// large page's result repeats a few hundred texts hundreds of thousands of times). The shared block goes with the
// last text that holds it. Safe to make, copy and drop on any thread.
class TMessageText {
public:
  TMessageText() = default;
  TMessageText(std::string_view Text);  // NOLINT: assigned from the texts the checks make
  TMessageText(const std::string& Text) : TMessageText(std::string_view(Text)) {}                  // NOLINT: as above
  TMessageText(const char* Text) : TMessageText(std::string_view(Text != nullptr ? Text : "")) {}  // NOLINT
  TMessageText(const TMessageText& Other);
  TMessageText(TMessageText&& Other) noexcept : Block(Other.Block) { Other.Block = nullptr; }
  TMessageText& operator=(const TMessageText& Other);
  TMessageText& operator=(TMessageText&& Other) noexcept;
  ~TMessageText();

  const char* c_str() const;  // zero-terminated, never null
  std::size_t size() const;
  bool empty() const { return Block == nullptr; }
  std::size_t find(std::string_view What, std::size_t From = 0) const { return View().find(What, From); }
  std::string_view View() const { return {c_str(), size()}; }
  operator std::string_view() const { return View(); }          // NOLINT: read as any text
  operator std::string() const { return std::string(View()); }  // NOLINT: as above

  friend bool operator==(const TMessageText& A, std::string_view B) { return A.View() == B; }
  friend bool operator==(const TMessageText& A, const char* B) { return A.View() == std::string_view(B); }
  friend bool operator==(const TMessageText& A, const std::string& B) { return A.View() == B; }
  friend bool operator==(const TMessageText& A, const TMessageText& B) { return A.Block == B.Block; }
  friend std::string operator+(std::string A, const TMessageText& B) { return A.append(B.View()); }
  friend std::string operator+(const char* A, const TMessageText& B) { return std::string(A).append(B.View()); }
  friend std::ostream& operator<<(std::ostream& S, const TMessageText& T) { return S << T.View(); }

  // How many distinct texts the engine's messages hold now (for the tests of the sharing).
  static std::size_t SharedCount();

private:
  struct TBlock;
  static TBlock* BlockOf(const char* Bytes);
  TBlock* Block = nullptr;  // null for the empty text
};

struct TMessage {
  int Type = MsgError;
  int Line = 0;    // from 1; 0 = none
  int Char = 0;    // from 1; 0 = none
  int Length = 1;
  int Flag1 = 0;
  int Flag2 = 0;
  int Kind = 0;
  int Id = 0;
  TMessageText Text;
  TMessageText Category;
};

struct TTagStat {
  std::string Name;
  int Opened = 0;
  int Closed = 0;
  int Used = 0;
};

// The structure view's lines: each element's text, and its line and column. The checker's worker makes them, so
// they are taken over from its reply as they are.
using TStructure = TCheckerStructure;

// Texts reached by number, kept in one block, each ended by a NUL: a large page's tens of thousands of link
// addresses and types cost no string of their own each, and a text met again (a page repeats its links) is not
// stored again: its number hands out the place of its first copy. A text handed out lasts until the next one is
// added.
class TTextList {
public:
  std::size_t size() const { return Offsets.size(); }
  bool empty() const { return Offsets.empty(); }
  const char* operator[](std::size_t I) const { return Block.data() + Offsets[I]; }
  void push_back(std::string_view Text) {
    if (const auto It = Seen.find(Text); It != Seen.end()) {
      Offsets.push_back(It->second);
      return;
    }
    const std::size_t At = Block.size();
    Block.append(Text);
    Block.push_back('\0');
    Offsets.push_back(At);
    Seen.emplace(Text, At);
  }
  void emplace_back(std::string_view Text) { push_back(Text); }
  // Gives back the room the list grew by beyond its texts, and what it kept to find the texts met again (texts
  // added later are stored again).
  void shrink_to_fit() {
    Block.shrink_to_fit();
    Offsets.shrink_to_fit();
    Seen = {};
  }

private:
  struct THash {
    using is_transparent = void;
    std::size_t operator()(std::string_view Text) const { return std::hash<std::string_view>{}(Text); }
  };
  std::string Block;
  std::vector<std::size_t> Offsets;
  // The place of each distinct text, while the list is being filled.
  std::unordered_map<std::string, std::size_t, THash, std::equal_to<>> Seen;
};

struct TNamedList {
  std::string Name;
  TTextList Items;
};

// What a check needs to know about the options in force.
struct TCheckOptions {
  bool Accessibility = false;
  int AccessibilityLevel = 1;
  bool CssInMarkup = true;
  bool ErrorsOnly = false;
  // Whether the XHTML rules apply: by the document's own document type, always, or never.
  enum TXhtmlMode { XhtmlByDocument, XhtmlAlways, XhtmlNever };
  TXhtmlMode Xhtml = XhtmlByDocument;
};

// A message sink with positions relative to the document.
class TMessageList {
public:
  std::vector<TMessage> Items;
  void Add(int Type, int Line, int Char, int Length, int Id, std::string_view Text, std::string_view Category,
           int Kind = 0, int Flag1 = 0, int Flag2 = 0) {
    TMessage M;
    M.Type = Type;
    M.Line = Line;
    M.Char = Char;
    M.Length = Length;
    M.Id = Id;
    M.Text = Text;
    M.Category = Category;
    M.Kind = Kind;
    M.Flag1 = Flag1;
    M.Flag2 = Flag2;
    Items.push_back(std::move(M));
  }
};

// A document text with an index of its line starts, so that offsets turn into line and column quickly.
class TSourceText {
public:
  explicit TSourceText(std::string_view Text);
  std::string_view Text() const { return Data; }
  // Line and column from 1 of a byte offset.
  std::pair<int, int> Position(std::size_t Offset) const;
  std::string_view LineText(int Line) const;  // Line from 1; empty past the end
  int LineCount() const { return static_cast<int>(Starts.size()); }
  // The lines of the document itself: the empty rest after a final line break is not one of them (at least 1).
  int DocumentLineCount() const {
    const bool EndsWithBreak = !Data.empty() && Data.back() == '\n' && Starts.size() > 1;
    return static_cast<int>(Starts.size()) - (EndsWithBreak ? 1 : 0);
  }

private:
  std::string_view Data;
  std::vector<std::size_t> Starts;
};

}  // namespace zubengine
