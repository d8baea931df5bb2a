// Styles, colour schemes and the highlighter with visual styles.
#include "editor/Easyeditorparser.h"
#include "editor/Easysettings.h"

#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Colors.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Supplies the colours and font styles a syntax highlighter uses for its tokens, from built-in
// schemes, user-edited styles and the editor's own colour settings. A style collection holds token
// styles first, in token order, followed by a few colour styles that mirror editor colours such as
// the selection. When the rules change, the token styles are rebuilt from the scheme and then
// overlaid with their earlier settings. A change to a style travels through the collection's
// Update to the parser's Changed, unless LockCount or InUpdateColors holds it back, so bulk edits
// raise the lock first and notify once at the end.
constexpr unsigned B = 1u << fsBold;
constexpr unsigned I = 1u << fsItalic;
constexpr unsigned U = 1u << fsUnderline;
// Marks a scheme row that has no background. UpdateColors likewise transfers only a font colour
// for the disabled and read-only styles.
constexpr Integer NoColor = -1;

// clang-format off
const TEasyStyleRecord DefaultScheme[19] = {
  {"tnone", "None", clBlack, clWindow, 0},
  {"tstring", "String", clMaroon, clWindow, 0},
  {"tcomment", "Comment", clNavy, clWindow, I},
  {"tident", "Ident", clBlack, clWindow, 0},
  {"tinteger", "Integer", clBlack, clWindow, 0},
  {"tfloat", "Float", clBlack, clWindow, 0},
  {"tresword", "Resword", clBlack, clWindow, B},
  {"tresword1", "Resword 1", clTeal, clWindow, B | I},
  {"tresword2", "Resword 2", clBlack, clWindow, B | I},
  {"tassembler", "Assembler", clGreen, clWindow, 0},
  {"turl", "URL", clBlue, clWindow, U},
  {"twhitespace", "White Space", clBlack, clWindow, 0},
  {"tdirective", "Directive", clGreen, clWindow, 0},
  {"tvalue", "Attribute Value", clMaroon, clWindow, 0},
  {"Active Selection", "Active Selection", clHighlightText, clHighlight, 0},
  {"Inactive Selection", "Inactive Selection", clWindowText, clBtnFace, 0},
  {"Search Match", "Search Match", clLime, clBlack, 0},
  {"Disabled Color", "Disabled Color", clBtnFace, NoColor, 0},
  {"ReadOnly Color", "ReadOnly Color", clBtnFace, NoColor, 0},
};

// Rows are found by name, apart from row 0, whose background GetInternalColor reads by position,
// so "tnone" must stay first in each scheme. This scheme marks keywords by colour alone; its one
// font style is the underline for URLs.
const TEasyStyleRecord ClassicScheme[19] = {
  {"tnone", "None", clYellow, clNavy, 0},
  {"tstring", "String", clYellow, clNavy, 0},
  {"tcomment", "Comment", clSilver, clNavy, 0},
  {"tident", "Ident", clYellow, clNavy, 0},
  {"tinteger", "Integer", clYellow, clNavy, 0},
  {"tfloat", "Float", clYellow, clNavy, 0},
  {"tresword", "Resword", clWhite, clNavy, 0},
  {"tresword1", "Resword 1", clWhite, clNavy, 0},
  {"tresword2", "Resword 2", clWhite, clNavy, 0},
  {"tassembler", "Assembler", clLime, clNavy, 0},
  {"turl", "URL", clLime, clNavy, U},
  {"twhitespace", "White Space", clBlack, clNavy, 0},
  {"tdirective", "Directive", clYellow, clNavy, 0},
  {"tvalue", "Attribute Value", clYellow, clNavy, 0},
  {"Active Selection", "Active Selection", clHighlight, clBtnFace, 0},
  {"Inactive Selection", "Inactive Selection", clWindowText, clBtnFace, 0},
  {"Search Match", "Search Match", clBlack, clAqua, 0},
  {"Disabled Color", "Disabled Color", clBtnFace, NoColor, 0},
  {"ReadOnly Color", "ReadOnly Color", clBtnFace, NoColor, 0},
};

