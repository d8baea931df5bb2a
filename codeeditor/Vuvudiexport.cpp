// The code editor control's export of styled text through an exporter and its import through an importer.
#include "codeeditor/Vuvudiexport.h"

#include "codeeditor/Vuvudirich.h"
#include "platform/classes/StringList.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace Vuvudi {

namespace {
using Dcexport::ZEZExporter;

// One run's format: which parts are written and their values.
struct TRunFormat {
  const std::string* Name = nullptr;  // the font's own, which outlives the export
  Byte Charset = 0;
  Integer Size = 10;
  TColor Color = clBlack;
  TColor BackColor = clWhite;
  TFontStyles Styles;
  // These flags switch the optional parts on. Styles need no flag, because an empty set opens
  // nothing. FormatOf leaves all four false, so the caller decides what is written.
  bool Face = false;
  bool SizeOn = false;
  bool ColorOn = false;
  bool Back = false;
};

// Opens the parts from the outside in: face, size, styles, text colour, background. CloseFormat
// must undo exactly this order with the same flags, or the exporter's start and finish calls no
// longer nest.
void OpenFormat(ZEZExporter* E, const TRunFormat& F) {
  if (F.Face) {
    E->StartFontWithCharSet(*F.Name, F.Charset);
  }
  if (F.SizeOn) {
    E->StartFontSize(F.Size);
  }
  if (F.Styles.Contains(fsBold)) {
    E->StartBold();
  }
  if (F.Styles.Contains(fsItalic)) {
    E->StartItalic();
  }
  if (F.Styles.Contains(fsUnderline)) {
    E->StartUnderline();
  }
  if (F.Styles.Contains(fsStrikeOut)) {
    E->StartStrikeOut();
  }
  if (F.ColorOn) {
    E->StartColor(F.Color);
  }
  if (F.Back) {
    E->StartBackColor(F.BackColor);
  }
}

// The mirror of OpenFormat. A part added there needs its counterpart here at the opposite end, and
// the format must not change between the two calls.
void CloseFormat(ZEZExporter* E, const TRunFormat& F) {
  if (F.Back) {
    E->FinishBackColor();
  }
  if (F.ColorOn) {
    E->FinishColor();
  }
  if (F.Styles.Contains(fsStrikeOut)) {
    E->FinishStrikeOut();
  }
  if (F.Styles.Contains(fsUnderline)) {
    E->FinishUnderline();
  }
  if (F.Styles.Contains(fsItalic)) {
    E->FinishItalic();
  }
  if (F.Styles.Contains(fsBold)) {
    E->FinishBold();
  }
  if (F.SizeOn) {
    E->FinishFontSize();
  }
  if (F.Face) {
    E->FinishFont();
  }
}

// Copies the font's values but only points at its name, so the font has to live as long as the
// result. No flag is set here.
TRunFormat FormatOf(TFont* Font, TColor Back) {
  TRunFormat F;
  F.Name = &Font->Name();
  F.Charset = Font->Charset();
  F.Size = Font->Size();
  F.Color = Font->Color();
  F.BackColor = Back;
  F.Styles = Font->Style();
  return F;
}

// The exporter translates the text first and the event sees the translated form. What a handler
// puts into the string goes to the exporter as it is, without a second translation.
void Write(TCustomVUVudi* Memo, ZEZExporter* E, const std::string& Text) {
  std::string S = E->TranslateString(Text);
  if (Memo->OnExportString) {
    Memo->OnExportString(Memo, S);
  }
  E->WriteString(S);
}

// The columns [Start, End) of Line that the export takes.
void LineColumns(Dcstring::TCustomMemoSource* S, Integer Line, bool SelectionOnly, const TRect& R,
                 Dcstring::TSelectionType SelType, Integer Length, Integer& Start, Integer& End) {
  Start = 0;
  End = Length;
  if (SelectionOnly) {
    // A block's right column belongs to the selection, a stream's does not. Left 2 and Right 4
    // give [2, 5) on each line of a block. A stream uses Left only on its first line and Right
    // only on its last, and takes the lines between whole.
    if (SelType == Dcstring::stBlockSel) {
      Start = R.Left;
      End = R.Right + 1;
    } else {
      if (Line == R.Top) {
        Start = R.Left;
      }
      if (Line == R.Bottom) {
        End = R.Right;
      }
    }
  }
  (void)S;
  // A line shorter than the selected columns gives an empty range instead of one outside the text:
  // with Length 3, columns [5, 9) become [3, 3).
  Start = std::clamp(Start, 0, Length);
  End = std::clamp(End, Start, Length);
}

// Text and its style codes run in parallel, one code byte for each byte of text. Codes stays empty
// when the caller asked for none.
struct TExportLine {
  std::string Text;
  std::string Codes;
};

TExportLine LineOf(Dcstring::TCustomMemoSource* S, Integer Line, bool Tabs, bool SelectionOnly, const TRect& R,
                   Dcstring::TSelectionType SelType, bool WithCodes) {
  TExportLine L;
  const std::string Raw = S->GetStringItem(Line)->Text;
  // An exporter that writes tab characters gets the stored text; for the others the tabs are
  // expanded first. The codes must come in the same form as the text, as both are cut with the
  // same columns below.
  std::string Text = Tabs ? Raw : S->ExpandTabString(Raw);
  std::string Codes;
  if (WithCodes) {
    Codes = Tabs ? S->GetColorData(Line) : S->GetStoredColorData(Line);
    // Missing codes are filled up with style 0 and surplus ones cut off, so that every text
    // position has a code.
    Codes.resize(Text.size(), '\0');
  }
  TRect Cols = R;
  if (Tabs && SelectionOnly) {
    // Selection columns are display columns: positions in the stored text.
    Cols.Left = S->GetRealTabIndex(Raw, R.Left);
    // LineColumns adds 1 to a block's right column. The column after the block is therefore
    // converted and 1 taken off again, which makes the end that LineColumns computes the converted
    // position itself.
    Cols.Right = S->GetRealTabIndex(Raw, R.Right + (SelType == Dcstring::stBlockSel ? 1 : 0)) -
                 (SelType == Dcstring::stBlockSel ? 1 : 0);
  }
  Integer Start = 0;
  Integer End = 0;
  LineColumns(S, Line, SelectionOnly, Cols, SelType, static_cast<Integer>(Text.size()), Start, End);
  L.Text = Text.substr(static_cast<std::size_t>(Start), static_cast<std::size_t>(End - Start));
  if (WithCodes) {
    L.Codes = Codes.substr(static_cast<std::size_t>(Start), static_cast<std::size_t>(End - Start));
  }
  return L;
}
}  // namespace

