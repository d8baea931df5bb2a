// The suite's routines for whole forms.
#include "suitebase/Formhelpers.h"

#include "platform/classes/IniFiles.h"
#include "platform/win/Modules.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/SystemParams.h"
#include "platform/win/WindowPlacement.h"
#include "suitebase/Regstore.h"

#include <algorithm>
#include <memory>

namespace Dccommon {

// Saves and restores window positions, finds and makes forms, and keeps the registered option
// forms. Positions go to the registry as one binary record or to an INI section as single numbers,
// and each reader depends on the keys its writer uses. Lookups by class or name take the first
// match in the Screen's order, while GetPForm and GetTopOwner climb from an object through parents
// and owners. The option forms live in one shared object that the register and unregister routines
// change and the caption and class lookups read.
bool UseOneFont = true;
TCustomForm* FMainForm = nullptr;
TGetDesignerProc GetDesignerProc;

namespace {

std::string PosPath(const std::string& Name) { return "Forms\\" + Name; }

bool SameText(const std::string& A, const std::string& B) { return AnsiCompareText(A, B) == 0; }

}  // namespace

// ---- Window positions --------------------------------------------------------------------------------------------

void WriteWinPosToReg(TWinControl* Control, const std::string& Name) {
  if (!Control || !Control->HandleAllocated()) {
    return;
  }
  WINDOWPLACEMENT P;
  if (!GetWindowPlacement(Control->Handle(), &P)) {
    return;
  }
  // The record holds the restored rectangle even while the window is maximized; the form's state
  // goes into a value of its own.
  Dorazori::WriteBufToRegistry(PosPath(Name) + "\\WinPos", &P, sizeof P);
  if (auto* Form = dynamic_cast<TCustomForm*>(Control)) {
    Dorazori::WriteToRegistry(PosPath(Name) + "\\WindowState", static_cast<int>(Form->WindowState()));
  }
}

void ReadWinPosFromReg(TWinControl* Control, const std::string& Name) {
  if (!Control) {
    return;
  }
  const std::string Path = PosPath(Name) + "\\WinPos";
  // Only the platform's record is taken: a value of another size, or one whose length field disagrees, is no
  // position.
  if (Dorazori::GetRegBufSize(Path) != static_cast<Integer>(sizeof(WINDOWPLACEMENT))) {
    return;
  }
  WINDOWPLACEMENT P;
  if (Dorazori::ReadBufFromRegistry(Path, &P, sizeof P) != static_cast<Integer>(sizeof P) || P.length != sizeof P) {
    return;
  }
  const TRect& R = P.rcNormalPosition;
  // The bounds are set before the state, so a form that is then maximized has the stored rectangle
  // to return to. A missing state reads as 0 and gives wsNormal, as do values other than 1 and 2.
  Control->SetBounds(R.Left, R.Top, R.Width(), R.Height());
  if (auto* Form = dynamic_cast<TCustomForm*>(Control)) {
    const Integer State = Dorazori::ReadFromRegistry(PosPath(Name) + "\\WindowState", 0).AsInteger();
    Form->SetWindowState(State == 1 ? wsMinimized : State == 2 ? wsMaximized : wsNormal);
  }
}

// Windows sharing a file are told apart by Section alone: "Main" writes to the section
// "MainWinPos". Width and height are stored, not the right and bottom edges, because the reader
// hands them to SetBounds.
void WriteWinPosToIni(TWinControl* Control, const std::string&, const std::string& FileName,
                      const std::string& Section) {
  if (!Control || !Control->HandleAllocated()) {
    return;
  }
  WINDOWPLACEMENT P;
  if (!GetWindowPlacement(Control->Handle(), &P)) {
    return;
  }
  TIniFile Ini(FileName);
  const std::string S = Section + "WinPos";
  const TRect& R = P.rcNormalPosition;
  Ini.WriteInteger(S, "Left", R.Left);
  Ini.WriteInteger(S, "Top", R.Top);
  Ini.WriteInteger(S, "Width", R.Width());
  Ini.WriteInteger(S, "Height", R.Height());
  if (auto* Form = dynamic_cast<TCustomForm*>(Control)) {
    Ini.WriteInteger(S, "WindowState", static_cast<int>(Form->WindowState()));
  }
}

// The control's present values are the defaults, so a missing key leaves that value as it is and a
// missing file moves nothing.
void ReadWinPosFromIni(TWinControl* Control, const std::string&, const std::string& FileName,
                       const std::string& Section) {
  if (!Control) {
    return;
  }
  TIniFile Ini(FileName);
  const std::string S = Section + "WinPos";
  const int Width = Ini.ReadInteger(S, "Width", Control->Width());
  const int Height = Ini.ReadInteger(S, "Height", Control->Height());
  const int Left = Ini.ReadInteger(S, "Left", Control->Left());
  const int Top = Ini.ReadInteger(S, "Top", Control->Top());
  Control->SetBounds(Left, Top, Width, Height);
  if (auto* Form = dynamic_cast<TCustomForm*>(Control)) {
    const int State = Ini.ReadInteger(S, "WindowState", static_cast<int>(Form->WindowState()));
    Form->SetWindowState(State == 1 ? wsMinimized : State == 2 ? wsMaximized : wsNormal);
  }
}

// Fills in the limits for maximizing and resizing a window. With a main form, the position is
// moved out by the frame's width so that the frame lies outside the work area; without one, just
// the smallest size is set.
void CalcEditorMinMaxInfo(TMessage& Message, TCustomForm* MainForm, bool Full) {
  auto* Info = reinterpret_cast<MINMAXINFO*>(Message.LParam);
  if (!Info) {
    return;
  }
  TRect Work;
  SystemParametersInfo(SPI_GETWORKAREA, 0, &Work, 0);
  const int W = Work.Width();
  const int H = Work.Height();
  const int Cx = GetSystemMetrics(SM_CXFRAME);
  const int Cy = GetSystemMetrics(SM_CYFRAME);
  if (MainForm) {
    Info->ptMaxPosition.X = Work.Left - Cx;
    const int B = MainForm->Top() + MainForm->Height();
    // The strip below the main form is used when it is taller than the gap above that form. With a
    // work area 1040 high, a main form at 0 of height 100 and a frame of 4, B is 100 and 940 > 0,
    // so Y is 100 and the height 4 + 940 = 944.
    if (H - B > MainForm->Top() && !Full) {
      Info->ptMaxPosition.Y = B;
      Info->ptMaxSize.Y = Cy + H - B;
    } else {
      Info->ptMaxPosition.Y = Work.Top - Cy;
      Info->ptMaxSize = TPoint{W + 2 * Cx, H + 2 * Cy};
    }
  }
  Info->ptMinTrackSize = TPoint{320, 240};
  Message.Result = 0;
}

void SetFormFont(TCustomForm* Form) {
  // A form whose ParentFont is off keeps its own font.
  if (UseOneFont && Form && Form->ParentFont() && Application->MainForm()) {
    Form->Font()->Assign(Application->MainForm()->Font());
  }
}

// ---- Finding forms and components --------------------------------------------------------------------------------

int ScreenFormCount() { return Screen->FormCount(); }
TCustomForm* ScreenForms(int Index) { return Screen->Forms(Index); }

// Descendants match too, so a derived form earlier in the Screen's order is returned before one of
// the exact class.
TCustomForm* FindFormWithClass(TClass FormClass) {
  for (int I = 0; I < ScreenFormCount(); ++I) {
    if (ScreenForms(I)->InheritsFrom(FormClass)) {
      return ScreenForms(I);
    }
  }
  return nullptr;
}

TCustomForm* FindOrCreateFormWithClass(TClass FormClass, TComponent* Owner) {
  if (TCustomForm* F = FindFormWithClass(FormClass)) {
    return F;
  }
  return dynamic_cast<TCustomForm*>(FormClass->NewInstance(Owner));
}

// The last dot splits the name: "Form1.Button1" gives the root "Form1" and the component
// "Button1". Forms are tried before data modules, so a form wins when both bear the root's name.
TComponent* GlobalFindObject(const std::string& Name) {
  const std::size_t Dot = Name.rfind('.');
  const std::string RootName = Dot == std::string::npos ? Name : Name.substr(0, Dot);
  std::string CompName = Dot == std::string::npos ? std::string() : Name.substr(Dot + 1);
  CompName.erase(std::remove(CompName.begin(), CompName.end(), '.'), CompName.end());
  auto Match = [&](TComponent* Root, TComponent*& Result) {
    if (SameText(Root->Name(), Name)) {
      Result = Root;
      return true;
    }
    if (Dot != std::string::npos && SameText(Root->Name(), RootName)) {
      // A matching root ends the search even when it has no such component; the result is then
      // null and later roots are not tried.
      Result = Root->FindComponent(CompName);
      return true;
    }
    return false;
  };
  TComponent* Result = nullptr;
  for (int I = 0; I < ScreenFormCount(); ++I) {
    if (Match(ScreenForms(I), Result)) {
      return Result;
    }
  }
  for (int I = 0; I < DataModuleCount(); ++I) {
    if (Match(DataModules(I), Result)) {
      return Result;
    }
  }
  return nullptr;
}

bool FormIsActive(TCustomForm* Form) {
  if (!Form || !Form->HandleAllocated() || !Form->Visible()) {
    return false;
  }
  for (int I = 0; I < ScreenFormCount(); ++I) {
    TCustomForm* F = ScreenForms(I);
    if (F == Form) {
      return true;
    }
    // Hidden forms, both main forms and forms answering CM_ISSUBFORM with a nonzero value do not
    // count as covering Form. Form itself was tested before this, so a main form can be the active
    // one.
    if (!F->HandleAllocated() || !F->Visible() || F == Application->MainForm() || F == FMainForm ||
        F->Perform(CM_ISSUBFORM, 0, 0) != 0) {
      continue;
    }
    return false;  // an ordinary visible form lies above it
  }
  return false;
}

// ---- Making forms and data modules -------------------------------------------------------------------------------

TCustomForm* CreateFormWithClass(TClass FormClass) {
  // A null or unrelated class falls back to TCustomForm, which makes the static cast below valid.
  // No owner is passed, so freeing the form is left to the caller.
  if (!FormClass || !FormClass->InheritsFrom(TCustomForm::StaticClass())) {
    FormClass = TCustomForm::StaticClass();
  }
  // The virtual constructor reads the class's layout when it has one; a class without one is made bare.
  return static_cast<TCustomForm*>(FormClass->NewInstance(nullptr));
}

TDataModule* CreateDataModuleWithClass(TClass DataModuleClass) {
  if (!DataModuleClass || !DataModuleClass->InheritsFrom(TDataModule::StaticClass())) {
    DataModuleClass = TDataModule::StaticClass();
  }
  return static_cast<TDataModule*>(DataModuleClass->NewInstance(nullptr));
}

// An exception from the handler is reported through the application and goes no further, so the
// caller carries on. Components without a handler are passed over.
void CallCompOnCreate(TComponent* Component) {
  try {
    if (auto* D = dynamic_cast<TDataModule*>(Component); D && D->OnCreate) {
      D->OnCreate(D);
    } else if (auto* F = dynamic_cast<TCustomForm*>(Component); F && F->OnCreate) {
      F->OnCreate(F);
    }
  } catch (const std::exception& E) {
    Application->HandleException(Component, &E);
  }
}

namespace {
// The designing state is the component's own to change: this opens it to the suite.
class TDesignAccess : public TComponent {
public:
  // A derived class may take the address of a protected member, and the pointer then works on any
  // component; no TDesignAccess object has to exist.
  static void Set(TComponent* C, bool Value) { (C->*(&TDesignAccess::SetDesigning))(Value, true); }
};
}  // namespace

void SetDesign(TComponent* Component, bool Value) {
  if (Component) {
    TDesignAccess::Set(Component, Value);
  }
}

// ---- Owners and designers ----------------------------------------------------------------------------------------

namespace {
// The owner of any persistent object (a component's owner, a collection's, an item's collection).
class TOwnerAccess : public TPersistent {
public:
  static TPersistent* Of(TPersistent* P) { return (P->*(&TOwnerAccess::GetOwner))(); }
};
}  // namespace

// Parents come first because a control's owner need not be the form it sits on. Other objects go
// by owner: a collection item leads to its collection, then to the component holding that, then to
// the form. A form is its own answer.
TCustomForm* GetPForm(TPersistent* Instance) {
  if (auto* Control = dynamic_cast<TControl*>(Instance)) {
    for (TControl* C = Control; C; C = C->Parent()) {
      if (auto* F = dynamic_cast<TCustomForm*>(C)) {
        return F;
      }
    }
  }
  for (TPersistent* P = Instance; P; P = TOwnerAccess::Of(P)) {
    if (auto* F = dynamic_cast<TCustomForm*>(P)) {
      return F;
    }
  }
  return nullptr;
}

// The whole owner chain is searched for a data module before a form is considered, so a data
// module wins even when a form lies closer.
TComponent* GetTopOwner(TPersistent* Instance) {
  for (TPersistent* P = Instance; P; P = TOwnerAccess::Of(P)) {
    if (auto* D = dynamic_cast<TDataModule*>(P)) {
      return D;
    }
  }
  return GetPForm(Instance);
}

void DesignerModified(TPersistent* Instance) {
  IDesignerNotify* Designer = GetDesignerProc ? GetDesignerProc(Instance) : nullptr;
  if (Designer) {
    Designer->Modified();
  }
}

void DesignerSelectComponent(TComponent*) {}

// Sends to the direct children only; deeper controls hear of it only if a child passes the message
// on.
void UpdateEditors(TWinControl* Control) {
  if (!Control) {
    return;
  }
  for (int I = 0; I < Control->ControlCount(); ++I) {
    Control->Controls(I)->Perform(CM_POSTVALUE, 0, 0);
  }
}

// ---- Option forms ------------------------------------------------------------------------------------------------

namespace {
// Items is sorted by order number, one entry for each. Captions and CaptionClasses follow the
// order of registration and belong together by index, so they must change in step. An index into
// Items is no index into Captions.
struct TOptionForms {
  std::vector<TOptionFormItem> Items;
  TStringList Captions;
  std::vector<TClass> CaptionClasses;  // the class of each caption
};
// Built at the first call, so registrations made while other globals are still being initialized
// find it ready.
std::unique_ptr<TOptionForms>& OptionForms() {
  static std::unique_ptr<TOptionForms> F;
  if (!F) {
    F = std::make_unique<TOptionForms>();
  }
  return F;
}
}  // namespace

void RegisterOptionsFormOrder(TClass FormClass, Integer Order, const std::string& Caption) {
  auto& F = *OptionForms();
  // Finds the first item whose order is not below Order. With orders 10 and 30 present, 20 goes in
  // between at index 1, while a second 30 meets its equal and is not inserted. The caption is
  // added either way.
  auto At = std::lower_bound(F.Items.begin(), F.Items.end(), Order,
                             [](const TOptionFormItem& I, Integer O) { return I.Order < O; });
  if (At == F.Items.end() || At->Order != Order) {
    F.Items.insert(At, TOptionFormItem{Order, FormClass});
  }  // an item whose order is taken is not kept at all (nothing to leak)
  F.Captions.Add(Caption);
  F.CaptionClasses.push_back(FormClass);
}

void RegisterOptionsForm(TClass FormClass, const std::string& Caption) {
  RegisterOptionsFormOrder(FormClass, -1, Caption);
}

void UnregisterOptionsForm(TClass FormClass) {
  auto& F = *OptionForms();
  const auto It =
      std::find_if(F.Items.begin(), F.Items.end(), [&](const TOptionFormItem& I) { return I.FormClass == FormClass; });
  if (It != F.Items.end()) {
    F.Items.erase(It);
  }
  for (std::size_t I = 0; I < F.CaptionClasses.size(); ++I) {
    if (F.CaptionClasses[I] == FormClass) {
      F.Captions.Delete(static_cast<int>(I));
      F.CaptionClasses.erase(F.CaptionClasses.begin() + static_cast<std::ptrdiff_t>(I));
      // One call takes back one caption. The erase has moved the later entries down, so going on
      // with the next index would skip one.
      break;
    }
  }
}

const std::vector<TOptionFormItem>& OptionFormClasses() { return OptionForms()->Items; }

TClass OptionFormClass(int Index) {
  const auto& Items = OptionFormClasses();
  return Index >= 0 && Index < static_cast<int>(Items.size()) ? Items[static_cast<std::size_t>(Index)].FormClass
                                                              : nullptr;
}

// The shared object keeps ownership. Sorting or editing the list would break its pairing with
// CaptionClasses.
TStrings* OptionFormCaptions() { return &OptionForms()->Captions; }

std::string GetOptionsFormCaption(TClass FormClass) {
  auto& F = *OptionForms();
  for (std::size_t I = 0; I < F.CaptionClasses.size(); ++I) {
    if (F.CaptionClasses[I] == FormClass) {
      return F.Captions.Strings(static_cast<int>(I));
    }
  }
  return {};
}

// ---- Modules -----------------------------------------------------------------------------------------------------

bool CheckFileExt(const std::string& FileName, const std::string& Ext) {
  // Dots are dropped on both sides, so "PAS" and ".pas" ask for the same extension.
  auto NoDot = [](std::string S) {
    S.erase(std::remove(S.begin(), S.end(), '.'), S.end());
    return S;
  };
  return SameText(NoDot(ExtractFileExt(FileName)), NoDot(Ext));
}

bool FileIsPackage(const std::string& FileName) {
  return CheckFileExt(FileName, "BPL") || CheckFileExt(FileName, "DPL");
}

void ModulesToList(TList* List) {
  List->Clear();
  List->Add(GetModuleHandle(nullptr));
}

// FindResourceInstance searches exactly the modules listed here, in this order.
void ResModulesToList(TList* List) {
  List->Clear();
  List->Add(GetModuleHandle(nullptr));
}

HMODULE FindResourceInstance(const std::string& ResName, LPCSTR ResType) {
  TList Modules;
  ResModulesToList(&Modules);
  for (Integer I = 0; I < Modules.Count(); ++I) {
    const auto Module = static_cast<HMODULE>(Modules.Items(I));
    if (FindResource(Module, ResName.c_str(), ResType)) {
      return Module;
    }
  }
  return 0;
}

HRSRC GetFormResourceHandler(TClass Class) {
  if (!Class) {
    return 0;
  }
  // A form's layout is stored as raw data under its class name; the program's own module is the
  // one asked.
  return FindResource(GetModuleHandle(nullptr), Class->ClassName().c_str(), RT_RCDATA);
}

bool EqualMethodTypeData(PTypeData DA, PTypeData DB) {
  // Comparing the counts first keeps the index below within both lists. Two null pointers do not
  // count as equal.
  if (!DA || !DB || DA->MethodKind != DB->MethodKind || DA->Params.size() != DB->Params.size()) {
    return false;
  }
  for (std::size_t I = 0; I < DA->Params.size(); ++I) {
    if (DA->Params[I].Flags != DB->Params[I].Flags || !SameText(DA->Params[I].TypeName, DB->Params[I].TypeName)) {
      return false;
    }
  }
  return true;
}

void GetLoadedPackagesPaths(TStrings* Strings) {
  if (Strings) {
    // The list comes back empty, so a caller's earlier lines are not taken for package paths.
    Strings->Clear();
  }
}

}  // namespace Dccommon
