// The editor's chrome objects: gutter, margin, line numbers, line styles, line divider and colours.
#include "editor/Easyeditgutter.h"

#include "editor/Easyeditor.h"
#include "platform/classes/Filer.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>

// Keeps the settings of the editor's gutter, margin line, line numbers, line styles, divider and
// colours, and passes their changes on to the editor. A typical setter compares, stores, and then
// asks for only as much repainting or page layout as the new value needs. Pens, brushes and the
// image list report back through OnChange closures, so editing one in place also reaches the
// editor. Publish registers the properties for streaming, and Assign copies through the setters so
// that the same side effects run. The editor pointer may be null, and values are then stored
// without any repaint. Line styles hold no such pointer and find the editor through their
// collection's owner.
Z_IMPLEMENT_CLASS(TEasyGutterBackground, TEasyControlBackground)
Z_IMPLEMENT_CLASS_PUBLISHED(TEasyEditorGutter, TPersistent, TEasyEditorGutter::Publish)
Z_IMPLEMENT_CLASS_PUBLISHED(TEasyEditorMargin, TPersistent, TEasyEditorMargin::Publish)
Z_IMPLEMENT_CLASS_PUBLISHED(TEasyLineNumbers, TPersistent, TEasyLineNumbers::Publish)
Z_IMPLEMENT_CLASS_PUBLISHED(TEasyLineStyle, TCollectionItem, TEasyLineStyle::Publish)
Z_IMPLEMENT_CLASS(TEasyLineStyles, TOwnedCollection)
Z_IMPLEMENT_CLASS_PUBLISHED(TEasyLineDivider, TPersistent, TEasyLineDivider::Publish)
Z_IMPLEMENT_CLASS_PUBLISHED(TEasyEditorColors, TCustomEasyEditorColors, TEasyEditorColors::Publish)

namespace {
// Caps a pen at two pixels: width 5 becomes 2, while 1 and 2 are left alone. The change handlers
// call this, so the test matters: if SetWidth raises OnChange again, the nested call finds width 2
// and the recursion ends.
void LimitPenWidth(TPen* Pen) {
  if (Pen->Width() > 2) {
    Pen->SetWidth(2);
  }
}
}  // namespace

// ---- gutter background ----

TEasyGutterBackground::TEasyGutterBackground(TCustomEasyEdit* AEdit) : TEasyControlBackground(AEdit), FEdit(AEdit) {}

// Covers the images' column only. It uses the plain Width, not GetWidth, so line numbers painted
// on the gutter lie outside the picture. With Width 32 and a client height of 400 the result is
// (0, 0, 32, 401).
TRect TEasyGutterBackground::GetPaintRect() {
  // Without a window handle there is no client area to measure, so the rectangle stays empty.
  if (FEdit == nullptr || !FEdit->HandleAllocated()) {
    return TRect{};
  }
  return Rect(0, 0, FEdit->Gutter()->Width(), FEdit->ClientHeight() + 1);
}

TBrush* TEasyGutterBackground::GetPaintBrush() { return FEdit ? FEdit->Gutter()->Brush() : nullptr; }

// The base class paints first and the edge goes on top of its result in the work bitmap; in the
// other order the fill could cover the line. For Width 32 the edge is placed at x = 30, which
// leaves room for its two tones, BackColor and the pen.
void TEasyGutterBackground::Paint() {
  TEasyControlBackground::Paint();
  if (FEdit && NeedPaint()) {
    TEasyEditorGutter* G = FEdit->Gutter();
    PaintGutterLine(WorkBitmap()->Canvas(), GetPaintRect(), G->Width() - 2, G->BackColor(), G->Pen());
  }
}

// ---- gutter ----