// The names match those of the other schemes. A name left out here would make UpdateParserStyles
// skip that style on a switch and leave it with the previous scheme's colours.
const TEasyStyleRecord OceanScheme[19] = {
  {"tnone", "None", clBlack, clAqua, 0},
  {"tstring", "String", clPurple, clAqua, 0},
  {"tcomment", "Comment", clTeal, clAqua, I},
  {"tident", "Ident", clBlue, clAqua, 0},
  {"tinteger", "Integer", clOlive, clAqua, 0},
  {"tfloat", "Float", clOlive, clAqua, 0},
  {"tresword", "Resword", clBlack, clAqua, B},
  {"tresword1", "Resword 1", clTeal, clAqua, B},
  {"tresword2", "Resword 2", clBlack, clAqua, B},
  {"tassembler", "Assembler", clBlue, clAqua, 0},
  {"turl", "URL", clBlue, clAqua, U},
  {"twhitespace", "White Space", clBlack, clAqua, 0},
  {"tdirective", "Directive", clWindowText, clAqua, 0},
  {"tvalue", "Attribute Value", clPurple, clAqua, 0},
  {"Active Selection", "Active Selection", clAqua, clBlue, 0},
  {"Inactive Selection", "Inactive Selection", clWindowText, clBtnFace, 0},
  {"Search Match", "Search Match", clAqua, clGray, 0},
  {"Disabled Color", "Disabled Color", clBtnFace, NoColor, 0},
  {"ReadOnly Color", "ReadOnly Color", clBtnFace, NoColor, 0},
};

// The token rows use clWindowText as their background, a system colour, so the dark look follows
// the Windows text colour instead of a fixed black. The active selection inverts this with
// clWindow behind the text.
const TEasyStyleRecord TwilightScheme[19] = {
  {"tnone", "None", clWhite, clWindowText, 0},
  {"tstring", "String", clYellow, clWindowText, 0},
  {"tcomment", "Comment", clSilver, clWindowText, I},
  {"tident", "Ident", clWhite, clWindowText, 0},
  {"tinteger", "Integer", clFuchsia, clWindowText, 0},
  {"tfloat", "Float", clFuchsia, clWindowText, 0},
  {"tresword", "Resword", clAqua, clWindowText, B},
  {"tresword1", "Resword 1", clAqua, clWindowText, B},
  {"tresword2", "Resword 2", clAqua, clWindowText, B},
  {"tassembler", "Assembler", clLime, clWindowText, 0},
  {"turl", "URL", clTeal, clWindowText, U},
  {"twhitespace", "White Space", clWhite, clWindowText, 0},
  {"tdirective", "Directive", clGreen, clWindowText, 0},
  {"tvalue", "Attribute Value", clYellow, clWindowText, 0},
  {"Active Selection", "Active Selection", clWindowText, clWindow, 0},
  {"Inactive Selection", "Inactive Selection", clWindowText, clBtnFace, 0},
  {"Search Match", "Search Match", clBlue, clTeal, 0},
  {"Disabled Color", "Disabled Color", clBtnFace, NoColor, 0},
  {"ReadOnly Color", "ReadOnly Color", clBtnFace, NoColor, 0},
};
// clang-format on

const TEasyStyleRecord* FindRecord(TEasyColorMapping Mapping, const std::string& Name) {
  // Names match without regard to case. The result points into a static table, so it stays valid
  // and must not be freed. A null result means the scheme has no such name, and callers then leave
  // the style as it is.
  int Count = 0;
  const TEasyStyleRecord* Records = SchemeStyles(Mapping, Count);
  for (int K = 0; K < Count; ++K) {
    if (SameText(Records[K].Name, Name)) {
      return &Records[K];
    }
  }
  return nullptr;
}

}  // namespace

const TEasyStyleRecord* SchemeStyles(TEasyColorMapping Mapping, int& Count) {
  // Must equal the declared size of the four tables; a row added to them needs this number raised
  // too, or FindRecord will not reach it.
  Count = 19;
  switch (Mapping) {
    case cmClassic:
      return ClassicScheme;
    case cmOcean:
      return OceanScheme;
    case cmTwilight:
      return TwilightScheme;
    case cmDefault:
    // An unknown mapping value falls back to the default scheme, so the result is never null and
    // GetInternalColor can index it without a test.
    default:
      return DefaultScheme;
  }
}

