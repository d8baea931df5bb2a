// Read-only access to one compiled main dictionary (.adm): a memory-mapped, path-compressed letter tree.
#pragma once

#include "platform/classes/StringList.h"
#include "platform/rtl/System.h"
#include "spell/Lx3admformat.h"
#include "spell/Lx3phoneticsmap.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One main dictionary file. The spell component keeps one per configured main dictionary. Every read of the
// mapped file is checked against the mapping's size, so a damaged file answers "not found" and never makes a
// read outside the mapping.
class TMainDictionary : public TObject {
public:
  TMainDictionary() = default;
  ~TMainDictionary() override;
  TMainDictionary(const TMainDictionary&) = delete;
  TMainDictionary& operator=(const TMainDictionary&) = delete;

  const std::string& Filename() const { return FFilename; }
  // Accepts Name only when it is a readable main dictionary file; otherwise the previous file stays.
  void WriteFilename(const std::string& Name);
  bool Loaded() const { return FLoaded; }
  // Maps (true) or releases (false) the file.
  void WriteLoaded(bool Flag);

  const std::string& Title() const { return FTitle; }
  std::int32_t Language() const { return FLanguage; }
  std::uint32_t WordCount() const { return FWordCount; }
  std::uint32_t NodeCount() const { return FNodeCount; }
  int WordsFound() const { return FWordsFound; }

  // Whether the word (its bytes as they are, case-sensitive) is in the dictionary.
  bool WordExists(const std::string& Word);
  // How many leading characters of the word the tree holds.
  int WordLength(const std::string& Word);
  // Appends to List the dictionary words that begin with the word's first StartDepth characters and whose
  // sound code equals the word's (at most about 500).
  void Suggest(const std::string& Word, const TPhoneticsMap& Map, TStrings& List);
  // Whether look-ups use and fill the table of recent answers. A suggestion's candidates are seldom asked for
  // again: their look-ups walk on from the steps of the one before instead (they begin alike).
  bool KeepAnswers = true;
  // Counts one found word (the dictionary set orders its main dictionaries by this count).
  void WordFound() { ++FWordsFound; }

private:
  // The children of a node: Direct means Link is the only child's number, else Link is a linkage offset
  // where Count child numbers follow.
  struct TChildren {
    std::uint32_t Count = 0;
    std::uint32_t Link = 0;
    bool Direct = false;
  };
  struct TNode {
    unsigned char Char = 0;
    bool WordEnd = false;
    int Group = 0;  // tail length
    const std::uint8_t* Tail = nullptr;
    TChildren Children;
  };
  enum class TFoundResult { GoOn, Stop };

  void Release();
  bool EnsureLoaded();
  // The address of node Number and its group (tail length); null when no group holds it.
  const std::uint8_t* NodeAddress(std::uint32_t Number, int& Group) const;
  bool DecodeNode(const std::uint8_t* P, int Group, TNode& Node) const;
  bool GetNode(std::uint32_t Number, TNode& Node) const;
  bool GetLinkageIndex(std::uint32_t& Offset, std::uint32_t& Number) const;
  bool ReadChildren(std::uint32_t Count, std::uint32_t Link, TChildren& Children) const;
  bool FindChild(const TChildren& Children, unsigned char Ch, TNode& Node);
  bool InternalWordExists(const std::string& Word, int& Length);
  // Visits the node whose character goes at Position and the words below it; State holds the sound code of
  // the text before Position as far as it is settled.
  void InternalPrefixWords(const TNode& Node, std::size_t Position, const TPhoneticsMap::TMappingState& State);
  // Settles the code over the buffer's Length characters; false when no word that begins with them can have
  // the searched code, so the words below need no visit.
  bool ContinueCode(TPhoneticsMap::TMappingState& State, std::size_t Length);
  TFoundResult FoundWord(std::size_t Length, const TPhoneticsMap::TMappingState& State);

  std::string FFilename;
  bool FLoaded = false;
  std::string FTitle;
  std::int32_t FLanguage = 0;
  std::uint32_t FWordCount = 0;
  std::uint32_t FNodeCount = 0;
  void* FMapping = nullptr;
  const std::uint8_t* FView = nullptr;
  std::uint64_t FViewSize = 0;
  std::uint32_t FLinkageSize = 0;
  const std::uint8_t* FLinkage = nullptr;
  std::array<std::uint8_t, AdmFormat::FirstLetterTableSize> FFirstLetters{};
  std::array<std::uint8_t, AdmFormat::CharTableSize> FCharTable{};
  std::array<const std::uint8_t*, AdmFormat::GroupCount> FGroupAddress{};
  std::array<std::uint32_t, AdmFormat::GroupCount> FGroupCount{};
  std::array<std::uint64_t, AdmFormat::GroupCount + 1> FGroupOffset{};
  std::array<std::uint64_t, AdmFormat::GroupCount + 1> FGroupFirst{};
  // The character of the child each linkage entry names, by the entry's offset; 0 until a look-up first reads
  // that child. A look-up then passes siblings in two small arrays instead of reading one node per sibling.
  std::vector<std::uint8_t> FSiblingChars;
  int FWordsFound = 0;
  // Answers of recent look-ups while loaded, one slot per hash of the word (a later word with the same slot
  // replaces the earlier one); words longer than a slot holds are not kept. Made on the first look-up, dropped
  // when released.
  struct TAnswer {
    std::uint8_t Length = 0;  // 0: empty slot
    bool Exists = false;
    char Word[30] = {};
  };
  static constexpr std::size_t AnswerSlots = 1 << 15;
  std::vector<TAnswer> FAnswers;
  // The walk of the last look-up: where each step searched which character among which children. A look-up
  // of a word that begins like the last one (as a suggestion's candidates do) goes on from the last step its
  // shared beginning decides.
  struct TStep {
    std::size_t Index = 0;  // the word's character the step searches for
    TChildren Children;
  };
  std::vector<TStep> FPath;
  std::string FPathWord;
  // The siblings of the children list searched twice in a row (a suggestion tries one place of a word with
  // every letter), by character: their linkage entries, valid where the stamp is the table's.
  std::uint32_t FLastLink = AdmFormat::NoLink;
  std::uint32_t FLastCount = 0;
  std::uint32_t FTableLink = AdmFormat::NoLink;
  std::uint32_t FTableCount = 0;
  std::uint32_t FTableStamp = 0;
  std::array<std::uint32_t, 256> FEntryOf{};
  std::array<std::uint32_t, 256> FEntryStamp{};
  bool BuildSiblingTable(const TChildren& Children);

  // Phonetic search state.
  std::string FBuffer;
  std::string FLowerBuffer;  // FBuffer in lower case, as far as the walk has read it
  TStrings* FResults = nullptr;
  const TPhoneticsMap* FMap = nullptr;
  std::string FSearchCode;
  std::uint64_t FVisitBudget = 0;
};
