// The editor control's state and properties: construction and destruction, the property setters, the
// forwarding to the shown source, the gutter's image strip and the published property list.
#include "editor/Easyeditor.h"

#include "editor/Easysettings.h"
#include "platform/classes/Streams.h"
#include "platform/graphics/Caret.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/WinGdi.h"
#include "platform/win/Resources.h"

#include <algorithm>
#include <climits>

// Keeps the editor's settings and passes on to its source whatever belongs to the text rather than
// to the view. Most setters follow one pattern: leave if nothing changes, store the value, then
// refresh what depends on it, such as wrapping, scroll ranges, rulers, caret or the painted area.
// The editor owns one source and may be attached to another that it does not own; both report back
// through Notifier, so each registration needs its matching removal. Creation takes two steps, the
// constructor and AfterConstruction, and BeforeDestruction undoes them while the object is still
// whole.
Z_IMPLEMENT_CLASS(TCustomEasyEdit, TCustomControl)
Z_IMPLEMENT_CLASS_PUBLISHED(TEasyEdit, TCustomEasyEdit, TEasyEdit::Publish)
Z_IMPLEMENT_CLASS(TEasySelStrings, TEasyStrings)

bool EditOverwrite = false;
// Like EditOverwrite, this is one value for the whole process, not one for each editor.
TEasySelType ClipboardSelType = slNone;

// The list is made on the first call, so it can be used whatever the order in which global objects
// are set up. The constructor adds an editor and BeforeDestruction takes it out; the pointers are
// not owned.
std::vector<TCustomEasyEdit*>& EditList() {
  static std::vector<TCustomEasyEdit*> List;
  return List;
}

void AssignEditorFont(TFont* Font) {
  Font->SetName("Courier New");
  Font->SetSize(10);
}

namespace {

// Draws the gutter's strip: bookmarks 0 to 9, the wrap mark (10), a free cell (11) and the collapsed (12)
// and expanded (13) block buttons, 16 x 15 pixels each on white, which is the transparent colour.
std::string DrawBookmarkStrip() {
  TBitmap B;
  B.SetSize(224, 15);
  TCanvas* C = B.Canvas();
  C->Brush()->SetColor(clWhite);
  C->FillRect(Rect(0, 0, 224, 15));
  C->Font()->SetName("Arial");
  C->Font()->SetHeight(-10);
  C->Font()->SetStyle(TFontStyles{fsBold});
  for (int I = 0; I < 10; ++I) {
    const int X = I * 16;
    C->Brush()->SetColor(static_cast<TColor>(RGB(0, 64, 160)));
    C->Pen()->SetColor(clBlack);
    C->Rectangle(X + 2, 1, X + 14, 14);
    C->Font()->SetColor(clYellow);
    SetBkMode(C->Handle(), TRANSPARENT);
    const std::string Digit(1, static_cast<char>('0' + I));
    const TSize Size = C->TextExtent(Digit);
    // Centres the digit on (X + 8, 7): one that is 6 wide and 12 high is drawn from (X + 5, 1).
    C->TextOut(X + 8 - Size.cx / 2, 7 - Size.cy / 2, Digit);
  }
  // The wrap mark: an arrow bending down and back to the left.
  C->Pen()->SetColor(static_cast<TColor>(RGB(0, 96, 0)));
  C->Pen()->SetWidth(2);
  // 160 is the left edge of cell 10. The shaft is drawn with a pen 2 pixels wide; the width then
  // goes back to 1 for the arrow's head and for the buttons after it.
  C->MoveTo(160 + 3, 3);
  C->LineTo(160 + 12, 3);
  C->LineTo(160 + 12, 10);
  C->LineTo(160 + 5, 10);
  C->Pen()->SetWidth(1);
  C->MoveTo(160 + 6, 7);
  C->LineTo(160 + 3, 10);
  C->LineTo(160 + 7, 14);
  // The block buttons: a boxed plus and a boxed minus.
  for (int K = 0; K < 2; ++K) {
    const int X = (12 + K) * 16;
    C->Brush()->SetColor(static_cast<TColor>(RGB(240, 240, 240)));
    C->Pen()->SetColor(static_cast<TColor>(RGB(96, 96, 96)));
    C->Rectangle(X + 3, 2, X + 12, 11);
    C->Pen()->SetColor(clBlack);
    // LineTo leaves out its end point, so the stroke covers X + 5 to X + 9. Its middle is X + 7,
    // which is also the middle of the box.
    C->MoveTo(X + 5, 6);
    C->LineTo(X + 10, 6);
    // Cell 12, the collapsed button, gets the upright stroke that makes the minus a plus.
    if (K == 0) {
      C->MoveTo(X + 7, 4);
      C->LineTo(X + 7, 9);
    }
  }
  TMemoryStream Out;
  B.SaveToStream(&Out);
  std::string Bytes(static_cast<std::size_t>(Out.Size()), '\0');
  // Writing left the stream at its end, so it must be set back to the start before the bytes are
  // read.
  Out.SetPosition(0);
  Out.ReadBuffer(Bytes.data(), Out.Size());
  return Bytes;
}

}  // namespace