// Writes the document frame, the background and an opening format in the control's font, then the
// lines inside them. Without syntax painting each line is one string in the opening format. With
// it, each line is split into runs of equal style, and each run opens and closes its own format
// within the opening one.
void ExportToEx(TCustomVUVudi* Memo, ZEZExporter* Exporter, bool SelectionOnly) {
  Dcstring::TCustomMemoSource* S = Memo->GetSource();
  const bool Tabs = Exporter->UseTabCharacter();
  const std::string Title = !S->ObjectName().empty() ? S->ObjectName() : S->Name();
  Exporter->StartDocument(Title);
  Exporter->StartBackground(Memo->Color());
  const bool Painted = Memo->NeedSyntaxPaint();
  TRunFormat Opening = FormatOf(Memo->Font(), Memo->Color());
  Opening.Face = Opening.SizeOn = Opening.ColorOn = true;
  // The runs open their own styles. A bold control font left in the opening format would make bold
  // also those runs whose style is not.
  if (Painted) {
    Opening.Styles = TFontStyles{};
  }
  OpenFormat(Exporter, Opening);
  const TScopeGuard Finish([Exporter, &Opening] {
    CloseFormat(Exporter, Opening);
    Exporter->FinishBackground();
    Exporter->FinishDocument();
  });
  const Dcstring::TSelectionType SelType = S->SelectionType();
  const TRect R = S->GetSelectionRect();
  const bool HasSel = SelType != Dcstring::stNotSelected;
  Integer First = 0;
  Integer Last = S->GetStrCount() - 1;
  if (SelectionOnly) {
    // The selection's lines are limited to those the text has. Without a selection Last becomes
    // -1, so the line loop makes no turn and only the frame is written.
    First = HasSel ? std::max(R.Top, 0) : 0;
    Last = HasSel ? std::min(R.Bottom, Last) : -1;
  }
  const bool LinkStyle = S->HighlightUrls() && !Painted;
  // Styles do not change while the text is written: each style's format and each pair's equality is asked once.
  std::vector<std::unique_ptr<TRunFormat>> Formats(256);
  // One cell for each ordered pair of styles: -1 is not asked yet, 0 different, 1 equal. The pair
  // (1, 2) lies at 258 and (2, 1) at 513, each asked for itself.
  std::vector<signed char> Equal(256 * 256, -1);
  // Builds a style's format on first use and keeps it. The run loop copies the result before it
  // sets the flags, so the kept format stays without them.
  auto FormatFor = [&](unsigned char Style) -> const TRunFormat& {
    std::unique_ptr<TRunFormat>& F = Formats[Style];
    if (!F) {
      F = std::make_unique<TRunFormat>(
          Style == 0 && LinkStyle ? FormatOf(Memo->Font(), Memo->Color())
                                  : FormatOf(Memo->GetFontFromTextStyle(Style), Memo->GetColorFromTextStyle(Style)));
    }
    return *F;
  };
  auto SameStyle = [&](unsigned char A, unsigned char B) {
    signed char& E = Equal[static_cast<std::size_t>(A) * 256 + B];
    if (E < 0) {
      E = Memo->EqualStyles(A, B, false) ? 1 : 0;
    }
    return E == 1;
  };
  const TRunFormat MemoFormat = FormatOf(Memo->Font(), Memo->Color());
  for (Integer Line = First; Line <= Last; ++Line) {
    // The break goes before each line but the first, so the export does not end in a line break of
    // its own.
    if (Line > First) {
      Exporter->NewLine();
    }
    const TExportLine L = LineOf(S, Line, Tabs, SelectionOnly, R, SelType, Painted);
    if (!Painted) {
      Write(Memo, Exporter, L.Text);
      continue;
    }
    const auto N = static_cast<Integer>(L.Text.size());
    TRunFormat Previous;
    // A run grows while the next code is the same as, or looks like, the code of the run's first
    // character. With codes 1 1 2 3, where 1 and 2 look alike, the runs are "1 1 2" and "3". The
    // comparison stays with the first character, so small differences cannot add up along a run.
    for (Integer Start = 0; Start < N;) {
      const auto Style = static_cast<unsigned char>(L.Codes[static_cast<std::size_t>(Start)]);
      Integer End = Start + 1;
      while (End < N) {
        const auto Next = static_cast<unsigned char>(L.Codes[static_cast<std::size_t>(End)]);
        if (Next != Style && !SameStyle(Style, Next)) {
          break;
        }
        ++End;
      }
      TRunFormat F = FormatFor(Style);
      const bool FirstRun = Start == 0;
      // A part is left out only when it equals both the previous run's and the control's font,
      // which the opening format already set. FirstRun has to be tested first: Previous has no
      // name yet on a line's first run, and the comparison would follow a null pointer.
      F.Face = FirstRun || *F.Name != *Previous.Name || *F.Name != *MemoFormat.Name;
      F.SizeOn = FirstRun || F.Size != Previous.Size || F.Size != MemoFormat.Size;
      F.ColorOn = FirstRun || F.Color != Previous.Color || F.Color != MemoFormat.Color;
      // The background needs no comparison with the previous run: that run closed its own, so the
      // control's background is in force again.
      F.Back = F.BackColor != MemoFormat.BackColor;
      OpenFormat(Exporter, F);
      Write(Memo, Exporter, L.Text.substr(static_cast<std::size_t>(Start), static_cast<std::size_t>(End - Start)));
      // Empty lines that follow are written before the line's last run closes, so they carry its
      // format. Line moves on with them: for "a", "", "b" the empty line is done here and the
      // outer loop goes on at "b".
      if (End >= N) {
        while (Line < Last && S->GetStringItem(Line + 1)->Text.empty()) {
          Exporter->NewLine();
          ++Line;
        }
      }
      CloseFormat(Exporter, F);
      Previous = F;
      Start = End;
    }
  }
}

