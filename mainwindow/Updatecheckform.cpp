// The "please wait" window of network operations.
#include "mainwindow/Updatecheckform.h"

#include "platform/classes/ClassRegistry.h"

// Publishes the wait window's label, animation and two handlers by name, so that a stored layout
// can be bound to them, and ties the animation to the window's showing and hiding.
Z_IMPLEMENT_CLASS_PUBLISHED(TUpdateCheckForm, TForm, TUpdateCheckForm::Publish)

namespace {

void RegisterLayoutClasses() {
  static const bool Done = [] {
    RegisterClasses({TLabel::StaticClass(), TAnimate::StaticClass()});
    return true;
  }();
  (void)Done;
}

}  // namespace

void TUpdateCheckForm::Publish(TMetaClass& Meta) {
  TPublisher<TUpdateCheckForm> P(Meta);
  using F = TUpdateCheckForm;
  P.Field("MainLabel", &F::MainLabel);
  P.Field("Animate", &F::Animate);
  P.Method("FormShow", &F::FormShow);
  P.Method("FormHide", &F::FormHide);
}

// The comma expression registers the label and animation classes before TForm's constructor
// starts, so they are known to anything in it that creates components by class.
TUpdateCheckForm::TUpdateCheckForm(TComponent* AOwner) : TForm((RegisterLayoutClasses(), AOwner)) {}

void TUpdateCheckForm::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  Params.ExStyle |= WS_EX_NOACTIVATE;
}

void TUpdateCheckForm::FormShow(TObject*) {
  if (Animate != nullptr) {
    Animate->SetActive(true);
  }
}

void TUpdateCheckForm::FormHide(TObject*) {
  if (Animate != nullptr) {
    Animate->SetActive(false);
  }
}
