// The desktop icon theme's cache and index, read without the toolkit.
#include "platform/win/IconThemeCache.h"

#include <utility>

namespace {

// A binary icon cache is searched through its hash table, and the parent themes are taken from the
// theme's index text. Read checks the header and collects the folder names; Has then hashes a name
// to a bucket and follows that bucket's chain through the bytes. Numbers are stored with the high
// byte first, and offsets count from the start of the data. This value marks the end of a chain or
// an empty bucket.
constexpr std::uint32_t None = 0xFFFFFFFFu;

bool Word16(std::string_view B, std::size_t At, std::uint32_t& Out) {
  // At is compared with the size first, since the unsigned subtraction would wrap for an offset
  // past the end.
  if (At > B.size() || B.size() - At < 2) {
    return false;
  }
  Out = (static_cast<std::uint32_t>(static_cast<unsigned char>(B[At])) << 8) |
        static_cast<std::uint32_t>(static_cast<unsigned char>(B[At + 1]));
  return true;
}

bool Word32(std::string_view B, std::size_t At, std::uint32_t& Out) {
  if (At > B.size() || B.size() - At < 4) {
    return false;
  }
  Out = 0;
  for (std::size_t K = 0; K < 4; ++K) {
    Out = (Out << 8) | static_cast<std::uint32_t>(static_cast<unsigned char>(B[At + K]));
  }
  return true;
}

// The string ended by a zero byte at At; false where it is not ended inside the file.
bool StringAt(std::string_view B, std::size_t At, std::string_view& Out) {
  if (At >= B.size()) {
    return false;
  }
  const std::size_t End = B.find('\0', At);
  if (End == std::string_view::npos) {
    return false;
  }
  Out = B.substr(At, End - At);
  return true;
}

// The cache's hash of an icon name: its bytes as signed characters, each step h * 31 + c.
std::uint32_t NameHash(std::string_view Name) {
  if (Name.empty()) {
    return 0;
  }
  // Bytes from 0x80 up are sign-extended: 0xE9 counts as -23, which gives a different bucket than
  // 233 would.
  auto Signed = [](char C) { return static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(C))); };
  std::uint32_t H = Signed(Name[0]);
  for (std::size_t K = 1; K < Name.size(); ++K) {
    // The shift and subtraction make H * 31, wrapping at 32 bits; "ab" gives 97 * 31 + 98 = 3105.
    H = (H << 5) - H + Signed(Name[K]);
  }
  return H;
}

std::string_view Trimmed(std::string_view S) {
  while (!S.empty() && (S.front() == ' ' || S.front() == '\t')) {
    S.remove_prefix(1);
  }
  while (!S.empty() && (S.back() == ' ' || S.back() == '\t' || S.back() == '\r')) {
    S.remove_suffix(1);
  }
  return S;
}

}  // namespace

bool TIconThemeCache::Read(std::string_view B) {
  // Clearing first means a failed Read leaves an empty cache, for which Has returns false.
  FBytes = {};
  FFolders.clear();
  FHashAt = 0;
  FBuckets = 0;
  std::uint32_t Major = 0, Minor = 0, HashAt = 0, FoldersAt = 0, FolderCount = 0, Buckets = 0;
  // Order matters: both counts are read successfully before the subtractions, so these cannot
  // wrap. Dividing the remaining bytes by 4 avoids overflow from a huge count and bounds the
  // reserve below. Zero buckets are refused because Has divides by the count.
  if (!Word16(B, 0, Major) || !Word16(B, 2, Minor) || Major != 1 || !Word32(B, 4, HashAt) ||
      !Word32(B, 8, FoldersAt) || !Word32(B, FoldersAt, FolderCount) || !Word32(B, HashAt, Buckets) || Buckets == 0 ||
      (B.size() - HashAt - 4) / 4 < Buckets || (B.size() - FoldersAt - 4) / 4 < FolderCount) {
    return false;
  }
  std::vector<std::string> Folders;
  Folders.reserve(FolderCount);
  for (std::uint32_t K = 0; K < FolderCount; ++K) {
    std::uint32_t At = 0;
    std::string_view Name;
    if (!Word32(B, FoldersAt + 4 + std::size_t{4} * K, At) || !StringAt(B, At, Name)) {
      return false;
    }
    Folders.emplace_back(Name);
  }
  FFolders = std::move(Folders);
  FHashAt = HashAt;
  FBuckets = Buckets;
  FBytes = B;
  return true;
}

bool TIconThemeCache::Has(std::string_view Name) const {
  if (FBuckets == 0) {
    return false;
  }
  const std::string_view B = FBytes;
  std::uint32_t At = None;
  // The bucket slots follow the 4-byte count: with 10 buckets, hash 3105 picks slot 5, at FHashAt
  // + 24.
  if (!Word32(B, FHashAt + 4 + std::size_t{4} * (NameHash(Name) % FBuckets), At)) {
    return true;
  }
  // Each icon takes 12 bytes: a chain longer than the file could hold loops.
  for (std::size_t Steps = 0; At != None; ++Steps) {
    std::uint32_t Next = 0, NameAt = 0;
    std::string_view Listed;
    if (Steps > B.size() / 12 || !Word32(B, At, Next) || !Word32(B, std::size_t{At} + 4, NameAt) ||
        !StringAt(B, NameAt, Listed)) {
      // A damaged chain answers true, so false from a loaded cache means the chain was followed to
      // its end without a match.
      return true;
    }
    if (Listed == Name) {
      return true;
    }
    At = Next;
  }
  return false;
}

std::vector<std::string> IconThemeInherits(std::string_view IndexText) {
  std::vector<std::string> Out;
  bool InGroup = false;
  for (std::size_t Pos = 0; Pos < IndexText.size();) {
    std::size_t End = IndexText.find('\n', Pos);
    if (End == std::string_view::npos) {
      End = IndexText.size();
    }
    const std::string_view Line = Trimmed(IndexText.substr(Pos, End - Pos));
    Pos = End + 1;
    if (!Line.empty() && Line.front() == '[') {
      if (InGroup) {
        break;  // the group is over
      }
      // Keys count only inside this group; those before it or under another heading are skipped.
      InGroup = Line == "[Icon Theme]";
      continue;
    }
    if (!InGroup || Line.substr(0, 8) != "Inherits") {
      continue;
    }
    // The equals sign must come next, apart from blanks, so "Inherits = a" is read while
    // "Inherits[de]=a" is not.
    const std::string_view Rest = Trimmed(Line.substr(8));
    if (Rest.empty() || Rest.front() != '=') {
      continue;
    }
    Out.clear();  // a key given twice: the last one holds
    std::string_view List = Rest.substr(1);
    while (!List.empty()) {
      // Empty items are dropped: "a, ,b" yields a and b.
      const std::size_t Comma = List.find(',');
      const std::string_view Item = Trimmed(List.substr(0, Comma));
      if (!Item.empty()) {
        Out.emplace_back(Item);
      }
      if (Comma == std::string_view::npos) {
        break;
      }
      List.remove_prefix(Comma + 1);
    }
  }
  return Out;
}