void ExportToStreamEx(TCustomVUVudi* Memo, TStream* Stream, const TExporterMaker& Maker, bool SelectionOnly) {
  // The exporter lives for this one export and is gone before the caller's stream is used again or
  // closed.
  const std::unique_ptr<ZEZExporter> Exporter = Maker(Stream);
  ExportToEx(Memo, Exporter.get(), SelectionOnly);
}

void ExportToFileEx(TCustomVUVudi* Memo, const std::string& FileName, const TExporterMaker& Maker, bool SelectionOnly) {
  TFileStream File(FileName, fmCreate);
  ExportToStreamEx(Memo, &File, Maker, SelectionOnly);
}

namespace {
// These makers are all that ties the general stream functions to HTML or RTF. Another format needs
// only a maker of its own.
std::unique_ptr<ZEZExporter> HtmlMaker(TStream* S) { return std::make_unique<Dcexport::TDCHTMLExporter>(S); }
std::unique_ptr<ZEZExporter> RtfMaker(TStream* S) { return std::make_unique<Dcexport::TDCRTFExporter>(S); }
std::unique_ptr<Dcexport::ZEZImporter> HtmlImporter() { return std::make_unique<Dcexport::TDCHTMLImporter>(); }
std::unique_ptr<Dcexport::ZEZImporter> RtfImporter() { return std::make_unique<Dcexport::ZEZRtfImporter>(); }
}  // namespace