TEasyEditorGutter::TEasyEditorGutter(TCustomEasyEdit* AEdit)
    : FPen(std::make_unique<TPen>()),
      FBrush(std::make_unique<TBrush>()),
      FImages(std::make_unique<TImageList>(nullptr)),
      FImagesLink(std::make_unique<TChangeLink>()),
      FEdit(AEdit),
      FBackground(std::make_unique<TEasyGutterBackground>(AEdit)) {
  // Set before the OnChange handlers are attached, so the default fill does not call back into an
  // editor that may still be under construction.
  FBrush->SetColor(clBtnFace);
  FPen->OnChange = [this](TObject* Sender) { GutterChanged(Sender); };
  FBrush->OnChange = [this](TObject* Sender) { GutterChanged(Sender); };
  // The bookmark strip below is loaded by resource name, so the resources have to be registered
  // first.
  RegisterEditorResources();
  // The image size is fixed before the strip is added, because an image list cuts a strip into
  // images of its current size.
  FImages->SetHeight(15);
  FImages->SetWidth(16);
  TBitmap Strip;
  Strip.LoadFromResourceName(0, "EASYBOOKMARK");
  // White pixels of the strip become transparent.
  FImages->AddMasked(&Strip, clWhite);
  // Connected only after the built-in strip is in the list. Connecting earlier would let AddMasked
  // set FImagesModified, and the default images would then be written out with every form.
  FImagesLink->OnChange = [this](TObject* Sender) { ImagesChanged(Sender); };
  FImages->RegisterChanges(FImagesLink.get());
}

// Members are destroyed in reverse order of declaration, so the link goes before the image list.
// Unregistering it here keeps the list from holding a pointer to a dead link. The pen and brush
// handlers capture this object and are cleared for the same reason.
TEasyEditorGutter::~TEasyEditorGutter() {
  FImages->UnRegisterChanges(FImagesLink.get());
  FPen->OnChange = nullptr;
  FBrush->OnChange = nullptr;
}

void TEasyEditorGutter::Publish(TMetaClass& Meta) {
  TPublisher<TEasyEditorGutter> P(Meta);
  P.Property("Brush", &TEasyEditorGutter::Brush, &TEasyEditorGutter::SetBrush);
  P.Property("Pen", &TEasyEditorGutter::Pen, &TEasyEditorGutter::SetPen);
  // Not stored as an ordinary property: the images travel in the "ImageData" block that
  // DefineProperties sets up.
  P.Property("Images", &TEasyEditorGutter::Images, &TEasyEditorGutter::SetImages).Stored(false);
  // A declared default tells the streaming code which value it may leave out, so it has to equal
  // the field's initialiser, here FWidth = 32. Change both together, or a form saved with the old
  // default loads with a different value.
  P.Property("Width", &TEasyEditorGutter::Width, &TEasyEditorGutter::SetWidth).Default(32);
  P.Property("Indent", &TEasyEditorGutter::Indent, &TEasyEditorGutter::SetIndent).Default(0);
  P.Property("BackColor", &TEasyEditorGutter::BackColor, &TEasyEditorGutter::SetBackColor)
      .Type(TypeInfoColor())
      .Default(clWindow);
  P.Property("Background", &TEasyEditorGutter::Background, &TEasyEditorGutter::SetBackground)
      .Stored(&TEasyEditorGutter::IsBackgroundStored);
}

void TEasyEditorGutter::Assign(TPersistent* Source) {
  if (auto* G = dynamic_cast<TEasyEditorGutter*>(Source)) {
    SetBrush(G->Brush());
    SetImages(G->Images());
    SetWidth(G->Width());
    SetIndent(G->Indent());
    SetBackground(G->Background());
    SetPen(G->Pen());
  }
}

// Copies the contents into the gutter's own list; the caller keeps Value. The list object stays
// the same, so its registered change link goes on working. Passing the gutter's own list does
// nothing.
void TEasyEditorGutter::SetImages(TImageList* Value) {
  if (Value != FImages.get()) {
    FImages->Assign(Value);
  }
}

void TEasyEditorGutter::SetBackColor(TColor Value) {
  if (Value != FBackColor) {
    FBackColor = Value;
    // The colour shows only on a painted gutter, so nothing is repainted while eoPaintGutter is
    // off.
    if (FEdit && FEdit->Options().Contains(eoPaintGutter)) {
      FEdit->Invalidate();
    }
  }
}

// The background picture is as wide as the gutter, so it is rendered again before the pages are
// laid out and the editor is repainted. FWidth must already hold the new value, because
// GetPaintRect reads it back through the editor.
void TEasyEditorGutter::SetWidth(int Value) {
  if (Value != FWidth) {
    FWidth = Value;
    if (FEdit) {
      FEdit->PaintBackground();
      if (FEdit->NeedPages()) {
        FEdit->UpdateAllPages();
      }
      FEdit->Invalidate();
    }
  }
}

// Unlike SetWidth this leaves the background picture alone, since its rectangle does not depend on
// the indent.
void TEasyEditorGutter::SetIndent(int Value) {
  if (Value != FIndent) {
    FIndent = Value;
    if (FEdit) {
      if (FEdit->NeedPages()) {
        FEdit->UpdateAllPages();
      }
      FEdit->Invalidate();
    }
  }
}

