// The combo box with selection-end and deletion events, and the owner-drawn image combo box.
#include "shell/Uptimagecombo.h"

#include "platform/classes/TypInfo.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/ListControls.h"
#include "platform/win/Messages.h"
#include "platform/win/WinMenu.h"

// Extends the system combo box with events for the end of a selection and for entries going away,
// and adds a version that draws rows with images. TPTCustomCombobox catches the messages that
// remove entries and hands each one's item data to the virtual DeleteItem before the box drops it.
// TPTCustomImageCombo stores pointers to TPTImageComboItem as that data and overrides DeleteItem
// to free them, so removal by message has a single place of release. DrawItem reads the objects
// afresh for each row, which is why changing one just invalidates the box. The row height comes
// from DoAutoSize.
Z_IMPLEMENT_CLASS(TPTCustomCombobox, TCustomComboBox)
Z_IMPLEMENT_CLASS_PUBLISHED(TPTCombobox, TPTCustomCombobox, TPTCombobox::Publish)
Z_IMPLEMENT_CLASS(TPTImageComboItem, TObject)
Z_IMPLEMENT_CLASS(TPTCustomImageCombo, TPTCustomCombobox)
Z_IMPLEMENT_CLASS_PUBLISHED(TPTImageCombo, TPTCustomImageCombo, TPTImageCombo::Publish)

namespace {

// The part shared by both published classes; properties that suit just one of them are added in
// its own Publish.
template <class T>
void PublishComboProperties(TPublisher<T>& P) {
  P.Property("TabStop", &TWinControl::GetTabStop, &TWinControl::TabStop).Default(true);
  P.Property("ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(false);
  P.Property("DropDownCount", &TCustomComboBox::DropDownCount, &TCustomComboBox::DropDownCount).Default(8);
  P.Property("MaxLength", &TCustomComboBox::MaxLength, &TCustomComboBox::SetMaxLength).Default(0);
  P.Property("OnChange", &TCustomComboBox::OnChange, &TCustomComboBox::OnChange);
  P.Property("OnCloseUp", &TCustomComboBox::OnCloseUp, &TCustomComboBox::OnCloseUp);
  P.Property("OnDropDown", &TCustomComboBox::OnDropDown, &TCustomComboBox::OnDropDown);
  P.Property("OnSelect", &TCustomComboBox::OnSelect, &TCustomComboBox::OnSelect);
  P.Property("OnDeleteItem", &TPTCustomCombobox::OnDeleteItem, &TPTCustomCombobox::OnDeleteItem);
  P.Property("OnSelEndCancel", &TPTCustomCombobox::OnSelEndCancel, &TPTCustomCombobox::OnSelEndCancel);
  P.Property("OnSelEndOk", &TPTCustomCombobox::OnSelEndOk, &TPTCustomCombobox::OnSelEndOk);
}

}  // namespace

// ---- TPTCustomCombobox -------------------------------------------------------------------------------------------

void TPTCustomCombobox::DeleteItem(void* Item) {
  // Item is the raw item data. This level just announces it; TPTCustomImageCombo's override also
  // frees it.
  if (OnDeleteItem) {
    OnDeleteItem(this, Item);
  }
}

void TPTCustomCombobox::SelEndOk() {
  // Called on CBN_SELENDOK, when the user's choice in the list is to be accepted.
  if (OnSelEndOk) {
    OnSelEndOk(this);
  }
}

void TPTCustomCombobox::SelEndCancel() {
  // The counterpart for CBN_SELENDCANCEL, when the choice is to be dropped.
  if (OnSelEndCancel) {
    OnSelEndCancel(this);
  }
}

void TPTCustomCombobox::DeletingEntries(int First, int Last) {
  // Both ends are included; for an empty box Last is -1 and the loop does not run.
  for (int I = First; I <= Last; ++I) {
    const LRESULT Data = SendMessage(FHandle, CB_GETITEMDATA, static_cast<WPARAM>(I), 0);
    // Entries without data, and indexes the box rejects, are passed over.
    if (Data != 0 && Data != CB_ERR) {
      // Cleared before DeleteItem, so that an entry is handed over just once even if another
      // removing message follows, and the box no longer holds a pointer that DeleteItem may free.
      SendMessage(FHandle, CB_SETITEMDATA, static_cast<WPARAM>(I), 0);
      DeleteItem(reinterpret_cast<void*>(Data));
    }
  }
}

void TPTCustomCombobox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_COMMAND:
      switch (HIWORD(Message.WParam)) {
        // Both selection-end notifications stop here; other ones go on to the base class.
        case CBN_SELENDOK: SelEndOk(); return;
        case CBN_SELENDCANCEL: SelEndCancel(); return;
        default: break;
      }
      break;
    // The entries going away are announced before the box drops them.
    case CB_DELETESTRING:
      if (FHandle) {
        DeletingEntries(static_cast<int>(Message.WParam), static_cast<int>(Message.WParam));
      }
      break;
    case CB_RESETCONTENT:
      if (FHandle) {
        // The last index is the count less one: three entries give 0 to 2.
        DeletingEntries(0, static_cast<int>(SendMessage(FHandle, CB_GETCOUNT, 0, 0)) - 1);
      }
      break;
    case WM_DESTROY:
      // A window made again keeps its entries; one destroyed with its control loses them.
      if (FHandle && ComponentState().Contains(csDestroying)) {
        DeletingEntries(0, static_cast<int>(SendMessage(FHandle, CB_GETCOUNT, 0, 0)) - 1);
      }
      break;
    default: break;
  }
  // Comes after the announcements, because the entries' data can be read just as long as the box
  // still has them.
  TCustomComboBox::Dispatch(Message);
}