void ExportToHtmlStreamEx(TCustomVUVudi* M, TStream* S, bool Sel) { ExportToStreamEx(M, S, &HtmlMaker, Sel); }
void ExportToHtmlFileEx(TCustomVUVudi* M, const std::string& F, bool Sel) { ExportToFileEx(M, F, &HtmlMaker, Sel); }
void ExportToRtfStreamEx(TCustomVUVudi* M, TStream* S, bool Sel) { ExportToStreamEx(M, S, &RtfMaker, Sel); }
void ExportToRtfFileEx(TCustomVUVudi* M, const std::string& F, bool Sel) { ExportToFileEx(M, F, &RtfMaker, Sel); }

// ---- import ----

namespace {
// Everything a font has but its colour, which ImportText compares by itself.
bool SameFontIgnoringColour(TFont* A, TFont* B) {
  return A->Name() == B->Name() && A->Size() == B->Size() && A->Charset() == B->Charset() && A->Pitch() == B->Pitch() &&
         A->Style() == B->Style();
}

// Columns are pasted as columns only when the control's block option allows them and the last copy
// was a column block. ClipSelType is static, thus shared by all sources.
bool ColumnPaste(Dcstring::TCustomMemoSource* S) {
  return S->BlockOption() != Dcstring::bkStreamSel && S->BlockOption() != Dcstring::bkNone &&
         Dcstring::TCustomMemoSource::ClipSelType != 0;
}

// One imported run at the caret.
void ImportText(TCustomVUVudi* Memo, Integer PasteColumn, const std::string& Text, TFont* Font, TColor Color) {
  Dcstring::TCustomMemoSource* S = Memo->GetSource();
  // A line break arrives as a run of its own. In a column paste it only moves down to the paste
  // column of the next line, leaving that line unbroken.
  if (Text == "\r\n") {
    if (ColumnPaste(S)) {
      // On the last line there is nothing to move down to. The break is made at the line's end, so
      // no text moves into the new line, and the colour data the new line got is dropped.
      if (S->GetCurLine() >= S->GetStrCount() - 1) {
        const Integer Line = S->GetCurLine();
        S->JumpTo(static_cast<Integer>(S->GetDisplay(Line).size()), Line);
        S->BreakLine();
        S->GetStringItem(S->GetCurLine())->ColorData.clear();
        S->JumpTo(PasteColumn, S->GetCurLine());
      } else {
        S->JumpTo(PasteColumn, S->GetCurLine() + 1);
      }
    } else {
      const Integer Line = S->GetCurLine();
      S->BreakLine();
      // The caret goes to column 0 of the new line, whatever column BreakLine chose, so imported
      // lines get no extra indent.
      S->JumpTo(0, Line + 1);
      S->SetSelection(Dcstring::stStreamSel, 0, S->GetCurLine(), 0, S->GetCurLine());
    }
    S->ClearSelection();
    return;
  }
  const Integer Line = S->GetCurLine();
  const Integer Col = S->GetCurChar();
  if (Text == "\t") {
    S->PressTab();
    S->SetSelection(Dcstring::stStreamSel, Col, Line, S->GetCurChar(), Line);
  } else {
    (void)S->Insert(Text);
    // The run is selected so that the attributes below have a range to work on, and the caret ends
    // behind it for the next run. "abc" at column 4 selects [4, 7) and leaves the caret at 7.
    S->JumpTo(Col, Line);
    const Integer End = Col + static_cast<Integer>(Text.size());
    S->SetSelection(Dcstring::stStreamSel, Col, Line, End, Line);
    S->JumpTo(End, Line);
  }
  const Integer Attr = S->GetAttr(TPoint{Col + 1, Line});
  // Text in the control's own font, colour and background stays plain; a run whose only difference is its text
  // colour must still take that colour.
  const bool Plain = Attr == 0 && SameFontIgnoringColour(Font, Memo->Font()) &&
                     Font->Color() == Memo->Font()->Color() &&
                     (Color == Memo->Color() || Color == static_cast<TColor>(-1));
  if (!Plain) {
    if (TMemoAttributes* Sel = GetSelAttributes(Memo)) {
      // The attributes apply to the selection made above. Font and background are set within one
      // update, and a background of -1 stands for the control's own colour.
      Sel->BeginUpdate();
      Sel->Assign(Font);
      Sel->SetBkColor(Color == static_cast<TColor>(-1) ? Memo->Color() : Color);
      Sel->EndUpdate();
      Sel->AssignMemoFont();
    }
  }
  S->ClearSelection();
}

// Reads the stream from its start wherever it stood and leaves it at the end, so the caller has to
// rewind before the stream is read again.
std::string ReadAll(TStream* Stream) {
  std::string Text(static_cast<std::size_t>(Stream->Size()), '\0');
  Stream->SetPosition(0);
  if (!Text.empty()) {
    Stream->ReadBuffer(Text.data(), static_cast<LongInt>(Text.size()));
  }
  return Text;
}
}  // namespace