// Example: Width 32 and a number column of 40 give 72 when the numbers are visible and
// lnPaintOnGutter is set. Hidden numbers, or numbers beside the gutter, give 32. Layout code needs
// this value, while Width is just the stored setting.
int TEasyEditorGutter::GetWidth() {
  if (FEdit == nullptr || !FEdit->Options().Contains(eoPaintGutter)) {
    return 0;
  }
  TEasyLineNumbers* N = FEdit->LineNumbers();
  if (N->Visible() && N->Options().Contains(lnPaintOnGutter)) {
    return FWidth + FEdit->LineNumberWidth;  // the images' column, then the numbers
  }
  return FWidth;
}

// Common end point for pen, brush and image changes. The pen is limited before the repaint is
// requested, and OnChange comes last with the gutter itself as sender, not the pen or brush that
// changed.
void TEasyEditorGutter::GutterChanged(TObject*) {
  LimitPenWidth(FPen.get());
  if (FEdit) {
    FEdit->Invalidate();
  }
  if (OnChange) {
    OnChange(this);
  }
}

// Sets the flag that makes DefineProperties write the images; after that it is handled like any
// other gutter change.
void TEasyEditorGutter::ImagesChanged(TObject* Sender) {
  FImagesModified = true;
  GutterChanged(Sender);
}

void TEasyEditorGutter::DefineProperties(TFiler* Filer) {
  TPersistent::DefineProperties(Filer);
  // The last argument says whether there is anything to write. Built-in images that were never
  // changed are left out of the form and come from the resource again at construction.
  Filer->DefineBinaryProperty(
      "ImageData", [this](TStream* S) { ReadData(S); }, [this](TStream* S) { WriteData(S); }, FImagesModified);
}

// Loads into the existing list, which keeps its address and its change link. The flag is set
// explicitly so that images read from a form are written again at the next save.
void TEasyEditorGutter::ReadData(TStream* Stream) {
  Stream->ReadComponent(FImages.get());
  FImagesModified = true;
}

void TEasyEditorGutter::WriteData(TStream* Stream) { Stream->WriteComponent(FImages.get()); }

// ---- margin ----

TEasyEditorMargin::TEasyEditorMargin(TCustomEasyEdit* AEdit) : FPen(std::make_unique<TPen>()), FEdit(AEdit) {
  // Coloured before the handler is attached, so construction triggers no repaint.
  FPen->SetColor(clBtnShadow);
  FPen->OnChange = [this](TObject* Sender) { MarginChanged(Sender); };
}

void TEasyEditorMargin::Publish(TMetaClass& Meta) {
  TPublisher<TEasyEditorMargin> P(Meta);
  P.Property("Pen", &TEasyEditorMargin::Pen, &TEasyEditorMargin::SetPen);
  P.Property("Position", &TEasyEditorMargin::Position, &TEasyEditorMargin::SetPosition).Default(80);
}

// Copies through the setters, so each real change repaints the editor. Any other source, null
// included, is left to the base class.
void TEasyEditorMargin::Assign(TPersistent* Source) {
  if (auto* M = dynamic_cast<TEasyEditorMargin*>(Source)) {
    SetPosition(M->Position());
    SetPen(M->Pen());
    return;
  }
  TPersistent::Assign(Source);
}

void TEasyEditorMargin::SetPosition(int Value) {
  if (Value != FPosition) {
    FPosition = Value;
    MarginChanged(this);
  }
}

// Reached from SetPosition and from the pen's own change event. Listeners get the margin as sender
// in both cases.
void TEasyEditorMargin::MarginChanged(TObject*) {
  LimitPenWidth(FPen.get());
  if (FEdit) {
    FEdit->Invalidate();
  }
  if (OnChange) {
    OnChange(this);
  }
}

// ---- line numbers ----

