// The colour, pen-style and brush-style boxes.
#include "editor/Easycolorbox.h"

#include "platform/classes/Classes.h"
#include "platform/win/Colors.h"
#include "platform/graphics/ColorValues.h"

#include <cstdint>
#include <vector>

// Offers colours, pen styles and brush styles in owner-drawn combo boxes whose items carry their
// value in the object slot. CreateWnd fills the list and then selects the item matching the stored
// value, so a value set earlier takes effect once the window exists. From then on the setters go
// from value to index by searching the slots, while Change and Select go from index back to value
// before they call the base class. DrawItem paints from the slot as well, which makes the slot,
// not the item's text or position, the source of the value.
Z_IMPLEMENT_CLASS_PUBLISHED(TEasyColorBox, TCustomComboBox, TEasyColorBox::Publish)
Z_IMPLEMENT_CLASS(TCustomEasyStyleBox, TCustomComboBox)
Z_IMPLEMENT_CLASS_PUBLISHED(TEasyPenStyleBox, TCustomEasyStyleBox, TEasyPenStyleBox::Publish)
Z_IMPLEMENT_CLASS_PUBLISHED(TEasyBrushStyleBox, TCustomEasyStyleBox, TEasyBrushStyleBox::Publish)

namespace {

// The pointer is just a number in disguise: it is never dereferenced, and AsValue turns it back.
TObject* AsObject(std::intptr_t V) { return reinterpret_cast<TObject*>(V); }
std::intptr_t AsValue(TObject* O) { return reinterpret_cast<std::intptr_t>(O); }

struct TNamedColor {
  std::string Ident;
  TColor Color;
};

// Built on the first call and kept from then on. Identifiers that IdentToColor cannot resolve are
// left out, so each entry has a real colour.
const std::vector<TNamedColor>& NamedColors() {
  static const std::vector<TNamedColor> List = [] {
    std::vector<TNamedColor> L;
    GetColorValues([&L](const std::string& Ident) {
      TColor C = 0;
      if (IdentToColor(Ident, C)) {
        L.push_back({Ident, C});
      }
    });
    return L;
  }();
  return List;
}

bool HasName(TColor C) {
  for (const TNamedColor& N : NamedColors()) {
    if (N.Color == C) {
      return true;
    }
  }
  return false;
}

// Indexed by the enumeration's value in AddStyles, so the order must follow TPenStyle and the
// table must reach psInsideFrame.
const char* const PenStyleNames[] = {"psSolid",      "psDash",  "psDot",        "psDashDot",
                                     "psDashDotDot", "psClear", "psInsideFrame"};
// The same holds for TBrushStyle up to bsDiagCross.
const char* const BrushStyleNames[] = {"bsSolid",     "bsClear",     "bsHorizontal", "bsVertical",
                                       "bsFDiagonal", "bsBDiagonal", "bsCross",      "bsDiagCross"};

}  // namespace

// ---- TEasyColorBox ----

TEasyColorBox::TEasyColorBox(TComponent* AOwner) : TCustomComboBox(AOwner) {
  // Owner drawing is what routes each item to DrawItem; the fixed style gives them all the height
  // set next.
  SetStyle(csOwnerDrawFixed);
  SetItemHeight(16);
}

void TEasyColorBox::Publish(TMetaClass& Meta) {
  TPublisher<TEasyColorBox> P(Meta);
  P.Property("SelectedColor", &TEasyColorBox::SelectedColor, &TEasyColorBox::SetSelectedColor)
      .Type(TypeInfoColor())
      .Default(0);
  P.Property("CustomColor", &TEasyColorBox::CustomColor, &TEasyColorBox::SetCustomColor)
      .Type(TypeInfoColor())
      .Default(0);
  P.Property("UseCustomColor", &TEasyColorBox::UseCustomColor, &TEasyColorBox::SetUseCustomColor).Default(true);
}

void TEasyColorBox::CreateWnd() {
  TCustomComboBox::CreateWnd();
  RebuildItems();
}