void PasteFromImportStream(TCustomVUVudi* Memo, TStream* Stream, const TImporterMaker& Maker) {
  if (Stream->Size() == 0) {
    return;
  }
  Dcstring::TCustomMemoSource* S = Memo->GetSource();
  const std::string Text = ReadAll(Stream);
  const std::unique_ptr<Dcexport::ZEZImporter> Importer = Maker();
  Stream->SetPosition(0);
  // The importer looks at the stream first. What it does not recognise goes in as plain lines, as
  // a column block when the last copy was one.
  if (!Importer->IsValidStream(Stream)) {
    TStringList Lines;
    Lines.SetText(Text);
    S->InsertStrings(&Lines, ColumnPaste(S));
    S->ClearSelection();
    return;
  }
  S->BeginUpdate(Dcstring::Reason::ImportPaste);
  // Resets the flag and ends the update also when the importer throws halfway. The runs inserted
  // up to then stay in the text.
  const TScopeGuard Finish([S] {
    S->ImportFlag = false;
    S->EndUpdate();
  });
  // Taken before the first run moves the caret: each line of a column paste starts at this column.
  const Integer PasteColumn = S->GetCurChar();
  if (S->BlockOption() == Dcstring::bkStreamSel || S->BlockOption() == Dcstring::bkNone) {
    Dcstring::TCustomMemoSource::SetClipSelToStream();
  }
  S->ImportFlag = true;
  (void)GetSelAttributes(Memo);
  // The runs come back through the control's ImportText member, which has no parameter for the
  // column and reads it from this field.
  Memo->ImportColumn = PasteColumn;
  Importer->OnParseText = [Memo](TObject* Sender, const std::string& Run, TFont* Font, TColor Color) {
    Memo->ImportText(Sender, Run, Font, Color);
  };
  Importer->ParseText(Text);
}

