// The line store of a document: per line the 8-bit text, one 16-bit style code per character (kept in one
// byte where it fits), the lexer states at the line's start and end and the folding marks; the list of
// folded-away lines; and the plain text search over a line store.
#pragma once

#include "editor/Easyclasses.h"
#include "editor/Easylinearray.h"
#include "platform/classes/StringList.h"
#include "platform/rtl/Sets.h"
#include "platform/win/WinTypes.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Bits of TEasyStringItem::Flags.
enum : Byte {
  sfParsed = 0x01,     // Styles and EndState are valid for StartState
  sfHidden = 0x04,     // part of a foldable block body (Visible is false)
  sfExpanded = 0x08,   // heads an expanded block
  sfCollapsed = 0x10,  // heads a collapsed block
};

// Where lexing a long line can start again after an edit: token starts at intervals along the line, each
// with the lexer state there and how far the tokens before it looked. Made by the edit source when it
// lexes a long line; valid for the text, start state and styles it was made with, so any other change of
// the line's text or styles drops it.
struct TEasyLexPoint {
  int Pos = 0;    // 0-based offset of a token's start
  int Reach = 0;  // the tokens before Pos looked at no character at or after this offset
  Word State = 0; // the lexer state at Pos
};
struct TEasyLexPoints {
  std::vector<TEasyLexPoint> Points;  // ascending Pos
  std::size_t Length = 0;             // the length of the text they were made for
  Cardinal Generation = 0;            // the edit source's lexing generation they were made in
  int UrlStyle = -1;                  // the style addresses were marked with, -1 for none
};

// The style codes of a line, one per character. A code is a 16-bit value: a style index, the same plus 32767
// for a misspelled word, 65534 for a misspelled word without style, 65535 (-1) for none. Nearly every code a
// highlighter writes fits in one byte (see NarrowCode), so a line keeps one byte per character and turns to two
// only when it gets a code that does not fit. A line that was never styled holds one null pointer: most lines
// of a large file just loaded are never lexed, and the store keeps millions of them.
class TEasyStyleCodes {
public:
  static constexpr Word NoStyle = 0xFFFF;
  // A misspelled word's codes: the style of its first character raised by Marked, or MarkedNoStyle without style.
  static constexpr Word Marked = 32767;
  static constexpr Word MarkedNoStyle = 65534;

  TEasyStyleCodes() = default;
  TEasyStyleCodes(const TEasyStyleCodes& Other);
  TEasyStyleCodes(TEasyStyleCodes&& Other) noexcept : FData(Other.FData), FInfo(Other.FInfo) {
    Other.FData = nullptr;
    Other.FInfo = 0;
  }
  TEasyStyleCodes& operator=(const TEasyStyleCodes& Other);
  TEasyStyleCodes& operator=(TEasyStyleCodes&& Other) noexcept {
    if (this != &Other) {
      Release();
      FData = Other.FData;
      FInfo = Other.FInfo;
      Other.FData = nullptr;
      Other.FInfo = 0;
    }
    return *this;
  }
  ~TEasyStyleCodes() { Release(); }

  // The codes in their two-byte little-endian form, as undo records and callers keep them; an odd last byte
  // is dropped.
  static TEasyStyleCodes FromWide(std::string_view Bytes);
  std::string Wide() const;