void TEasyLineNumbers::Publish(TMetaClass& Meta) {
  TPublisher<TEasyLineNumbers> P(Meta);
  // These defaults repeat the field initialisers in the class and must change with them.
  P.Property("Color", &TEasyLineNumbers::Color, &TEasyLineNumbers::SetColor).Type(TypeInfoColor()).Default(0);
  P.Property("BackColor", &TEasyLineNumbers::BackColor, &TEasyLineNumbers::SetBackColor)
      .Type(TypeInfoColor())
      .Default(clWindow);
  P.Property("Visible", &TEasyLineNumbers::Visible, &TEasyLineNumbers::SetVisible).Default(false);
  P.Property("Options", &TEasyLineNumbers::Options, &TEasyLineNumbers::SetOptions)
      .Default(TEasyLineNumbersOptions{});
  P.Property("Alignment", &TEasyLineNumbers::Alignment, &TEasyLineNumbers::SetAlignment).Default(lnLeft);
  P.Property("Indent", &TEasyLineNumbers::Indent, &TEasyLineNumbers::SetIndent).Default(2);
  P.Property("LeftIndent", &TEasyLineNumbers::LeftIndent, &TEasyLineNumbers::SetLeftIndent).Default(0);
  P.Property("StartFrom", &TEasyLineNumbers::StartFrom, &TEasyLineNumbers::SetStartFrom).Default(0);
}

// Every setter that finds a difference calls Update on its own, so copying several changed values
// can lay out the editor several times.
void TEasyLineNumbers::Assign(TPersistent* Source) {
  if (auto* N = dynamic_cast<TEasyLineNumbers*>(Source)) {
    SetColor(N->Color());
    SetBackColor(N->BackColor());
    SetVisible(N->Visible());
    SetOptions(N->Options());
    SetAlignment(N->Alignment());
    SetIndent(N->Indent());
    SetLeftIndent(N->LeftIndent());
    SetStartFrom(N->StartFrom());
    return;
  }
  TPersistent::Assign(Source);
}

// Order matters: the number column is measured first, because the page layout that follows depends
// on its width. The repaint comes last and happens in both modes.
void TEasyLineNumbers::Update(bool RepaintOnly) {
  if (FEdit == nullptr) {
    return;
  }
  if (!RepaintOnly) {
    FEdit->UpdateLineNumbers(false);
    if (FEdit->NeedPages()) {
      FEdit->UpdateAllPages();
    }
  }
  FEdit->Invalidate();
}

void TEasyLineNumbers::SetColor(TColor Value) {
  if (Value != FColor) {
    FColor = Value;
    Update(true);
  }
}

void TEasyLineNumbers::SetBackColor(TColor Value) {
  if (Value != FBackColor) {
    FBackColor = Value;
    Update(true);
  }
}

void TEasyLineNumbers::SetAlignment(TEasyLineNumbersAlign Value) {
  if (Value != FAlignment) {
    FAlignment = Value;
    // Alignment moves the digits inside the column but does not change its width, so a repaint is
    // enough, as with the two colours.
    Update(true);
  }
}

void TEasyLineNumbers::SetVisible(bool Value) {
  if (Value != FVisible) {
    FVisible = Value;
    // Showing or hiding the numbers changes the space left for text, so a full update is needed.
    Update(false);
  }
}

void TEasyLineNumbers::SetOptions(TEasyLineNumbersOptions Value) {
  if (Value != FOptions) {
    FOptions = Value;
    // lnPaintOnGutter decides whether GetWidth adds the number column, so a change of options can
    // move the text.
    Update(false);
  }
}

void TEasyLineNumbers::SetIndent(int Value) {
  if (Value != FIndent) {
    FIndent = Value;
    Update(false);
  }
}

void TEasyLineNumbers::SetLeftIndent(int Value) {
  if (Value != FLeftIndent) {
    FLeftIndent = Value;
    Update(false);
  }
}

void TEasyLineNumbers::SetStartFrom(int Value) {
  // Clamped before the comparison: -5 becomes 0, and if the value is already 0 nothing is updated.
  Value = std::max(Value, 0);
  if (Value != FStartFrom) {
    FStartFrom = Value;
    // A higher start can need more digits, for example when the last number goes from 99 to 100,
    // so the column is measured again.
    Update(false);
  }
}

// ---- line styles ----

TEasyLineStyle::TEasyLineStyle(TCollection* ACollection) : TCollectionItem(ACollection) {}

void TEasyLineStyle::Publish(TMetaClass& Meta) {
  TPublisher<TEasyLineStyle> P(Meta);
  P.Property("Color", &TEasyLineStyle::Color, &TEasyLineStyle::SetColor).Type(TypeInfoColor()).Default(clWindow);
  P.Property("BackColor", &TEasyLineStyle::BackColor, &TEasyLineStyle::SetBackColor)
      .Type(TypeInfoColor())
      .Default(clHighlight);
  P.Property("Name", &TEasyLineStyle::Name, &TEasyLineStyle::SetName);
  P.Property("ImageIndex", &TEasyLineStyle::ImageIndex, &TEasyLineStyle::SetImageIndex).Default(-1);
  P.Property("IgnoreColors", &TEasyLineStyle::IgnoreColors, &TEasyLineStyle::SetIgnoreColors).Default(false);
}

