// Code editor control: the memo font, the appearance objects, text styles, gutter images and the environment
// options.
#include "codeeditor/Vuvudi.h"
#include "platform/classes/TypInfoImpl.h"
#include "platform/controls/Dialogs.h"
#include "platform/win/WinGdi.h"
#include "platform/rtl/SysUtils.h"
#include "suitebase/Objstreams.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace Vuvudi {

// Each entry names a class and its base. The published variants also pass the static Publish
// method that declares the class's properties.
Z_IMPLEMENT_CLASS(TMemoFont, TFont)
Z_IMPLEMENT_CLASS_PUBLISHED(TLineSeparator, TPersistent, TLineSeparator::Publish)
Z_IMPLEMENT_CLASS_PUBLISHED(TLineHighlight, TPersistent, TLineHighlight::Publish)
Z_IMPLEMENT_CLASS_PUBLISHED(TSpecialSymbols, TPersistent, TSpecialSymbols::Publish)
Z_IMPLEMENT_CLASS(TGutterBackground, TControlBackground)
Z_IMPLEMENT_CLASS_PUBLISHED(TTextStyle, ZEZNamedItem, TTextStyle::Publish)
Z_IMPLEMENT_CLASS(TTextStyles, ZEZNamedItems)
Z_IMPLEMENT_CLASS_PUBLISHED(TGutterImage, ZEZNamedItem, TGutterImage::Publish)
Z_IMPLEMENT_CLASS(ZEZGutterImages, ZEZNamedItems)
Z_IMPLEMENT_CLASS_PUBLISHED(TMemoEnvOptions, TOptionExt, TMemoEnvOptions::Publish)

TMemoFont::TMemoFont(TPersistent* AOwner) : FOwner(AOwner) {
  // TMemoEnvOptions::InitValues sets the same three values for its own font, so a change here
  // belongs there as well.
  SetName("Courier New");
  SetSize(10);
  SetColor(clBlack);
}

namespace {
// The appearance pens are at most 2 pixels wide: a wider pen is narrowed to 2, and true says so (the narrowing
// calls the pen's change handler once more).
bool LimitPenWidth(TPen* Pen) {
  if (Pen->Width() > 2) {
    Pen->SetWidth(2);
    return true;
  }
  return false;
}
}  // namespace

// --- line separator -------------------------------------------------------------------------------------------

TLineSeparator::TLineSeparator(TCustomVUVudi* AMemo) : FMemo(AMemo), FPen(std::make_unique<TPen>()) {
  // The colour is set before the handler is attached, so construction does not run Changed.
  FPen->SetColor(clGrayText);
  FPen->OnChange = [this](TObject* S) { Changed(S); };
}
// The handler captures this, so it is removed before the members are destroyed.
TLineSeparator::~TLineSeparator() { FPen->OnChange = nullptr; }

void TLineSeparator::Publish(TMetaClass& Meta) {
  TPublisher<TLineSeparator> P(Meta);
  P.Property("Options", &TLineSeparator::Options, &TLineSeparator::SetOptions).Default(TSeparatorOptions{});
  P.Property("Pen", &TLineSeparator::Pen, &TLineSeparator::SetPen);
}

// Both values go through the setters, so that the target's own memo hears of the change. The memo
// link itself is not copied.
void TLineSeparator::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TLineSeparator*>(Source)) {
    SetOptions(S->Options());
    SetPen(S->Pen());
    return;
  }
  TPersistent::Assign(Source);
}

void TLineSeparator::SetOptions(TSeparatorOptions Value) {
  if (Value != FOptions) {
    FOptions = Value;
    Changed(this);
  }
}

// A pen set to width 5 enters here, is narrowed to 2 and thereby enters again; the inner call
// repaints and the outer one returns, which makes one repaint. FMemo is null for the separator
// that TMemoEnvOptions owns.
void TLineSeparator::Changed(TObject*) {
  if (LimitPenWidth(FPen.get())) {
    return;  // the narrower width calls again
  }
  if (FMemo) {
    FMemo->Invalidate();
  }
}

// --- line highlight -------------------------------------------------------------------------------------------

TLineHighlight::TLineHighlight(TCustomVUVudi* AMemo)
    : FMemo(AMemo), FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>()) {
  // As in TLineSeparator, the colours come before the handlers, so building the object announces
  // nothing.
  FPen->SetColor(clGrayText);
  FBrush->SetColor(clBtnFace);
  FPen->OnChange = [this](TObject* S) { Changed(S); };
  FBrush->OnChange = [this](TObject* S) { Changed(S); };
}
TLineHighlight::~TLineHighlight() {
  FPen->OnChange = nullptr;
  FBrush->OnChange = nullptr;
}

void TLineHighlight::Publish(TMetaClass& Meta) {
  TPublisher<TLineHighlight> P(Meta);
  P.Property("Pen", &TLineHighlight::Pen, &TLineHighlight::SetPen);
  P.Property("Brush", &TLineHighlight::Brush, &TLineHighlight::SetBrush);
  P.Property("Visible", &TLineHighlight::Visible, &TLineHighlight::SetVisible).Default(false);
  P.Property("Shape", &TLineHighlight::Shape, &TLineHighlight::SetShape).Default(shDoubleLine);
}

// Pen and brush are copied through their own Assign, so their handlers run Changed on the target
// and repaint its memo.
void TLineHighlight::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TLineHighlight*>(Source)) {
    // The shape stays the target's own.
    SetVisible(S->Visible());
    FPen->Assign(S->Pen());
    FBrush->Assign(S->Brush());
    return;
  }
  TPersistent::Assign(Source);
}

void TLineHighlight::SetVisible(bool Value) {
  if (Value != FVisible) {
    FVisible = Value;
    Changed(this);
  }
}

void TLineHighlight::SetShape(TShapeHighlightType Value) {
  if (Value != FShape) {
    FShape = Value;
    Changed(this);
  }
}

