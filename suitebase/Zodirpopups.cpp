// Popup menus with component verbs: copies of a menu, the verb items and their click dispatcher, and the
// component editor of the verb dispatcher.
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Filer.h"
#include "suitebase/Designreg.h"
#include "suitebase/Smallhelpers.h"
#include "suitebase/Zodiractions.h"

#include <memory>

namespace Zodir {

Z_IMPLEMENT_CLASS(TDispatchCompEditor, TComponentEditor)

namespace {

// Runs the verb of a clicked verb item for the component editor of the popup shown last.
class TFakeClickClass : public TObject {
public:
  TComponentEditor* CompEdit = nullptr;
  void Click(TObject* Sender) const {
    auto* Item = dynamic_cast<TComponent*>(Sender);
    if (Item == nullptr || CompEdit == nullptr) {
      return;
    }
    const NativeInt Tag = Item->Tag();
    if (Tag >= 2000) {
      if (App != nullptr) {
        App->GetActionList()->ExecuteVerb(CompEdit->Component(), static_cast<int>(Tag - 2000));
      }
    } else if (Tag >= 1000) {
      CompEdit->ExecuteVerb(static_cast<int>(Tag - 1000));
    }
  }
};

std::unique_ptr<TFakeClickClass>& FakeClickSlot() {
  static std::unique_ptr<TFakeClickClass> Slot;
  return Slot;
}

TFakeClickClass* FakeClick() {
  if (!FakeClickSlot()) {
    FakeClickSlot() = std::make_unique<TFakeClickClass>();
  }
  return FakeClickSlot().get();
}

// Gives each copy the click handler and action of the item at the same place in the original, recursively.
void CopyHandlers(TMenuItem* From, TMenuItem* To) {
  for (int I = 0; I < From->Count() && I < To->Count(); ++I) {
    TMenuItem* Original = From->Items(I);
    TMenuItem* Copy = To->Items(I);
    Copy->SetOnClick(Original->OnClick());
    Copy->SetAction(Original->Action());
    CopyHandlers(Original, Copy);
  }
}

TMenuItem* NewVerbItem(TPopupMenu* Target, const std::string& Caption, NativeInt Tag) {
  auto* Item = new TMenuItem(Target->Owner());
  Item->SetCaption(Caption);
  Item->SetTag(Tag);
  Item->SetOnClick([](TObject* Sender) { FakeClick()->Click(Sender); });
  return Item;
}

}  // namespace

std::string TDispatchCompEditor::GetVerb(int Index) { return Index == 0 ? "Assign Verbs" : std::string(); }

void TDispatchCompEditor::ExecuteVerb(int Index) {
  if (Index == 0) {
    Dorazori::CallPropertyEdit(Component(), "VerbList");
  }
}

void FreeVerbClickDispatcher() { FakeClickSlot().reset(); }

void CopyPopupMenu(TPopupMenu* Source, TPopupMenu* Target) {
  if (Target == nullptr) {
    return;
  }
  Target->Items()->Clear();
  if (Source == nullptr) {
    return;
  }
  TComponent* Root = Source->Owner();
  TMemoryStream Stream;
  {
    TWriter Writer(&Stream, 4096);
    Writer.SetRoot(Root);
    for (int I = 0; I < Source->Items()->Count(); ++I) {
      Writer.WriteSignature();
      Writer.WriteComponent(Source->Items()->Items(I));
    }
    Writer.WriteListEnd();
  }
  Stream.SetPosition(0);
  RegisterClass(TMenuItem::StaticClass());
  {
    TReader Reader(&Stream, 4096);
    // The copies are unnamed, so they never clash with their originals in the common owner.
    Reader.OnSetName = [](TReader*, TComponent*, std::string& Name) { Name.clear(); };
    Reader.ReadComponents(Root, Target, nullptr);
  }
  Target->SetImages(Source->Images());
  CopyHandlers(Source->Items(), Target->Items());
}

void MakeComponentPopup(TPopupMenu* Source, TPopupMenu* Target, TComponentEditor* Editor) {
  FakeClick()->CompEdit = Editor;
  CopyPopupMenu(Source, Target);
  if (Target == nullptr) {
    return;
  }
  Target->OnPopup = nullptr;
  if (Editor != nullptr) {
    TActionEditor Actions;
    Actions.Initialize(Editor->Component(), Editor->Designer());
    int Inserted = 0;
    for (int I = 0; I < Editor->GetVerbCount(); ++I) {
      Target->Items()->Insert(Inserted++, NewVerbItem(Target, Editor->GetVerb(I), 1000 + I));
    }
    for (int I = 0; I < Actions.GetVerbCount(); ++I) {
      Target->Items()->Insert(Inserted++, NewVerbItem(Target, Actions.GetVerb(I), 2000 + I));
    }
    if (Inserted > 0) {
      auto* Line = new TMenuItem(Target->Owner());
      Line->SetCaption(cLineCaption);
      Target->Items()->Insert(Inserted, Line);
    }
  }
  Dccommon::RemoveExtraMenuSeparators(Target->Items());
}

TPopupMenu* GetControlPopupMenu(TControl* Control) {
  for (TControl* C = Control; C != nullptr; C = C->Parent()) {
    if (TPopupMenu* Menu = C->GetPopupMenu()) {
      return Menu;
    }
  }
  return nullptr;
}

}  // namespace Zodir