// ---- One style --------------------------------------------------------------------------------------------------

Z_IMPLEMENT_CLASS_PUBLISHED(TEasyParserStyle, TCollectionItem, TEasyParserStyle::Publish)

TEasyParserStyle::TEasyParserStyle(TCollection* ACollection)
    : TCollectionItem(ACollection), FFontColor(clWindowText), FColor(clWindow) {}

// The defaults declared for FontColor and Color must agree with the constructor's initial values,
// because a property equal to its default is left out when the component is stored.
void TEasyParserStyle::Publish(TMetaClass& Meta) {
  TPublisher<TEasyParserStyle> P(Meta);
  P.Property("FontColor", &TEasyParserStyle::FontColor, &TEasyParserStyle::SetFontColor)
      .Type(TypeInfoColor())
      .Default(clWindowText);
  P.Property("FontStyle", &TEasyParserStyle::FontStyle, &TEasyParserStyle::SetFontStyle);
  P.Property("Color", &TEasyParserStyle::Color, &TEasyParserStyle::SetColor).Type(TypeInfoColor()).Default(clWindow);
  P.Property("Name", &TEasyParserStyle::Name, &TEasyParserStyle::SetName);
  P.Property("Description", &TEasyParserStyle::Description, &TEasyParserStyle::SetDescription);
}

void TEasyParserStyle::Assign(TPersistent* Source) {
  // Fields are copied directly instead of through the setters, so the owner hears of one change,
  // not one per field. The name is copied as well, which means assigning can rename the target.
  // Other source types, and null, go to the base class.
  if (auto* S = dynamic_cast<TEasyParserStyle*>(Source)) {
    FFontColor = S->FFontColor;
    FFontStyle = S->FFontStyle;
    FColor = S->FColor;
    FName = S->FName;
    FDescription = S->FDescription;
    Changed(false);
    return;
  }
  TCollectionItem::Assign(Source);
}

void TEasyParserStyle::SetFontColor(Integer Value) {
  if (Value != FFontColor) {
    FFontColor = Value;
    Changed(false);
  }
}

void TEasyParserStyle::SetFontStyle(TEasyFontStyles Value) {
  if (!(Value == FFontStyle)) {
    FFontStyle = Value;
    Changed(false);
  }
}

void TEasyParserStyle::SetColor(Integer Value) {
  if (Value != FColor) {
    FColor = Value;
    Changed(false);
  }
}

// Takes over everything in the record except its name. AddStyle and LoadStyles set the name
// themselves, and UpdateParserStyles has already matched on it.
void TEasyParserStyle::LoadRecord(const TEasyStyleRecord& Record) {
  FFontColor = Record.FontColor;
  FColor = Record.Color;
  FFontStyle = TEasyFontStyles::FromMask(Record.FontStyle);
  FDescription = Record.Description;
  Changed(false);
}

// ---- The collection ---------------------------------------------------------------------------------------------

Z_IMPLEMENT_CLASS(TEasyParserStyles, TOwnedCollection)

TEasyParserStyles::TEasyParserStyles(TPersistent* AOwner)
    : TOwnedCollection(AOwner, TEasyParserStyle::StaticClass()) {}

void TEasyParserStyles::Update(TCollectionItem*) {
  // Either condition silences the collection: InUpdateColors during an exchange with the editor
  // colours, LockCount during bulk work by the parser. The changed item is ignored, as the parser
  // is told only that something changed. A collection without a parser as owner, like the
  // temporary copy in UpdateStyles, notifies nobody.
  if (InUpdateColors || LockCount > 0) {
    return;
  }
  if (auto* Parser = dynamic_cast<TCustomEasyParser*>(Owner())) {
    Parser->Changed();
  }
}