// Serves the pen, the brush and the two setters alike. The width check therefore also runs for
// changes that have nothing to do with the pen, where it normally finds nothing to narrow.
void TLineHighlight::Changed(TObject*) {
  if (LimitPenWidth(FPen.get())) {
    return;  // the narrower width calls again
  }
  if (FMemo) {
    FMemo->Invalidate();
  }
}

// --- special symbols ------------------------------------------------------------------------------------------

TSpecialSymbols::TSpecialSymbols(TCustomVUVudi* AMemo) : FMemo(AMemo), FEOLString("\xB6"), FEOFString("_") {}

void TSpecialSymbols::Publish(TMetaClass& Meta) {
  TPublisher<TSpecialSymbols> P(Meta);
  // The two strings travel as the binary properties below, so they are never written as strings.
  P.Property("EOLString", &TSpecialSymbols::EOLString, &TSpecialSymbols::SetEOLString).Stored(false);
  P.Property("EOFString", &TSpecialSymbols::EOFString, &TSpecialSymbols::SetEOFString).Stored(false);
  P.Property("SpaceChar", &TSpecialSymbols::SpaceChar, &TSpecialSymbols::SetSpaceChar).Default(char(0));
  P.Property("TabChar", &TSpecialSymbols::TabChar, &TSpecialSymbols::SetTabChar).Default(char(0));
}

// The readers go through the setters, so a loaded string that differs repaints the memo. The final
// true declares that there is data to write, whatever the strings hold.
void TSpecialSymbols::DefineProperties(TFiler* Filer) {
  TPersistent::DefineProperties(Filer);
  Filer->DefineBinaryProperty(
      "EOLStringBinary", [this](TStream* S) { SetEOLString(ReadString(S)); },
      [this](TStream* S) { WriteString(S, FEOLString); }, true);
  Filer->DefineBinaryProperty(
      "EOFStringBinary", [this](TStream* S) { SetEOFString(ReadString(S)); },
      [this](TStream* S) { WriteString(S, FEOFString); }, true);
}

// The format is a 32-bit byte count followed by the bytes, without a terminator. "AB" takes 4 + 2
// = 6 bytes, and an empty string just the 4 of the count. ReadString depends on this layout.
void TSpecialSymbols::WriteString(TStream* Stream, const std::string& S) {
  const auto Len = static_cast<std::int32_t>(S.size());
  Stream->WriteBuffer(&Len, sizeof Len);
  if (Len > 0) {
    Stream->WriteBuffer(S.data(), Len);
  }
}

std::string TSpecialSymbols::ReadString(TStream* Stream) {
  std::int32_t Len = 0;
  Stream->ReadBuffer(&Len, sizeof Len);
  // The count is checked against what is left in the stream before memory is reserved, so a
  // damaged count ends in EReadError instead of a huge allocation.
  if (Len < 0 || Len > Stream->Size() - Stream->Position()) {
    throw EReadError("Stream read error");
  }
  std::string S(static_cast<std::size_t>(Len), '\0');
  if (Len > 0) {
    Stream->ReadBuffer(S.data(), Len);
  }
  return S;
}

// The fields are copied directly, so the memo is told once at the end and not up to four times by
// the setters.
void TSpecialSymbols::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TSpecialSymbols*>(Source)) {
    FEOLString = S->FEOLString;
    FEOFString = S->FEOFString;
    FSpaceChar = S->FSpaceChar;
    FTabChar = S->FTabChar;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

void TSpecialSymbols::SetEOLString(const std::string& Value) {
  if (Value != FEOLString) {
    FEOLString = Value;
    Changed();
  }
}
void TSpecialSymbols::SetEOFString(const std::string& Value) {
  if (Value != FEOFString) {
    FEOFString = Value;
    Changed();
  }
}
void TSpecialSymbols::SetSpaceChar(char Value) {
  if (Value != FSpaceChar) {
    FSpaceChar = Value;
    Changed();
  }
}
void TSpecialSymbols::SetTabChar(char Value) {
  if (Value != FTabChar) {
    FTabChar = Value;
    Changed();
  }
}
void TSpecialSymbols::Changed() {
  // While special symbols are not drawn, a change to them is invisible and needs no repaint.
  if (FMemo && FMemo->HasOption(moDrawSpecialSymbols)) {
    FMemo->Invalidate();
  }
}

// --- gutter background ----------------------------------------------------------------------------------------

TGutterBackground::TGutterBackground(TCustomControl* AOwner) : TControlBackground(AOwner) {}

// The base rectangle is cut to the gutter's width from its left edge, so that the background does
// not cover the text area. With an owner that is not a memo it stays whole.
TRect TGutterBackground::GetPaintRect() {
  TRect R = TControlBackground::GetPaintRect();
  if (auto* M = dynamic_cast<TCustomVUVudi*>(Owner())) {
    R.Right = R.Left + M->GetRealGutterWidth();
  }
  return R;
}

// --- text styles ----------------------------------------------------------------------------------------------

TTextStyle::TTextStyle(TCollection* ACollection)
    : ZEZNamedItem(ACollection), FFont(std::make_unique<TMemoFont>(this)), FBrush(std::make_unique<TBrush>()) {
  // Font edits made from outside arrive through this handler, and OnFontChange uses them to
  // release the style from the memo's font.
  FFont->OnChange = [this](TObject* S) { OnFontChange(S); };
  SetUseMemoColor(true);
  SetUseMemoFont(true);
}

TTextStyle::~TTextStyle() { FFont->OnChange = nullptr; }

void TTextStyle::Publish(TMetaClass& Meta) {
  TPublisher<TTextStyle> P(Meta);
  P.Property("Name", &TTextStyle::Name, &TTextStyle::SetName);
  P.Property("Color", &TTextStyle::Color, &TTextStyle::SetColor)
      .Stored(&TTextStyle::IsColorStored)
      .Type(TypeInfoColor());
  P.Property("Font", &TTextStyle::Font, &TTextStyle::SetFont).Stored(&TTextStyle::IsFontStored);
  P.Property("UpdateMemoColors", &TTextStyle::UpdateMemoColors, &TTextStyle::SetUpdateMemoColors).Default(mcNone);
  // Setting Color clears UseMemoColor, and changing Font clears UseMemoFont. The two flags are
  // therefore declared after them, so that values read in this order end with the stored flags in
  // force.
  P.Property("UseMemoColor", &TTextStyle::UseMemoColor, &TTextStyle::SetUseMemoColor).NoDefault();
  P.Property("UseMemoFont", &TTextStyle::UseMemoFont, &TTextStyle::SetUseMemoFont).NoDefault();
  P.Property("UpperCase", &TTextStyle::UpperCase, &TTextStyle::SetUpperCase).Default(false);
}

// The order matters. Colour and font come before the two flags because setting them clears the
// flags. UpdateMemoColors comes last, so the memo receives the finished colours and not those in
// between.
void TTextStyle::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TTextStyle*>(Source)) {
    SetName(S->Name());
    // With mcNone the steps below push nothing into the memo, and SetUseMemoColor and
    // SetUseMemoFont do not refuse to be turned on.
    FUpdateMemoColors = mcNone;
    SetColor(S->Color());
    FFont->Assign(S->Font());
    FUpperCase = S->UpperCase();
    SetUseMemoColor(S->UseMemoColor());
    SetUseMemoFont(S->UseMemoFont());
    SetUpdateMemoColors(S->UpdateMemoColors());
    return;
  }
  ZEZNamedItem::Assign(Source);
}

