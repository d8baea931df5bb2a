// Metafile files: a picture written as an enhanced or a placeable metafile reads back as the same pixels, and
// anything else raises the graphic error.
#include "platform/classes/Streams.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Metafiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Draws a picture, sends it through both metafile formats and checks that the pixels survive, that
// damaged or foreign bytes raise EInvalidGraphic, and that an enhanced file holds the expected
// records. The helpers form a round trip: a fixed scene is recorded, saved to a byte string,
// loaded into a second metafile and rendered to raw pixels for comparison. A recording canvas must
// be destroyed before its metafile is saved or drawn, so each one lives in a scope of its own.
void Picture(TMetafile& M) {
  M.SetWidth(60);
  M.SetHeight(40);
  TMetafileCanvas C(&M, 0);
  C.Brush()->SetColor(clYellow);
  C.FillRect(TRect{0, 0, 60, 40});
  C.Pen()->SetColor(clRed);
  C.MoveTo(2, 38);
  C.LineTo(58, 2);
  C.Font()->SetName("Courier New");
  C.Font()->SetSize(10);
  C.Font()->SetColor(clBlue);
  C.Brush()->SetStyle(bsClear);
  C.TextOut(5, 5, "Ab");
}

std::string Pixels(TGraphic& G, Integer W, Integer H) {
  TBitmap B;
  B.SetSize(W, H);
  // The scene fills all of its 60 by 40 area, so the bitmap's starting colour can't show through
  // when the target has that size.
  B.Canvas()->StretchDraw(TRect{0, 0, W, H}, &G);
  std::string Out;
  for (Integer Y = 0; Y < H; ++Y) {
    for (Integer X = 0; X < W; ++X) {
      const TColor P = B.Canvas()->Pixels(X, Y);
      Out.append(reinterpret_cast<const char*>(&P), sizeof P);
    }
  }
  return Out;
}

std::string Save(TMetafile& M) {
  TMemoryStream S;
  M.SaveToStream(&S);
  // The explicit length keeps the zero bytes that a binary file contains.
  return std::string(static_cast<const char*>(S.Memory()), static_cast<std::size_t>(S.Size()));
}

void Load(TMetafile& M, const std::string& Bytes) {
  TMemoryStream S;
  S.Write(Bytes.data(), static_cast<LongInt>(Bytes.size()));
  // Writing leaves the position at the end, so without this rewind the load would find no bytes.
  S.SetPosition(0);
  M.LoadFromStream(&S);
}

TEST(MetafileFiles, BothFormatsReadBackAsTheSamePixels) {
  TMetafile M;
  Picture(M);
  const std::string Want = Pixels(M, 60, 40);
  for (bool Enhanced : {true, false}) {
    M.Enhanced = Enhanced;
    const std::string File = Save(M);
    std::uint32_t First = 0;
    std::memcpy(&First, File.data(), 4);
    if (Enhanced) {
      EXPECT_EQ(First, 1u);
      EXPECT_EQ(File.substr(40, 4), " EMF");
      std::uint32_t Bytes = 0;
      std::memcpy(&Bytes, File.data() + 48, 4);
      EXPECT_EQ(Bytes, File.size());
    } else {
      EXPECT_EQ(First, 0x9AC6CDD7u);
    }
    TMetafile Back;
    Load(Back, File);
    EXPECT_EQ(Back.Enhanced, Enhanced);
    EXPECT_EQ(Back.Width(), 60);
    EXPECT_EQ(Back.Height(), 40);
    // Comparing inside EXPECT_TRUE makes a mismatch print the format's name instead of thousands
    // of raw bytes.
    EXPECT_TRUE(Pixels(Back, 60, 40) == Want) << (Enhanced ? "enhanced" : "placeable");
  }
}

TEST(MetafileFiles, AnythingElseRaisesTheGraphicError) {
  TMetafile M;
  Picture(M);
  const std::string Emf = Save(M);
  // The save above relies on a new metafile starting out enhanced; from here on the same picture
  // is written as placeable.
  M.Enhanced = false;
  const std::string Wmf = Save(M);
  std::string BadSize = Emf;
  BadSize[88 + 4] = '\x7F';  // the bitmap copy's size runs past the file
  std::string BadBits = Emf;
  BadBits[88 + 48] = '\xF0';  // its header offset points outside the record
  // In order: no bytes, a foreign signature, both formats cut short, two damaged enhanced files,
  // and a 22-byte placeable header followed by 18 zero bytes where the standard header belongs.
  for (const std::string& Bytes : {std::string(), std::string("GIF89a"), Emf.substr(0, 100), Wmf.substr(0, 60), BadSize,
                                   BadBits, Wmf.substr(0, 22) + std::string(18, '\0')}) {
    TMetafile Back;
    EXPECT_THROW(Load(Back, Bytes), EInvalidGraphic) << Bytes.size();
  }
}