void TEasyLineStyle::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TEasyLineStyle*>(Source)) {
    SetColor(S->Color());
    SetBackColor(S->BackColor());
    SetName(S->Name());
    SetImageIndex(S->ImageIndex());
    SetIgnoreColors(S->IgnoreColors());
    return;
  }
  TCollectionItem::Assign(Source);
}

// Null when the style belongs to no collection, or when the collection's owner is not an editor.
// Callers must test the result.
TCustomEasyEdit* TEasyLineStyle::Editor() const {
  TCollection* C = Collection();
  return C ? dynamic_cast<TCustomEasyEdit*>(C->Owner()) : nullptr;
}

void TEasyLineStyle::RepaintEditor() const {
  if (TCustomEasyEdit* E = Editor()) {
    E->Invalidate();
  }
}

void TEasyLineStyle::SetColor(TColor Value) {
  if (Value != FColor) {
    FColor = Value;
    RepaintEditor();
  }
}

void TEasyLineStyle::SetBackColor(TColor Value) {
  if (Value != FBackColor) {
    FBackColor = Value;
    RepaintEditor();
  }
}

void TEasyLineStyle::SetImageIndex(int Value) {
  if (Value != FImageIndex) {
    FImageIndex = Value;
    TCustomEasyEdit* E = Editor();
    // The image appears only in the gutter, so the editor is left alone while the gutter is not
    // painted.
    if (E && E->Options().Contains(eoPaintGutter)) {
      E->Invalidate();
    }
  }
}

void TEasyLineStyle::SetIgnoreColors(bool Value) {
  if (Value != FIgnoreColors) {
    FIgnoreColors = Value;
    RepaintEditor();
  }
}

// The class passed here is what the collection creates for new items, and the static_cast in
// GetItem relies on it. The owner should be the editor, otherwise TEasyLineStyle::Editor finds
// none and style changes repaint nothing.
TEasyLineStyles::TEasyLineStyles(TPersistent* AOwner) : TOwnedCollection(AOwner, TEasyLineStyle::StaticClass()) {}

// Linear scan from index 0. SetName does not enforce unique names, so with "Mark" at 0 and "mark"
// at 2 either spelling returns 0, and the later style can be reached only by index.
int TEasyLineStyles::IndexOfName(const std::string& Name) const {
  for (int I = 0; I < Count(); ++I) {
    if (SameText(GetItem(I)->Name(), Name)) {
      return I;
    }
  }
  return -1;
}

// ---- line divider ----

TEasyLineDivider::TEasyLineDivider(TCustomEasyEdit* AEdit)
    : FEdit(AEdit), FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>()) {
  FBrush->SetColor(clBtnShadow);
  FPen->OnChange = [this](TObject* Sender) { Changed(Sender); };
  FBrush->OnChange = [this](TObject* Sender) { Changed(Sender); };
}

void TEasyLineDivider::Publish(TMetaClass& Meta) {
  TPublisher<TEasyLineDivider> P(Meta);
  P.Property("Options", &TEasyLineDivider::Options, &TEasyLineDivider::SetOptions)
      .Default(TEasyLineDividerOptions{});
  P.Property("Pen", &TEasyLineDivider::Pen, &TEasyLineDivider::SetPen);
  P.Property("Brush", &TEasyLineDivider::Brush, &TEasyLineDivider::SetBrush);
}

void TEasyLineDivider::Assign(TPersistent* Source) {
  if (auto* D = dynamic_cast<TEasyLineDivider*>(Source)) {
    SetPen(D->Pen());
    SetBrush(D->Brush());
    SetOptions(D->Options());
    return;
  }
  TPersistent::Assign(Source);
}

// The width is limited after the copy, since Assign brings in the source's width and Changed only
// repaints.
void TEasyLineDivider::SetPen(TPen* Value) {
  FPen->Assign(Value);
  LimitPenWidth(FPen.get());
}

void TEasyLineDivider::SetOptions(TEasyLineDividerOptions Value) {
  if (Value != FOptions) {
    FOptions = Value;
    Changed(this);
  }
}