void TEasyColorBox::RebuildItems() {
  TStrings* L = Items();
  L->BeginUpdate();
  L->Clear();
  for (const TNamedColor& N : NamedColors()) {
    // Drops the two-letter prefix for the list text, so clRed is listed as Red.
    L->AddObject(N.Ident.substr(2), AsObject(N.Color));
  }
  // The custom entry has to come last: CustomIndex, SelectValue and SetUseCustomColor find it by
  // that position.
  if (FUseCustomColor) {
    L->AddObject("Custom", AsObject(FCustomColor));
  }
  L->EndUpdate();
  // Clearing the list lost the selection, so it is found again from the stored colour.
  SelectValue(FSelectedColor);
}

// An empty list gives 0 - 1, which is also the answer for no custom entry.
int TEasyColorBox::CustomIndex() { return FUseCustomColor ? Items()->Count() - 1 : -1; }

// An index outside the list yields -1, the same value DrawItem shows as Automatic.
TColor TEasyColorBox::ItemColor(int Index) {
  return Index >= 0 && Index < Items()->Count() ? static_cast<TColor>(AsValue(Items()->Objects(Index))) : -1;
}

void TEasyColorBox::SelectValue(TColor Value) {
  // Leaves the custom entry out of the first pass, so a named entry wins when both hold the same
  // colour.
  const int Last = FUseCustomColor ? Items()->Count() - 1 : Items()->Count();
  for (int I = 0; I < Last; ++I) {
    if (ItemColor(I) == Value) {
      SetItemIndex(I);
      return;
    }
  }
  if (FUseCustomColor && Items()->Count() > 0 && ItemColor(Items()->Count() - 1) == Value) {
    SetItemIndex(Items()->Count() - 1);
    return;
  }
  SetItemIndex(-1);
}

// A named colour selects its entry, an unnamed one becomes the custom colour, and without a custom
// entry an unnamed one resets the box to -1 with nothing selected. Of these, the custom path alone
// calls Change from here.
void TEasyColorBox::SetSelectedColor(TColor Value) {
  // An equal value is still processed while nothing is selected, which gives the search another
  // try.
  if (Value == FSelectedColor && ItemIndex() >= 0) {
    return;
  }
  if (HasName(Value)) {
    // Stored even if the list is still empty and the search fails; RebuildItems selects it later.
    FSelectedColor = Value;
    SelectValue(Value);
  } else if (FUseCustomColor) {
    SetCustomColor(Value);
  } else {
    FSelectedColor = -1;
    SetItemIndex(-1);
  }
}

void TEasyColorBox::SetCustomColor(TColor Value) {
  // Kept even while the custom entry is off, so that switching it on later shows this colour.
  FCustomColor = Value;
  if (!FUseCustomColor) {
    return;
  }
  FSelectedColor = Value;
  const int Last = CustomIndex();
  if (Last >= 0) {
    // The slot must be updated before Change runs, because Change reads FSelectedColor back from
    // the selected item and would otherwise restore the previous custom colour.
    Items()->SetObjects(Last, AsObject(Value));
    SetItemIndex(Last);
  }
  Change();
}

void TEasyColorBox::SetUseCustomColor(bool Value) {
  if (Value == FUseCustomColor) {
    return;
  }
  FUseCustomColor = Value;
  if (Value) {
    Items()->AddObject("Custom", AsObject(FCustomColor));
  } else if (Items()->Count() > 0) {
    // Has to be read before the deletion, after which the index no longer tells whether the custom
    // entry was selected.
    const bool WasSelected = ItemIndex() == Items()->Count() - 1;
    Items()->Delete(Items()->Count() - 1);
    if (WasSelected || ItemIndex() < 0) {
      // A lost selection falls to the first colour, or to none in an empty list, where
      // ItemColor(-1) makes the stored colour -1. A selected named colour stays as it is.
      SetItemIndex(Items()->Count() > 0 ? 0 : -1);
      FSelectedColor = ItemColor(ItemIndex());
    }
  }
}

// The colour is updated before the base class runs, so a handler called from there reads the new
// one. Without a selection the last colour is kept.
void TEasyColorBox::Change() {
  if (ItemIndex() >= 0) {
    FSelectedColor = ItemColor(ItemIndex());
  }
  TCustomComboBox::Change();
}