// May be called any number of times: both statics are set up on the first call only. Strip comes
// first and lives as long as the process, so the pointer handed to RegisterResource stays valid.
void RegisterEditorResources() {
  static const std::string Strip = [] {
    std::string Bytes = DrawBookmarkStrip();
    return Bytes;
  }();
  static const bool Registered = [] {
    RegisterResource(RT_BITMAP, "EASYBOOKMARK", Strip.data(), Strip.size());
    return true;
  }();
  (void)Registered;
}

// ---- construction and destruction ----

TCustomEasyEdit::TCustomEasyEdit(TComponent* AOwner) : TCustomControl(AOwner) {
  FBlockIndent = 2;
  TabStop = true;
  FWantReturns = true;
  FMaxScrollPos = 255;
  FWrapList.reset(static_cast<TEasyWrapList*>(GetWrapListClass()->NewInstance(this)));
  // The handler sits on the list object, so it has to be set again whenever the list is replaced,
  // as AfterConstruction does.
  FWrapList->OnUpdateWordWrap = [this](TObject* Sender, int First, int Last) { OnUpdateWordWrap(Sender, First, Last); };
  FBackground = std::make_unique<TEasyControlBackground>(this);
  FBackBuffer = std::make_unique<TBitmap>();
  FGutter = std::make_unique<TEasyEditorGutter>(this);
  FMargin = std::make_unique<TEasyEditorMargin>(this);
  FLineNumbers = std::make_unique<TEasyLineNumbers>(this);
  FLineStyles = std::make_unique<TEasyLineStyles>(this);
  FCodeTemplates = std::make_unique<TEasyCodeTemplates>(this);
  FSelStrings = std::make_unique<TEasySelStrings>(this);
  FColors = std::make_unique<TEasyEditorColors>(this);
  FColors->OnChange = [this](TObject* Sender) { ColorsChanged(Sender); };
  FPageNumFont = std::make_unique<TFont>();
  // Created without an owner, so this editor must delete it. Registering the notifier is what
  // brings the source's changes to HandleEvents.
  FOwnSource = static_cast<TCustomEasyEditSource*>(GetEditSourceClass()->NewInstance(nullptr));
  FOwnSource->RegisterNotifier(Notifier());
  FOwnSource->ActiveEditor = this;
  FRuler = std::make_unique<TEasyEditorRuler>(this);
  FLineDivider = std::make_unique<TEasyLineDivider>(this);
  FPages = std::make_unique<TEasyPages>(this);
  // Needs FPages from the line above. From here on page 0 exists, which is what DefaultPage reads
  // and writes.
  AddDefaultPage();
  // A font change can reach DoFontChanged while FPainter is still null, and the check there
  // returns early. The canvas is therefore given the font by hand on the next line.
  AssignDefaultFont();
  Canvas()->SetFont(Font());
  FPainter.reset(static_cast<TCustomEasyPainter*>(GetPainterClass()->NewInstance(this)));
  RegisterEditorCursors();
  // The list must exist before InitDefaultKeys fills it.
  FKeyList = std::make_unique<TEasyKeyList>();
  InitDefaultKeys();
  FPopupWindow = std::make_unique<TEasyPopupWindow>();
  SetBounds(Left(), Top(), 185, 89);
  SetParentColor(false);
  FBorderStyle = bsSingle;
  SetColor(clWindow);
  FBorderColor = clBtnShadow;
  FAutoCompletePause = 500;
  ControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csOpaque, csDoubleClicks};
  FOptions = DefaultEditorOptions;
  Cursor = crIBeam;
  EditList().push_back(this);
  // Rows and columns count from 0, so -1 lies outside the text and marks these positions and lines
  // as not set.
  BlockAnchor = BracketPos1 = BracketPos2 = TPoint{-1, -1};
  DirtyFirstLine = DirtyLastLine = -1;
  MaxWidthLine = -1;
  FBlockSelMode = TEasyBlockSelMode::bsBoth;
  FAutoCorrectDelims = " .,;:\t";
}