// Builds a style in layers: constructor defaults, then the scheme's record, then the settings of
// the same-named style in Source. With the default scheme, "tstring" starts as clMaroon, but if
// Source holds it as clRed it ends as clRed. No check is made for a name already in this
// collection.
TEasyParserStyle* TEasyParserStyles::AddStyle(const std::string& Name, TEasyColorMapping Mapping,
                                              TEasyParserStyles* Source, bool OnlyExisting, bool AtFront) {
  const int InSource = Source ? Source->IndexOfName(Name) : -1;
  // With OnlyExisting set, a name unknown to Source adds nothing and yields null, so callers that
  // pass it must test the result.
  if (Source && OnlyExisting && InSource < 0) {
    return nullptr;
  }
  BeginUpdate();
  auto* S = static_cast<TEasyParserStyle*>(AtFront ? Insert(0) : Add());
  S->SetName(Name);
  if (const TEasyStyleRecord* R = FindRecord(Mapping, Name)) {
    S->LoadRecord(*R);
  }
  // Has to come after LoadRecord, otherwise the scheme would overwrite the user's settings.
  if (InSource >= 0) {
    S->Assign(Source->Style(InSource));
  }
  EndUpdate();
  return S;
}

void TEasyParserStyles::ClearExceptColors() {
  BeginUpdate();
  // Runs backwards because Delete shifts later items down; going forwards would skip the item
  // after each deletion.
  for (int K = Count() - 1; K >= 0; --K) {
    if (IndexOfColor(Style(K)->Name()) < 0) {
      Delete(K);
    }
  }
  EndUpdate();
}

// Returns the position in EasyColorStyleNames, not in the collection, or -1 for a token style.
// Other methods use the sign to tell the two kinds apart, and UpdateColors switches on the number.
// The loop bound must match the length of that table.
int TEasyParserStyles::IndexOfColor(const std::string& Name) const {
  for (int K = 0; K < 5; ++K) {
    if (SameText(EasyColorStyleNames[K], Name)) {
      return K;
    }
  }
  return -1;
}

// With duplicate names the first one wins.
int TEasyParserStyles::IndexOfName(const std::string& Name) const {
  for (int K = 0; K < Count(); ++K) {
    if (SameText(Style(K)->Name(), Name)) {
      return K;
    }
  }
  return -1;
}

// Appends to what is already there, so loading the same records twice gives duplicate styles.
void TEasyParserStyles::LoadStyles(const TEasyStyleRecord* Records, int Count) {
  BeginUpdate();
  for (int K = 0; K < Count; ++K) {
    auto* S = static_cast<TEasyParserStyle*>(Add());
    S->SetName(Records[K].Name);
    S->LoadRecord(Records[K]);
  }
  EndUpdate();
}

// Overwrites user edits in styles the scheme knows, while styles with other names keep their
// settings. The update bracket merges the changes into one notification.
void UpdateParserStyles(TEasyParserStyles* Styles, TEasyColorMapping Mapping) {
  Styles->BeginUpdate();
  for (int K = 0; K < Styles->Count(); ++K) {
    if (const TEasyStyleRecord* R = FindRecord(Mapping, Styles->Style(K)->Name())) {
      Styles->Style(K)->LoadRecord(*R);
    }
  }
  Styles->EndUpdate();
}

// ---- The highlighter --------------------------------------------------------------------------------------------

Z_IMPLEMENT_CLASS_PUBLISHED(TEasyEditorParser, TEasySourceParser, TEasyEditorParser::Publish)

TEasyEditorParser::TEasyEditorParser(TComponent* AOwner)
    : TEasySourceParser(AOwner), FStyles(std::make_unique<TEasyParserStyles>(this)) {
  // The lock keeps AddStyle from calling Changed on a parser that is still under construction. The
  // colour styles thus exist before any rules are compiled, and UpdateStyles later puts the token
  // styles in front of them.
  ++FStyles->LockCount;
  for (const char* Name : EasyColorStyleNames) {
    FStyles->AddStyle(Name, cmDefault, nullptr, false, false);
  }
  --FStyles->LockCount;
}