void TEasyColorBox::Select() {
  if (ItemIndex() >= 0) {
    FSelectedColor = ItemColor(ItemIndex());
  }
  TCustomComboBox::Select();
}

void TEasyColorBox::DrawItem(int Index, const TRect& R, TOwnerDrawState State) {
  (void)State;
  TCanvas* C = Canvas();
  C->FillRect(R);
  const TColor Value = ItemColor(Index);
  const TColor OldBrush = C->Brush()->Color();
  // Draws the frame; the fill below is one pixel smaller on each side and leaves it visible. For
  // an item from 0 to 16 the frame spans 1 to 15 and the fill 2 to 14.
  C->Rectangle(R.Left + 2, R.Top + 1, R.Left + 30, R.Bottom - 1);
  C->Brush()->SetColor(Value == -1 ? clWindow : Value);
  C->FillRect(Rect(R.Left + 3, R.Top + 2, R.Left + 29, R.Bottom - 2));
  // Put back before the text, whose background would otherwise take the swatch colour.
  C->Brush()->SetColor(OldBrush);
  // The text comes from the colour and not from the item, so the custom entry shows its colour
  // instead of the word Custom.
  const std::string Text = Value == -1 ? std::string("Automatic") : ColorToString(Value);
  C->TextOut(R.Left + 32, R.Top + 1, Text);
}

// ---- style boxes ----

TCustomEasyStyleBox::TCustomEasyStyleBox(TComponent* AOwner) : TCustomComboBox(AOwner) {
  SetStyle(csOwnerDrawFixed);
  SetItemHeight(16);
}

// Runs for each new window: the list is emptied and refilled by the subclass's AddStyles, and only
// then can the stored style be matched to an index.
void TCustomEasyStyleBox::CreateWnd() {
  TCustomComboBox::CreateWnd();
  Items()->BeginUpdate();
  Items()->Clear();
  AddStyles();
  Items()->EndUpdate();
  SetIndexFromStyle();
}

// Searches the slots rather than taking the value as index, so it does not depend on the order of
// the items. The -1 for a miss clears the selection in the callers.
int TCustomEasyStyleBox::IndexOfValue(int Value) {
  for (int I = 0; I < Items()->Count(); ++I) {
    if (AsValue(Items()->Objects(I)) == Value) {
      return I;
    }
  }
  return -1;
}

TEasyPenStyleBox::TEasyPenStyleBox(TComponent* AOwner)
    : TCustomEasyStyleBox(AOwner), FSparePen(std::make_unique<TPen>()) {}

TEasyPenStyleBox::~TEasyPenStyleBox() = default;

void TEasyPenStyleBox::Publish(TMetaClass& Meta) {
  TPublisher<TEasyPenStyleBox> P(Meta);
  P.Property("PenStyle", &TEasyPenStyleBox::PenStyle, &TEasyPenStyleBox::SetPenStyle).Default(psSolid);
}

void TEasyPenStyleBox::AddStyles() {
  for (int I = 0; I <= psInsideFrame; ++I) {
    Items()->AddObject(PenStyleNames[I], AsObject(I));
  }
}

void TEasyPenStyleBox::SetPenStyle(TPenStyle Value) {
  if (Value != FPenStyle) {
    FPenStyle = Value;
    SetIndexFromStyle();
  }
}

// Before the window exists the list has not been filled, so the call does nothing; CreateWnd
// repeats it afterwards.
void TEasyPenStyleBox::SetIndexFromStyle() {
  if (HandleAllocated()) {
    SetItemIndex(IndexOfValue(FPenStyle));
  }
}

// With no item selected, the previous style stays.
void TEasyPenStyleBox::Change() {
  const int I = ItemIndex();
  if (I >= 0 && I < Items()->Count()) {
    FPenStyle = static_cast<TPenStyle>(AsValue(Items()->Objects(I)));
  }
  TCustomComboBox::Change();
}

void TEasyPenStyleBox::Select() {
  const int I = ItemIndex();
  if (I >= 0 && I < Items()->Count()) {
    FPenStyle = static_cast<TPenStyle>(AsValue(Items()->Objects(I)));
  }
  TCustomComboBox::Select();
}