// The class hooks of descendants are virtual, so only now do they answer for the descendant: an object
// the constructor made from the base's class is made again from the descendant's.
void TCustomEasyEdit::AfterConstruction() {
  TCustomControl::AfterConstruction();
  // Only a differing class leads to a new source. The old one must lose its notifier before it is
  // deleted, and the new one gets the same registration and active editor as in the constructor.
  if (GetEditSourceClass() != FOwnSource->ClassType()) {
    FOwnSource->UnRegisterNotifier(Notifier());
    delete FOwnSource;
    FOwnSource = static_cast<TCustomEasyEditSource*>(GetEditSourceClass()->NewInstance(nullptr));
    FOwnSource->RegisterNotifier(Notifier());
    FOwnSource->ActiveEditor = this;
  }
  if (GetPainterClass() != FPainter->ClassType()) {
    FPainter.reset(static_cast<TCustomEasyPainter*>(GetPainterClass()->NewInstance(this)));
  }
  if (GetWrapListClass() != FWrapList->ClassType()) {
    FWrapList.reset(static_cast<TEasyWrapList*>(GetWrapListClass()->NewInstance(this)));
    // The handler went with the old list; without this line a descendant's wrap list would report
    // to nobody.
    FWrapList->OnUpdateWordWrap = [this](TObject* Sender, int First, int Last) { OnUpdateWordWrap(Sender, First, Last); };
  }
}

// Takes the editor apart before the destructors run, while virtual calls still reach the
// descendant. The flag is set first, so that code called from here on can tell that the editor is
// going away.
void TCustomEasyEdit::BeforeDestruction() {
  FDestroying = true;
  FreeTypingAids();
  auto& List = EditList();
  List.erase(std::remove(List.begin(), List.end(), this), List.end());
  DisableSelTimer();
  DisableAutoCompleteTimer();
  FRuler->ReleaseRulers();
  // An attached source belongs to someone else, so it is only let go, never deleted. Another
  // editor may be the active one on it, and ActiveEditor is cleared only if it points here.
  if (AttachedSource) {
    AttachedSource->UnRegisterNotifier(Notifier());
    AttachedSource->RemoveFreeNotification(this);
    if (AttachedSource->ActiveEditor == this) {
      AttachedSource->ActiveEditor = nullptr;
    }
    AttachedSource = nullptr;
  }
  if (FOwnSource) {
    FOwnSource->UnRegisterNotifier(Notifier());
    delete FOwnSource;
    FOwnSource = nullptr;
  }
  TCustomControl::BeforeDestruction();
}

// BeforeDestruction sets FOwnSource to null, so this does something only where that step has not
// run.
TCustomEasyEdit::~TCustomEasyEdit() {
  if (FOwnSource) {
    FOwnSource->UnRegisterNotifier(Notifier());
    delete FOwnSource;
  }
}

// Built anew on each call from the same object and method, so registering and removing both name
// the same receiver without the value being stored.
TEasyNotifyMethod TCustomEasyEdit::Notifier() { return TEasyNotifyMethod(this, &TCustomEasyEdit::HandleEvents); }

// Null when the painter in use is of another class, so callers must check the result.
TEasyPainter* TCustomEasyEdit::EasyPainter() const { return dynamic_cast<TEasyPainter*>(FPainter.get()); }

// ---- forwarding and simple state ----

TPoint TCustomEasyEdit::GetCaretPos() const { return GetCurrentPosition(); }

// The mode is global, but the news travels through this editor's source: the flag has to be
// included between the begin and the end of the update to go out with it.
void TCustomEasyEdit::SetOverwrite(bool Value) {
  if (Value == EditOverwrite) {
    return;
  }
  TCustomEasyEditSource* Source = GetEditSource();
  Source->BeginSourceUpdate(oprOther);
  EditOverwrite = Value;
  Source->State.Include(csInsModeChanged);
  Source->EndSourceUpdate();
  if (FOptions.Contains(eoOverwriteCaret)) {
    UpdateCaretMode();
  }
}

void TCustomEasyEdit::SetPageType(TEasyPageType Value) {
  if (Value != FPageType) {
    FPageType = Value;
    PageTypeChanged();
    GetEditSource()->SetUsePages(Value != ptNormal);
  }
}

// The old entries are dropped first, keys added by hand among them. With kmOther the list stays
// empty for the caller to fill.
void TCustomEasyEdit::SetKeyMapping(TEasyKeyMapping Value) {
  if (Value == FKeyMapping) {
    return;
  }
  FKeyMapping = Value;
  FKeyList->ClearEntries();
  switch (Value) {
    case kmDefault: InitDefaultKeys(); break;
    case kmClassic: InitClassicKeys(); break;
    case kmBrief: InitBriefKeys(); break;
    case kmEpsilon: InitEpsilonKeys(); break;
    case kmVisualStudio: InitVStudioKeys(); break;
    case kmOther: break;
  }
}

