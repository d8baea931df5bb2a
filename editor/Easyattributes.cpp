// Character attributes, paragraph format and embedded objects of formatted text.
#include "editor/Easyattributes.h"

// Stores the formatting values of text, paragraphs and embedded objects, and reports changes
// through virtual update methods that are empty in these base classes. Setters skip values that
// change nothing. Character attributes also record which values were given explicitly, so a
// default can be told from a chosen value. The Assign methods copy through the setters inside a
// BeginUpdate and EndUpdate pair, which a subclass can use to merge the notifications.
Z_IMPLEMENT_CLASS(TCustomEasyEditorColors, TPersistent)
Z_IMPLEMENT_CLASS(TCustomEasyEditorAttributes, TPersistent)
Z_IMPLEMENT_CLASS(TCustomEasyParagraph, TPersistent)
Z_IMPLEMENT_CLASS(TCustomEasyEditorObject, TPersistent)

template <class T> void TCustomEasyEditorAttributes::Store(T& Field, const T& Value, TEasyConsistentAttr Flag) {
  // An equal value is skipped only if the attribute already counts as given. On a fresh object
  // SetSize(0) matches the initial 0, yet it still marks caSize and calls Update. The check asks
  // the virtual method, so a subclass can decide what counts as given, while the mark itself goes
  // into FConsistent.
  if (Field == Value && GetConsistentAttributes().Contains(Flag)) {
    return;
  }
  Field = Value;
  FConsistent.Include(Flag);
  Update();
}

void TCustomEasyEditorAttributes::SetCharset(Byte Value) { Store(FCharset, Value, caCharSet); }
void TCustomEasyEditorAttributes::SetColor(Integer Value) { Store(FColor, Value, caColor); }
void TCustomEasyEditorAttributes::SetBkColor(Integer Value) { Store(FBkColor, Value, caBkColor); }
void TCustomEasyEditorAttributes::SetName(const std::string& Value) { Store(FName, Value, caFace); }
void TCustomEasyEditorAttributes::SetPitch(int Value) { Store(FPitch, Value, caPitch); }
void TCustomEasyEditorAttributes::SetSize(int Value) { Store(FSize, Value, caSize); }
void TCustomEasyEditorAttributes::SetUserData(int Value) { Store(FUserData, Value, caUserData); }
void TCustomEasyEditorAttributes::SetUrl(const std::string& Value) { Store(FUrl, Value, caUrl); }

void TCustomEasyEditorAttributes::SetStyle(TEasyFontStyles Value) {
  if (FStyle == Value && GetConsistentAttributes().Contains(caStyle)) {
    return;
  }
  FStyle = Value;
  FConsistent.Include(caStyle);
  const std::pair<TEasyFontStyle, TEasyConsistentAttr> Map[] = {
      {fsBold, caBold}, {fsItalic, caItalic}, {fsUnderline, caUnderline}, {fsStrikeOut, caStrikeOut}};
  // Only styles present in Value add their own flag: bold with underline adds caBold and
  // caUnderline beside caStyle. An empty set adds caStyle alone.
  for (const auto& [S, A] : Map) {
    if (Value.Contains(S)) {
      FConsistent.Include(A);
    }
  }
  Update();
}

void TCustomEasyEditorAttributes::SetScriptStyle(TEasyScriptStyle Value) {
  if (FScriptStyle == Value && GetConsistentAttributes().Contains(caScriptStyle)) {
    return;
  }
  FScriptStyle = Value;
  // Subscript and superscript exclude each other, so both flags are cleared before one is set.
  // Going from ssSubScript to ssSuperScript leaves caSuperScript and caScriptStyle; ssNormal
  // leaves only caScriptStyle of the three.
  FConsistent.Exclude(caSubScript);
  FConsistent.Exclude(caSuperScript);
  FConsistent.Include(caScriptStyle);
  if (Value == ssSubScript) {
    FConsistent.Include(caSubScript);
  } else if (Value == ssSuperScript) {
    FConsistent.Include(caSuperScript);
  }
  Update();
}