void PasteFromHtmlStream(TCustomVUVudi* M, TStream* S) { PasteFromImportStream(M, S, &HtmlImporter); }
void PasteFromRtfStream(TCustomVUVudi* M, TStream* S) { PasteFromImportStream(M, S, &RtfImporter); }

void PasteFromHtmlFile(TCustomVUVudi* Memo, const std::string& FileName) {
  TFileStream File(FileName, fmOpenRead | fmShareDenyWrite);
  PasteFromHtmlStream(Memo, &File);
}

void PasteFromRtfFile(TCustomVUVudi* Memo, const std::string& FileName) {
  TFileStream File(FileName, fmOpenRead | fmShareDenyWrite);
  PasteFromRtfStream(Memo, &File);
}

namespace {
// Empties the source and pastes into it, with undo off and within one update. The guard puts the
// clipboard kind and the undo setting back on every way out.
void LoadFromImportStream(TCustomVUVudi* Memo, TStream* Stream, const TImporterMaker& Maker) {
  Dcstring::TCustomMemoSource* S = Memo->GetSource();
  const bool Undo = S->AllowUndo();
  // A file's lines always come one after the other, also when a column block was copied last (whose kind the
  // clipboard keeps for the next paste).
  const Integer ClipSel = Dcstring::TCustomMemoSource::ClipSelType;
  Dcstring::TCustomMemoSource::SetClipSelToStream();
  S->SetAllowUndo(false);
  S->BeginUpdate(Dcstring::Reason::ImportPaste);
  const TScopeGuard Done([&] {
    Dcstring::TCustomMemoSource::ClipSelType = ClipSel;
    S->SetAllowUndo(Undo);
    S->EndUpdate();
    // Comes after EndUpdate, so a change the end of the update reports cannot leave the text
    // marked as modified.
    S->SetModified(false);
  });
  S->Clear();
  // The attribute parser holds the styles of the text just cleared. Other parsers have none of
  // this kind and are left alone.
  if (auto* P = dynamic_cast<TAttributeParser*>(S->SyntaxParser())) {
    P->ClearStyles();
  }
  PasteFromImportStream(Memo, Stream, Maker);
  S->JumpTo(0, 0);
  S->ClearUndoBuffer();
}
}  // namespace

void LoadFromHtmlStream(TCustomVUVudi* M, TStream* S) { LoadFromImportStream(M, S, &HtmlImporter); }
void LoadFromRtfStream(TCustomVUVudi* M, TStream* S) { LoadFromImportStream(M, S, &RtfImporter); }