  std::size_t Count() const { return FInfo & CountBits; }
  bool Empty() const { return Count() == 0; }
  // The code of character I (0-based, below Count).
  Word At(std::size_t I) const {
    const unsigned char* D = Data();
    if (Gapped() && I >= Head()->GapStart) {
      I += Head()->GapLength;
    }
    if (IsWide()) {
      return static_cast<Word>(D[I * 2] | (D[I * 2 + 1] << 8));
    }
    return NarrowDecode()[D[I]];
  }
  void Set(std::size_t I, Word Code) { Fill(I, I + 1, Code); }
  // Writes Code over the characters From to To (0-based, To excluded, within Count).
  void Fill(std::size_t From, std::size_t To, Word Code);
  // Count codes, all Code.
  void Assign(std::size_t N, Word Code);
  // Cuts or extends to N codes; new ones are Code. Resizing to 0 frees the codes.
  void Resize(std::size_t N, Word Code = NoStyle);
  // Room for N codes, so that a long line can grow without moving its codes.
  void Reserve(std::size_t N);
  void Clear() { Release(); }
  void Erase(std::size_t At, std::size_t N);
  // Piece's codes put before character At (at most Count).
  void Insert(std::size_t At, const TEasyStyleCodes& Piece);
  // A long line's codes (GapFrom or more) get their gap before character At (at most Count), with room for
  // GapRoom codes, so that an edit there later moves no codes.
  void OpenGap(std::size_t At);
  // Other's codes From to From + N (cut at its end) put after the last.
  void Append(const TEasyStyleCodes& Other, std::size_t From = 0, std::size_t N = std::string::npos);
  TEasyStyleCodes Sub(std::size_t From, std::size_t N = std::string::npos) const;
  friend void swap(TEasyStyleCodes& A, TEasyStyleCodes& B) noexcept {
    std::swap(A.FData, B.FData);
    std::swap(A.FInfo, B.FInfo);
  }

  // The byte a code is kept as in a one-byte line, or -1 when it needs two.
  static int NarrowCode(Word Code);
  // Lines of at least this many codes keep a gap in their codes where they were last edited, so that a key typed
  // in a long line moves only the codes between the gap and the key, not every code after the key.
  static constexpr std::size_t GapFrom = 64 * 1024;
  // The codes a gap is opened with: an insert longer than this opens one of its own size.
  static constexpr std::size_t GapRoom = 16 * 1024;

private:
  static const std::array<Word, 256>& NarrowDecode();
  static constexpr std::uint32_t CountBits = 0x7FFFFFFF;
  static constexpr std::uint32_t WideBit = 0x80000000;
  // A block with a gap starts with this record (its size keeps the codes aligned) and has the lowest bit of its
  // pointer set. The codes before GapStart lie at their places; the others GapLength places further on.
  struct THead {
    std::uint32_t GapStart = 0;
    std::uint32_t GapLength = 0;
    std::uint64_t Unused = 0;
  };
  static constexpr std::uintptr_t GapTag = 1;
  bool Gapped() const { return (reinterpret_cast<std::uintptr_t>(FData) & GapTag) != 0; }
  unsigned char* Block() const {
    return reinterpret_cast<unsigned char*>(reinterpret_cast<std::uintptr_t>(FData) & ~GapTag);
  }
  THead* Head() const { return reinterpret_cast<THead*>(Block()); }
  std::size_t HeadBytes() const { return Gapped() ? sizeof(THead) : 0; }
  // The codes' storage: the gap, if any, lies within it.
  unsigned char* Data() const { return Block() + HeadBytes(); }
  bool IsWide() const { return (FInfo & WideBit) != 0; }
  // Sets the count; a gapped block whose gap is closed keeps its gap start at the end.
  void SetCount(std::size_t N) {
    FInfo = (FInfo & WideBit) | static_cast<std::uint32_t>(N);
    if (Gapped() && Head()->GapLength == 0) {
      Head()->GapStart = static_cast<std::uint32_t>(N);
    }
  }
  // Moves the gap to before code At (at most Count).
  void MoveGap(std::size_t At);
  // Moves the gap behind the last code, so that the codes lie in one piece.
  void CloseGap();
  // Calls Run(Pointer, Codes) for the pieces holding the codes From to From + N in order.
  template <typename TRun>
  void ForPieces(std::size_t From, std::size_t N, TRun Run) const {
    const unsigned char* D = Data();
    const std::size_t W = Width();
    const std::size_t Start = Gapped() ? Head()->GapStart : Count();
    const std::size_t Gap = Gapped() ? Head()->GapLength : 0;
    if (From < Start) {
      const std::size_t K = std::min(N, Start - From);
      Run(D + From * W, K);
      From += K;
      N -= K;
    }
    if (N > 0) {
      Run(D + (From + Gap) * W, N);
    }
  }
  // The codes the block holds room for.
  std::size_t Capacity() const;
  std::size_t Width() const { return IsWide() ? 2 : 1; }
  // Makes room for N codes of Width bytes (growing by half again when Grow), keeping the codes.
  void Room(std::size_t N, std::size_t Width, bool Grow);
  // Turns the codes to two bytes each.
  void Widen();
  // Gives a long line's block its gap record (an empty gap at the end).
  void MakeGapped();
  // Writes Code over From to To in the line's own width (which fits it).
  void Put(std::size_t From, std::size_t To, Word Code);
  void Release();
  // The codes, one or two bytes each, in a block of their own; the count and width are kept here, so that in a
  // line's record they fill the room beside the pointer.
  unsigned char* FData = nullptr;
  std::uint32_t FInfo = 0;  // the count, and WideBit for two bytes a code
};

