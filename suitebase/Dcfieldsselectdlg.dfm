object FieldsSelection: ZEZFieldsSelection
  Left = 200
  Top = 120
  BorderStyle = bsDialog
  Caption = 'Choices Dialog'
  ClientHeight = 254
  ClientWidth = 376
  ParentFont = True
  Position = poScreenCenter
  OnCreate = FormCreate
  object SrcLabel: TLabel
    Left = 8
    Top = 8
    Width = 145
    Height = 13
    Caption = 'Available fields:'
  end
  object DstLabel: TLabel
    Left = 192
    Top = 8
    Width = 145
    Height = 13
    Caption = 'Participating fields:'
  end
  object SrcList: TListBox
    Left = 8
    Top = 24
    Width = 145
    Height = 185
    MultiSelect = True
    Sorted = True
    TabOrder = 0
    OnDblClick = SrcListDblClick
  end
  object DstList: TListBox
    Left = 192
    Top = 24
    Width = 145
    Height = 185
    MultiSelect = True
    TabOrder = 1
    OnClick = DstListClick
    OnDblClick = DstListDblClick
  end
  object IncludeBtn: TSpeedButton
    Left = 160
    Top = 32
    Width = 24
    Height = 24
    Caption = '>'
    OnClick = IncludeBtnClick
  end
  object IncAllBtn: TSpeedButton
    Left = 160
    Top = 64
    Width = 24
    Height = 24
    Caption = '>>'
    OnClick = IncAllBtnClick
  end
  object ExcludeBtn: TSpeedButton
    Left = 160
    Top = 96
    Width = 24
    Height = 24
    Caption = '<'
    Enabled = False
    OnClick = ExcludeBtnClick
  end
  object ExAllBtn: TSpeedButton
    Left = 160
    Top = 128
    Width = 24
    Height = 24
    Caption = '<<'
    Enabled = False
    OnClick = ExcAllBtnClick
  end
  object MoveUpBtn: TSpeedButton
    Left = 344
    Top = 32
    Width = 24
    Height = 24
    Enabled = False
    OnClick = MoveUpBtnClick
  end
  object MoveDownBtn: TSpeedButton
    Left = 344
    Top = 64
    Width = 24
    Height = 24
    Enabled = False
    OnClick = MoveDownBtnClick
  end
  object OKBtn: TButton
    Left = 200
    Top = 220
    Width = 80
    Height = 25
    Caption = 'OK'
    Default = True
    ModalResult = 1
    TabOrder = 2
  end
  object CancelBtn: TButton
    Left = 288
    Top = 220
    Width = 80
    Height = 25
    Cancel = True
    Caption = 'Cancel'
    ModalResult = 2
    TabOrder = 3
  end
end
