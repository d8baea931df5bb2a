// Reads any bytes as a UTF-8 document in an editor: steps the caret over every line both ways, maps each
// position to its pixel and back, deletes and types characters and undoes it all. The caret must only ever
// stand on a character's start, pixels must grow with positions, and undo must give the bytes back, less the
// trailing blanks the editor trims from the lines the caret left.
#include "editor/Easyeditor.h"
#include "editor/Easyutils.h"
#include "fuzz/FuzzEditorText.h"
#include "platform/controls/TestHarness.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const bool Started = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    Harness::Start();
    return true;
  }();
  (void)Started;
  if (Size == 0 || Size > 4096) {
    return 0;
  }
  const std::string Text(reinterpret_cast<const char*>(Data), Size);
  std::unique_ptr<TEasyEdit> Edit(new TEasyEdit(nullptr));
  Edit->AfterConstruction();
  Edit->SetUtf8(true);
  Edit->GetLines()->SetTextBuffer(Text.data(), Text.size());
  const std::vector<std::string> Before = FuzzEditor::RawLines(*Edit);
  TCustomEasyEditSource* Source = Edit->GetEditSource();
  for (int Y = 0; Y < Edit->LineCount(); ++Y) {
    const std::string Line = Edit->GetLines()->Get(Y);
    const int Length = Source->LineLength(Y);
    Source->JumpTo(0, Y);
    int LastPixel = -1;
    for (int Steps = 0; Steps <= Length && Source->CurrentPosition.X < Length; ++Steps) {
      Source->MoveRight();
      const TPoint P = Source->CurrentPosition;
      if (Utf8CharStart(Line, P.X) != P.X) {
        std::abort();  // the caret stands inside a sequence
      }
      const int Pixel = Edit->TextToPixelPoint(P, false).X;
      if (Pixel <= LastPixel) {
        std::abort();  // a later position painted left of an earlier one
      }
      LastPixel = Pixel;
      const TPoint Back = Edit->PixelToTextPoint(Edit->TextToPixelPoint(P, false), false);
      if (Back.X != P.X) {
        std::abort();  // a position's pixel leads somewhere else
      }
    }
    while (Source->CurrentPosition.X > 0) {
      Source->MoveLeft();
      if (Utf8CharStart(Line, Source->CurrentPosition.X) != Source->CurrentPosition.X) {
        std::abort();
      }
    }
  }
  Source->JumpTo(0, 0);
  Source->InsertString("\xE6\x97\xA5");
  Source->Navigate(3, 0);
  Source->DeleteLeft();
  Source->JumpTo(Source->LineLength(0) / 2, 0);
  Source->DeleteString(Source->CharLengthAt(0, Source->CurrentPosition.X));
  Source->InsertString("\xC3\xA9");
  while (Edit->GetCanUndo()) {
    Edit->Undo();
  }
  if (!FuzzEditor::UndoneToTheTrailingBlanks(Before, FuzzEditor::RawLines(*Edit))) {
    std::abort();  // undo did not give the bytes back
  }
  return 0;
}
