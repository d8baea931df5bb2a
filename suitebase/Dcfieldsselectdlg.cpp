// The field chooser dialog: moving fields between the two lists, ordering the chosen ones, and its routine.
#include "suitebase/Dcfieldsselectdlg.h"

#include "platform/controls/Dialogs.h"
#include "platform/win/Colors.h"
#include "platform/rtl/SysUtils.h"
#include "suitebase/Formhelpers.h"

#include <memory>
#include <vector>

namespace Dcfieldsselectdlg {

// Runs a modal dialog that splits field names between an available list and a chosen list.
// DCShowFieldsDialog fills the left list first, and then SetChosenFields moves the names already
// chosen over to the right. The button and double-click handlers shift items between the lists
// together with their objects, and on OK the right list is joined back into one string. The two
// lists hold the whole state, so code that changes their items or selection has to end in
// SetButtons, directly or through SetItem.
Z_IMPLEMENT_CLASS_PUBLISHED(ZEZFieldsSelection, TForm, ZEZFieldsSelection::Publish)

namespace {

// Our own picture of the up and down buttons: a black triangle on the button face.
void DrawArrow(TBitmap* Glyph, bool Up) {
  Glyph->SetSize(11, 11);
  TCanvas* C = Glyph->Canvas();
  C->Brush()->SetColor(clBtnFace);
  C->FillRect(TRect{0, 0, 11, 11});
  C->Brush()->SetColor(clBlack);
  C->Pen()->SetColor(clBlack);
  if (Up) {
    // Both triangles span x 1 to 9 around the centre column 5 of the 11-pixel bitmap. This one has
    // its tip at y 2 and its base at y 7, the other its base at y 3 and its tip at y 8.
    C->Polygon({TPoint{5, 2}, TPoint{1, 7}, TPoint{9, 7}});
  } else {
    C->Polygon({TPoint{1, 3}, TPoint{9, 3}, TPoint{5, 8}});
  }
}

// The indexes come out in ascending order. The move handlers rely on this when they test front()
// and back() and when they walk the result backwards.
std::vector<int> SelectedIndexes(TListBox* List) {
  std::vector<int> Indexes;
  for (int I = 0; I < List->Items()->Count(); ++I) {
    if (List->Selected(I)) {
      Indexes.push_back(I);
    }
  }
  return Indexes;
}

void ClearSelection(TListBox* List) {
  for (int I = 0; I < List->Items()->Count(); ++I) {
    List->SetSelected(I, false);
  }
}

}  // namespace

// The control pointers start as null and are not assigned by the code here, so creating the form
// has to fill them through these names. A renamed member therefore needs its string kept in step
// with the form's stored description.
void ZEZFieldsSelection::Publish(TMetaClass& Meta) {
  TPublisher<ZEZFieldsSelection> P(Meta);
  P.Field("SrcLabel", &ZEZFieldsSelection::SrcLabel);
  P.Field("DstLabel", &ZEZFieldsSelection::DstLabel);
  P.Field("SrcList", &ZEZFieldsSelection::SrcList);
  P.Field("DstList", &ZEZFieldsSelection::DstList);
  P.Field("IncludeBtn", &ZEZFieldsSelection::IncludeBtn);
  P.Field("IncAllBtn", &ZEZFieldsSelection::IncAllBtn);
  P.Field("ExcludeBtn", &ZEZFieldsSelection::ExcludeBtn);
  P.Field("ExAllBtn", &ZEZFieldsSelection::ExAllBtn);
  P.Field("MoveUpBtn", &ZEZFieldsSelection::MoveUpBtn);
  P.Field("MoveDownBtn", &ZEZFieldsSelection::MoveDownBtn);
  P.Field("OKBtn", &ZEZFieldsSelection::OKBtn);
  P.Field("CancelBtn", &ZEZFieldsSelection::CancelBtn);
  P.Method("FormCreate", &ZEZFieldsSelection::FormCreate);
  P.Method("IncludeBtnClick", &ZEZFieldsSelection::IncludeBtnClick);
  P.Method("IncAllBtnClick", &ZEZFieldsSelection::IncAllBtnClick);
  P.Method("ExcludeBtnClick", &ZEZFieldsSelection::ExcludeBtnClick);
  P.Method("ExcAllBtnClick", &ZEZFieldsSelection::ExcAllBtnClick);
  P.Method("MoveUpBtnClick", &ZEZFieldsSelection::MoveUpBtnClick);
  P.Method("MoveDownBtnClick", &ZEZFieldsSelection::MoveDownBtnClick);
  P.Method("SrcListDblClick", &ZEZFieldsSelection::SrcListDblClick);
  P.Method("DstListClick", &ZEZFieldsSelection::DstListClick);
  P.Method("DstListDblClick", &ZEZFieldsSelection::DstListDblClick);
}

void ZEZFieldsSelection::FormCreate(TObject*) {
  CancelBtn->SetCaption("Cancel");
  DrawArrow(MoveUpBtn->Glyph(), true);
  DrawArrow(MoveDownBtn->Glyph(), false);
}

std::string ZEZFieldsSelection::GetChosenFields() const {
  std::string Fields;
  for (int I = 0; I < DstList->Items()->Count(); ++I) {
    // The separator goes before each item but the first, so there is none at the end and an empty
    // list gives an empty string.
    Fields += (I > 0 ? ";" : "") + DstList->Items()->Strings(I);
  }
  return Fields;
}

void ZEZFieldsSelection::SetChosenFields(const std::string& Fields) {
  TStrings* Dst = DstList->Items();
  TStrings* Src = SrcList->Items();
  Dst->Clear();
  // The names are matched against the left list, so it must be filled before this call.
  if (Src->Count() == 0) {
    return;
  }
  std::size_t Start = 0;
  // The test is <= so that an empty piece after a final ";" is still read: "A;" gives "A" and "".
  // Empty pieces, including the one from an empty Fields, are dropped in the loop below.
  while (Start <= Fields.size()) {
    const std::size_t End = Fields.find(';', Start);
    Dst->Add(Fields.substr(Start, End == std::string::npos ? std::string::npos : End - Start));
    if (End == std::string::npos) {
      break;
    }
    Start = End + 1;
  }
  // From the last to the first, so that the last place of a repeated name wins.
  for (int I = Dst->Count() - 1; I >= 0; --I) {
    const std::string Name = Trim(Dst->Strings(I));
    // A name taken once is gone from the left list, so an earlier repeat is not found and is
    // deleted. With A and B available, "A;B;A" keeps the last A, then B, and drops the first A,
    // leaving "B;A".
    const int At = Name.empty() ? -1 : Src->IndexOf(Name);
    if (At < 0) {
      Dst->Delete(I);
      continue;
    }
    Dst->SetStrings(I, Name);
    // The object has to be fetched before the left item is deleted, since At then points at
    // another item or past the end.
    Dst->SetObjects(I, Src->Objects(At));
    Src->Delete(At);
  }
  SetButtons();
}

int ZEZFieldsSelection::GetFirstSelection(TListBox* List) {
  for (int I = 0; I < List->Items()->Count(); ++I) {
    if (List->Selected(I)) {
      return I;
    }
  }
  return -1;
}

// Makes one item the sole selection after a change to the list. Index is clamped, so -1 (nothing
// was selected) becomes 0, and an index past the end becomes the last item. An empty list only
// gets the focus and a button update.
void ZEZFieldsSelection::SetItem(TListBox* List, int Index) {
  const int Count = List->Items()->Count();
  if (List->CanFocus()) {
    List->SetFocus();
  }
  if (Count == 0) {
    SetButtons();
    return;
  }
  Index = Index < 0 ? 0 : (Index >= Count ? Count - 1 : Index);
  // SetSelected adds to the selection in a multi-select list, so the old one is cleared first.
  ClearSelection(List);
  List->SetSelected(Index, true);
  List->SetItemIndex(Index);
  SetButtons();
}

// Copies the selected items, then deletes them from the source. A text the target already holds is
// not added again but still leaves the source.
void ZEZFieldsSelection::MoveSelected(TListBox* From, TListBox* To) {
  const int First = GetFirstSelection(From);
  const std::vector<int> Picked = SelectedIndexes(From);
  for (int I : Picked) {
    const std::string Text = From->Items()->Strings(I);
    if (To->Items()->IndexOf(Text) < 0) {
      To->Items()->AddObject(Text, From->Items()->Objects(I));
    }
  }
  // Deleting from the last to the first keeps the remaining indexes valid. With 1 and 3 picked out
  // of five items, 3 goes first, then 1, and SetItem selects index 1, which is the former item 2.
  for (auto It = Picked.rbegin(); It != Picked.rend(); ++It) {
    From->Items()->Delete(*It);
  }
  SetItem(From, First);
}

void ZEZFieldsSelection::SetButtons() {
  const bool HasSrc = SrcList->Items()->Count() > 0;
  const int DstCount = DstList->Items()->Count();
  IncludeBtn->SetEnabled(HasSrc);
  IncAllBtn->SetEnabled(HasSrc);
  ExcludeBtn->SetEnabled(DstCount > 0);
  ExAllBtn->SetEnabled(DstCount > 0);
  // The count is tested first, so Selected(0) and Selected(DstCount - 1) are not asked of an empty
  // list. A selection touching the top or bottom edge disables the button for that direction,
  // matching the early returns in the move handlers.
  const bool AnySelected = DstCount > 0 && DstList->SelCount() > 0;
  MoveUpBtn->SetEnabled(AnySelected && !DstList->Selected(0));
  MoveDownBtn->SetEnabled(AnySelected && !DstList->Selected(DstCount - 1));
}

void ZEZFieldsSelection::IncludeBtnClick(TObject*) { MoveSelected(SrcList, DstList); }

void ZEZFieldsSelection::ExcludeBtnClick(TObject*) { MoveSelected(DstList, SrcList); }

void ZEZFieldsSelection::IncAllBtnClick(TObject*) {
  for (int I = 0; I < SrcList->Items()->Count(); ++I) {
    DstList->Items()->AddObject(SrcList->Items()->Strings(I), SrcList->Items()->Objects(I));
  }
  SrcList->Items()->Clear();
  // The left list is empty by now, so this only sets the focus and updates the buttons.
  SetItem(SrcList, 0);
}

void ZEZFieldsSelection::ExcAllBtnClick(TObject*) {
  for (int I = DstList->Items()->Count() - 1; I >= 0; --I) {
    const std::string Text = DstList->Items()->Strings(I);
    if (SrcList->Items()->IndexOf(Text) < 0) {
      SrcList->Items()->AddObject(Text, DstList->Items()->Objects(I));
    }
  }
  DstList->Items()->Clear();
  SetItem(SrcList, 0);
}

void ZEZFieldsSelection::MoveUpBtnClick(TObject*) {
  const std::vector<int> Picked = SelectedIndexes(DstList);
  if (Picked.empty() || Picked.front() == 0) {
    return;
  }
  // Top to bottom, so each item steps over an unselected neighbour or follows the one moved before
  // it. With 1 and 2 picked in A B C D the list becomes B A C D, then B C A D.
  for (int I : Picked) {
    DstList->Items()->Move(I, I - 1);
  }
  // The selection is set anew at the shifted places, so the same items stay selected and repeated
  // clicks carry them further.
  ClearSelection(DstList);
  for (int I : Picked) {
    DstList->SetSelected(I - 1, true);
  }
  SetButtons();
}

void ZEZFieldsSelection::MoveDownBtnClick(TObject*) {
  const std::vector<int> Picked = SelectedIndexes(DstList);
  if (Picked.empty() || Picked.back() == DstList->Items()->Count() - 1) {
    return;
  }
  // Bottom to top, the mirror of moving up: with 1 and 2 picked in A B C D the list becomes A B D
  // C, then A D B C. Going upwards from 1 would push B into place 2 and then move B again instead
  // of C.
  for (auto It = Picked.rbegin(); It != Picked.rend(); ++It) {
    DstList->Items()->Move(*It, *It + 1);
  }
  ClearSelection(DstList);
  for (int I : Picked) {
    DstList->SetSelected(I + 1, true);
  }
  SetButtons();
}

void ZEZFieldsSelection::SrcListDblClick(TObject* Sender) { IncludeBtnClick(Sender); }

// A click changes the selection, on which the up and down buttons depend.
void ZEZFieldsSelection::DstListClick(TObject*) { SetButtons(); }

void ZEZFieldsSelection::DstListDblClick(TObject* Sender) { ExcludeBtnClick(Sender); }

bool DCShowFieldsDialog(const std::string& Caption, std::string& Fields, TStrings* Available) {
  std::unique_ptr<ZEZFieldsSelection> Form(
      static_cast<ZEZFieldsSelection*>(ZEZFieldsSelection::StaticClass()->NewInstance(Application)));
  Form->SetCaption(Caption);
  if (Available != nullptr) {
    Form->SrcList->Items()->Assign(Available);
  }
  // Tested after the optional Assign, so a null Available and an empty one end here alike. Fields
  // is written only after OK, so this return and a cancelled dialog leave the caller's string
  // unchanged.
  if (Form->SrcList->Items()->Count() == 0) {
    (void)MessageDlg("No fields are available.", mtError, TMsgDlgButtons{mbOK}, 0);
    return false;
  }
  Form->SetChosenFields(Fields);
  if (Form->ShowModal() != mrOk) {
    return false;
  }
  Fields = Form->GetChosenFields();
  return true;
}

}  // namespace Dcfieldsselectdlg