void LoadFromHtmlFile(TCustomVUVudi* Memo, const std::string& FileName) {
  // Other programs may read the file meanwhile but not write to it.
  TFileStream File(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromHtmlStream(Memo, &File);
}

void LoadFromRtfFile(TCustomVUVudi* Memo, const std::string& FileName) {
  TFileStream File(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromRtfStream(Memo, &File);
}

// ---- the control's member forms ----

TMemoAttributes* TCustomVUVudi::GetSelAttributes() { return Vuvudi::GetSelAttributes(this); }
void TCustomVUVudi::SetSelAttributes(TMemoAttributes* Value) { Vuvudi::SetSelAttributes(this, Value); }

void TCustomVUVudi::SetClipboardType(TClipboardType V) {
  FClipboardType = V;
  // The call is made for its effect, not its result. It is skipped while the component is still
  // being loaded.
  if (!ComponentState().Contains(csLoading)) {
    (void)GetSelAttributes();
  }
}

void TCustomVUVudi::ExportToEx(ZEZExporter* E, bool Sel) { Vuvudi::ExportToEx(this, E, Sel); }
void TCustomVUVudi::ExportToStreamEx(TStream* S, const TExporterMaker& M, bool Sel) {
  Vuvudi::ExportToStreamEx(this, S, M, Sel);
}
void TCustomVUVudi::ExportToFileEx(const std::string& F, const TExporterMaker& M, bool Sel) {
  Vuvudi::ExportToFileEx(this, F, M, Sel);
}
void TCustomVUVudi::ExportToHtmlStreamEx(TStream* S, bool Sel) { Vuvudi::ExportToHtmlStreamEx(this, S, Sel); }
void TCustomVUVudi::ExportToHtmlFileEx(const std::string& F, bool Sel) { Vuvudi::ExportToHtmlFileEx(this, F, Sel); }
void TCustomVUVudi::ExportToRtfStreamEx(TStream* S, bool Sel) { Vuvudi::ExportToRtfStreamEx(this, S, Sel); }
void TCustomVUVudi::ExportToRtfFileEx(const std::string& F, bool Sel) { Vuvudi::ExportToRtfFileEx(this, F, Sel); }
void TCustomVUVudi::PasteFromImportStream(TStream* S, const TImporterMaker& M) {
  Vuvudi::PasteFromImportStream(this, S, M);
}
void TCustomVUVudi::PasteFromHtmlStream(TStream* S) { Vuvudi::PasteFromHtmlStream(this, S); }
void TCustomVUVudi::PasteFromRtfStream(TStream* S) { Vuvudi::PasteFromRtfStream(this, S); }
void TCustomVUVudi::PasteFromHtmlFile(const std::string& F) { Vuvudi::PasteFromHtmlFile(this, F); }
void TCustomVUVudi::PasteFromRtfFile(const std::string& F) { Vuvudi::PasteFromRtfFile(this, F); }
void TCustomVUVudi::LoadFromHtmlStream(TStream* S) { Vuvudi::LoadFromHtmlStream(this, S); }
void TCustomVUVudi::LoadFromRtfStream(TStream* S) { Vuvudi::LoadFromRtfStream(this, S); }
void TCustomVUVudi::LoadFromHtmlFile(const std::string& F) { Vuvudi::LoadFromHtmlFile(this, F); }
void TCustomVUVudi::LoadFromRtfFile(const std::string& F) { Vuvudi::LoadFromRtfFile(this, F); }

void TCustomVUVudi::ImportText(TObject*, const std::string& S, TFont* Font, TColor Color) {
  // ImportColumn is valid only during an import, as PasteFromImportStream sets it just before
  // parsing.
  Vuvudi::ImportText(this, ImportColumn, S, Font, Color);
}

void TCustomVUVudi::LoadFromFile(const std::string& FileName) {
  // The name changes only after the load has returned: a load that throws leaves the old one.
  // ExportToEx uses this name as the document title.
  GetSource()->LoadFromFile(FileName);
  (void)GetSource()->SetObjectName(FileName);
}

void TCustomVUVudi::SaveToFile(const std::string& FileName) {
  GetSource()->SaveToFile(FileName);
  (void)GetSource()->SetObjectName(FileName);
}

}  // namespace Vuvudi