// One line, owned by its store.
struct TEasyStringItem {
  std::string Text;
  [[no_unique_address]] TEasyStyleCodes Styles;  // one code per character; empty until lexed
  Word EndState = 0;
  Word StartState = 0;
  Byte Flags = 0;
  bool NotShown = false;
  Byte Level = 0;
  Cardinal ParsedStamp = 0;  // when the line was last lexed (see TEasyStrings::IsParsed)
};
// A large document keeps millions of records: the fields after the styles fill the room the styles' pointer
// leaves after their count.
static_assert(sizeof(TEasyStringItem) <= 56, "a line record grew");

// The text of a load as it was read, in one block: a store keeps the lines it loaded as slices of it until each
// is first reached, so that a large text costs no record and no allocation per line while nobody looks at it.
// A large block is taken from the system in huge pages, so that reading into it faults once per 2 MB.
class TEasyPackedLines {
public:
  TEasyPackedLines() = default;
  TEasyPackedLines(const TEasyPackedLines&) = delete;
  TEasyPackedLines& operator=(const TEasyPackedLines&) = delete;
  ~TEasyPackedLines() { Clear(); }
  // Room for Bytes bytes of text and a null byte after them; what the block held goes.
  void Allocate(std::size_t Bytes);
  // Keeps the first Bytes bytes (and a null byte after them) and hands the rest of the block back.
  void Shrink(std::size_t Bytes);
  char* Data() const { return FData; }
  std::size_t Bytes() const { return FBytes; }
  void Clear();
  void Swap(TEasyPackedLines& Other) noexcept {
    std::swap(FData, Other.FData);
    std::swap(FBytes, Other.FBytes);
    std::swap(FMapped, Other.FMapped);
  }

private:
  char* FData = nullptr;
  std::size_t FBytes = 0;
  bool FMapped = false;
};

// The UTF-8 byte order mark: the first bytes of a file, kept apart from its lines (TEasyStrings::ByteOrderMark).
inline constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";

// Line breaks written by SaveToStream.
enum : int { lbsCRLF = 0, lbsCR = 1, lbsLF = 2 };

class TEasyStrings;

// The sorted indexes of the lines that are folded away. Compare works in real mode (entries against line
// indexes) or, during a visible-row search, in visible mode (entry minus its position against a row).
class TEasyVisibleLinesList : public TEasySortedList {
  Z_CLASS(TEasyVisibleLinesList, TEasySortedList)
public:
  TEasyVisibleLinesList() = default;
  int Entry(int Position) const { return static_cast<int>(reinterpret_cast<NativeInt>(Items(Position))); }
  // The greatest position whose value is <= Key (< Key when Strict); -1 when none.
  int FindNear(int Key, bool Visible, bool Strict);
  // Moves every entry at or above Line by Delta (an entry equal to Line is removed first when Delta < 0).
  void LineChanged(int Line, int Delta);

protected:
  int Compare(void* Item1, void* Item2) override;

private:
  bool FVisibleMode = false;
};

using TEasyStringsChangeEvent = std::function<void(TObject* Sender)>;
using TEasyGetStringEvent = std::function<void(TObject* Sender, std::string& S, bool Storing)>;