TEST(MetafileFiles, TheFuzzSeedsOfBothFormatsRead) {
  for (const char* Name : {"enhanced.emf", "placeable.wmf"}) {
    TFileStream F(std::string(ZUBQ_SOURCE_DIR) + "/fuzz/corpus/Metafile/" + Name, fmOpenRead);
    TMetafile M;
    M.LoadFromStream(&F);
    EXPECT_EQ(M.Width(), 3) << Name;
    EXPECT_EQ(M.Height(), 2) << Name;
    TBitmap B;
    B.SetSize(3, 2);
    B.Canvas()->Draw(0, 0, &M);
    // In a 3 by 2 picture this is the middle pixel of the bottom row.
    EXPECT_EQ(B.Canvas()->Pixels(1, 1), clRed) << Name;
  }
}

// The record types of an enhanced file, in order.
std::vector<std::uint32_t> RecordTypes(const std::string& Emf) {
  std::vector<std::uint32_t> Types;
  // A record starts with its type and its size, four bytes each, so fewer than eight remaining
  // bytes can't hold another one.
  for (std::size_t At = 0; At + 8 <= Emf.size();) {
    std::uint32_t Type = 0, Size = 0;
    std::memcpy(&Type, Emf.data() + At, 4);
    std::memcpy(&Size, Emf.data() + At + 4, 4);
    Types.push_back(Type);
    // The size counts these eight bytes too. A smaller value can't be a real record, and zero
    // would keep the loop at the same place forever.
    if (Size < 8) {
      break;
    }
    At += Size;
  }
  return Types;
}

bool Holds(const std::vector<std::uint32_t>& Types, std::uint32_t Type) {
  return std::find(Types.begin(), Types.end(), Type) != Types.end();
}

TEST(MetafileFiles, AnEnhancedFileHoldsTheRecordsOfFillsLinesTextAndBitmapCopies) {
  TMetafile M;
  M.SetWidth(60);
  M.SetHeight(40);
  {
    TMetafileCanvas C(&M, 0);
    C.Brush()->SetColor(clYellow);
    C.FillRect(TRect{0, 0, 60, 40});
    C.Pen()->SetColor(clRed);
    C.MoveTo(2, 38);
    C.LineTo(58, 2);
    C.Font()->SetName("Courier New");
    C.Font()->SetColor(clBlue);
    C.Brush()->SetStyle(bsClear);
    C.TextOut(5, 5, "Ab\xE9");
    // Declared after the canvas, this bitmap is destroyed before it, so the recording can't depend
    // on the bitmap still existing when it is finished.
    TBitmap Small;
    Small.SetSize(4, 3);
    Small.Canvas()->Brush()->SetColor(clGreen);
    Small.Canvas()->FillRect(TRect{0, 0, 4, 3});
    C.Draw(40, 30, &Small);
  }
  const std::string File = Save(M);
  const std::vector<std::uint32_t> Types = RecordTypes(File);
  // Header, fills as pattern transfers, a line, the font and the text run, the bitmap copy, the end.
  for (std::uint32_t Type : {1u, 39u, 76u, 38u, 54u, 82u, 84u, 81u, 14u}) {
    EXPECT_TRUE(Holds(Types, Type)) << Type;
  }
  std::uint32_t Count = 0;
  std::memcpy(&Count, File.data() + 52, 4);
  // The header's own count includes the header and the end record, as the walk over the file does.
  EXPECT_EQ(Count, Types.size());
  // Read back and written again: the same records, and the same pixels.
  TMetafile Back;
  Load(Back, File);
  EXPECT_TRUE(Pixels(Back, 60, 40) == Pixels(M, 60, 40));
  // Stricter than the pixel check: a reader that flattened the records into one bitmap could still
  // match the pixels, but not these bytes.
  EXPECT_EQ(Save(Back), File);

  // Drawing the file has no records for (an ellipse): the whole picture goes as one bitmap copy.
  {
    TMetafileCanvas C(&M, 0);
    C.Brush()->SetColor(clYellow);
    C.Ellipse(0, 0, 30, 20);
  }
  const std::vector<std::uint32_t> Copy = RecordTypes(Save(M));
  EXPECT_EQ(Copy, (std::vector<std::uint32_t>{1u, 81u, 14u}));
}

}  // namespace