void TCustomEasyEdit::SetWordWrap(bool Value) {
  if (Value == FWordWrap) {
    return;
  }
  int Top = 0;
  if (!PageLayout()) {
    // Remembers the top row before wrapping changes the rows, held within the text: row 40 of a
    // text of 30 lines becomes 29, and an empty text gives 0.
    Top = std::min(FWindowLine, std::max(LineCount() - 1, 0));
  }
  FWordWrap = Value;
  UpdateWordWrap(0, EasyMaxInt, true);
  if (!PageLayout()) {
    SetWindowLine(std::max(Top, 0));
  }
  if (!Value) {
    WordWrapUpdated(true);
  }
  UpdateInvisibleLines();
  UpdateScrollBars();
}

void TCustomEasyEdit::SetOptions(TEasyEditorOptions Value) {
  if (Value == FOptions) {
    return;
  }
  // Wrapping is costly, so it is done again only if it is on and the margin option really differs.
  // This must be worked out before FOptions is overwritten.
  const bool Rewrap =
      FWordWrap && Value.Contains(eoBreakWordsAtMargin) != FOptions.Contains(eoBreakWordsAtMargin);
  // Measured under the old options; compared with the width after the change, it tells whether the
  // text area has moved.
  const int OldGutter = FGutter->GetWidth();
  FOptions = Value;
  if (Rewrap) {
    UpdateWordWrap(0, EasyMaxInt, true);
  }
  UpdateScrollBars();
  UpdateScrollPos();
  UpdateLineNumbers(false);
  if (FGutter->GetWidth() != OldGutter) {
    PaintBackground();
  }
  Invalidate();
}

// Scrolls to Value and repaints. RepaintControl gets the old position, as the new one is already
// stored by then.
void TCustomEasyEdit::SetWindowLine(int Value) {
  Value = std::max(Value, 0);
  if (Value == FWindowLine) {
    return;
  }
  const int OldLine = FWindowLine;
  InternalSetWindowLine(Value);
  RepaintControl(FWindowChar, OldLine);
  if (FWordWrap) {
    UpdateScrollBars();
  }
  UpdateScrollPos();
  UpdateCaret();
}

// Moves the top row without painting or touching the scroll bars. The lines coming into view are
// parsed here, so that their styles are ready when they are drawn.
void TCustomEasyEdit::InternalSetWindowLine(int Value) {
  if (Value == FWindowLine) {
    return;
  }
  FWindowLine = Value;
  CheckWindowLine(false);
  const int Top = TopLine();
  ParseStrings(Top, Top + cDefaultWrapDelta);
  UpdateRulers();
}

// Keeps the last page full when scroll bars are hidden. With MaxVisibleLine 99 and 30 rows,
// Highest is 70, so row 85 is brought back to 70. A text shorter than the page gives 0.
void TCustomEasyEdit::CheckWindowLine(bool Apply) {
  if (!FHideScrollBars || PageLayout()) {
    return;
  }
  const int Rows = ScrollPageSize().cy;
  const int Highest = std::max(MaxVisibleLine() + 1 - Rows, 0);
  if (FWindowLine >= Highest) {
    // Apply goes through SetWindowLine and so repaints. InternalSetWindowLine passes false,
    // because it is in the middle of the move itself and only needs the number put right.
    if (Apply) {
      SetWindowLine(Highest);
    } else {
      FWindowLine = Highest;
    }
  }
}

void TCustomEasyEdit::SetWindowChar(int Value) {
  Value = std::max(Value, 0);
  if (Value == FWindowChar) {
    return;
  }
  const int OldChar = FWindowChar;
  FWindowChar = Value;
  RepaintControl(OldChar, FWindowLine);
  UpdateScrollPos();
  UpdateCaret();
  UpdateRulers();
}

// The system caret is shared by the windows of a thread, so it is touched only while this editor
// has the focus. Otherwise just the setting is stored.
void TCustomEasyEdit::SetHideCaret(bool Value) {
  if (Value == FHideCaret) {
    return;
  }
  FHideCaret = Value;
  if (!HandleAllocated() || !IsFocused()) {
    return;
  }
  if (Value) {
    ::HideCaret(Handle());
    DestroyCaret();
  } else {
    // The size remembered was that of the destroyed caret; zero keeps UpdateCaret from taking it
    // for the current one.
    CaretWidth = CaretHeight = 0;
    UpdateCaret();
  }
}

void TCustomEasyEdit::SetHideScrollBars(bool Value) {
  if (Value != FHideScrollBars) {
    FHideScrollBars = Value;
    if (HandleAllocated()) {
      UpdateScrollBars();
      UpdateScrollPos();
    }
  }
}

void TCustomEasyEdit::SetScrollBars(TScrollStyle Value) {
  if (Value != FScrollBars) {
    FScrollBars = Value;
    UpdateScrollBars();
  }
}