// The line store. Lines live in records allocated from the store's pool, reached through a gap array of
// pointers; lines loaded while KeepPacked is set live in one packed block instead until they are first reached.
// Getters give neutral values for a bad index (empty text, null, 0, -1 for a style code) and setters
// ignore it. Owned by its edit source (or the editor's selection).
class TEasyStrings : public TStrings {
  Z_CLASS(TEasyStrings, TStrings)
public:
  TEasyStrings();
  ~TEasyStrings() override;

  // The string-list operations.
  std::string Get(Integer Index) const override;  // through OnGetString (Storing false)
  Integer GetCount() const override { return FLines.Count(); }
  Integer Capacity() const override { return FLines.Capacity(); }
  int GetCapacity() const { return FLines.Capacity(); }
  void SetCapacity(Integer N) override;  // also rebuilds the hidden-line list
  TObject* GetObject(Integer Index) const override;
  void PutObject(Integer Index, TObject* Obj) override;
  void Put(Integer Index, const std::string& S) override;
  void Insert(Integer Index, const std::string& S) override;
  Integer Add(const std::string& S) override;
  void Delete(Integer Index) override;
  void Exchange(Integer Index1, Integer Index2) override;
  void Clear() override;
  void SetUpdateState(bool Updating) override;
  // The UTF-8 byte order mark when ByteOrderMark is set, then the lines joined by the break of LineBreakStyle
  // (raw text), the last one followed by it only with FinalLineBreak; empty for an empty store without the mark.
  std::string GetSaveText() const;
  // Writes what GetSaveText gives, through a reused buffer; an empty store without the mark writes nothing.
  void SaveToStream(TStream* Stream) override;
  // Replaces the lines with Text split at CR LF, CR or LF, one Add per line, inside one update. A UTF-8 byte
  // order mark that starts Text is not text: it is taken off and ByteOrderMark says whether there was one.
  // Every other byte but the line breaks is kept; FinalLineBreak says whether Text ended with one.
  void SetTextBuffer(const char* Text, std::size_t Length);
  // Loads the rest of the stream as SetTextBuffer does (its byte order mark included). A failed read leaves the
  // lines as they were.
  void LoadFromStream(TStream* Stream) override;
  // Whether LoadFromStream keeps the lines it loads as slices of the text it read (see TEasyPackedLines), each
  // getting its record when first reached (on by default); what the store gives for a line is the same either way.
  bool KeepPacked() const { return FKeepPacked; }
  void SetKeepPacked(bool Value) { FKeepPacked = Value; }
  // The lines still packed (those no caller has reached yet).
  int PackedCount() const { return static_cast<int>(FPackedLeft); }

  virtual void Changed();
  virtual void Changing();

  // The text's change stamp: unique in the process and advanced by every change of the lines (Changing), so
  // that what was measured in a line can be kept until its text changes.
  Cardinal TextStamp() const { return FTextStamp; }
  // Whether every change after Stamp was made on Line at byte From or after (From receives the smallest).
  bool ChangedOnlyAfter(Cardinal Stamp, int Line, int& From) const;
  // As ChangedOnlyAfter; Tail receives how many bytes at the end of Line every change since Stamp left as they
  // were (the smallest).
  bool ChangedOnlyBetween(Cardinal Stamp, int Line, int& From, int& Tail) const;
  // Advances the stamp for a change made to the lines' records directly, outside Changing.
  void TextRewritten();