void TPTCombobox::Publish(TMetaClass& Meta) {
  TPublisher<TPTCombobox> P(Meta);
  PublishComboProperties(P);
  P.Property("Style", &TCustomComboBox::Style, &TCustomComboBox::SetStyle).Default(csDropDown);
  P.Property("ItemHeight", &TCustomComboBox::ItemHeightSetting, &TCustomComboBox::SetItemHeight).Default(0);
  P.Property("Sorted", &TCustomComboBox::Sorted, &TCustomComboBox::SetSorted).Default(false);
  // The cast picks the overload of Caption that returns a string by value.
  P.Property("Text", static_cast<std::string (TControl::*)() const>(&TControl::Caption), &TControl::SetText);
  P.Property("OnDrawItem", &TCustomComboBox::OnDrawItem, &TCustomComboBox::OnDrawItem);
  P.Property("OnMeasureItem", &TCustomComboBox::OnMeasureItem, &TCustomComboBox::OnMeasureItem);
  P.Property("Items", &TCustomComboBox::Items, &TCustomComboBox::SetItems);
  P.Property("ItemIndex", &TCustomComboBox::ItemIndexValue, &TCustomComboBox::SetItemIndex).Default(-1);
}

// ---- TPTImageComboItem -------------------------------------------------------------------------------------------

void TPTImageComboItem::Changed() {
  // An entry without a box has nothing to redraw. Otherwise the whole box is invalidated, not just
  // the entry's row.
  if (FCombo) {
    FCombo->Invalidate();
  }
}

void TPTImageComboItem::SetIndent(int Value) {
  // The setters do not compare with the old value, so each call causes a redraw.
  FIndent = Value;
  Changed();
}

void TPTImageComboItem::SetImageIndex(int Value) {
  FImageIndex = Value;
  Changed();
}

void TPTImageComboItem::SetOverlayIndex(int Value) {
  // Counted from zero, with a negative value for no overlay; DrawItem adds the one that the image
  // list macro expects.
  FOverlayIndex = Value;
  Changed();
}

void TPTImageComboItem::SetCaption(const std::string& Value) {
  FCaption = Value;
  Changed();
}

// ---- TPTCustomImageCombo -----------------------------------------------------------------------------------------

