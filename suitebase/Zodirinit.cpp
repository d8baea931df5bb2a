// The suite's design services at start-up: the standard property editors (unless a development environment
// registered them), the application object, the run-time editors, the hooks of the other units; and their end.
#include "platform/classes/ClassRegistry.h"
#include "platform/controls/Dialogs.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/UnitInit.h"
#include "suitebase/Classparams.h"
#include "suitebase/Compfiler.h"
#include "suitebase/Compnames.h"
#include "suitebase/Dcvarproped.h"
#include "suitebase/Notifiers.h"
#include "suitebase/Zodiractions.h"
#include "suitebase/Zodirtrees.h"
#include "suitebase/Zodirdesigner.h"

namespace Zodir {

// Starts and ends the design services by filling function hooks of other units with routines
// defined here and clearing them again. InitializeZodir and FinalizeZodir are registered as a pair
// and share a use count, so only the first start and the matching last end do any work. Start-up
// makes sure an editor group exists, chains itself into the module release hook, and probes for a
// standard colour editor; that probe decides whether the suite adds its own file and computer name
// editors. The end undoes this and frees the editor group only when start-up made it.
ZEZApplication* App = nullptr;
// A depth count, not a flag: it is above zero while RegisterStandardEditors runs.
int DCRegisteringStdProps = 0;
bool HideEventsInInspector = false;
bool ToolFormsOnTop = false;

namespace {

class TFakeComponent : public TComponent {
  Z_CLASS(TFakeComponent, TComponent)
public:
  using TComponent::TComponent;
};
class TFakeComponentEditor : public TComponentEditor {
  Z_CLASS(TFakeComponentEditor, TComponentEditor)
};
class TFakePropertyEditor : public TStringProperty {
  Z_CLASS(TFakePropertyEditor, TStringProperty)
};
// A component with one published colour, "c", for the presence test.
class TMClass : public TComponent {
  Z_CLASS(TMClass, TComponent)
public:
  using TComponent::TComponent;
  TColor FC = clBlack;
  static void Publish(TMetaClass& Meta);
};

}  // namespace

Z_IMPLEMENT_CLASS(TFakeComponent, TComponent)
Z_IMPLEMENT_CLASS(TFakeComponentEditor, TComponentEditor)
Z_IMPLEMENT_CLASS(TFakePropertyEditor, TStringProperty)
// gcc 12 takes the one-letter name through its inlined string building for an overlapping copy.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
void TMClass::Publish(TMetaClass& Meta) {
  TPublisher<TMClass> P(Meta);
  // The type is given explicitly so that the property is offered to editors registered for
  // colours; StandardEditorsPresent looks for exactly this name together with the colour editor.
  P.Property("c", &TMClass::FC, &TMClass::FC).Type(TypeInfoColor());
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
Z_IMPLEMENT_CLASS_PUBLISHED(TMClass, TComponent, TMClass::Publish)
Z_IMPLEMENT_CLASS(TFileNameEdit, TStringProperty)

TPropertyAttributes TFileNameEdit::GetAttributes() { return TPropertyAttributes{paDialog}; }
std::string TFileNameEdit::GetFilter() { return "All files (*.*)|*.*"; }
void TFileNameEdit::Edit() {
  TOpenDialog Dialog(nullptr);
  Dialog.DefaultExt = GetDefaultExtension();
  Dialog.Filter = GetFilter();
  Dialog.FileName = GetValue();
  if (Dialog.Execute()) {
    SetValue(Dialog.FileName);
  }
}

// Asks for the property editors of a throwaway component and sees which class serves its colour.
// The class comparison is exact, so an editor derived from TColorProperty does not count. Call it
// before RegisterStandardEditors, whose own colour row would otherwise make the answer true.
bool StandardEditorsPresent() {
  TMClass Probe(nullptr);
  bool Present = false;
  GetComponentProperties({&Probe}, tkAny, nullptr, [&](TPropertyEditor* Editor) {
    Present = Present || (Editor->GetName() == "c" && Editor->ClassType() == TColorProperty::StaticClass());
    // The callback owns each editor it is given, so it frees those that do not match too.
    delete Editor;
  });
  return Present;
}

void RegisterStandardEditors() {
  ++DCRegisteringStdProps;
  // Lowers the count in a destructor, so that it comes down even when a registration raises.
  struct TLower {
    ~TLower() { --DCRegisteringStdProps; }
  } Lower;
  // One registration: a null Class puts no limit on the owning class, and an empty Name stands for
  // properties of any name.
  struct TRow {
    PTypeInfo Type;
    TClass Class;
    const char* Name;
    TClass Editor;
  };
  // The layer keeps captions, names, shortcuts and such as plain strings and integers: those editors go by the
  // property names that carry them.
  const TRow Rows[] = {
      {TypeInfo<TObject*>(), nullptr, "", TClassProperty::StaticClass()},
      {TypeInfo<TComponent*>(), nullptr, "", TComponentProperty::StaticClass()},
      {TypeInfo<int>(), nullptr, "", TIntegerProperty::StaticClass()},
      {TypeInfo<Int64>(), nullptr, "", TInt64Property::StaticClass()},
      {TypeInfo<char>(), nullptr, "", TCharProperty::StaticClass()},
      {TypeInfo<std::string>(), nullptr, "", TStringProperty::StaticClass()},
      {TypeInfoColor(), nullptr, "", TColorProperty::StaticClass()},
      {TypeInfo<TFont*>(), nullptr, "", TFontProperty::StaticClass()},
      {TypeInfoCursor(), nullptr, "", TCursorProperty::StaticClass()},
      {TypeInfo<std::string>(), nullptr, "Caption", TCaptionProperty::StaticClass()},
      {TypeInfo<std::string>(), TFont::StaticClass(), "Name", TFontNameProperty::StaticClass()},
      {TypeInfo<int>(), nullptr, "ModalResult", TModalResultProperty::StaticClass()},
      {TypeInfo<int>(), nullptr, "ShortCut", TShortCutProperty::StaticClass()},
      {TypeInfo<std::string>(), TComponent::StaticClass(), "Name", TComponentNameProperty::StaticClass()},
      {TypeInfo<int>(), nullptr, "TabOrder", TTabOrderProperty::StaticClass()},
      {TypeInfoDateTime(), nullptr, "", TDateTimeProperty::StaticClass()},
      {TypeInfo<int>(), TFont::StaticClass(), "Charset", TFontCharsetProperty::StaticClass()},
      {TypeInfo<std::string>(), nullptr, "ImeName", TImeNameProperty::StaticClass()},
      {TypeInfo<bool>(), nullptr, "", TBoolProperty::StaticClass()},
  };
  for (const TRow& R : Rows) {
    RegisterPropertyEditor(R.Type, R.Class, R.Name, R.Editor);
  }
  Dcvarproped::Register();
  RegisterPropertyEditor(TypeInfo<int>(), TFont::StaticClass(), "Size", TFontSizePropEdit::StaticClass());
}

// Frees the groups from -1 up to and including the current one: with CurrentGroup 1 these are -1,
// 0 and 1. Groups that others made in that range go as well.
void FreePropEditors() {
  for (int Group = -1; Group <= CurrentGroup; ++Group) {
    FreeEditorGroup(Group);
  }
}

TFormStyle ToolsFormStyle() { return ToolFormsOnTop ? fsStayOnTop : fsNormal; }

bool IsFormModal(TCustomForm* Form) { return Form && Form->Modal(); }

// A null form is ignored, so this cannot clear the main form. The window handle is created before
// the application takes the form over.
void SetMainForm(TCustomForm* Form) {
  if (Form) {
    Form->HandleNeeded();
    Application->SetMainForm(Form);
  }
}

Z_IMPLEMENT_CLASS(TAppExceptionObject, TObject)

TAppExceptionObject::TAppExceptionObject() {
  // The handler captures this object, so the object must live for as long as the application may
  // call it.
  Application->OnException = [this](TObject* Sender, const std::exception& E) { ExceptionEvent(Sender, E); };
}

void TAppExceptionObject::ExceptionEvent(TObject* Sender, const std::exception& E) {
  (void)Sender;
  Application->ShowException(E);
}

// Builds the "name: class" label. A given Name wins over the component's own, and without either
// the result is empty. A button OkButton gives "OkButton: TButton"; a form Main being designed
// gives "Main: TMain", whatever class its instance really has.
std::string BuildComponentName(TPersistent* Instance, const std::string& Name) {
  if (!Instance) {
    return {};
  }
  auto* Component = dynamic_cast<TComponent*>(Instance);
  const std::string N = !Name.empty() ? Name : (Component ? Component->Name() : std::string());
  if (N.empty()) {
    return {};
  }
  auto* Form = dynamic_cast<TCustomForm*>(Instance);
  // A form under design is an instance of a general class, so its own class name would not tell
  // the user which form it is.
  const bool Designed = Form && (GetFormDesigner(Form) || Form->ComponentState().Contains(csDesigning));
  const std::string Kind = Designed ? "T" + N : std::string(Instance->ClassName());
  std::string Result;
  Result.reserve(N.size() + 2 + Kind.size());
  Result.append(N).append(": ").append(Kind);
  return Result;
}

namespace {

int InitCount = 0;
int OwnGroup = -2;  // the editor group the start-up made, or -2
// The release hook found at start-up; it is called after ours and put back at the end.
TReleaseCustomModuleProc SavedRelease = nullptr;

// Removes the module's registry entry and tells the notifiers before the earlier hook gets the
// module, so they hear of it before that hook acts. The module travels as a plain pointer in
// WPARAM.
void ReleaseCustomModule(TObject* Module) {
  Dorazori::UnRegisterClassExt(Module);
  Dorazori::BroadCastToNotifiers(nullptr, Dorazori::SM_FREEEDITGROUP, reinterpret_cast<WPARAM>(Module), 0);
  if (SavedRelease) {
    SavedRelease(Module);
  }
}

}  // namespace

void InitializeZodir() {
  // Further starts only raise the count; each needs its own FinalizeZodir.
  if (InitCount++ > 0) {
    return;
  }
  Dorazori::DCObjectIsControl = [](TObject* Obj) { return dynamic_cast<TControl*>(Obj) != nullptr; };
  Dorazori::DCObjectIsWinControl = [](TObject* Obj) { return dynamic_cast<TWinControl*>(Obj) != nullptr; };
  // A group is made only when none is current, and its number is kept so that the end frees no
  // group belonging to someone else.
  if (CurrentGroup < 0) {
    OwnGroup = NewEditorGroup();
  }
  SavedRelease = ReleaseCustomModuleProc;
  ReleaseCustomModuleProc = &ReleaseCustomModule;
  RegisterPropertyEditor(TypeInfo<std::string>(), TFakeComponent::StaticClass(), "NN",
                         TFakePropertyEditor::StaticClass());
  RegisterComponentEditor(TFakeComponent::StaticClass(), TFakeComponentEditor::StaticClass());
  // Settled before the application object is created and before the choice of editors below, which
  // depends on it.
  Dorazori::UnderDelphiIDE = StandardEditorsPresent();
  new ZEZApplication();
  Dorazori::SafeRegisterClass(Dccommon::TPropFileSystem::StaticClass());
  if (!Dorazori::UnderDelphiIDE) {
    RegisterPropertyEditor(TypeInfo<std::string>(), nullptr, "FileName", TFileNameEdit::StaticClass());
    RegisterPropertyEditor(TypeInfo<std::string>(), nullptr, "ComputerName", TComputerNameProperty::StaticClass());
  }
  InitPropChanges();
  Dorazori::BuildCompNameFunc = &BuildComponentName;
  // Gives null when the designer found does not offer the notify interface, so callers must test
  // the result.
  Dccommon::GetDesignerProc = [](TPersistent* Instance) -> Dccommon::IDesignerNotify* {
    return dynamic_cast<Dccommon::IDesignerNotify*>(GetDesigner(Instance));
  };
  Dorazori::CallPropEditProc = &CallPropertyEditor;
}

// After two starts the first call takes the count from 2 to 1 and returns; the second does the
// work. A call without a start is ignored, which keeps the count from going negative.
void FinalizeZodir() {
  if (InitCount == 0 || --InitCount > 0) {
    return;
  }
  // Restored only while our hook is still the installed one; a hook set later by someone else
  // stays in place.
  if (ReleaseCustomModuleProc == &ReleaseCustomModule) {
    ReleaseCustomModuleProc = SavedRelease;
  }
  SavedRelease = nullptr;
  // The application object goes first, while the hooks cleared below are still set.
  delete App;
  FreeTreeNotifiers();
  DonePropChanges();
  FreeDataModuleWrappers();
  Dorazori::DCObjectIsControl = nullptr;
  Dorazori::DCObjectIsWinControl = nullptr;
  Dorazori::BuildCompNameFunc = nullptr;
  Dccommon::GetDesignerProc = nullptr;
  Dorazori::CallPropEditProc = nullptr;
  // The mark is -2 because -1 is itself a group number that FreePropEditors frees.
  if (OwnGroup != -2) {
    FreeEditorGroup(OwnGroup);
    OwnGroup = -2;
  }
}

}  // namespace Zodir

Z_REGISTER_UNIT(UnitOrder::Zodir, "Zodir", &Zodir::InitializeZodir, &Zodir::FinalizeZodir)