// Virtual, and called for pen, brush and option changes alike, so an override sees them all.
void TEasyLineDivider::Changed(TObject*) {
  if (FEdit) {
    FEdit->Invalidate();
  }
}

// ---- colours ----

TEasyEditorColors::TEasyEditorColors(TCustomEasyEdit* AEdit) : FEdit(AEdit) {
  // The fields are written directly, not through the setters, so construction neither repaints nor
  // raises OnChange. The same values appear as defaults in Publish and the two lists must agree.
  SelColor = clHighlightText;
  SelBackColor = clHighlight;
  SearchMatchColor = 0x00FF00;
  SearchMatchBackColor = 0;
  ReadOnlyColor = clBtnFace;
  DisabledColor = clBtnFace;
  InActiveSelColor = clWindowText;
  InActiveSelBackColor = clBtnFace;
  LiveSpellColor = 0x0000FF;
  HyperStringColor = 0xFF0000;
  FmtMarkColor = clBtnShadow;
}

void TEasyEditorColors::Publish(TMetaClass& Meta) {
  TPublisher<TEasyEditorColors> P(Meta);
  // The fields belong to the base class and the setters to this one, so each property reads the
  // field directly but writes through the setter, which keeps repainting and notification working.
  auto Color = [&](const char* Name, Integer TCustomEasyEditorColors::*Field,
                   void (TEasyEditorColors::*Setter)(Integer), TColor Default) {
    P.Property(Name, Field, Setter).Type(TypeInfoColor()).Default(Default);
  };
  Color("DisabledColor", &TCustomEasyEditorColors::DisabledColor, &TEasyEditorColors::SetDisabledColor, clBtnFace);
  Color("ReadOnlyColor", &TCustomEasyEditorColors::ReadOnlyColor, &TEasyEditorColors::SetReadOnlyColor, clBtnFace);
  Color("SearchMatchColor", &TCustomEasyEditorColors::SearchMatchColor, &TEasyEditorColors::SetSearchMatchColor,
        0x00FF00);
  Color("SearchMatchBackColor", &TCustomEasyEditorColors::SearchMatchBackColor,
        &TEasyEditorColors::SetSearchMatchBackColor, 0);
  Color("SelColor", &TCustomEasyEditorColors::SelColor, &TEasyEditorColors::SetSelColor, clHighlightText);
  Color("SelBackColor", &TCustomEasyEditorColors::SelBackColor, &TEasyEditorColors::SetSelBackColor, clHighlight);
  Color("InActiveSelColor", &TCustomEasyEditorColors::InActiveSelColor, &TEasyEditorColors::SetInActiveSelColor,
        clWindowText);
  Color("InActiveSelBackColor", &TCustomEasyEditorColors::InActiveSelBackColor,
        &TEasyEditorColors::SetInActiveSelBackColor, clBtnFace);
  Color("LiveSpellColor", &TCustomEasyEditorColors::LiveSpellColor, &TEasyEditorColors::SetLiveSpellColor,
        0x0000FF);
  Color("HyperStringColor", &TCustomEasyEditorColors::HyperStringColor, &TEasyEditorColors::SetHyperStringColor,
        0xFF0000);
  Color("FmtMarkColor", &TCustomEasyEditorColors::FmtMarkColor, &TEasyEditorColors::SetFmtMarkColor,
        clBtnShadow);
}

// Goes through the setters, so OnChange fires once for each colour that differs and not at all
// when the sets are equal.
void TEasyEditorColors::Assign(TPersistent* Source) {
  if (auto* C = dynamic_cast<TEasyEditorColors*>(Source)) {
    SetSelColor(C->SelColor);
    SetSelBackColor(C->SelBackColor);
    SetSearchMatchColor(C->SearchMatchColor);
    SetSearchMatchBackColor(C->SearchMatchBackColor);
    SetReadOnlyColor(C->ReadOnlyColor);
    SetDisabledColor(C->DisabledColor);
    SetInActiveSelColor(C->InActiveSelColor);
    SetInActiveSelBackColor(C->InActiveSelBackColor);
    SetLiveSpellColor(C->LiveSpellColor);
    SetHyperStringColor(C->HyperStringColor);
    SetFmtMarkColor(C->FmtMarkColor);
  }
}