TPTCustomImageCombo::TPTCustomImageCombo(TComponent* AOwner) : TPTCustomCombobox(AOwner) { SetStyle(csOwnerDrawFixed); }

void TPTCustomImageCombo::CreateParams(TCreateParams& Params) {
  // The base class goes first, since its style is then changed. Without CBS_HASSTRINGS the box
  // keeps the value given to CB_ADDSTRING as the item data, which AddItem relies on.
  TPTCustomCombobox::CreateParams(Params);
  // The entries are objects, not strings.
  Params.Style &= ~CBS_HASSTRINGS;
}

void TPTCustomImageCombo::CreateWnd() {
  // Done before the window exists, so SetItemHeight2 passes the height to the base class and the
  // box is created with it.
  if (FAutoSizeHeight && !ComponentState().Contains(csLoading)) {
    DoAutoSize(Font());
  }
  TPTCustomCombobox::CreateWnd();
  // Down opens the list.
  SendMessage(FHandle, CB_SETEXTENDEDUI, TRUE, 0);
}

void TPTCustomImageCombo::DestroyWnd() {
  // Must come before the window goes: the pointers are held as its item data, and resetting the
  // live box is what gets them freed.
  ClearItems();
  TPTCustomCombobox::DestroyWnd();
}

void TPTCustomImageCombo::Notification(TComponent* AComponent, TOperation Operation) {
  TPTCustomCombobox::Notification(AComponent, Operation);
  // The image list is not owned. The FreeNotification call in SetImageList brings this message
  // when the list is destroyed, and the pointer is dropped before DrawItem could use it.
  if (Operation == opRemove && AComponent == FImageList) {
    FImageList = nullptr;
    Invalidate();
  }
}

TPTImageComboItem* TPTCustomImageCombo::AddItem(const std::string& Caption, int ImageIndex, int Indent) {
  auto* Item = new TPTImageComboItem(this);
  // Writes the fields directly, as the setters would invalidate the box each time before the entry
  // is even in it.
  Item->FCaption = Caption;
  Item->FImageIndex = ImageIndex;
  Item->FIndent = Indent;
  const LRESULT At = SendMessage(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Item));
  // CB_ERR and CB_ERRSPACE are both negative. The box did not take the object, so it must be freed
  // here.
  if (At < 0) {
    delete Item;
    throw EOutOfResources("Insufficient memory for this operation");
  }
  // The position the box reported when the entry was added.
  Item->FIndex = static_cast<int>(At);
  return Item;
}

TPTImageComboItem* TPTCustomImageCombo::GetImageComboItem(int Index) {
  // Asking for an entry does not create the window. Null also comes back for an index out of range
  // and for an entry whose data was already cleared.
  if (!HandleAllocated()) {
    return nullptr;
  }
  const LRESULT Data = SendMessage(FHandle, CB_GETITEMDATA, static_cast<WPARAM>(Index), 0);
  return Data == CB_ERR ? nullptr : reinterpret_cast<TPTImageComboItem*>(Data);
}

int TPTCustomImageCombo::ItemCount() {
  return HandleAllocated() ? static_cast<int>(SendMessage(FHandle, CB_GETCOUNT, 0, 0)) : 0;
}

void TPTCustomImageCombo::ClearItems() {
  if (HandleAllocated()) {
    // No delete is needed here: the message arrives in Dispatch, where DeletingEntries passes each
    // object to DeleteItem.
    SendMessage(FHandle, CB_RESETCONTENT, 0, 0);
  }
}

void TPTCustomImageCombo::DeleteItem(void* Item) {
  // The event comes first, while the object is still alive; after the delete, pointers returned by
  // AddItem for this entry are invalid.
  TPTCustomCombobox::DeleteItem(Item);
  delete static_cast<TPTImageComboItem*>(Item);
}

void TPTCustomImageCombo::GetItemData(TPTImageComboItem* Item) {
  // DrawItem calls this for an entry with an empty caption or a negative image index, so a handler
  // can supply them when the row is first shown.
  if (OnGetItemData) {
    OnGetItemData(this, Item);
  }
}

