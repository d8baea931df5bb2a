// The spell-check component with its windows.
#include "spell/Lx3spell3.h"

#include "platform/controls/ComCtrls.h"
#include "platform/controls/StdCtrls.h"
#include "platform/controls/Dialogs.h"
#include "spell/Lx3configdialog.h"
#include "spell/Lx3dictionariesdialog.h"
#include "spell/Lx3dictionaryeditdialog.h"
#include "spell/Lx3spelldialog.h"

// Gives the spell-check component its windows. The setup overrides run the base class's step first
// and then leave if the program has assigned the matching OnShow event. Otherwise three of them go
// through RunWindow, which builds a form, sets its fonts and dialog control and shows it modally,
// while the fourth asks for a folder. The dialog of a running check is built separately in
// CreateSpellDialog and handed over with SetSpellDialog. SetupFormFonts serves both paths from the
// two fonts the component holds.
Z_IMPLEMENT_CLASS_PUBLISHED(TLexiSpell3, TLexiSpell3Base, TLexiSpell3::Publish)

void TLexiSpell3::Publish(TMetaClass& Meta) {
  TPublisher<TLexiSpell3> P(Meta);
  using S = TLexiSpell3;
  P.Property("UILanguageFontControls", &S::UILanguageFontControls, &S::SetUILanguageFontControls);
  P.Property("UILanguageFontText", &S::UILanguageFontText, &S::SetUILanguageFontText);
  P.Property("UILanguageUseFonts", &S::UILanguageUseFonts, &S::UILanguageUseFonts).Default(false);
}

TLexiSpell3::TLexiSpell3(TComponent* AOwner) : TLexiSpell3Base(AOwner) { UIType = suiDialog; }

void TLexiSpell3::CreateSpellDialog(bool Create) {
  if (!Create) {
    return;
  }
  auto* Form = new TSpellDialog(this);
  // A plain new runs just the constructors, so AfterConstruction is called by hand once the
  // complete form exists.
  Form->AfterConstruction();
  SetupFormFonts(Form, true);
  SetSpellDialog(Form);
}

void TLexiSpell3::SetupFormFonts(TCustomForm* Form, bool TextFont) {
  if (!UILanguageUseFonts || !Form) {
    return;
  }
  for (Integer I = 0; I < Form->ComponentCount(); ++I) {
    TComponent* C = Form->Components(I);
    auto* Control = dynamic_cast<TControl*>(C);
    if (!Control) {
      continue;
    }
    // The text test comes first and wins: an edit box takes FFontText when TextFont is true and
    // FFontControls when it is false, while a label takes FFontControls either way. Controls in
    // neither group keep their font.
    const bool IsText = dynamic_cast<TListView*>(C) || dynamic_cast<TCustomListBox*>(C) ||
                        dynamic_cast<TCustomEdit*>(C) || dynamic_cast<TCustomComboBox*>(C);
    const bool IsCaption = dynamic_cast<TCustomLabel*>(C) || dynamic_cast<TButton*>(C) ||
                           dynamic_cast<TCheckBox*>(C) || dynamic_cast<TGroupBox*>(C) ||
                           dynamic_cast<TPageControl*>(C);
    if (IsText) {
      Control->Font()->Assign(TextFont ? &FFontText : &FFontControls);
    } else if (IsCaption) {
      Control->Font()->Assign(&FFontControls);
    }
  }
}

namespace {

// Shows a window modally for the component and frees it.
// (The help file is the application's: the layer's forms have none of their own.)
template <class TWindow>
void RunWindow(TLexiSpell3& Spell, TComponent* AOwner, bool TextFont, TCustomDictionary* Dictionary,
               THelpContext Context) {
  auto* Form = new TWindow(AOwner);
  Form->AfterConstruction();
  Spell.SetupFormFonts(Form, TextFont);
  // Has to come before ShowModal, which does not return until the window is closed. Dictionary is
  // null for windows that are not about one dictionary.
  Spell.SetupDialogControl(Form, Dictionary);
  Form->HelpContext = Context;
  Form->ShowModal();
  delete Form;
}

}  // namespace

void TLexiSpell3::InternalSetup(TComponent* AOwner) {
  TLexiSpell3Base::InternalSetup(AOwner);
  if (OnShowConfigDialog) {
    return;
  }
  RunWindow<TSpellCheckConfigDialog>(*this, AOwner, false, nullptr, HelpCtxConfigDialog);
  OptimizeMainDictionaryOrder();
}

void TLexiSpell3::InternalSetupCustomDictionaries(TComponent* AOwner) {
  TLexiSpell3Base::InternalSetupCustomDictionaries(AOwner);
  if (OnShowCustomDictionariesDialog) {
    return;
  }
  RunWindow<TCustomDictionariesDialog>(*this, AOwner, false, nullptr, HelpCtxDictionariesDialog);
}

void TLexiSpell3::InternalEditCustomDictionary(TComponent* AOwner, TCustomDictionary* Dictionary) {
  TLexiSpell3Base::InternalEditCustomDictionary(AOwner, Dictionary);
  if (OnShowEditCustomDictionaryDialog) {
    return;
  }
  RunWindow<TCustomDictionaryEditDialog>(*this, AOwner, true, Dictionary, HelpCtxDictionaryEditDialog);
  // The words may have been edited, so the dictionaries are reloaded and the listeners told.
  FireConfigurationChanged(true);
}

void TLexiSpell3::InternalSetupAddDictionaryDir(TComponent* AOwner) {
  TLexiSpell3Base::InternalSetupAddDictionaryDir(AOwner);
  if (OnShowAddDictionaryDir) {
    return;
  }
  std::string Folder;
  if (SelectDirectory(GetString(lsDlgBrowseForMainTitle), std::string(), Folder) && !Folder.empty()) {
    // Loaded first, so that the folder joins the loaded list of paths; a cancelled or empty choice
    // adds nothing.
    Config()->EnsureLoaded();
    Config()->ReadNewDictionaryPaths()->Add(Folder);
  }
}