  // Own operations.
  void InsertItem(int Index, const std::string& S);
  std::string GetStr(int Index) const;      // raw text
  const std::string& GetStrRef(int Index) const;  // raw text without a copy; empty for a bad index
  // Raw text without a copy and without making a record for a line still packed, valid until the lines change or
  // another line gets its record; a null byte follows it, so that its data() is also the line as a C string.
  // Empty for a bad index.
  std::string_view GetStrView(int Index) const;
  // Whether line Index may hold a tab: false when it surely holds none. A line still packed from a load whose text
  // held no tab answers without its text being read, so that a walk over every line of a large load stays cheap.
  bool MayHoldTab(int Index) const;
  // Whether line Index holds a tab in its first Upto bytes. What a long line was found to hold is kept and mended
  // after an edit from where the edit began, so that asking after every key in a long line reads only the bytes
  // between the edit and Upto.
  bool TabBefore(int Index, std::size_t Upto) const;
  // While the lines are those the last LoadFromStream made (nothing changed since), the last of its longest lines,
  // its length in bytes and whether the text may hold a tab; false otherwise. A large text just loaded so tells its
  // widest line without a walk over its lines.
  bool LongestLoaded(int& Line, int& Length, bool& Tabs) const;
  std::string GetStrData(int Index) const;  // raw style string
  int GetData(int Index, int Pos) const;    // style code of character Pos (1-based) or -1
  void PutData(int Index, int Pos, int Count, int Style);
  int GetState(int Index) const;
  void SetState(int Index, int Value);
  void LinesUpdated(int First, int Last);
  void ExchangeItems(int Index1, int Index2);
  // The record of a line (null for a bad index); the edit source reads and writes it directly.
  TEasyStringItem* GetItem(int Index) const;
  // The lexing points of a line of this store (long lines only; null when it has none).
  TEasyLexPoints* LexPoints(const TEasyStringItem* Item) const;
  void SetLexPoints(const TEasyStringItem* Item, std::unique_ptr<TEasyLexPoints> Points);
  std::unique_ptr<TEasyLexPoints> TakeLexPoints(const TEasyStringItem* Item);
  void DropLexPoints(const TEasyStringItem* Item) {
    if (!FLexPoints.empty()) {
      FLexPoints.erase(Item);
    }
  }
  // Stores raw text without the OnGetString filter, marking the line changed.
  void PutStr(int Index, const std::string& S);
  // As Put, but Change edits the stored text in place: a long line is not copied for a small change. From,
  // when not negative, says that Change leaves the bytes before From as they are, and Tail that it leaves the
  // last Tail bytes as they are (a caller that passes it stores text the OnGetString filter keeps as it is).
  template <typename F>
  void PutWith(int Index, F&& Change, int From = -1, int Tail = 0) {
    if (!Valid(Index)) {
      return;
    }
    // Storing may rewrite tabs before the change (in a long line what was found before is kept, see TabBefore).
    if (From >= 0 && !(OnGetString && !StoreKeepsTabs && TabBefore(Index, static_cast<std::size_t>(From)))) {
      FNextLine = Index;
      FNextFrom = From;
      FNextTail = std::max(Tail, 0);
    }
    Changing();
    DropLexPoints(GetItem(Index));
    std::string& Text = GetItem(Index)->Text;
    Change(Text);
    if (OnGetString) {
      OnGetString(this, Text, true);
    }
    LinesUpdated(Index, Index);
    Changed();
  }

  // Lexing marks. Clearing runs to the end of the store are recorded, not walked, so that a line
  // inserted into a large document costs no walk over the lines below it.
  bool IsParsed(int Index) const;
  void SetParsed(int Index);  // marks the line lexed now
  void ClearParsed(int First, int Last);

  // Folding.
  bool GetVisible(int Index) const;
  void SetVisible(int Index, bool Value);
  bool GetLineVisible(int Index) const;
  void SetLineVisible(int Index, bool Value);
  bool GetExpanded(int Index) const;
  void SetExpanded(int Index, bool Value) { SetExpandedOrCollapsed(Index, Value, false); }
  bool GetCollapsed(int Index) const;
  void SetCollapsed(int Index, bool Value) { SetExpandedOrCollapsed(Index, false, Value); }
  void SetExpandedOrCollapsed(int Index, bool Expanded, bool Collapsed);
  void UpdateVisible(int Index);
  void ExpandPrev(int Index);
  bool GetHideLines() const { return FHideLines; }
  void SetHideLines(bool Value);
  void UpdateVisibleLines();
  int GetVisibleCount() const;
  int GetHiddenCount() const;
  int RealToVisibleLineIndex(int Index);
  int VisibleToRealLineIndex(int Row);
  void SetLevel(int Index, Byte Level);