// The scheme is read before the styles, so that stored styles are not overwritten by the scheme's values.
void TEasyEditorParser::Publish(TMetaClass& Meta) {
  TPublisher<TEasyEditorParser> P(Meta);
  P.Property("ColorMapping", &TEasyEditorParser::ColorMapping, &TEasyEditorParser::SetColorMapping).Default(cmDefault);
  P.Property("Styles", &TEasyEditorParser::Styles, &TEasyEditorParser::SetStyles);
  // Setting this to true applies the global settings at once, so it is registered last, after the
  // stored scheme and styles.
  P.Property("UseGlobalSettings", &TEasyEditorParser::UseGlobalSettings, &TEasyEditorParser::SetUseGlobalSettings)
      .Default(false);
}

TEasyEditorParser::~TEasyEditorParser() {
  // The styles go before the parser base, and tell nobody.
  ++FStyles->LockCount;
  // The lock raised above is not lowered again, since it dies with the collection. Without it,
  // removing the items could call Changed on a parser being destroyed.
  FStyles.reset();
}

void TEasyEditorParser::SetUseGlobalSettings(bool Value) {
  // The flag is stored even when no global settings object is found. Turning it off keeps the
  // styles as they are and does not restore earlier ones.
  FUseGlobalSettings = Value;
  if (Value) {
    if (TEasySettings* Settings = GlobalSettings(this)) {
      Settings->ApplySettings(this);
    }
  }
}

void TEasyEditorParser::SetStyles(TEasyParserStyles* Value) {
  // The lock silences the notifications of the item-by-item copy, and the explicit Changed
  // afterwards replaces them with a single one.
  ++FStyles->LockCount;
  FStyles->Assign(Value);
  --FStyles->LockCount;
  Changed();
}

void TEasyEditorParser::SetColorMapping(TEasyColorMapping Value) {
  // Setting the current scheme again does nothing, so customised styles survive it.
  if (Value == FColorMapping) {
    return;
  }
  FColorMapping = Value;
  // Drops a background set through ColorChanged, so that GetDefaultColor follows the new scheme.
  // This and the mapping are stored before UpdateParserStyles, whose notification may lead to them
  // being read.
  FBackSet = false;
  UpdateParserStyles(FStyles.get(), Value);
}

// Style is a position in the collection, which equals the token index because UpdateStyles keeps
// token styles in front. An index out of range gives -1 and an empty font style instead of
// failing.
void TEasyEditorParser::GetFont(int Style, Integer& Color, TEasyFontStyles& FontStyle) {
  if (Style < 0 || Style >= FStyles->Count()) {
    Color = -1;
    FontStyle = TEasyFontStyles();
    return;
  }
  Color = FStyles->Style(Style)->FontColor();
  FontStyle = FStyles->Style(Style)->FontStyle();
}

Integer TEasyEditorParser::GetColor(int Style) {
  return Style >= 0 && Style < FStyles->Count() ? FStyles->Style(Style)->Color() : -1;
}

// Reads the background of the scheme's first row, for example clAqua for cmOcean or clNavy for
// cmClassic.
Integer TEasyEditorParser::GetInternalColor() const {
  int Count = 0;
  return SchemeStyles(FColorMapping, Count)[0].Color;
}

Integer TEasyEditorParser::GetDefaultColor() {
  // Style 0 is a token style once there are tokens, and its background serves as the default. If a
  // colour style stands there, or the collection is empty, the last colour given to ColorChanged
  // is used, or else the scheme's background.
  if (FStyles->Count() > 0 && FStyles->IndexOfColor(FStyles->Style(0)->Name()) < 0) {
    return FStyles->Style(0)->Color();
  }
  return FBackSet ? FBack : GetInternalColor();
}

// Gives the token styles a common background but leaves the colour styles alone, so selection and
// search colours stay distinct. The colour is also remembered for GetDefaultColor, which needs it
// when there are no token styles.
void TEasyEditorParser::ColorChanged(Integer Color) {
  FBackSet = true;
  FBack = Color;
  FStyles->BeginUpdate();
  for (int K = 0; K < FStyles->Count(); ++K) {
    if (FStyles->IndexOfColor(FStyles->Style(K)->Name()) < 0) {
      FStyles->Style(K)->SetColor(Color);
    }
  }
  FStyles->EndUpdate();
}

