// What a desktop icon theme holds, read without the toolkit: the icon cache a folder of a theme keeps beside its
// index (icon-theme.cache), and the themes a theme's index says it inherits from.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// An icon cache of version 1: big-endian 32-bit offsets into the file; a header, the list of the theme's folders
// the cache covers, and a hash table of the icon names found in them. Only what tells whether the theme holds an
// icon of a name is read.
class TIconThemeCache {
public:
  // Reads the file's bytes, which must stay as they are while the cache is used (a file mapped for the process's
  // life: only the pages a lookup needs are read); false, with nothing known, for bytes that are no cache of
  // version 1 (a header or a table that leaves the file, a folder name that is not ended).
  bool Read(std::string_view Bytes);
  // The folders, relative to the theme's folder, whose icons the cache lists.
  const std::vector<std::string>& Folders() const { return FFolders; }
  // Whether the cache lists an icon of this name in any of its folders. A chain of names that leaves the file, or
  // runs longer than the file could hold, ends the search: the name is then taken as listed, which only costs the
  // caller the toolkit's own search.
  bool Has(std::string_view Name) const;

private:
  std::string_view FBytes;
  std::vector<std::string> FFolders;
  std::uint32_t FHashAt = 0;
  std::uint32_t FBuckets = 0;
};

// The themes named by "Inherits=" in the "[Icon Theme]" group of a theme's index.theme, in their order.
std::vector<std::string> IconThemeInherits(std::string_view IndexText);