// Stores the value and reports whether it differed. The setters repaint and notify only on true,
// so assigning the same colour twice costs nothing.
bool TEasyEditorColors::Set(Integer& Field, Integer Value) {
  if (Field == Value) {
    return false;
  }
  Field = Value;
  return true;
}

// Invalidates only the selected area, passing the selection type along because the same rectangle
// covers different text in different selection modes.
void TEasyEditorColors::RepaintSelection() {
  if (FEdit) {
    FEdit->InvalidateSelection(FEdit->SelRect, FEdit->SelType);
  }
}

void TEasyEditorColors::SetSelColor(Integer Value) {
  if (Set(SelColor, Value)) {
    RepaintSelection();
    Changed();
  }
}

void TEasyEditorColors::SetSelBackColor(Integer Value) {
  if (Set(SelBackColor, Value)) {
    RepaintSelection();
    Changed();
  }
}

void TEasyEditorColors::SetInActiveSelColor(Integer Value) {
  if (Set(InActiveSelColor, Value)) {
    RepaintSelection();
    Changed();
  }
}

void TEasyEditorColors::SetInActiveSelBackColor(Integer Value) {
  if (Set(InActiveSelBackColor, Value)) {
    RepaintSelection();
    Changed();
  }
}

void TEasyEditorColors::SetSearchMatchColor(Integer Value) {
  if (Set(SearchMatchColor, Value)) {
    if (FEdit && FEdit->Options().Contains(eoEnableSearchHighlight)) {
      // Only the found text needs repainting, and it is invalidated as a stream selection whatever
      // type the user's own selection has.
      FEdit->InvalidateSelection(FEdit->SearchRect, slStream);
    }
    // Outside the option test: listeners hear of the new colour even when the editor does not
    // currently show it.
    Changed();
  }
}

void TEasyEditorColors::SetSearchMatchBackColor(Integer Value) {
  if (Set(SearchMatchBackColor, Value)) {
    if (FEdit && FEdit->Options().Contains(eoEnableSearchHighlight)) {
      FEdit->InvalidateSelection(FEdit->SearchRect, slStream);
    }
    Changed();
  }
}

void TEasyEditorColors::SetReadOnlyColor(Integer Value) {
  if (Set(ReadOnlyColor, Value)) {
    // This colour fills the background, so the whole editor is repainted, but only while the
    // option that uses it is on.
    if (FEdit && FEdit->Options().Contains(eoUseReadOnlyColor)) {
      FEdit->Invalidate();
    }
    Changed();
  }
}

void TEasyEditorColors::SetDisabledColor(Integer Value) {
  if (Set(DisabledColor, Value)) {
    if (FEdit && FEdit->Options().Contains(eoUseDisabledColor)) {
      FEdit->Invalidate();
    }
    Changed();
  }
}

void TEasyEditorColors::SetLiveSpellColor(Integer Value) {
  if (Set(LiveSpellColor, Value)) {
    // Live spelling is switched in the source options, not in the editor's own Options, and so is
    // URL highlighting below.
    if (FEdit && FEdit->GetSourceOptions().Contains(srLiveSpell)) {
      FEdit->Invalidate();
    }
    Changed();
  }
}

void TEasyEditorColors::SetHyperStringColor(Integer Value) {
  if (Set(HyperStringColor, Value)) {
    if (FEdit && FEdit->GetSourceOptions().Contains(srHighlightUrls)) {
      FEdit->Invalidate();
    }
    Changed();
  }
}

void TEasyEditorColors::SetFmtMarkColor(Integer Value) {
  if (Set(FmtMarkColor, Value)) {
    if (FEdit && FEdit->Options().Contains(eoPaintFormattingMarks)) {
      FEdit->Invalidate();
    }
    Changed();
  }
}

void TEasyEditorColors::Changed() {
  if (OnChange) {
    OnChange(this);
  }
}

// With no editor attached there is no focus to ask about, and the active colour is returned. An
// unfocused editor gets the inactive colour.
TColor TEasyEditorColors::GetSelColor() const {
  if (FEdit && (!FEdit->IsFocused() || InActiveSelColor == SelColor)) {
    return InActiveSelColor;
  }
  return SelColor;
}

// Decided separately from the text colour, by the same focus rule, so painting code should ask for
// both and not mix in the raw fields.
TColor TEasyEditorColors::GetSelBackColor() const {
  if (FEdit && (!FEdit->IsFocused() || InActiveSelBackColor == SelBackColor)) {
    return InActiveSelBackColor;
  }
  return SelBackColor;
}
