// ZEZFieldsSelection: the modal dialog in which the user picks an ordered subset of field names, and
// DCShowFieldsDialog, which runs it.
#pragma once

#include "platform/controls/Buttons.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"

#include <string>

namespace Dcfieldsselectdlg {

// Available fields on the left (sorted), chosen ones on the right in their order; the objects of the items
// travel with them. Made and freed by DCShowFieldsDialog.
class ZEZFieldsSelection : public TForm {
  Z_CLASS(ZEZFieldsSelection, TForm)
public:
  using TForm::TForm;
  static void Publish(TMetaClass& Meta);

  // The chosen fields joined by ";".
  std::string GetChosenFields() const;
  // Puts the fields of the ";"-separated list that are available on the right, each once (its last place in the
  // list wins), in the list's order, and takes them from the left.
  void SetChosenFields(const std::string& Fields);

  void FormCreate(TObject* Sender);
  void IncludeBtnClick(TObject* Sender);
  void IncAllBtnClick(TObject* Sender);
  void ExcludeBtnClick(TObject* Sender);
  void ExcAllBtnClick(TObject* Sender);
  void MoveUpBtnClick(TObject* Sender);
  void MoveDownBtnClick(TObject* Sender);
  void SrcListDblClick(TObject* Sender);
  void DstListClick(TObject* Sender);
  void DstListDblClick(TObject* Sender);

  TLabel* SrcLabel = nullptr;
  TLabel* DstLabel = nullptr;
  TListBox* SrcList = nullptr;
  TListBox* DstList = nullptr;
  TSpeedButton* IncludeBtn = nullptr;
  TSpeedButton* IncAllBtn = nullptr;
  TSpeedButton* ExcludeBtn = nullptr;
  TSpeedButton* ExAllBtn = nullptr;
  TSpeedButton* MoveUpBtn = nullptr;
  TSpeedButton* MoveDownBtn = nullptr;
  TButton* OKBtn = nullptr;
  TButton* CancelBtn = nullptr;

private:
  void MoveSelected(TListBox* From, TListBox* To);
  void SetButtons();
  static int GetFirstSelection(TListBox* List);
  void SetItem(TListBox* List, int Index);
};

// Shows the dialog with Caption over the Available fields and the chosen Fields (";"-separated); true when
// confirmed, Fields then holding the new choice. Without available fields it shows "No fields are available."
// and gives false without the dialog.
bool DCShowFieldsDialog(const std::string& Caption, std::string& Fields, TStrings* Available);

}  // namespace Dcfieldsselectdlg