void TPTCustomImageCombo::SetIndentPixels(int Value) {
  FIndentPixels = Value;
  Invalidate();
}

void TPTCustomImageCombo::SetAutoSizeHeight(bool Value) {
  FAutoSizeHeight = Value;
  // Switching it on resizes at once; switching it off leaves the present height.
  if (Value && !ComponentState().Contains(csLoading)) {
    DoAutoSize(Font());
  }
}

void TPTCustomImageCombo::SetImageList(TCustomImageList* Value) {
  // The old list must stop notifying this box before the pointer to it is replaced.
  if (FImageList) {
    FImageList->RemoveFreeNotification(this);
  }
  FImageList = Value;
  if (FImageList) {
    FImageList->FreeNotification(this);
    if (!ComponentState().Contains(csLoading)) {
      DoAutoSize(Font());
    }
  }
  Invalidate();
}

void TPTCustomImageCombo::DoAutoSize(TFont* Font) {
  if (!FAutoSizeHeight) {
    return;
  }
  HDC DC = GetDC(0);
  HGDIOBJ Old = SelectObject(DC, Font->Handle());
  TSize Size;
  // A single digit is enough, since just the height of the text is used.
  GetTextExtentPoint32(DC, "0", 1, &Size);
  SelectObject(DC, Old);
  ReleaseDC(0, DC);
  // The larger of the text height plus 2 and the image height: text of 13 gives 15, and images 16
  // high raise that to 16.
  int H = Size.cy + 2;
  if (FImageList && FImageList->Height() > H) {
    H = FImageList->Height();
  }
  SetItemHeight2(H);
}

void TPTCustomImageCombo::SetItemHeight2(int Height) {
  // An unchanged height does nothing, and zero or less is refused.
  if (Height == FItemHeight2 || Height <= 0) {
    return;
  }
  FItemHeight2 = Height;
  if (!HandleAllocated()) {
    SetItemHeight(Height);
    return;
  }
  // The live box takes the new height for its field and its rows; its entries stay.
  SendMessage(FHandle, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), Height);
  // With rows of fixed height, index 0 sets the height of all of them; -1 above means the
  // selection field.
  SendMessage(FHandle, CB_SETITEMHEIGHT, 0, Height);
  Invalidate();
}

void TPTCustomImageCombo::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) {
  // A handler takes over the row completely, so none of the drawing below happens.
  if (OnDrawItem) {
    TPTCustomCombobox::DrawItem(Index, Rect, State);
    return;
  }
  TPTImageComboItem* Item = GetImageComboItem(Index);
  if (!Item) {
    return;
  }
  // The event may fill in the entry just before it is drawn; its values are read again below.
  if (Item->Caption().empty() || Item->ImageIndex() < 0) {
    GetItemData(Item);
  }
  // The indent applies in the list; in the selection field the entry starts at the left.
  const int Indent = State.Contains(odComboBoxEdit) ? 0 : Item->Indent();
  const bool Selected = State.Contains(odSelected);
  TCanvas* C = Canvas();
  // Keeps the brush colour the row came with, then fills the row in the control's own colour, so
  // that a selected row is highlighted just behind its caption.
  const TColor Highlight = C->Brush()->Color();
  C->Brush()->SetColor(Color());
  C->FillRect(Rect);
  if (FImageList && Item->ImageIndex() >= 0) {
    const HIMAGELIST List = FImageList->Handle();
    // The image's transparent parts are drawn over the row's colour. The former background is put
    // back below because other controls may use the same list.
    const COLORREF KeptBk = ImageList_SetBkColor(List, ColorToRGB(Color()));
    // With indent 2, 12 pixels a step and Left 0 the image starts at 26. A 16 pixel image in a row
    // from 0 to 18 starts at height 1.
    const int X = FIndentPixels * Indent + Rect.Left + 2;
    const int Y = (Rect.Top + Rect.Bottom - FImageList->Height()) / 2;
    UINT Style = Selected ? ILD_SELECTED : ILD_NORMAL;
    if (Item->OverlayIndex() >= 0) {
      // Overlay masks count from one, so overlay index 0 becomes mask 1.
      Style |= INDEXTOOVERLAYMASK(static_cast<UINT>(Item->OverlayIndex()) + 1);
    }
    ImageList_DrawEx(List, Item->ImageIndex(), C->Handle(), X, Y, 0, 0, CLR_DEFAULT,
                     Selected ? ColorToRGB(clHighlight) : CLR_DEFAULT, Style);
    ImageList_SetBkColor(List, KeptBk);
  }
  if (Selected) {
    C->Brush()->SetColor(Highlight);
  }
  if (!Item->Caption().empty()) {
    // Starts after the image column: width 16, indent 2 and 12 pixels a step give 16 + 4 + 24 + 1
    // = 45. The column stays reserved for an entry without an image, so captions line up.
    const int X = (FImageList ? FImageList->Width() + 4 : 4) + FIndentPixels * Indent + Rect.Left + 1;
    // The leading colons are needed because the parameter Rect hides the function. A text 30 wide
    // at X = 45 gets the box 45 to 78, which is also how wide the highlight is.
    const TRect Text = ::Rect(X, Rect.Top, X + C->TextWidth(Item->Caption()) + 3, Rect.Bottom);
    C->TextRect(Text, X + 1, Rect.Top + 1, Item->Caption());
  }
}

