// The loading of the backend's print library on first use.
#include "platform/qt/QtPrintSupport.h"

#include <cstdio>
#include <mutex>
#include <string>

#include <dlfcn.h>

namespace {

constexpr const char* PrintLibraryName = "libzubplatformprint.so";

// The folder of the shared library this function is in, with a trailing '/'; empty when unknown.
std::string OwnFolder() {
  Dl_info Info{};
  if (dladdr(reinterpret_cast<void*>(&OwnFolder), &Info) == 0 || !Info.dli_fname) {
    return {};
  }
  const std::string Path = Info.dli_fname;
  const auto Slash = Path.rfind('/');
  return Slash == std::string::npos ? std::string() : Path.substr(0, Slash + 1);
}

}  // namespace

const TQtPrintSupport* QtPrintSupport() {
  static std::once_flag Once;
  static const TQtPrintSupport* Support = nullptr;
  std::call_once(Once, [] {
    // The library stays loaded for the process's life.
    void* Handle = nullptr;
    if (const std::string Folder = OwnFolder(); !Folder.empty()) {
      Handle = dlopen((Folder + PrintLibraryName).c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    if (!Handle) {
      Handle = dlopen(PrintLibraryName, RTLD_NOW | RTLD_LOCAL);
    }
    using TEntry = const TQtPrintSupport* (*)();
    auto Entry = Handle ? reinterpret_cast<TEntry>(dlsym(Handle, "ZubqQtPrintSupport")) : nullptr;
    if (!Entry) {
      const char* Why = dlerror();
      std::fprintf(stderr, "The printing library (%s) could not be loaded: %s\n", PrintLibraryName,
                   Why ? Why : "unknown reason");
      return;
    }
    Support = Entry();
  });
  return Support;
}
