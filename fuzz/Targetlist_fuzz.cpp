// Fuzz target: batch target list files, current and older format. A read either succeeds or leaves the list
// empty; a list read writes back and reads again to the same number of targets; a report file the list names counts
// as the list's, not the user's. The same bytes as a report file: a file that is not one of our pages is never
// taken for one to replace.
#include "batchwizard/Batchjob.h"
#include "batchwizard/Batchreports.h"
#include "batchwizard/Targetlist.h"
#include "core/Batchwizclass.h"

#include "platform/win/DialogService.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace {

// The targets' names, sorted: equal targets may change places on a rewrite.
std::vector<std::string> Texts(PointerArrayManager& List) {
  std::vector<std::string> Out;
  for (int I = 0; I < List.getCount(); ++I) {
    if (auto* T = static_cast<batchwiztargetclass*>(List.getPointer(I))) {
      Out.emplace_back(T->targetText.text != nullptr ? T->targetText.text : "");
    }
  }
  std::sort(Out.begin(), Out.end());
  return Out;
}

std::string TempName(const char* Kind) { return "/tmp/zubq-targetlist-fuzz-" + std::to_string(::getpid()) + Kind; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static TScriptedDialogs Boxes;  // notices are answered at once
  static TScopedDialogService UseBoxes(Boxes);
  const std::string In = TempName(".lst");
  const std::string Out = TempName("-out.lst");
  if (std::FILE* F = std::fopen(In.c_str(), "wb")) {
    std::fwrite(Data, 1, Size, F);
    std::fclose(F);
  }
  PointerArrayManager List(FreeBatchTarget);
  const int R = ReadTargetList(nullptr, &List, In.c_str(), nullptr);
  if (R != TARGETLIST_READ && List.getCount() != 0) {
    std::abort();  // a failed read leaves no targets behind
  }
  if (R == TARGETLIST_READ) {
    const batchwizclass* S = BatchSettings();
    if (S != nullptr && S->listOptions != nullptr && S->listOptions->slot(1).length > 0 &&
        !S->listOptions->fromListFile(1)) {
      std::abort();  // a name from the file would pass for one the user chose
    }
    if (WriteTargetList(nullptr, &List, Out.c_str()) != 0) {
      std::abort();
    }
    PointerArrayManager Back(FreeBatchTarget);
    if (ReadTargetList(nullptr, &Back, Out.c_str(), nullptr) != TARGETLIST_READ || Back.getCount() != List.getCount()) {
      std::abort();
    }
    if (Texts(List) != Texts(Back)) {
      std::abort();  // every name reads back as it was written, whatever bytes it holds
    }
  }
  // The bytes as an existing report file named by a list: replaced only when they are one of our pages.
  const bool Own = IsOwnReportPage(In.c_str());
  const std::string Refusal = ReportFileRefusal(In.c_str(), false);
  if (Own != Refusal.empty() || (Own && std::string_view(reinterpret_cast<const char*>(Data), Size).find(
                                            "ZUB Quillon Pro Batch Wizard Report</title>") == std::string_view::npos)) {
    std::abort();
  }
  std::remove(In.c_str());
  std::remove(Out.c_str());
  return 0;
}
