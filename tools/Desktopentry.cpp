// zubq_desktopentry <program> <out.desktop>: writes the program's desktop entry for the desktop's menus, the same
// entry the program's file associations write for a user, starting the program file named. The install runs it
// with the installed program's file name.
#include "core/Shellintegration.h"

#include "platform/win/DesktopFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

int main(int Argc, char** Argv) {
  if (Argc != 3 || *Argv[1] != '/') {
    std::fprintf(stderr, "usage: zubq_desktopentry <absolute program file> <out.desktop>\n");
    return 2;
  }
  const TApplicationEntry Entry = ProgramDesktopEntry(Argv[1], Argv[1]);
  if (Entry.MimeTypes.empty()) {
    std::fprintf(stderr,
                 "zubq_desktopentry: warning: the shared MIME database (shared-mime-info) knows none of the "
                 "document types: the entry names none\n");
  }
  if (!WriteTextFileAtomic(Argv[2], FormatApplicationEntry(Entry))) {
    std::fprintf(stderr, "zubq_desktopentry: cannot write %s: %s\n", Argv[2], std::strerror(errno));
    return 1;
  }
  return 0;
}