// Null when the style is not in a TTextStyles collection or when that collection has no memo as
// owner, as with the styles held by TMemoEnvOptions. The callers here check for this.
TCustomVUVudi* TTextStyle::Memo() const {
  auto* C = dynamic_cast<TTextStyles*>(Collection());
  return C ? C->Memo() : nullptr;
}

void TTextStyle::SetUseMemoFont(bool Value) {
  // A style that feeds its colours to the memo cannot follow the memo at the same time, as each
  // would then be the source of the other. Turning the flag off is always allowed and keeps the
  // font as it is.
  if (Value == FUseMemoFont || (Value && FUpdateMemoColors != mcNone)) {
    return;
  }
  FUseMemoFont = Value;
  if (Value) {
    AssignMemoFont();
  }
  Changed(false);
}

// Follows the same rule as SetUseMemoFont. Turning the flag off leaves the last colour copied from
// the memo in place.
void TTextStyle::SetUseMemoColor(bool Value) {
  if (Value == FUseMemoColor || (Value && FUpdateMemoColors != mcNone)) {
    return;
  }
  FUseMemoColor = Value;
  if (Value) {
    AssignMemoColor();
  }
  Changed(false);
}

// There is no test for an equal value: setting the colour the style already has still detaches it
// from the memo's colour. FColor must be stored before DoUpdateMemoColors, which reads it.
void TTextStyle::SetColor(TColor Value) {
  FColor = Value;
  FUseMemoColor = false;
  FBrush->SetColor(Value);
  DoUpdateMemoColors();
  Changed(false);
}

void TTextStyle::SetUpperCase(bool Value) {
  if (Value != FUpperCase) {
    FUpperCase = Value;
    // Forced even with a fixed font, where DoParserChanged would otherwise do nothing.
    DoParserChanged(true);
    Changed(false);
  }
}

void TTextStyle::SetUpdateMemoColors(TUpdateMemoColors Value) {
  if (Value != FUpdateMemoColors) {
    FUpdateMemoColors = Value;
    // The new role takes effect at once: the style's present colours are written to the part of
    // the memo it now stands for.
    DoUpdateMemoColors();
  }
}

void TTextStyle::OnFontChange(TObject*) {
  // AssignMemoFont and AssignFontNameAndSize change the font themselves. Without this guard their
  // own edits would clear FUseMemoFont and start a parser update for each property.
  if (FAssigningFont) {
    return;
  }
  FUseMemoFont = false;
  DoUpdateMemoColors();
  Changed(false);
  DoParserChanged(false);
}

// Copies the style's font colour and background into the pair of memo colours that
// FUpdateMemoColors selects: text, selection or search match. Without a memo nothing happens, and
// the style keeps its colours.
void TTextStyle::DoUpdateMemoColors() {
  TCustomVUVudi* M = Memo();
  if (!M) {
    return;
  }
  switch (FUpdateMemoColors) {
    case mcText:
      M->Font()->SetColor(FFont->Color());
      M->SetColor(FColor);
      break;
    case mcSelection:
      M->SetSelColor(FFont->Color());
      M->SetSelBackColor(FColor);
      break;
    case mcSearchMatch:
      M->SetMatchColor(FFont->Color());
      M->SetMatchBackColor(FColor);
      break;
    case mcNone: break;
  }
}

// Without a memo the font stays as it was. SetUseMemoFont has set the flag by then, so
// UpdateParams can fetch the font later.
void TTextStyle::AssignMemoFont() {
  if (TCustomVUVudi* M = Memo()) {
    FAssigningFont = true;
    FFont->Assign(M->Font());
    FAssigningFont = false;
    FUseMemoFont = true;
  }
}

void TTextStyle::AssignMemoColor() {
  if (TCustomVUVudi* M = Memo()) {
    FColor = M->Color();
    FUseMemoColor = true;
  } else {
    // With no memo to ask, the window colour stands in.
    FColor = clWindow;
  }
  // The brush mirrors FColor and has to be set wherever FColor changes, as SetColor does too.
  FBrush->SetColor(FColor);
}

// Name and height alone are copied, so a bold blue style stays bold and blue when the memo changes
// to another font.
void TTextStyle::AssignFontNameAndSize() {
  if (TCustomVUVudi* M = Memo()) {
    FAssigningFont = true;
    FFont->SetName(M->Font()->Name());
    FFont->SetHeight(M->Font()->Height());
    FAssigningFont = false;
  }
}

