// Texts typed into the object inspector: the input is given to SetValue of every standard and suite property
// editor of a test component and a button (and their sub-properties). Each either takes it or refuses it with an
// exception of the class library; nothing else happens.
#include "platform/controls/StdCtrls.h"
#include "platform/controls/TestHarness.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/UnitInit.h"
#include "suitebase/Dcgenreg.h"
#include "suitebase/Dcvcllib.h"
#include "suitebase/Zodiractions.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// A component whose published properties cover many kinds of value is made once at startup, next
// to a button, and both live for the whole run. For each input their property editors are listed
// afresh and handed the same text through SetEvery, which also goes down into sub-properties. A
// value taken from one input stays in the component for later ones, so what an input does can
// depend on those run before it. The editors registered by property name have to be in place
// before the first listing.
enum TFuzzKind { fkOne, fkTwo, fkThree };

}  // namespace

Z_ENUM_TYPEINFO(TFuzzKind, "fkOne", "fkTwo", "fkThree")

namespace {

using TFuzzKinds = TSet<TFuzzKind, fkThree>;

// The type and name of a property decide which editor it gets, so several fields share a type and
// differ only in name: Folder and Verb are both strings but are registered with different editors.
class TFuzzTarget : public TComponent {
  Z_CLASS(TFuzzTarget, TComponent)
public:
  using TComponent::TComponent;
  int FCount = 0;
  Int64 FBig = 0;
  char FLetter = 'a';
  bool FFlag = false;
  double FRatio = 0;
  double FWhen = 0;
  std::string FText;
  std::string FFileName;
  std::string FComputerName;
  std::string FFolder;
  TFuzzKind FKind = fkOne;
  TFuzzKinds FKinds;
  int FColor = 0;
  int FCursor = 0;
  int FShortCut = 0;
  int FModalResult = 0;
  Variant FValue;
  // Buddy and Other have the same type; only Other gets an editor registered by name, so Buddy
  // keeps the one found for a plain component reference.
  TComponent* FBuddy = nullptr;
  TComponent* FOther = nullptr;
  std::string FVerb;
  std::string FPropName;
  std::string FVideo;
  std::string FFields;
  // The same field is given for reading and for writing, so no setter of this class stands between
  // an editor and the stored value.
  static void Publish(TMetaClass& Meta) {
    TPublisher<TFuzzTarget> P(Meta);
    P.Property("Count", &TFuzzTarget::FCount, &TFuzzTarget::FCount);
    P.Property("Big", &TFuzzTarget::FBig, &TFuzzTarget::FBig);
    P.Property("Letter", &TFuzzTarget::FLetter, &TFuzzTarget::FLetter);
    P.Property("Flag", &TFuzzTarget::FFlag, &TFuzzTarget::FFlag);
    P.Property("Ratio", &TFuzzTarget::FRatio, &TFuzzTarget::FRatio);
    // The field is a plain double; without the explicit type it would be published just like
    // Ratio.
    P.Property("When", &TFuzzTarget::FWhen, &TFuzzTarget::FWhen).Type(TypeInfoDateTime());
    P.Property("Text", &TFuzzTarget::FText, &TFuzzTarget::FText);
    P.Property("FileName", &TFuzzTarget::FFileName, &TFuzzTarget::FFileName);
    P.Property("ComputerName", &TFuzzTarget::FComputerName, &TFuzzTarget::FComputerName);
    P.Property("Folder", &TFuzzTarget::FFolder, &TFuzzTarget::FFolder);
    P.Property("Kind", &TFuzzTarget::FKind, &TFuzzTarget::FKind);
    P.Property("Kinds", &TFuzzTarget::FKinds, &TFuzzTarget::FKinds);
    P.Property("Color", &TFuzzTarget::FColor, &TFuzzTarget::FColor).Type(TypeInfoColor());
    P.Property("Cursor", &TFuzzTarget::FCursor, &TFuzzTarget::FCursor).Type(TypeInfoCursor());
    P.Property("ShortCut", &TFuzzTarget::FShortCut, &TFuzzTarget::FShortCut);
    P.Property("ModalResult", &TFuzzTarget::FModalResult, &TFuzzTarget::FModalResult);
    P.Property("Value", &TFuzzTarget::FValue, &TFuzzTarget::FValue);
    P.Property("Buddy", &TFuzzTarget::FBuddy, &TFuzzTarget::FBuddy);
    P.Property("Other", &TFuzzTarget::FOther, &TFuzzTarget::FOther);
    P.Property("Verb", &TFuzzTarget::FVerb, &TFuzzTarget::FVerb);
    P.Property("PropName", &TFuzzTarget::FPropName, &TFuzzTarget::FPropName);
    P.Property("Video", &TFuzzTarget::FVideo, &TFuzzTarget::FVideo);
    P.Property("Fields", &TFuzzTarget::FFields, &TFuzzTarget::FFields);
  }
};
Z_IMPLEMENT_CLASS_PUBLISHED(TFuzzTarget, TComponent, TFuzzTarget::Publish)

TComponent* Root = nullptr;
TFuzzTarget* Target = nullptr;
TButton* Button = nullptr;

// Takes ownership of Editor, which is freed only on return, so a parent editor outlives the
// sub-editors made from it.
void SetEvery(TPropertyEditor* Editor, const std::string& Text, int Depth) {
  std::unique_ptr<TPropertyEditor> Own(Editor);
  // A refusal ends only this attempt: the sub-properties are still tried afterwards. Anything
  // thrown that is not an Exception goes through and ends the run.
  try {
    Editor->SetValue(Text);
    (void)Editor->GetValue();
  } catch (const Exception&) {
    // A refused text: the class library's error is the answer.
  }
  // The top editor has depth 0, so sub-properties are set at depths 1 and 2 and nothing below
  // that; the limit also ends the recursion should editors keep yielding further ones.
  if (Depth < 2) {
    Editor->GetProperties([&](TPropertyEditor* Sub) { SetEvery(Sub, Text, Depth + 1); });
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Qt reads this when its application starts, so it is set before the harness; the final 0 keeps
  // a platform the caller has already chosen.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  Harness::Start();
  InitializeUnits();
  // The registrations below are never taken back, so the group number is not needed again.
  const int Group = NewEditorGroup();
  (void)Group;
  RegisterPropertyEditor(TypeInfo<std::string>(), TFuzzTarget::StaticClass(), "Folder",
                         Zodir::TDirectoryProperty::StaticClass());
  RegisterPropertyEditor(TypeInfo<std::string>(), TFuzzTarget::StaticClass(), "Text",
                         Zodir::TMonoSpaceFontNamesProperty::StaticClass());
  // The library's own editors of names, files, references and fields.
  RegisterPropertyEditor(TypeInfo<std::string>(), TFuzzTarget::StaticClass(), "Verb",
                         Dcgenreg::TVerbNamePropEdit::StaticClass());
  RegisterPropertyEditor(TypeInfo<std::string>(), TFuzzTarget::StaticClass(), "PropName",
                         Dcgenreg::TStringsPropName::StaticClass());
  RegisterPropertyEditor(TypeInfo<std::string>(), TFuzzTarget::StaticClass(), "Video",
                         Dcgenreg::TAVIFileNameEdit::StaticClass());
  RegisterPropertyEditor(TypeInfo<std::string>(), TFuzzTarget::StaticClass(), "Fields",
                         Dcvcllib::ZEZMultiFieldsProperty::StaticClass());
  RegisterPropertyEditor(TypeInfo<TComponent*>(), TFuzzTarget::StaticClass(), "Other",
                         Dcgenreg::TExtCompEditor::StaticClass());
  // Root owns the two components below and is not freed, so their pointers stay valid from one
  // input to the next.
  Root = new TComponent(nullptr);
  Root->SetName("Root");
  Target = new TFuzzTarget(Root);
  Target->SetName("Target");
  Button = new TButton(Root);
  Button->SetName("Button1");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size > 256) {
    return 0;
  }
  const std::string Text(reinterpret_cast<const char*>(Data), Size);
  for (TPersistent* Object : std::vector<TPersistent*>{Target, Button}) {
    std::vector<TPropertyEditor*> Editors;
    // The editors are collected first, so no value is set while the properties are still being
    // listed. Each one must then be freed exactly once: here for Name, by SetEvery for the others.
    GetComponentProperties({Object}, tkProperties, nullptr, [&](TPropertyEditor* E) { Editors.push_back(E); });
    for (TPropertyEditor* E : Editors) {
      // The name stays: renaming would only test the component's own name rules over and over.
      if (E->GetName() == "Name") {
        delete E;
        continue;
      }
      SetEvery(E, Text, 0);
    }
  }
  return 0;
}