void TEasyPenStyleBox::DrawItem(int Index, const TRect& R, TOwnerDrawState State) {
  (void)State;
  TCanvas* C = Canvas();
  C->FillRect(R);
  if (Index < 0 || Index >= Items()->Count()) {
    return;
  }
  // The canvas pen is saved in a pen kept for this purpose and restored after the line, so one
  // item's style does not carry over to the next drawing.
  FSparePen->Assign(C->Pen());
  C->Pen()->SetColor(clBlack);
  // Windows draws dashed and dotted pens as such only at width 1.
  C->Pen()->SetWidth(1);
  C->Pen()->SetStyle(static_cast<TPenStyle>(AsValue(Items()->Objects(Index))));
  const int Y = (R.Top + R.Bottom) / 2;
  C->MoveTo(R.Left + 2, Y);
  C->LineTo(R.Right - 2, Y);
  C->Pen()->Assign(FSparePen.get());
}

TEasyBrushStyleBox::TEasyBrushStyleBox(TComponent* AOwner)
    : TCustomEasyStyleBox(AOwner), FSpareBrush(std::make_unique<TBrush>()) {}

TEasyBrushStyleBox::~TEasyBrushStyleBox() = default;

void TEasyBrushStyleBox::Publish(TMetaClass& Meta) {
  TPublisher<TEasyBrushStyleBox> P(Meta);
  P.Property("BrushStyle", &TEasyBrushStyleBox::BrushStyle, &TEasyBrushStyleBox::SetBrushStyle).Default(bsSolid);
}

void TEasyBrushStyleBox::AddStyles() {
  for (int I = 0; I <= bsDiagCross; ++I) {
    Items()->AddObject(BrushStyleNames[I], AsObject(I));
  }
}

void TEasyBrushStyleBox::SetBrushStyle(TBrushStyle Value) {
  if (Value != FBrushStyle) {
    FBrushStyle = Value;
    SetIndexFromStyle();
  }
}

void TEasyBrushStyleBox::SetIndexFromStyle() {
  if (HandleAllocated()) {
    SetItemIndex(IndexOfValue(FBrushStyle));
  }
}

void TEasyBrushStyleBox::Change() {
  const int I = ItemIndex();
  if (I >= 0 && I < Items()->Count()) {
    FBrushStyle = static_cast<TBrushStyle>(AsValue(Items()->Objects(I)));
  }
  TCustomComboBox::Change();
}

void TEasyBrushStyleBox::Select() {
  const int I = ItemIndex();
  if (I >= 0 && I < Items()->Count()) {
    FBrushStyle = static_cast<TBrushStyle>(AsValue(Items()->Objects(I)));
  }
  TCustomComboBox::Select();
}

void TEasyBrushStyleBox::DrawItem(int Index, const TRect& R, TOwnerDrawState State) {
  (void)State;
  TCanvas* C = Canvas();
  C->FillRect(R);
  if (Index < 0 || Index >= Items()->Count()) {
    return;
  }
  const auto Style = static_cast<TBrushStyle>(AsValue(Items()->Objects(Index)));
  FSpareBrush->Assign(C->Brush());
  const TRect Swatch = Rect(R.Left + 2, R.Top + 2, R.Left + 32, R.Bottom - 2);
  // A clear brush would leave the swatch without a fill of its own, so a solid tint stands for it.
  if (Style == bsClear) {
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(clInfoBk);
  } else {
    C->Brush()->SetStyle(Style);
    C->Brush()->SetColor(clBlack);
  }
  C->Pen()->SetColor(clBlack);
  C->Rectangle(Swatch);
  // Restored before the text, so that the name is not drawn with the pattern brush.
  C->Brush()->Assign(FSpareBrush.get());
  const std::string Name = Items()->Strings(Index);
  // Shows bsCross as Cross; a name of two characters or fewer is kept whole.
  C->TextOut(Swatch.Right + 2, Swatch.Top, Name.size() > 2 ? Name.substr(2) : Name);
}