void TTextStyle::DoParserChanged(bool Force) {
  TCustomVUVudi* M = Memo();
  // With a fixed font a change that is not forced stops here, and the source is not told to colour
  // its text again.
  if (!M || (!Force && M->UseMonoFont())) {
    return;
  }
  // The cast needs no check, because Memo() returns a memo just when the collection is a
  // TTextStyles.
  auto* C = static_cast<TTextStyles*>(Collection());
  // The flag goes up before the empty Begin/End pair. Outside a batch that pair runs the update at
  // once; inside one, the End here returns early and the flag waits for the outermost End.
  C->ParserChangedFlag = true;
  C->BeginParserUpdate();
  C->EndParserUpdate();
}

TTextStyles::TTextStyles(TComponent* AOwner) : ZEZNamedItems(AOwner, TTextStyle::StaticClass()) {}

// The owner may be null or not a memo, as with the scratch collection in LoadColorStylesFromFile.
// The result is then null, and the updates that need a memo are skipped.
TCustomVUVudi* TTextStyles::Memo() const { return dynamic_cast<TCustomVUVudi*>(OwnerComponent()); }

void TTextStyles::Assign(TPersistent* Source) {
  // Copying the items changes many styles. The batch collects their parser changes into one update
  // at the end.
  BeginParserUpdate();
  ZEZNamedItems::Assign(Source);
  EndParserUpdate();
}

// Closes one level of a batch, and the outermost call does the work. The source is told of parser
// changes first, since the measuring steps after it depend on the new styles. Those steps run even
// when no parser change was flagged.
void TTextStyles::EndParserUpdate() {
  if (--FParserUpdateCount > 0) {
    return;
  }
  // An End without a Begin takes the counter to -1. Resetting it to 0 keeps the next batch from
  // being counted one too low.
  FParserUpdateCount = 0;
  if (TCustomVUVudi* M = Memo()) {
    if (ParserChangedFlag) {
      // Cleared before the source is told, so that an update started from within does not announce
      // the same change again.
      ParserChangedFlag = false;
      M->GetSource()->ParserChanged();
      M->UpdateCaretMode();
    }
    M->UpdateMonoFontFlag();
    M->UpdateLineHeight();
    M->UpdateScrollSize();
    M->UpdateScrollPos();
    M->UpdateAVESize();
  }
}

TTextStyle* TTextStyles::AddStyle(const std::string& Name, TColor FontColor, TColor BackColor) {
  // The cast holds because the constructor passes TTextStyle as the item class.
  auto* S = static_cast<TTextStyle*>(Add());
  // Setting the colour also turns UseMemoColor off, so the style keeps BackColor when UpdateParams
  // runs.
  S->SetColor(BackColor);
  S->SetName(Name);
  S->Font()->SetColor(FontColor);
  return S;
}

// Like AddStyle, but with the flags as arguments. Colours and font go in first because setting
// them clears the flags. UpdateMemoColors comes last because, once it differs from mcNone, the
// flags can no longer be turned on.
TTextStyle* TTextStyles::AddStyleEx(const std::string& Name, TColor FontColor, TColor BackColor, TFontStyles FontStyles,
                                    TUpdateMemoColors UpdateMemoColors, bool UseMemoFont, bool UseMemoColor) {
  BeginUpdate();
  auto* S = static_cast<TTextStyle*>(Add());
  S->SetColor(BackColor);
  S->SetName(Name);
  S->Font()->SetColor(FontColor);
  S->Font()->SetStyle(FontStyles);
  // When true, this replaces the BackColor set above by the memo's colour, or by clWindow without
  // a memo.
  S->SetUseMemoColor(UseMemoColor);
  S->SetUseMemoFont(UseMemoFont);
  S->SetUpdateMemoColors(UpdateMemoColors);
  EndUpdate();
  return S;
}

// Replaces whatever the collection holds with the built-in styles. The batch makes the memo update
// itself once after the last row, not after each style.
void TTextStyles::SetDefaultStyles() {
  struct TRow {
    const char* Name;
    TColor Font;
    TFontStyles Style;
    TUpdateMemoColors Update;
    TColor Back;  // clNone: the control's colour
  };
  const TFontStyles None{}, Bold{fsBold}, Italic{fsItalic}, Under{fsUnderline};
  const TRow Rows[] = {{"Whitespace", clBlack, None, mcNone, clNone},
                       {"String", clMaroon, None, mcNone, clNone},
                       {"Comment", clGray, Italic, mcNone, clNone},
                       {"Identifier", clBlack, None, mcNone, clNone},
                       {"Integer", clGreen, None, mcNone, clNone},
                       {"Float", clGreen, None, mcNone, clNone},
                       {"Reserved words", clBlue, Bold, mcNone, clNone},
                       {"Delimiters", clBlack, None, mcNone, clNone},
                       {"Defines", clGreen, None, mcNone, clNone},
                       {"Assembler", clGreen, None, mcNone, clNone},
                       {"Html tags", clBlue, None, mcNone, clNone},
                       {"Html params", clBlue, None, mcNone, clNone},
                       {"Url", clBlue, Under, mcNone, clNone},
                       {"BreakPoint", clWindow, None, mcNone, clRed},
                       {"Error line", clWindow, None, mcNone, clMaroon},
                       {"Marked Block", clWhite, None, mcSelection, clNavy},
                       {"Search Match", clLime, None, mcSearchMatch, clBlack},
                       {"Emphasis", clBlack, Bold, mcNone, clNone},
                       {"System Variable", clBlue, None, mcNone, clNone},
                       {"Script Whitespace", clTeal, None, mcNone, clNone},
                       {"Script Delimiters", clBlack, None, mcNone, clNone},
                       {"Script Comment", clGray, Italic, mcNone, clNone},
                       {"Script String", clMaroon, None, mcNone, clNone},
                       {"Script Number", clBlue, None, mcNone, clNone},
                       {"Script ResWord", clBlack, Bold, mcNone, clNone}};
  BeginParserUpdate();
  Clear();
  for (const TRow& R : Rows) {
    // A row with clNone follows the memo's background, and clWindow is just its starting value.
    // The other rows, such as "Marked Block" with clNavy, keep their own. The font flag is false
    // throughout, since following the memo's font would overwrite the font colours of the table.
    const bool Memo = R.Back == clNone;
    AddStyleEx(R.Name, R.Font, Memo ? clWindow : R.Back, R.Style, R.Update, false, Memo);
  }
  EndParserUpdate();
}