void TCustomEasyEdit::SetMaxScrollPos(int Value) {
  Value = std::max(Value, 0);
  if (Value != FMaxScrollPos) {
    FMaxScrollPos = Value;
    // Zeroed before UpdateScrollBars, so that the width is worked out again with the new limit.
    ScrollWidthCache = 0;
    UpdateScrollBars();
    UpdateScrollPos();
  }
}

void TCustomEasyEdit::SetHideSelection(bool Value) {
  if (Value != FHideSelection) {
    FHideSelection = Value;
    InvalidateSelection(SelRect, SelType);
  }
}

void TCustomEasyEdit::SetBorderColor(TColor Value) {
  if (Value != FBorderColor) {
    FBorderColor = Value;
    Invalidate();
  }
}

// The border is part of how the window is created, so an existing window has to be made again.
// Before there is a handle, storing the value is enough.
void TCustomEasyEdit::SetBorderStyle(TBorderStyle Value) {
  if (Value != FBorderStyle) {
    FBorderStyle = Value;
    if (HandleAllocated()) {
      RecreateWnd();
    }
  }
}

void TCustomEasyEdit::SetFlatScrollBars(bool Value) {
  if (Value != FFlatScrollBars) {
    FFlatScrollBars = Value;
    if (HandleAllocated()) {
      RecreateWnd();
    }
  }
}

// The own source follows the switch only while no other source is attached. Turning the switch on
// applies the global settings at once, if there are any; turning it off leaves the values as they
// are.
void TCustomEasyEdit::SetUseGlobalSettings(bool Value) {
  if (Value == FUseGlobalSettings) {
    return;
  }
  FUseGlobalSettings = Value;
  if (AttachedSource == nullptr) {
    FOwnSource->SetUseGlobalSettings(Value);
  }
  if (Value) {
    if (TEasySettings* Settings = GlobalSettings(this)) {
      Settings->ApplySettings(this);
    }
  }
}

TEasyPage* TCustomEasyEdit::GetDefaultPage() const { return FPages->Count() > 0 ? FPages->Page(0) : nullptr; }

// Copies Value into page 0 and does not keep the pointer. With no pages, nothing happens.
void TCustomEasyEdit::SetDefaultPage(TEasyPage* Value) {
  if (TEasyPage* P = GetDefaultPage()) {
    P->Assign(Value);
  }
}

TEasyPage* TCustomEasyEdit::GetLastPage() const {
  return FPages->Count() > 0 ? FPages->Page(FPages->Count() - 1) : nullptr;
}

void TCustomEasyEdit::AddDefaultPage() { FPages->Add(); }

// Page 0 is enough to reach them all, since PageChanged lowers LaidOut to the index of the page it
// gets.
void TCustomEasyEdit::UpdateAllPages() {
  if (TEasyPage* P = GetDefaultPage()) {
    PageChanged(P);
  }
}

// Wrapping and hidden lines are not used together: while wrapping is on, the source loses the
// option for hidden lines. Turning wrapping off does not bring it back.
void TCustomEasyEdit::UpdateInvisibleLines() {
  TCustomEasyEditSource* Source = GetEditSource();
  if (FWordWrap && Source->Options().Contains(srAllowHiddenLines)) {
    TEasySourceOptions O = Source->Options();
    O.Exclude(srAllowHiddenLines);
    Source->SetOptions(O);
  }
}

void TCustomEasyEdit::ParseStrings(int First, int Last) {
  // A request up to the end of the text is cut to one step of cDefaultWrapDelta lines, so that a
  // large text is not parsed in one go.
  if (Last == EasyMaxInt) {
    Last = First + cDefaultWrapDelta;
  }
  // Only the last rows asked for are lexed whole, the lines before them only for their states: wrapping measures
  // text, not styles, and a line gets its styles, addresses and spelling when it is shown.
  GetEditSource()->ParseToString(Last, std::max(First, Last - cDefaultWrapDelta));
}

void TCustomEasyEdit::GetWrapLines(TStrings* Strings) {
  TUpdateGuard Updating(*Strings);
  Strings->Clear();
  TEasyStrings* Lines = GetLines();
  for (int I = 0; I < Lines->Count(); ++I) {
    Strings->Add(Lines->Get(I));
  }
}

void TCustomEasyEdit::AssignContent(TCustomEasyEdit* Other, bool SelectionOnly) {
  // The lines are bytes: they read as the other editor's do only in its encoding.
  SetUtf8(Other->GetUtf8());
  if (SelectionOnly) {
    GetLines()->Assign(Other->SelStrings());
  } else {
    GetLines()->Assign(Other->GetLines());
  }
}

void TCustomEasyEdit::AssignDefaultFont() {
  SetParentFont(false);
  AssignEditorFont(Font());
}

