// The application object's verb list, the action editor, the verb-bound action and the suite's property editors.
#include "suitebase/Zodiractions.h"

#include "platform/controls/Forms.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "suitebase/Notifiers.h"
#include "suitebase/Zodiractivex.h"
#include "suitebase/Smallhelpers.h"
#include "suitebase/Zodirutils.h"

namespace Zodir {

// Keeps a list of component verbs on the application object and serves it to component editors. A
// verb's index counts only the items that apply to the component at hand, so counting, captions
// and execution go through the same class test. Running a verb either opens a property's editor or
// calls the stored procedure. The named-verb action works apart from that list: it looks up its
// two procedures by name, caches them, and uses one for its state and the other to execute. The
// property editors adjust their base editor's attributes, value list or validation.
Z_IMPLEMENT_CLASS(TActionListItem, Dorazori::TPackagedCollectionItem)
Z_IMPLEMENT_CLASS(TActionsList, Dorazori::TPackagedCollection)
Z_IMPLEMENT_CLASS(ZEZApplication, TObject)
Z_IMPLEMENT_CLASS(TActionEditor, TComponentEditor)
Z_IMPLEMENT_CLASS_PUBLISHED(TDCIDEAction, TCustomAction, TDCIDEAction::Publish)
Z_IMPLEMENT_CLASS(TFontSizePropEdit, TIntegerProperty)
Z_IMPLEMENT_CLASS(TMonoSpaceFontNamesProperty, TFontNameProperty)
Z_IMPLEMENT_CLASS(TDirectoryProperty, TStringProperty)
Z_IMPLEMENT_CLASS(TMonoFontProperty, TFontProperty)
Z_IMPLEMENT_CLASS(TComputerNameProperty, TStringProperty)

inline constexpr const char* SOnlyMonospaced = "Only monospaced fonts can be used";
inline constexpr const char* SSelectDirectory = "Select Directory";

// ---- The verb list ---------------------------------------------------------------------------------------------

TActionsList::TActionsList() : Dorazori::TPackagedCollection(TActionListItem::StaticClass()) {}

namespace {
// An item without a class applies even when Component is null. An item with a class needs a
// component of that class or a descendant, so a null component gets only the general verbs.
bool Applies(const TActionListItem* Item, const TComponent* Component) {
  return !Item->ObjClass || (Component && Component->InheritsFrom(Item->ObjClass));
}
}  // namespace

int TActionsList::GetVerbCount(TComponent* Component) const {
  int N = 0;
  for (Integer I = 0; I < Count(); ++I) {
    N += Applies(static_cast<TActionListItem*>(Items(I)), Component) ? 1 : 0;
  }
  return N;
}

// N is counted down only on items that apply, because the && skips the decrement for the others.
// With items A (applies), B (does not) and C (applies), N = 1 passes A and drops to 0, skips B and
// returns C. A negative N or one past the last verb returns null.
TActionListItem* TActionsList::GetActionItem(TComponent* Component, int N) const {
  for (Integer I = 0; I < Count(); ++I) {
    auto* Item = static_cast<TActionListItem*>(Items(I));
    if (Applies(Item, Component) && N-- == 0) {
      return Item;
    }
  }
  return nullptr;
}

std::string TActionsList::GetVerb(TComponent* Component, int N) const {
  const TActionListItem* Item = GetActionItem(Component, N);
  return Item ? Item->Caption : std::string();
}

// An index without an item is ignored, as is an action item whose procedure is empty; calling an
// empty std::function would throw.
void TActionsList::ExecuteVerb(TComponent* Component, int N) const {
  const TActionListItem* Item = GetActionItem(Component, N);
  if (!Item) {
    return;
  }
  if (!Item->IsAction) {
    Dorazori::CallPropertyEdit(Component, Item->PropName);
  } else if (Item->ActionProc) {
    Item->ActionProc(Component);
  }
}

ZEZApplication::ZEZApplication() {
  // App is set before the editors are registered, because the verb registration functions drop
  // their request while App is null.
  App = this;
  if (!Dorazori::UnderDelphiIDE) {
    RegisterStandardEditors();
  }
}

// The known type libraries and the click dispatcher live outside this object, so they are freed by
// hand. App is cleared only if it still points here, since a later application object may have
// replaced it. The verb list goes after this body, as a member.
ZEZApplication::~ZEZApplication() {
  FreeActiveXList();
  FreeVerbClickDispatcher();
  if (App == this) {
    App = nullptr;
  }
}

TActionsList* ZEZApplication::GetActionList() {
  if (!FActionList) {
    FActionList = std::make_unique<TActionsList>();
  }
  return FActionList.get();
}

void RegisterVisualProperty(const std::string& Caption, TClass ObjClass, const std::string& PropName) {
  if (!App) {
    return;
  }
  // The collection was constructed with TActionListItem as its item class, which is what makes
  // this cast valid.
  auto* Item = static_cast<TActionListItem*>(App->GetActionList()->Add());
  Item->Caption = Caption;
  Item->ObjClass = ObjClass;
  Item->PropName = PropName;
  Item->IsAction = false;
}

void RegisterComponentAction(const std::string& Caption, TClass ObjClass, const TComponentActionProc& ActionProc) {
  if (!App) {
    return;
  }
  auto* Item = static_cast<TActionListItem*>(App->GetActionList()->Add());
  Item->Caption = Caption;
  Item->ObjClass = ObjClass;
  // The item keeps its own copy of the procedure, so whatever the procedure captures by reference
  // must stay alive as long as the item can be run.
  Item->ActionProc = ActionProc;
  Item->IsAction = true;
}

int TActionEditor::GetVerbCount() { return App ? App->GetActionList()->GetVerbCount(Component()) : 0; }
std::string TActionEditor::GetVerb(int Index) {
  return App ? App->GetActionList()->GetVerb(Component(), Index) : std::string();
}
void TActionEditor::ExecuteVerb(int Index) {
  if (App) {
    App->GetActionList()->ExecuteVerb(Component(), Index);
  }
}

// ---- The verb-bound action -------------------------------------------------------------------------------------

TDCIDEAction::TDCIDEAction(TComponent* AOwner) : TCustomAction(AOwner) {}

// VerbName goes through its setter, so outside design mode assigning it binds the verb, and the
// Update that follows overwrites Visible, Enabled and Checked.
void TDCIDEAction::Publish(TMetaClass& Meta) {
  TPublisher<TDCIDEAction> P(Meta);
  P.Property("Caption", &TDCIDEAction::Caption, &TDCIDEAction::SetCaption);
  P.Property("Checked", &TDCIDEAction::Checked, &TDCIDEAction::SetChecked).Default(false);
  P.Property("Enabled", &TDCIDEAction::Enabled, &TDCIDEAction::SetEnabled).Default(true);
  P.Property("HelpContext", &TDCIDEAction::HelpContext, &TDCIDEAction::SetHelpContext).Default(0);
  P.Property("Hint", &TDCIDEAction::Hint, &TDCIDEAction::SetHint);
  P.Property("ImageIndex", &TDCIDEAction::ImageIndex, &TDCIDEAction::SetImageIndex).Default(-1);
  P.Property("ShortCut", &TDCIDEAction::ShortCut, &TDCIDEAction::SetShortCut).Default(0);
  P.Property("Visible", &TDCIDEAction::Visible, &TDCIDEAction::SetVisible).Default(true);
  P.Property("OnExecute", &TDCIDEAction::OnExecute, &TDCIDEAction::SetOnExecute);
  P.Property("VerbName", &TDCIDEAction::VerbName, &TDCIDEAction::SetVerbName);
}

// The new value is compared untrimmed with the trimmed stored name. Setting the same name again
// does not repeat the lookup; a caller that needs one, for instance after the verb has been
// registered, calls UpdateVerbObject.
void TDCIDEAction::SetVerbName(const std::string& Value) {
  if (Value == FVerbName) {
    return;
  }
  FVerbName = Trim(Value);
  UpdateVerbObject();
}

void TDCIDEAction::UpdateVerbObject() {
  if (ComponentState().Contains(csDesigning)) {
    return;
  }
  // Both procedures are cleared before the lookup, so an empty or unknown name leaves the action
  // unbound instead of still running the previous verb.
  FUpdateProc = nullptr;
  FExecuteProc = nullptr;
  if (FVerbName.empty()) {
    return;
  }
  Dorazori::TVerbGetStateProc GetState = nullptr;
  Dorazori::TVerbExecuteProc Run = nullptr;
  if (Dorazori::GetVerbProcAddr(FVerbName, GetState, Run)) {
    FUpdateProc = GetState;
    FExecuteProc = Run;
    Update();
  }
}

bool TDCIDEAction::Execute() {
  if (!FExecuteProc) {
    return false;
  }
  Dorazori::IDEBeginUpdate();
  // The guard closes the update bracket on the normal return and also when the verb throws, so
  // begin and end stay paired.
  TScopeGuard EndUpdate([] { Dorazori::IDEEndUpdate(); });
  FExecuteProc();
  return true;
}

bool TDCIDEAction::Update() {
  // Each update starts from visible, enabled and unchecked, and the state procedure changes the
  // set from there. If it removes only vsEnabled, the action ends up visible, disabled and
  // unchecked. Without a procedure the starting set is applied as it is.
  Dorazori::TVerbStates State{Dorazori::vsVisible, Dorazori::vsEnabled};
  if (FUpdateProc) {
    FUpdateProc(State);
  }
  SetVisible(State.Contains(Dorazori::vsVisible));
  SetEnabled(State.Contains(Dorazori::vsEnabled));
  SetChecked(State.Contains(Dorazori::vsChecked));
  return true;
}

// ---- Property editors ------------------------------------------------------------------------------------------

TPropertyAttributes TFontSizePropEdit::GetAttributes() {
  TPropertyAttributes A = TIntegerProperty::GetAttributes();
  A.Include(paValueList);
  return A;
}
void TFontSizePropEdit::GetValues(const std::function<void(const std::string&)>& Proc) {
  // These are only suggestions: SetValue is not overridden, so other sizes are left to the integer
  // editor's own rules.
  for (const char* S : {"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36", "48", "72"}) {
    Proc(S);
  }
}

namespace {
bool NamesMonospacedFont(const std::string& Name) {
  TFont Font;
  Font.SetName(Name);
  return Dccommon::IsFontMonoSpaced(&Font);
}
}  // namespace

// Filters the base editor's names as they are enumerated. Each name costs a temporary font and a
// pitch test, so the time grows with the number of installed fonts.
void TMonoSpaceFontNamesProperty::GetValues(const std::function<void(const std::string&)>& Proc) {
  TFontNameProperty::GetValues([&](const std::string& Name) {
    if (NamesMonospacedFont(Name)) {
      Proc(Name);
    }
  });
}
void TMonoSpaceFontNamesProperty::SetValue(const std::string& Value) {
  // The test comes before the base call, so a refused name leaves the property unchanged. It is
  // needed besides the filtered list because a value can arrive without being picked from it.
  if (!NamesMonospacedFont(Value)) {
    throw Exception(SOnlyMonospaced);
  }
  TFontNameProperty::SetValue(Value);
}

TPropertyAttributes TDirectoryProperty::GetAttributes() {
  TPropertyAttributes A = TStringProperty::GetAttributes();
  A.Include(paDialog);
  return A;
}
void TDirectoryProperty::Edit() {
  std::string Dir = GetValue();
  // The dialog starts from the current value, and the property is written only when the query
  // reports success, so cancelling changes nothing.
  if (Dccommon::QueryDirectory(SSelectDirectory, Dir)) {
    SetValue(Dir);
  }
}

TPropertyAttributes TMonoFontProperty::GetAttributes() {
  TPropertyAttributes A = TFontProperty::GetAttributes();
  // Dropping paDialog goes together with the empty Edit override: the inspector offers no dialog
  // button and Edit opens nothing.
  A.Exclude(paDialog);
  return A;
}

TPropertyAttributes TComputerNameProperty::GetAttributes() {
  TPropertyAttributes A = TStringProperty::GetAttributes();
  A.Include(paDialog);
  return A;
}
void TComputerNameProperty::Edit() {
  std::string Name = GetValue();
  if (QueryComputer("", Name)) {
    SetValue(Name);
  }
}

}  // namespace Zodir