// Brings the styles in line with the memo after its font or colour changed. It calls
// AssignMemoColor and AssignMemoFont directly, because the setters return at once when the flag is
// already true.
void TTextStyles::UpdateParams() {
  BeginParserUpdate();
  for (Integer I = 0; I < Count(); ++I) {
    TTextStyle* S = GetItem(I);
    if (S->UseMemoColor()) {
      S->AssignMemoColor();
    }
    if (S->UseMemoFont()) {
      S->AssignMemoFont();
    }
    // Applied to styles with their own font too, so all styles share the memo's font name and
    // height.
    S->AssignFontNameAndSize();
  }
  EndParserUpdate();
}

// Field picks the TEXTMETRIC member to compare, so one loop serves both width and height. Styles
// with average widths 8, 9 and 8 give 9. An empty collection gives -1, which no real maximum can
// be, since the search starts from 0.
Integer TTextStyles::MaxTextMetric(LONG TEXTMETRIC::*Field) {
  if (Count() == 0) {
    return -1;
  }
  HDC DC = GetDC(0);
  Integer Result = 0;
  for (Integer I = 0; I < Count(); ++I) {
    HGDIOBJ Old = SelectObject(DC, GetItem(I)->Font()->Handle());
    TEXTMETRIC Tm{};
    GetTextMetrics(DC, &Tm);
    // The old font goes back before the next style and before the release, so the device context
    // is not handed back with a style's font still selected.
    SelectObject(DC, Old);
    Result = std::max<Integer>(Result, Tm.*Field);
  }
  ReleaseDC(0, DC);
  return Result;
}

Integer TTextStyles::GetMaxCharWidth() { return MaxTextMetric(&TEXTMETRIC::tmAveCharWidth); }

Integer TTextStyles::GetMaxCharHeight() { return MaxTextMetric(&TEXTMETRIC::tmHeight); }

namespace {
// Replaces the extension or adds one. A dot counts just when it comes after the last slash:
// "styles.txt" becomes "styles.RGB", while "a.b/styles" becomes "a.b/styles.RGB".
std::string WithRgbExtension(const std::string& FileName) {
  const auto Slash = FileName.find_last_of('/');
  const auto Dot = FileName.find_last_of('.');
  const bool HasExt = Dot != std::string::npos && (Slash == std::string::npos || Dot > Slash);
  return (HasExt ? FileName.substr(0, Dot) : FileName) + ".RGB";
}
}  // namespace

void TTextStyles::SaveColorStylesToFile(const std::string& FileName) {
  // The name is forced to .RGB on saving, whereas LoadColorStylesFromFile opens the name exactly
  // as given.
  Vivaridiriz::WriteObjToTextFile(this, WithRgbExtension(FileName));
}

void TTextStyles::LoadColorStylesFromFile(const std::string& FileName) {
  // A colour-style file is the text form of the holder of one collection: its first line names the holder.
  {
    // Opened here just to look at the first line. The block closes the file again before it is
    // read in full below.
    std::ifstream In(FileName, std::ios::binary);
    if (!In) {
      throw EFOpenError("Cannot open file " + FileName);
    }
    std::string First;
    std::getline(In, First);
    std::istringstream Words(First);
    std::string Word, Cls;
    Words >> Word;
    // The empty loop leaves the last word of the line in Cls, because a failed read at the end
    // keeps the previous value. From "object X: TPersHolder" it keeps "TPersHolder". A carriage
    // return at the end counts as white space and does no harm.
    while (Words >> Cls) {
    }
    if (!SameText(Word, "object") || !SameText(Cls, "TPersHolder")) {
      throw Exception("Not a color styles file");
    }
  }
  // Read into a scratch collection first: a file of another kind changes nothing.
  TTextStyles Scratch(nullptr);
  try {
    Vivaridiriz::ReadObjFromTextFile(&Scratch, FileName);
  } catch (const EFOpenError&) {
    throw;
  } catch (const Exception&) {
    throw Exception("Not a color styles file");
  }
  // Reached after a complete read. Assign copies the styles as one batch, so an attached memo
  // updates itself once.
  Assign(&Scratch);
}

// False means that the dialog was cancelled. A failure to write shows up as an exception, not as
// the result.
bool TTextStyles::SaveColorStyles() {
  TSaveDialog Dlg(nullptr);
  Dlg.Title = "Save color styles";
  Dlg.Filter = "Color scheme (*.rgb)|*.RGB";
  Dlg.Options.Include(ofHideReadOnly);
  if (!Dlg.Execute()) {
    return false;
  }
  SaveColorStylesToFile(Dlg.FileName);
  return true;
}

// True is returned after the styles have been replaced; a file of the wrong kind leaves by
// exception and keeps the present styles.
bool TTextStyles::LoadColorStyles() {
  TOpenDialog Dlg(nullptr);
  Dlg.Title = "Load color styles";
  Dlg.Filter = "Color scheme (*.rgb)|*.RGB";
  Dlg.Options.Include(ofHideReadOnly);
  if (!Dlg.Execute()) {
    return false;
  }
  LoadColorStylesFromFile(Dlg.FileName);
  return true;
}

// --- gutter images --------------------------------------------------------------------------------------------

TGutterImage::TGutterImage(TCollection* ACollection) : ZEZNamedItem(ACollection), FGlyph(std::make_unique<TBitmap>()) {
  // Drawing into the glyph counts as a change of the item. The destructor detaches the handler
  // because it captures this.
  FGlyph->OnChange = [this](TObject* S) { OnChange(S); };
}