void TCustomEasyEdit::DoFontChanged(TObject* Sender) {
  // The painter takes over the new font first, since line numbers, rulers and scroll ranges are
  // worked out from its sizes. The cached scroll height is dropped before UpdateScrollBars for the
  // same reason.
  Canvas()->SetFont(Font());
  if (!FPainter) {
    return;  // still under construction
  }
  FPainter->FontChanged(Sender);
  UpdateLineNumbers(true);
  GetLineNumberWidth();
  FRuler->UpdateUnits();
  ScrollHeightCache = 0;
  UpdateScrollBars();
  Invalidate();
}

void TCustomEasyEdit::ColorsChanged(TObject*) {
  if (TCustomEasyParser* P = GetParser()) {
    P->UpdateColors(FColors.get(), true);
  }
}

void TCustomEasyEdit::UpdateColors() {
  if (TCustomEasyParser* P = GetParser()) {
    P->UpdateColors(FColors.get(), false);
  }
  Invalidate();
}

// Read-only comes before disabled: an editor that is both, with both options on, gets the
// read-only colour.
TColor TCustomEasyEdit::GetEditorColor() {
  if (FOptions.Contains(eoUseReadOnlyColor) && GetReadOnly()) {
    return FColors->ReadOnlyColor;
  }
  if (FOptions.Contains(eoUseDisabledColor) && !Enabled()) {
    return FColors->DisabledColor;
  }
  return Color();
}

// Gives the colours of a line style, with -1 for a colour that is not set. An index out of range
// or a style that ignores colours leaves both at -1, and Fore is filled only under
// eoInvertLineStyle.
void TCustomEasyEdit::GetColorFromStyle(int Index, TColor& Fore, TColor& Back) {
  Fore = Back = -1;
  if (Index < 0 || Index >= FLineStyles->Count()) {
    return;
  }
  TEasyLineStyle* S = FLineStyles->GetItem(Index);
  if (S->IgnoreColors()) {
    return;
  }
  Fore = FOptions.Contains(eoInvertLineStyle) ? S->Color() : -1;
  Back = S->BackColor();
}

bool TCustomEasyEdit::IsFocused() { return HandleAllocated() && GetFocus() == Handle(); }

void TCustomEasyEdit::DisableAutoCompleteTimer() {
  if (HandleAllocated()) {
    KillTimer(Handle(), EasyAutoCompleteTimerId);
  }
}

void TCustomEasyEdit::Loaded() {
  TCustomControl::Loaded();
  UpdateLineNumbers(false);
  UpdateRulers();
}

// ---- events raised by the editor ----

void TCustomEasyEdit::PageTypeChanged() {
  // Pages are marked for a new layout before the text is wrapped, and the scroll bars come last
  // because their range follows from both.
  UpdateAllPages();
  UpdateWordWrap(0, EasyMaxInt, true);
  PaintBackground();
  // Only the active editor scrolls to its caret, so other views of the same source keep their
  // place.
  if (GetEditSource()->ActiveEditor == this) {
    EnsureCaretVisible();
  }
  UpdateScrollBars();
  UpdateScrollPos();
  Invalidate();
}

void TCustomEasyEdit::PageChanged(TEasyPage* Page) {
  ScrollHeightCache = ScrollWidthCache = 0;
  // Pages from this one on must be laid out again, and those before it stay valid: with LaidOut 5
  // a change to page 2 gives 2, one to page 7 leaves 5. A null page means all of them.
  FPages->LaidOut = std::min(FPages->LaidOut, Page ? Page->Index() : 0);
  UpdateRulers();
  Invalidate();
}

// S is passed by reference, so the handler can change the text before it is inserted.
void TCustomEasyEdit::BeforeInsertPopup(std::string& S) {
  if (OnBeforeInsertPopup) {
    OnBeforeInsertPopup(this, S);
  }
}

void TCustomEasyEdit::GutterClick(int Line, int Index) {
  // A click on a fold button folds the block it heads, or opens it.
  if (InvisibleLines() && (Index == 12 || Index == 13) && Line >= 0 && Line < LineCount()) {
    TEasyStrings* Lines = GetLines();
    if (Lines->GetExpanded(Line)) {
      Lines->SetCollapsed(Line, true);
    } else if (Lines->GetCollapsed(Line)) {
      Lines->SetExpanded(Line, true);
    }
  }
  // Runs after the fold has changed, and for clicks anywhere in the gutter, so a handler sees the
  // new state of the block.
  if (OnGutterClick) {
    OnGutterClick(this, Line, Index);
  }
}

void TCustomEasyEdit::GutterDblClick(int Line, int Index) {
  if (OnGutterDblClick) {
    OnGutterDblClick(this, Line, Index);
  }
}

void TCustomEasyEdit::DoScroll(bool Vertical, int Code) {
  if (OnScroll) {
    OnScroll(this, Vertical, Code);
  }
}