void TCustomEasyEditorAttributes::Assign(TPersistent* Source) {
  if (auto* Font = dynamic_cast<TFont*>(Source)) {
    BeginUpdate();
    SetColor(Font->Color());
    SetName(Font->Name());
    SetCharset(static_cast<Byte>(Font->Charset()));
    SetStyle(Font->Style());
    SetSize(Font->Size());
    SetPitch(static_cast<int>(Font->Pitch()));
    // A font carries no script style, so it is reset to normal. Background colour, user data and
    // URL have no counterpart in the font either and keep their values.
    SetScriptStyle(ssNormal);
    EndUpdate();
    return;
  }
  auto* Other = dynamic_cast<TCustomEasyEditorAttributes*>(Source);
  if (!Other) {
    // Reached for null and for types that are neither a font nor character attributes; the base
    // class decides what happens.
    TPersistent::Assign(Source);
    return;
  }
  BeginUpdate();
  SetColor(Other->Color());
  SetBkColor(Other->BkColor());
  SetName(Other->Name());
  SetCharset(Other->Charset());
  SetSize(Other->Size());
  SetStyle(Other->Style());
  SetPitch(Other->Pitch());
  SetScriptStyle(Other->ScriptStyle());
  SetUserData(Other->UserData());
  SetUrl(Other->Url());
  EndUpdate();
}

// This template is defined here and not in the header, so only setters in this source file can use
// it.
template <class T> void TCustomEasyParagraph::Store(T& Field, const T& Value) {
  if (!(Field == Value)) {
    Field = Value;
    UpdateParagraph();
  }
}

void TCustomEasyParagraph::SetLeftIndent(int Value) { Store(FLeftIndent, Value); }
void TCustomEasyParagraph::SetFirstIndent(int Value) { Store(FFirstIndent, Value); }
void TCustomEasyParagraph::SetRightIndent(int Value) { Store(FRightIndent, Value); }
void TCustomEasyParagraph::SetAlignment(TEasyAlignment Value) { Store(FAlignment, Value); }
void TCustomEasyParagraph::SetPageBreak(bool Value) { Store(FPageBreak, Value); }
void TCustomEasyParagraph::SetNumber(int Value) { Store(FNumber, Value); }

void TCustomEasyParagraph::SetNumbering(TEasyNumberingStyle Value) {
  if (Value == FNumbering) {
    return;
  }
  FNumbering = Value;
  if (Value != nbsNone) {
    // The three fields are written directly, so the whole change ends in a single UpdateParagraph.
    // Changing from bullets to numbers resets them again, whereas nbsNone leaves indents and
    // number as they were.
    FFirstIndent = -24;
    FLeftIndent = 48;
    FNumber = 1;
  }
  UpdateParagraph();
}

std::string TCustomEasyParagraph::GetNumberString() const {
  if (FNumbering == nbsBullet) {
    // A single byte, the middle dot in Latin-1 and Windows-1252; on its own it is not valid UTF-8.
    return std::string(1, static_cast<char>(183));
  }
  if (FNumbering == nbsNumber) {
    return std::to_string(FNumber) + ".";
  }
  return std::string();
}

void TCustomEasyParagraph::Assign(TPersistent* Source) {
  auto* Other = dynamic_cast<TCustomEasyParagraph*>(Source);
  if (!Other) {
    TPersistent::Assign(Source);
    return;
  }
  BeginUpdate();
  // Numbering must come first because it can overwrite the indents and the number. For a numbered
  // source with left indent 72 and number 5, this call may set 48 and 1, and the later setters
  // then restore 72 and 5. In the reverse order those values would be lost.
  SetNumbering(Other->Numbering());
  SetLeftIndent(Other->LeftIndent());
  SetFirstIndent(Other->FirstIndent());
  SetRightIndent(Other->RightIndent());
  SetAlignment(Other->Alignment());
  SetPageBreak(Other->PageBreak());
  SetNumber(Other->Number());
  EndUpdate();
}

void TCustomEasyEditorObject::SetWidth(int Value) {
  if (Value != FWidth) {
    // Sizes are stored without a range check, so zero and negative values are kept as given.
    FWidth = Value;
    Update(false);
  }
}

void TCustomEasyEditorObject::SetHeight(int Value) {
  if (Value != FHeight) {
    FHeight = Value;
    Update(true);
  }
}

void TCustomEasyEditorObject::SetStretch(bool Value) {
  if (Value != FStretch) {
    FStretch = Value;
    Update(true);
  }
}

void TCustomEasyEditorObject::SetTransparent(bool Value) {
  if (Value != FTransparent) {
    FTransparent = Value;
    Update(true);
  }
}