TGutterImage::~TGutterImage() { FGlyph->OnChange = nullptr; }

void TGutterImage::Publish(TMetaClass& Meta) {
  TPublisher<TGutterImage> P(Meta);
  P.Property("Name", &TGutterImage::Name, &TGutterImage::SetName);
  P.Property("Glyph", &TGutterImage::Glyph, &TGutterImage::SetGlyph);
  P.Property("OnClick", &TGutterImage::OnClick, &TGutterImage::OnClick);
  P.Property("BookmarkIndex", &TGutterImage::BookmarkIndex, &TGutterImage::SetBookmarkIndex).Default(-1);
}

// Name, picture and bookmark index are copied; the target keeps its own OnClick handler.
void TGutterImage::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TGutterImage*>(Source)) {
    SetName(S->Name());
    FGlyph->Assign(S->Glyph());
    SetBookmarkIndex(S->BookmarkIndex());
    return;
  }
  ZEZNamedItem::Assign(Source);
}

void TGutterImage::SetBookmarkIndex(Integer Value) {
  if (Value != FBookmarkIndex) {
    FBookmarkIndex = Value;
    Changed(false);
  }
}

ZEZGutterImages::ZEZGutterImages(TComponent* AOwner) : ZEZNamedItems(AOwner, TGutterImage::StaticClass()) {}

TGutterImage* ZEZGutterImages::AddFromResource(const std::string& ResName, const std::string& Name,
                                               Integer BookmarkIndex) {
  auto* I = static_cast<TGutterImage*>(Add());
  (void)LoadGutterPicture(ResName, I->Glyph());  // the library names its own pictures
  I->SetName(Name);
  I->SetBookmarkIndex(BookmarkIndex);
  return I;
}

void ImageListToGutterImages(TCustomImageList* ImageList, ZEZGutterImages* Images) {
  if (!Images) {
    return;
  }
  Images->BeginUpdate();
  Images->Clear();
  for (Integer I = 0; ImageList && I < ImageList->Count(); ++I) {
    auto* Item = static_cast<TGutterImage*>(Images->Add());
    ImageList->GetBitmap(I, Item->Glyph());
  }
  Images->EndUpdate();
}

namespace {
// A 5x7 digit font for the bookmark flags, one row per byte (bit 4 = left column).
const unsigned char DigitRows[10][7] = {
    {14, 17, 19, 21, 25, 17, 14}, {4, 12, 4, 4, 4, 4, 14},    {14, 17, 1, 2, 4, 8, 31},   {31, 2, 4, 2, 1, 17, 14},
    {2, 6, 10, 18, 31, 2, 2},     {31, 16, 30, 1, 1, 17, 14}, {6, 8, 16, 30, 17, 17, 14}, {31, 1, 2, 4, 8, 8, 8},
    {14, 17, 17, 14, 17, 17, 14}, {14, 17, 17, 15, 1, 2, 12}};
// Marks the see-through pixels of the pictures below, so none of them may use this colour for
// something meant to be visible.
constexpr TColor Transparent = clFuchsia;
}  // namespace

// Draws the built-in gutter pictures in code. A name that matches neither form returns false and
// leaves the bitmap untouched.
bool LoadGutterPicture(const std::string& ResName, TBitmap* Bitmap) {
  if (ResName == "MEMO_BREAKPOINT") {
    Bitmap->SetSize(14, 14);
    TCanvas* C = Bitmap->Canvas();
    // The whole area is filled with the transparent colour first, so that everything outside the
    // shape lets the gutter show through.
    C->Brush()->SetColor(Transparent);
    C->FillRect(TRect{0, 0, 14, 14});
    C->Brush()->SetColor(clRed);
    C->Pen()->SetColor(clMaroon);
    C->Ellipse(1, 1, 13, 13);
    Bitmap->SetTransparentColor(Transparent);
    Bitmap->SetTransparent(true);
    return true;
  }
  // The name is the 11 letters of the prefix plus one digit, so "BIGBOOKMARK3" matches and
  // "BIGBOOKMARK10" does not. The length test comes first and makes reading index 11 valid.
  if (ResName.size() == 12 && ResName.compare(0, 11, "BIGBOOKMARK") == 0 && std::isdigit(Byte(ResName[11]))) {
    const int D = ResName[11] - '0';
    Bitmap->SetSize(11, 14);
    TCanvas* C = Bitmap->Canvas();
    C->Brush()->SetColor(Transparent);
    C->FillRect(TRect{0, 0, 11, 14});
    C->Pen()->SetColor(clBlack);
    C->MoveTo(0, 0);
    // GDI leaves out the end point of a line, so 14 is needed to fill rows 0 to 13.
    C->LineTo(0, 14);  // the pole
    C->Brush()->SetColor(clAqua);
    // Right and bottom edges are exclusive: the border runs from pixel 1 to 10, and the digit, at
    // columns 3 to 7 and rows 2 to 8, lies inside it.
    C->Rectangle(1, 1, 11, 11);  // the flag
    for (int Y = 0; Y < 7; ++Y) {
      for (int X = 0; X < 5; ++X) {
        // The mask moves from 16 for the left column, X = 0, down to 1 for X = 4.
        if (DigitRows[D][Y] & (16 >> X)) {
          C->SetPixels(3 + X, 2 + Y, clBlack);
        }
      }
    }
    Bitmap->SetTransparentColor(Transparent);
    Bitmap->SetTransparent(true);
    return true;
  }
  return false;
}

// --- environment options --------------------------------------------------------------------------------------