void TCustomEasyEdit::DoScrollHint(int Line, int Page, std::string& S) {
  if (OnScrollHint) {
    OnScrollHint(this, Line, Page, S);
  }
}

// Style already holds the code to draw with; the handler may replace it for this one character.
void TCustomEasyEdit::DoGetDrawStyle(int Line, int Char, Word& Style) {
  if (OnGetDrawStyle) {
    OnGetDrawStyle(this, Line, Char, Style);
  }
}

// ---- published properties ----

void TEasyEdit::Publish(TMetaClass& Meta) {
  // The defaults must agree with what the constructor sets, such as 500 for AutoCompletePause, 2
  // for BlockIndent and 255 for MaxScrollPos. A value equal to its default can be left out when a
  // form is saved, and loading then relies on the constructor for it. Change the two together.
  TPublisher<TEasyEdit> P(Meta);
  P.Property("TabStop", &TWinControl::GetTabStop, &TWinControl::TabStop).Default(true);
  P.Property("ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(false);
  P.Property("AutoCompletePause", &TCustomEasyEdit::AutoCompletePause, &TCustomEasyEdit::SetAutoCompletePause)
      .Default(500);
  P.Property("AutoCorrectDelims", &TCustomEasyEdit::AutoCorrectDelims, &TCustomEasyEdit::SetAutoCorrectDelims);
  P.Property("Background", &TCustomEasyEdit::Background, &TCustomEasyEdit::SetBackground);
  P.Property("BlockIndent", &TCustomEasyEdit::BlockIndent, &TCustomEasyEdit::SetBlockIndent).Default(2);
  P.Property("BlockSelMode", &TCustomEasyEdit::BlockSelMode, &TCustomEasyEdit::SetBlockSelMode)
      .Default(TEasyBlockSelMode::bsBoth);
  P.Property("BorderColor", &TCustomEasyEdit::BorderColor, &TCustomEasyEdit::SetBorderColor)
      .Type(TypeInfoColor())
      .Default(clBtnShadow);
  P.Property("BorderStyle", &TCustomEasyEdit::BorderStyle, &TCustomEasyEdit::SetBorderStyle).Default(bsSingle);
  P.Property("CodeTemplates", &TCustomEasyEdit::CodeTemplates, &TCustomEasyEdit::SetCodeTemplates);
  P.Property("Colors", &TCustomEasyEdit::Colors, &TCustomEasyEdit::SetColors);
  P.Property("DefaultPage", &TCustomEasyEdit::GetDefaultPage, &TCustomEasyEdit::SetDefaultPage);
  // Whether it is saved is decided by a method at run time. Lines, Parser and SourceOptions share
  // another such check, IsEditPropStored.
  P.Property("EditSource", &TCustomEasyEdit::EditSource, &TCustomEasyEdit::SetEditSource)
      .Stored(&TCustomEasyEdit::IsEditSourceStored);
  P.Property("FlatScrollBars", &TCustomEasyEdit::FlatScrollBars, &TCustomEasyEdit::SetFlatScrollBars)
      .Default(false);
  P.Property("Gutter", &TCustomEasyEdit::Gutter, &TCustomEasyEdit::SetGutter);
  P.Property("HideCaret", &TCustomEasyEdit::HideCaret, &TCustomEasyEdit::SetHideCaret).Default(false);
  P.Property("HideScrollBars", &TCustomEasyEdit::HideScrollBars, &TCustomEasyEdit::SetHideScrollBars)
      .Default(false);
  P.Property("HideSelection", &TCustomEasyEdit::HideSelection, &TCustomEasyEdit::SetHideSelection).Default(false);
  P.Property("KeyMapping", &TCustomEasyEdit::KeyMapping, &TCustomEasyEdit::SetKeyMapping).Default(kmDefault);
  P.Property("LineBreak", &TCustomEasyEdit::GetLineBreak, &TCustomEasyEdit::SetLineBreak).Default(lbCRLF);
  P.Property("LineDivider", &TCustomEasyEdit::LineDivider, &TCustomEasyEdit::SetLineDivider);
  P.Property("LineNumbers", &TCustomEasyEdit::LineNumbers, &TCustomEasyEdit::SetLineNumbers);
  P.Property("LineStyles", &TCustomEasyEdit::LineStyles, &TCustomEasyEdit::SetLineStyles);
  P.Property("Lines", &TCustomEasyEdit::GetLines, &TCustomEasyEdit::SetLines)
      .Stored(&TCustomEasyEdit::IsEditPropStored);
  P.Property("Margin", &TCustomEasyEdit::Margin, &TCustomEasyEdit::SetMargin);
  P.Property("MaxScrollPos", &TCustomEasyEdit::MaxScrollPos, &TCustomEasyEdit::SetMaxScrollPos).Default(255);
  P.Property("Options", &TCustomEasyEdit::Options, &TCustomEasyEdit::SetOptions).Default(DefaultEditorOptions);
  P.Property("PageNumFont", &TCustomEasyEdit::PageNumFont, &TCustomEasyEdit::SetPageNumFont);
  P.Property("PageType", &TCustomEasyEdit::PageType, &TCustomEasyEdit::SetPageType).Default(ptNormal);
  P.Property("Parser", &TCustomEasyEdit::GetParser, &TCustomEasyEdit::SetParser)
      .Stored(&TCustomEasyEdit::IsEditPropStored);
  P.Property("PopupWindow", &TCustomEasyEdit::PopupWindow, &TCustomEasyEdit::SetPopupWindow);
  P.Property("ReadOnly", &TCustomEasyEdit::GetReadOnly, &TCustomEasyEdit::SetReadOnly).Default(false);
  P.Property("Ruler", &TCustomEasyEdit::Ruler, &TCustomEasyEdit::SetRuler);
  P.Property("ScrollBars", &TCustomEasyEdit::ScrollBars, &TCustomEasyEdit::SetScrollBars).Default(ssNone);
  P.Property("SourceOptions", &TCustomEasyEdit::GetSourceOptions, &TCustomEasyEdit::SetSourceOptions)
      .Default(DefaultSourceOptions)
      .Stored(&TCustomEasyEdit::IsEditPropStored);
  P.Property("UseGlobalSettings", &TCustomEasyEdit::UseGlobalSettings, &TCustomEasyEdit::SetUseGlobalSettings)
      .Default(false);
  P.Property("WantReturns", &TCustomEasyEdit::WantReturns, &TCustomEasyEdit::SetWantReturns).Default(true);
  P.Property("WantTabs", &TCustomEasyEdit::WantTabs, &TCustomEasyEdit::SetWantTabs).Default(false);
  P.Property("WordWrap", &TCustomEasyEdit::WordWrap, &TCustomEasyEdit::SetWordWrap).Default(false);
  // The events name the same data member for reading and writing, so assigning one runs no setter.
  // OnWordSpell is the exception and goes through a pair of methods.
  P.Property("OnAfterCreateDialog", &TCustomEasyEdit::OnAfterCreateDialog, &TCustomEasyEdit::OnAfterCreateDialog);
  P.Property("OnBeforeCreateDialog", &TCustomEasyEdit::OnBeforeCreateDialog,
             &TCustomEasyEdit::OnBeforeCreateDialog);
  P.Property("OnBeforeInsertPopup", &TCustomEasyEdit::OnBeforeInsertPopup, &TCustomEasyEdit::OnBeforeInsertPopup);
  P.Property("OnGetDrawStyle", &TCustomEasyEdit::OnGetDrawStyle, &TCustomEasyEdit::OnGetDrawStyle);
  P.Property("OnGutterClick", &TCustomEasyEdit::OnGutterClick, &TCustomEasyEdit::OnGutterClick);
  P.Property("OnGutterDblClick", &TCustomEasyEdit::OnGutterDblClick, &TCustomEasyEdit::OnGutterDblClick);
  P.Property("OnMouseLeave", &TCustomEasyEdit::OnMouseLeave, &TCustomEasyEdit::OnMouseLeave);
  P.Property("OnScroll", &TCustomEasyEdit::OnScroll, &TCustomEasyEdit::OnScroll);
  P.Property("OnScrollHint", &TCustomEasyEdit::OnScrollHint, &TCustomEasyEdit::OnScrollHint);
  P.Property("OnSelectionChanged", &TCustomEasyEdit::OnSelectionChanged, &TCustomEasyEdit::OnSelectionChanged);
  P.Property("OnSourceChanged", &TCustomEasyEdit::OnSourceChanged, &TCustomEasyEdit::OnSourceChanged);
  P.Property("OnUrlJump", &TCustomEasyEdit::OnUrlJump, &TCustomEasyEdit::OnUrlJump);
  P.Property("OnWordSpell", &TCustomEasyEdit::GetOnWordSpell, &TCustomEasyEdit::SetOnWordSpell);
  P.Property("OnWordAutoCorrect", &TCustomEasyEdit::OnWordAutoCorrect, &TCustomEasyEdit::OnWordAutoCorrect);
  P.Property("OnAutoComplete", &TCustomEasyEdit::OnAutoComplete, &TCustomEasyEdit::OnAutoComplete);
  P.Property("OnDisplayHint", &TCustomEasyEdit::OnDisplayHint, &TCustomEasyEdit::OnDisplayHint);
  P.Property("OnFileLoad", &TCustomEasyEdit::OnFileLoad, &TCustomEasyEdit::OnFileLoad);
  P.Property("OnFileSave", &TCustomEasyEdit::OnFileSave, &TCustomEasyEdit::OnFileSave);
}