  TEasyStringsChangeEvent OnChange;
  TEasyStringsChangeEvent OnChanging;
  TEasyGetStringEvent OnGetString;
  // Whether OnGetString keeps tabs as they are when storing a line, so that an edit leaves the bytes before the
  // place it began as they were (its owner keeps tabs).
  bool StoreKeepsTabs = false;
  bool Updating() const { return FUpdating; }
  int FirstChanged = -1;
  int LastChanged = -1;
  bool VisibilityChanging = false;
  int LineBreakStyle = lbsCRLF;
  // Whether the last line is followed by a line break when saved: as the text last loaded (SetTextBuffer,
  // LoadFromStream) ended, so that a file keeps its last line as it was; a text not loaded, or loaded empty, has one.
  bool FinalLineBreak = true;
  // Whether the text is written after the UTF-8 byte order mark: as the text last loaded began. The mark is no
  // part of any line, so that it is never shown, edited or typed before, and whatever the first line comes to
  // hold it stays the first bytes written.
  bool ByteOrderMark = false;
  TEasyVisibleLinesList* HiddenLines() const { return FHiddenLines; }

private:
  // The record of line Index (valid), made from its packed text when it has none yet.
  TEasyStringItem* Line(int Index) const {
    TEasyStringItem* Item = FLines[Index];
    return IsPacked(Item) ? Unpack(Index) : Item;
  }
  // A packed line stands in the array as the place of its text in the packed block: its offset, its length and
  // the low bit, which no record's address has. A line too long or too far in for this gets a record.
  static constexpr unsigned PackedLengthBits = 25;
  static constexpr std::uint64_t PackedMaxLength = (std::uint64_t{1} << PackedLengthBits) - 1;
  static constexpr std::uint64_t PackedMaxStart = (std::uint64_t{1} << (63 - PackedLengthBits)) - 1;
  static_assert(sizeof(std::uintptr_t) == sizeof(std::uint64_t), "a packed line's place needs 64 bits");
  static bool IsPacked(const TEasyStringItem* Item) { return (reinterpret_cast<std::uintptr_t>(Item) & 1) != 0; }
  static std::size_t PackedStart(const TEasyStringItem* Item) {
    return static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(Item) >> (PackedLengthBits + 1));
  }
  static std::size_t PackedLength(const TEasyStringItem* Item) {
    return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(Item) >> 1) & PackedMaxLength);
  }
  static TEasyStringItem* PackedEntry(std::size_t Start, std::size_t Length) {
    return reinterpret_cast<TEasyStringItem*>((static_cast<std::uintptr_t>(Start) << (PackedLengthBits + 1)) |
                                              (static_cast<std::uintptr_t>(Length) << 1) | 1);
  }
  std::string_view PackedText(const TEasyStringItem* Item) const {
    return std::string_view(FPacked.Data() + PackedStart(Item), PackedLength(Item));
  }
  bool Packed(int Index) const { return IsPacked(FLines[Index]); }
  // What a line holds, read without making a record for a packed line (which has the values of a new record).
  std::string_view LineText(int Index) const {
    const TEasyStringItem* Item = FLines[Index];
    return IsPacked(Item) ? PackedText(Item) : std::string_view(Item->Text);
  }
  Byte LineFlags(int Index) const { return Packed(Index) ? 0 : FLines[Index]->Flags; }
  bool LineNotShown(int Index) const { return !Packed(Index) && FLines[Index]->NotShown; }
  TEasyStringItem* Unpack(int Index) const;
  // A packed line left the store without a record.
  // A packed line of Length bytes left the store or got its record.
  void PackedLineGone(std::size_t Length) const;
  void InsertItemText(int Index, const char* Text, std::size_t Length);
  // A record from Pool holding Length characters of Text passed through OnGetString.
  TEasyStringItem* MakeItem(TEasyRecordPool<TEasyStringItem>& Pool, const char* Text, std::size_t Length);
  void SetTextStr(std::string_view Value) override { SetTextBuffer(Value.data(), Value.size()); }
  bool Valid(int Index) const { return Index >= 0 && Index < FLines.Count(); }
  void FreeItems();
  void ShiftParsedMarks(int Index, int Delta);

  // A packed line gets its record when first reached, also through a const getter: the records, the array and
  // the count of packed lines change then, while what the store gives does not.
  mutable TEasyRecordPool<TEasyStringItem> FItems;  // the records of FLines
  // The objects of the lines that have one: few lines ever do, so the records keep no room for them.
  std::unordered_map<const TEasyStringItem*, TObject*> FObjects;
  // The lexing points of the long lines that have them.
  std::unordered_map<const TEasyStringItem*, std::unique_ptr<TEasyLexPoints>> FLexPoints;
  mutable TEasyGapArray<TEasyStringItem> FLines;
  // The texts of the packed lines, freed when none is left packed.
  mutable TEasyPackedLines FPacked;
  mutable std::size_t FPackedLeft = 0;
  mutable std::size_t FPackedLive = 0;  // the packed lines' texts with one byte after each
  bool FPackedTabs = false;             // the packed block's text may hold a tab
  // What LongestLoaded tells, and the text stamp the load left (0: no load, or lines changed since).
  Cardinal FLoadStamp = 0;
  int FLoadLongest = -1;
  int FLoadLongestLength = 0;
  bool FLoadTabs = false;
  // What TabBefore found in one long line of Length bytes at a text stamp: no tab in its first Clean bytes, and
  // its first tab at First (npos when none was found).
  struct TTabMemo {
    int Line = -1;
    Cardinal Stamp = 0;
    std::size_t Length = 0;
    std::size_t Clean = 0;
    std::size_t First = std::string::npos;
  };
  mutable TTabMemo FTabMemo;
  bool FKeepPacked = true;
  TEasyVisibleLinesList* FHiddenLines;
  bool FHideLines = false;
  bool FUpdating = false;
  // Pending "not lexed from here to the end" marks: ascending line and ascending stamp.
  struct TParsedMark {
    int From;
    Cardinal Stamp;
  };
  std::vector<TParsedMark> FParsedMarks;
  Cardinal FParseStamp = 1;
  // The text's change stamp, and the run of changes since FConfinedSince that touched only FConfinedLine from
  // byte FConfinedFrom on (FConfinedLine -1: any change). FNextLine/FNextFrom: what the next change touches (PutWith).
  Cardinal FTextStamp;
  Cardinal FConfinedSince;
  int FConfinedLine = -1;
  int FConfinedFrom = 0;
  int FNextLine = -1;
  int FNextFrom = 0;
  int FConfinedTail = 0;  // the bytes at FConfinedLine's end left as they were since FConfinedSince
  int FNextTail = 0;
  // The last changes of the run since FConfinedSince, each with the stamp the text had before it, so that a caller
  // whose stamp is recent is told what the changes since touched, not what the whole run did (keys typed at one
  // place after keys typed at another).
  struct TConfinedChange {
    Cardinal Before = 0;
    int From = 0;
    int Tail = 0;
  };
  static constexpr std::size_t RecentChanges = 32;
  std::array<TConfinedChange, RecentChanges> FRecent{};
  std::size_t FRecentCount = 0;  // the changes kept, the newest at FRecent[(FRecentCount - 1) % RecentChanges]
};

// The search parameters of SearchInStrings.
// srpUtf8: the lines and the text are UTF-8; matches start and end on character boundaries and case folding
// reads characters.
enum TEasySearchParam { srpCaseSensitive, srpWholeWords, srpForward, srpUtf8 };
using TEasySearchParams = TSet<TEasySearchParam, srpUtf8>;
// A find routine: (line text, position in/out 1-based, length in/out, forward) -> found.
using TEasyMatchFunc = std::function<bool(const std::string& Line, int& Pos, int& Len, bool Forward)>;

// Searches Text in Strings from Pos (X 1-based column, Y line) forward or backward; on success Pos holds
// the match and Len its length. Lines are read as stored, not through OnGetString: columns count the stored
// characters (a kept tab is one), so what is found does not depend on the tab stops. Trailing blanks of a
// line are never matched.
bool SearchInStrings(const std::string& Text, TEasyStrings* Strings, TEasySearchParams Params,
                     const TEasyCharSet& Delimiters, TPoint& Pos, int& Len, const TEasyMatchFunc& MatchFunc = nullptr);