TMemoEnvOptions::TMemoEnvOptions()
    : FGutterBrush(std::make_unique<TBrush>()),
      FMarginPen(std::make_unique<TPen>()),
      FFont(std::make_unique<TMemoFont>(this)),
      FTextStyles(std::make_unique<TTextStyles>(nullptr)),
      FLineSeparator(std::make_unique<TLineSeparator>()),
      FLineHighlight(std::make_unique<TLineHighlight>()),
      FSpecialSymbols(std::make_unique<TSpecialSymbols>()) {
  FTextStyles->SetPropName("TextStyles");
  // Filled before the handlers are attached below, so the default styles do not announce
  // themselves.
  FTextStyles->SetDefaultStyles();
  const TNotifyEvent NeedUpdate = [this](TObject* Sender) { OnNeedUpdate(Sender); };
  FGutterBrush->OnChange = NeedUpdate;
  for (TPen* Pen : {FMarginPen.get(), FLineSeparator->Pen(), FLineHighlight->Pen()}) {
    // This replaces the handler that the separator and the highlight gave their own pens, so the
    // width limit has to be repeated here. When a pen is narrowed, the handler runs again with the
    // new width, and that second call sends the update.
    Pen->OnChange = [this, Pen](TObject* Sender) {
      if (!LimitPenWidth(Pen)) {
        OnNeedUpdate(Sender);
      }
    };
  }
  FLineHighlight->Brush()->OnChange = NeedUpdate;
  FFont->OnChange = NeedUpdate;
  FTextStyles->OnChange = NeedUpdate;
}

TMemoEnvOptions::~TMemoEnvOptions() {
  // The handlers capture this. They are removed before the members are destroyed, so that a change
  // raised during destruction cannot reach Update.
  FGutterBrush->OnChange = nullptr;
  FMarginPen->OnChange = nullptr;
  FLineSeparator->Pen()->OnChange = nullptr;
  FLineHighlight->Pen()->OnChange = nullptr;
  FLineHighlight->Brush()->OnChange = nullptr;
  FFont->OnChange = nullptr;
  FTextStyles->OnChange = nullptr;
}

// The one gate in front of Changed: silent while InitValues runs and while updates are disabled,
// so a group of changes can be made without a message for each.
void TMemoEnvOptions::Update() {
  if (!FInitializing && !UpdateDisabled()) {
    Changed();
  }
}

namespace {
// Stores a new value and tells the controls.
template <class V>
void StoreAndUpdate(TMemoEnvOptions& Options, V& Field, const V& Value) {
  // Storing an equal value sends nothing, which spares all registered controls an update. The test
  // is written with == because that is all a type needs to provide here.
  if (!(Field == Value)) {
    Field = Value;
    Options.Update();
  }
}
}  // namespace

void TMemoEnvOptions::SetMarginPos(Integer Value) { StoreAndUpdate(*this, MarginPos, Value); }
void TMemoEnvOptions::SetGutterWidth(Integer Value) { StoreAndUpdate(*this, GutterWidth, Value); }
void TMemoEnvOptions::SetOptions(TMemoOptions Value) { StoreAndUpdate(*this, Options, Value); }
void TMemoEnvOptions::SetKeyMapping(const std::string& Value) { StoreAndUpdate(*this, KeyMapping, Value); }
void TMemoEnvOptions::SetColor(TColor Value) { StoreAndUpdate(*this, Color, Value); }
void TMemoEnvOptions::SetUseMonoFont(bool Value) { StoreAndUpdate(*this, UseMonoFont, Value); }
void TMemoEnvOptions::SetReadOnlyColor(TColor Value) { StoreAndUpdate(*this, ReadOnlyColor, Value); }
void TMemoEnvOptions::SetColorSchema(const std::string& Value) { StoreAndUpdate(*this, ColorSchema, Value); }

// Common end of the change handlers of brush, pens, font and styles. Which of them changed does
// not matter, since the message tells receivers just that the options are new.
void TMemoEnvOptions::OnNeedUpdate(TObject* Sender) {
  (void)Sender;
  Update();
}

// The two colour-style commands are handled here, and other messages go on to the base class.
void TMemoEnvOptions::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_LOADCOLORSTYLES:
      cmLoadColorStyles(Message);
      return;
    case CM_SAVECOLORSTYLES:
      cmSaveColorStyles(Message);
      return;
    default:
      TOptionExt::Dispatch(Message);
  }
}

// Result is 1 when a file was loaded and 0 when the dialog was cancelled. The styles' change
// handler, not this method, informs the controls.
void TMemoEnvOptions::cmLoadColorStyles(TMessage& Message) { Message.Result = FTextStyles->LoadColorStyles() ? 1 : 0; }

void TMemoEnvOptions::cmSaveColorStyles(TMessage& Message) { Message.Result = FTextStyles->SaveColorStyles() ? 1 : 0; }

void TMemoEnvOptions::Publish(TMetaClass& Meta) {
  TPublisher<TMemoEnvOptions> P(Meta);
  P.Property("Options", &TMemoEnvOptions::Options, &TMemoEnvOptions::SetOptions).NoDefault();
  P.Property("KeyMapping", &TMemoEnvOptions::KeyMapping, &TMemoEnvOptions::SetKeyMapping);
  P.Property("MarginPos", &TMemoEnvOptions::MarginPos, &TMemoEnvOptions::SetMarginPos).NoDefault();
  P.Property("GutterWidth", &TMemoEnvOptions::GutterWidth, &TMemoEnvOptions::SetGutterWidth).NoDefault();
  P.Property("GutterBrush", &TMemoEnvOptions::GutterBrush, &TMemoEnvOptions::SetGutterBrush);
  P.Property("MarginPen", &TMemoEnvOptions::MarginPen, &TMemoEnvOptions::SetMarginPen);
  P.Property("LineSeparator", &TMemoEnvOptions::LineSeparator, &TMemoEnvOptions::SetLineSeparator);
  P.Property("LineHighlight", &TMemoEnvOptions::LineHighlight, &TMemoEnvOptions::SetLineHighlight);
  P.Property("Font", &TMemoEnvOptions::Font, &TMemoEnvOptions::SetFont);
  P.Property("TextStyles", &TMemoEnvOptions::TextStyles, &TMemoEnvOptions::SetTextStyles);
  P.Property("Color", &TMemoEnvOptions::Color, &TMemoEnvOptions::SetColor).NoDefault().Type(TypeInfoColor());
  // This default has to agree with the value InitValues sets.
  P.Property("UseMonoFont", &TMemoEnvOptions::UseMonoFont, &TMemoEnvOptions::SetUseMonoFont).Default(true);
  P.Property("ReadOnlyColor", &TMemoEnvOptions::ReadOnlyColor, &TMemoEnvOptions::SetReadOnlyColor)
      .NoDefault()
      .Type(TypeInfoColor());
  P.Property("SpecialSymbols", &TMemoEnvOptions::SpecialSymbols, &TMemoEnvOptions::SetSpecialSymbols);
  P.Property("ColorSchema", &TMemoEnvOptions::ColorSchema, &TMemoEnvOptions::SetColorSchema);
}