void TPTCustomImageCombo::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_MEASUREITEM:
      if (auto* M = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam)) {
        // Without a computed height the value already in the structure stands.
        if (FItemHeight2 > 0) {
          M->itemHeight = static_cast<UINT>(FItemHeight2);
        }
        Message.Result = 1;
      }
      return;
    case CN_COMMAND:
      if (HIWORD(Message.WParam) == CBN_SELCHANGE) {
        // The entries have no strings to show as the box's text.
        Click();
        Select();
        return;
      }
      break;
    case WM_ERASEBKGND:
      if (Message.WParam) {
        TRect R;
        GetClientRect(FHandle, &R);
        // The erased area takes the colour of the owning form, or clWindow when the owner is not a
        // form.
        auto* Form = dynamic_cast<TCustomForm*>(Owner());
        HBRUSH Brush = CreateSolidBrush(ColorToRGB(Form ? Form->Color() : clWindow));
        FillRect(reinterpret_cast<HDC>(Message.WParam), &R, Brush);
        // The brush was created for this one fill and must be deleted here.
        DeleteObject(Brush);
        Message.Result = 1;
        return;
      }
      break;
    case CM_FONTCHANGED:
      TPTCustomCombobox::Dispatch(Message);
      // Keeps a font message that arrives during DoAutoSize from starting it again; the guard
      // clears the flag even if an exception is thrown.
      if (!FInFontChange) {
        FInFontChange = true;
        TScopeGuard Done([this] { FInFontChange = false; });
        DoAutoSize(Font());
      }
      return;
    default: break;
  }
  TPTCustomCombobox::Dispatch(Message);
}

void TPTImageCombo::Publish(TMetaClass& Meta) {
  TPublisher<TPTImageCombo> P(Meta);
  // Items, Text and ItemHeight are not added here, unlike in TPTCombobox: entries are objects made
  // by AddItem, and the height can follow the font and images.
  PublishComboProperties(P);
  P.Property("AutoSizeHeight", &TPTCustomImageCombo::AutoSizeHeight, &TPTCustomImageCombo::SetAutoSizeHeight)
      .Default(true);
  P.Property("IndentPixels", &TPTCustomImageCombo::IndentPixels, &TPTCustomImageCombo::SetIndentPixels).Default(12);
  P.Property("ImageList", &TPTCustomImageCombo::ImageList, &TPTCustomImageCombo::SetImageList);
  P.Property("OnGetItemData", &TPTCustomImageCombo::OnGetItemData, &TPTCustomImageCombo::OnGetItemData);
}