void TEasyEditorParser::UpdateColors(TCustomEasyEditorColors* Colors, bool ToParser) {
  if (!Colors) {
    return;
  }
  // Keeps the style setters below from calling the parser's Changed while colours are being
  // copied. The guard clears the flag on leaving the block, even through an exception.
  FStyles->InUpdateColors = true;
  {
    TScopeGuard Done([this] { FStyles->InUpdateColors = false; });
    for (int K = 0; K < FStyles->Count(); ++K) {
      TEasyParserStyle* S = FStyles->Style(K);
      const int Which = FStyles->IndexOfColor(S->Name());
      if (Which < 0) {
        continue;
      }
      // The editor colour pair (font, background) that this colour style carries.
      Integer* Font = nullptr;
      Integer* Back = nullptr;
      void (TCustomEasyEditorColors::*SetFont)(Integer) = nullptr;
      void (TCustomEasyEditorColors::*SetBack)(Integer) = nullptr;
      // The cases follow the order of EasyColorStyleNames; reordering that table would connect
      // styles to the wrong editor colours. The last two cases leave Back and SetBack null because
      // those styles carry a single colour.
      switch (Which) {
        case 0:
          Font = &Colors->SelColor, Back = &Colors->SelBackColor;
          SetFont = &TCustomEasyEditorColors::SetSelColor, SetBack = &TCustomEasyEditorColors::SetSelBackColor;
          break;
        case 1:
          Font = &Colors->InActiveSelColor, Back = &Colors->InActiveSelBackColor;
          SetFont = &TCustomEasyEditorColors::SetInActiveSelColor;
          SetBack = &TCustomEasyEditorColors::SetInActiveSelBackColor;
          break;
        case 2:
          Font = &Colors->SearchMatchColor, Back = &Colors->SearchMatchBackColor;
          SetFont = &TCustomEasyEditorColors::SetSearchMatchColor;
          SetBack = &TCustomEasyEditorColors::SetSearchMatchBackColor;
          break;
        case 3:
          Font = &Colors->DisabledColor, SetFont = &TCustomEasyEditorColors::SetDisabledColor;
          break;
        default:
          Font = &Colors->ReadOnlyColor, SetFont = &TCustomEasyEditorColors::SetReadOnlyColor;
          break;
      }
      // Towards the parser, values are read from the fields and written through the style setters.
      // Towards the editor, they go through its own setters rather than straight into the fields.
      if (ToParser) {
        S->SetFontColor(*Font);
        if (Back) {
          S->SetColor(*Back);
        }
      } else {
        (Colors->*SetFont)(S->FontColor());
        if (SetBack) {
          (Colors->*SetBack)(S->Color());
        }
      }
    }
  }
}

void TEasyEditorParser::UpdateStyles() {
  // A copy of the present styles, which preserves user settings while the token styles are deleted
  // and rebuilt. It has no owner, so filling it notifies nobody.
  std::unique_ptr<TEasyParserStyles> Old(new TEasyParserStyles(nullptr));
  Old->Assign(FStyles.get());
  ++FStyles->LockCount;
  FStyles->BeginUpdate();
  FStyles->ClearExceptColors();
  // Inserting at the front from the last token to the first restores token order: for tokens 0, 1,
  // 2 the list grows as 2, then 1 2, then 0 1 2, with the colour styles behind. GetFont and
  // GetColor rely on this match between index and token.
  for (int T = TokenCount() - 1; T >= 0; --T) {
    FStyles->AddStyle(TokenName(T), FColorMapping, Old.get(), false, true);
  }
  // EndUpdate comes before the lock is lowered, so the notification it triggers is still
  // suppressed.
  FStyles->EndUpdate();
  --FStyles->LockCount;
}

// UpdateStyles reads the token list, so the rules are compiled first. It also works silently,
// which is why Changed is called here, once rules and styles agree again.
void TEasyEditorParser::RulesChanged() {
  CompileRules();
  UpdateStyles();
  Changed();
}