// The plain fields are written directly and send no message. Changes in the brush, pens, font and
// styles still reach Update through their handlers, unless updates are disabled.
void TMemoEnvOptions::Assign(TPersistent* Source) {
  if (auto* O = dynamic_cast<TMemoEnvOptions*>(Source)) {
    MarginPos = O->MarginPos;
    GutterWidth = O->GutterWidth;
    Options = O->Options;
    KeyMapping = O->KeyMapping;
    Color = O->Color;
    UseMonoFont = O->UseMonoFont;
    ReadOnlyColor = O->ReadOnlyColor;
    FGutterBrush->Assign(O->GutterBrush());
    FMarginPen->Assign(O->MarginPen());
    FFont->Assign(O->Font());
    FTextStyles->Assign(O->TextStyles());
    FLineSeparator->Assign(O->LineSeparator());
    FLineHighlight->Assign(O->LineHighlight());
    FSpecialSymbols->Assign(O->SpecialSymbols());
    ColorSchema = O->ColorSchema;
    return;
  }
  TOptionExt::Assign(Source);
}

void TMemoEnvOptions::InitValues() {
  // The defaults go in without announcing each change, also when setting one fails.
  FInitializing = true;
  // The destructor runs on each way out, including an exception, so the flag cannot stay set and
  // silence later updates.
  struct TDone {
    bool& Flag;
    ~TDone() { Flag = false; }
  } Done{FInitializing};
  MarginPos = 80;
  GutterWidth = 32;
  Options = TMemoOptions{moDrawMargin, moDrawGutter, moThumbTracking, moColorSyntax};
  KeyMapping = "Default";
  FGutterBrush->SetColor(clBtnFace);
  FMarginPen->SetColor(clGrayText);
  FMarginPen->SetWidth(1);
  FFont->SetName("Courier New");
  FFont->SetSize(10);
  FFont->SetColor(clBlack);
  Color = clWindow;
  FTextStyles->SetDefaultStyles();
  // A fresh object supplies the defaults, which keeps them in one place, the class's constructor.
  // It has no memo, so creating it repaints nothing.
  TLineSeparator FreshSeparator;
  FLineSeparator->Assign(&FreshSeparator);
  TLineHighlight FreshHighlight;
  FLineHighlight->Assign(&FreshHighlight);
  TSpecialSymbols FreshSymbols;
  FSpecialSymbols->Assign(&FreshSymbols);
  UseMonoFont = true;
  ReadOnlyColor = clWindow;
  ColorSchema.clear();
}

// Sends CM_UPDATEOPTIONS to the registered objects in the order of their registration.
void TMemoEnvOptions::Changed() {
  TList* L = EnvOptObjectList();
  for (Integer I = 0; I < L->Count(); ++I) {
    // Controls and syntax parsers alike: each takes the message as its own.
    auto* O = static_cast<TObject*>(L->Items(I));
    // Built anew for each object, so that what one receiver writes into the message does not reach
    // the next.
    TMessage Msg{CM_UPDATEOPTIONS, 0, 0, 0};
    O->Dispatch(Msg);
  }
}

// Null and repeated registrations are ignored, so an object gets each message once. The list holds
// plain pointers, so an object has to unregister before it is destroyed.
void RegisterMemoEnvOptObject(TObject* Obj) {
  TList* L = EnvOptObjectList();
  if (Obj && L->IndexOf(Obj) < 0) {
    L->Add(Obj);
  }
}

void UnRegisterMemoEnvOptObject(TObject* Obj) { EnvOptObjectList()->Remove(Obj); }

// The cast relies on the lookup by class returning an object of that class. EnumTextStyles and
// RemoveExtraStyles use the result at once, so the options must exist before they are called.
TMemoEnvOptions* GlobalMemoOptions() {
  return static_cast<TMemoEnvOptions*>(Dorazori::GetOptionsByClass(TMemoEnvOptions::StaticClass()));
}

// Calls Proc with each style name in collection order; Data is handed through untouched. Proc must
// not add or delete styles, because the loop walks the collection by index.
void EnumTextStyles(TEnumTextStylesProc Proc, void* Data) {
  TTextStyles* S = GlobalMemoOptions()->TextStyles();
  for (Integer I = 0; I < S->Count(); ++I) {
    Proc(Data, S->GetItem(I)->Name());
  }
}

// Removes by name the last eight styles that SetDefaultStyles creates, ignoring case, so the first
// 17 of its 25 remain. Names that are not present are passed over, and a second call finds nothing
// more to delete.
void RemoveExtraStyles() {
  static const char* const Extra[] = {"Emphasis",       "System Variable", "Script Whitespace", "Script Delimiters",
                                      "Script Comment", "Script String",   "Script Number",     "Script ResWord"};
  TTextStyles* S = GlobalMemoOptions()->TextStyles();
  // Runs from the end, because a deletion moves later items down and a forward loop would skip the
  // one that follows.
  for (Integer I = S->Count() - 1; I >= 0; --I) {
    for (const char* E : Extra) {
      if (SameText(S->GetItem(I)->Name(), E)) {
        S->Delete(I);
        break;
      }
    }
  }
}

}  // namespace Vuvudi
