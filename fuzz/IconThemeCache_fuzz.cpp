// Fuzz target: the icon cache and index of a desktop icon theme, read as the program reads them before it asks the
// toolkit for an icon. The input is read as a cache, whose folders and a few names are then looked up, and as an
// index whose inherited themes are listed. A refused cache knows nothing; a lookup always ends.
#include "platform/win/IconThemeCache.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string Bytes(reinterpret_cast<const char*>(Data), Size);
  TIconThemeCache Cache;
  if (!Cache.Read(Bytes)) {
    if (!Cache.Folders().empty() || Cache.Has("folder")) {
      std::abort();  // a refused cache lists nothing
    }
  } else {
    for (const std::string& Folder : Cache.Folders()) {
      (void)Cache.Has(Folder);
    }
    for (const char* Name : {"folder", "user-home", "user-desktop", "computer", "", "\xC3\xA9"}) {
      (void)Cache.Has(Name);
    }
  }
  for (const std::string& Theme : IconThemeInherits(Bytes)) {
    if (Theme.empty() || Theme.find(',') != std::string::npos || Theme.find('\n') != std::string::npos) {
      std::abort();  // each inherited theme is one name
    }
  }
  return 0;
}
