// The spell-check component: bringing the spell dialog up, placing it and taking it down; the other windows.
#include "spell/Lx3spellbase.h"

#include "platform/controls/Forms.h"
#include "spell/Lx3dialogctrl.h"
#include "spell/Lx3parserbase.h"

namespace {

// Brings the spell dialog up, places it, passes words to it and takes it down again. EnsureUI
// makes the form, hooks its OnShow, OnActivate and OnDeactivate and shows it; ShutdownUI gives the
// handlers back and lets the form go. FDialogRunning marks the time between the two, and
// FDialogCtrl is the link through which DoWordPrompt reaches the dialog. The placing functions
// work in screen coordinates and end in AdjustDialogPosition, apart from the two centred settings,
// which the form handles itself, and OnPositionDialog.
TRect MonitorRect() { return Rect(0, 0, Screen->Width(), Screen->Height()); }

// Moves the form to (X, Y) pulled inside the monitor on both axes.
void AdjustDialogPosition(TCustomForm* Form, int X, int Y) {
  const TRect M = MonitorRect();
  const int W = Form->Width();
  const int H = Form->Height();
  X = std::max(X, static_cast<int>(M.Left));
  Y = std::max(Y, static_cast<int>(M.Top));
  // On a monitor 1920 wide, a form of width 400 asked for at 1700 would end at 2100, so X becomes
  // 1520.
  if (X + W > M.Right) {
    X = M.Right - W;
  }
  if (Y + H > M.Bottom) {
    Y = M.Bottom - H;
  }
  Form->SetBounds(X, Y, W, H);
}

// Puts the form below the rectangle, or above it when there is no room. With a monitor bottom of
// 1080, a rectangle from 900 to 920 and a height of 300, 920 + 300 is too low, so Y becomes 900 -
// 300 = 600. An axis that isn't asked for keeps the form's present position.
void AdjustDialogToRect(TCustomForm* Form, const TRect& R, bool Horizontal, bool Vertical) {
  const TRect M = MonitorRect();
  int X = Form->Left();
  int Y = Form->Top();
  if (Horizontal) {
    X = R.Left;
    if (X + Form->Width() > M.Right) {
      X = M.Right - Form->Width();
    }
  }
  if (Vertical) {
    Y = R.Bottom;
    if (Y + Form->Height() > M.Bottom) {
      Y = R.Top - Form->Height();
    }
  }
  AdjustDialogPosition(Form, X, Y);
}

// The comparisons are strict, so rectangles that merely touch don't overlap: 0 to 10 and 10 to 20
// share only an edge.
bool Overlap(const TRect& A, const TRect& B) {
  return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom;
}

}  // namespace

TConfigurationDialogCtrl* TLexiSpell3Base::SetupDialogControl(TCustomForm* Form, TCustomDictionary* Dictionary) {
  if (!Form) {
    return nullptr;
  }
  // Takes the first such control among the form's components. When there is none the result is
  // null, and DoWordPrompt then reaches only the component's own event.
  for (Integer I = 0; I < Form->ComponentCount(); ++I) {
    if (auto* Ctrl = dynamic_cast<TConfigurationDialogCtrl*>(Form->Components(I))) {
      Ctrl->WriteLexiSpell(this);
      Ctrl->WriteCustomDictionary(Dictionary);
      return Ctrl;
    }
  }
  return nullptr;
}

// Makes no form, so FSpellDialog can still be null after the call; EnsureUI tests for that.
void TLexiSpell3Base::CreateSpellDialog(bool) {}

void TLexiSpell3Base::EnsureUI() {
  if (UIType != suiDialog) {
    return;
  }
  if (!FDialogCtrl) {
    FDeactivated = false;
    if (!FSpellDialog) {
      if (OnCreateSpellDialog) {
        OnCreateSpellDialog(this, FSpellDialog, true);
      } else {
        CreateSpellDialog(true);
        if (FSpellDialog) {
          FSpellDialog->HelpContext = HelpCtxSpellDialog;
        }
      }
    }
    if (FSpellDialog) {
      FDialogCtrl = SetupDialogControl(FSpellDialog, nullptr);
    }
  }
  bool ShowModalNow = false;
  // The hooks may be installed only once per run. A second pass would save Form_OnShow and its
  // companions as the form's own handlers, and they would then call themselves without end.
  if (!FDialogRunning) {
    FDialogRunning = true;
    FDialogShown = true;
    if (OnSpellDialogShow) {
      OnSpellDialogShow(this);
    }
    SetInitialPosition();
    if (FSpellDialog) {
      // The form's own handlers are kept and called from the hooks, so a dialog such as
      // TSpellDialog still gets its activation events.
      FFormOnShow = FSpellDialog->OnShow;
      FFormOnActivate = FSpellDialog->OnActivate;
      FFormOnDeactivate = FSpellDialog->OnDeactivate;
      FSpellDialog->OnShow = [this](TObject* S) { Form_OnShow(S); };
      FSpellDialog->OnActivate = [this](TObject* S) { Form_OnActivate(S); };
      FSpellDialog->OnDeactivate = [this](TObject* S) { Form_OnDeactivate(S); };
      if (DialogShowModal) {
        ShowModalNow = true;
      } else {
        FSpellDialog->Show();
      }
    }
  }
  AvoidSelection();
  // ShowModal doesn't return until the dialog closes, so it comes last, after the form has been
  // moved off the selection.
  if (ShowModalNow && FSpellDialog) {
    FSpellDialog->ShowModal();
  }
}

void TLexiSpell3Base::Form_OnShow(TObject* Sender) {
  // In modal mode EnsureUI is held inside ShowModal, so the check has to go on from here: either
  // by searching for the next word or by prompting for the one already found.
  if (DialogShowModal && FChecking) {
    if (DialogShowImmediate) {
      ContinueCheck();
    } else {
      DoWordPrompt();
    }
  }
  if (FFormOnShow) {
    FFormOnShow(Sender);
  }
}

void TLexiSpell3Base::Form_OnDeactivate(TObject* Sender) {
  // The flag pairs the events: OnDialogDeactivate fires once, and not again until Form_OnActivate
  // has cleared it.
  if (!FDeactivated) {
    FDeactivated = true;
    if (OnDialogDeactivate) {
      OnDialogDeactivate(this);
    }
  }
  if (FFormOnDeactivate) {
    FFormOnDeactivate(Sender);
  }
}

void TLexiSpell3Base::Form_OnActivate(TObject* Sender) {
  // The form's handler goes first, so that the dialog has its commands back before
  // Check_ControlEdited looks at the text.
  if (FFormOnActivate) {
    FFormOnActivate(Sender);
  }
  if (FDeactivated) {
    FDeactivated = false;
    if (OnDialogActivate) {
      OnDialogActivate(this);
    }
    Check_ControlEdited();
  }
}

void TLexiSpell3Base::DoWordPrompt() {
  OptimizeMainDictionaryOrder();
  if (FDialogCtrl && FDialogCtrl->OnPromptWord) {
    FDialogCtrl->OnPromptWord(FDialogCtrl, FCurrentWord, FRepeatedWord);
  }
  if (OnPromptWord) {
    OnPromptWord(this, FCurrentWord, FRepeatedWord);
  }
}

void TLexiSpell3Base::ShutdownUI() {
  // Without a form, as when events alone serve as the user interface, only the running flag needs
  // clearing.
  if (!FSpellDialog) {
    if (FCloseAtEnd) {
      FDialogRunning = false;
    }
    return;
  }
  // Stored before the early return below, so that the position is kept even when the dialog stays
  // open.
  if (DialogInitialPos == ipLastUserPos) {
    FConfig->WriteDialogX(FSpellDialog->Left());
    FConfig->WriteDialogY(FSpellDialog->Top());
  }
  // A modeless dialog may stay up for the next check. FDialogRunning then stays true and the hooks
  // stay in place, so the next EnsureUI doesn't install them twice.
  if (!FCloseAtEnd && !DialogShowModal) {
    return;
  }
  FDialogRunning = false;
  // Given back before the form is hidden, so that the deactivation this causes doesn't reach
  // Form_OnDeactivate.
  FSpellDialog->OnShow = FFormOnShow;
  FSpellDialog->OnActivate = FFormOnActivate;
  FSpellDialog->OnDeactivate = FFormOnDeactivate;
  FFormOnShow = nullptr;
  FFormOnActivate = nullptr;
  FFormOnDeactivate = nullptr;
  if (FSpellDialog->Modal()) {
    // Setting ModalResult ends the modal loop, and ShowModal then returns to EnsureUI.
    FSpellDialog->ModalResult = mrOk;
  } else {
    FSpellDialog->Hide();
  }
  if (OnSpellDialogHide) {
    OnSpellDialogHide(this);
  }
  // The control belongs to the form, so this pointer must be dropped when the form goes.
  FDialogCtrl = nullptr;
  if (OnCreateSpellDialog) {
    OnCreateSpellDialog(this, FSpellDialog, false);
  } else {
    // The released form lives until its pending messages are handled: a check started before then makes a
    // dialog of the same name.
    FSpellDialog->SetName(std::string());
    FSpellDialog->Release();
  }
  FSpellDialog = nullptr;
}

void TLexiSpell3Base::CloseSpellDialog() { ShutdownUI(); }

void TLexiSpell3Base::SetInitialPosition() {
  if (!FSpellDialog) {
    return;
  }
  switch (DialogInitialPos) {
    case ipScreenCenter:
      FSpellDialog->Position = poScreenCenter;
      break;
    case ipUnderSelection:
      // With DialogShowImmediate the form may come up before a word has been found, so there may
      // be no selection to place it by.
      if (!DialogShowImmediate) {
        AdjustDialogToSelection();
      }
      break;
    case ipAvoidControl:
      AdjustDialogToControl();
      break;
    case ipUserDefined:
      if (OnPositionDialog) {
        OnPositionDialog(this);
      }
      break;
    case ipLastUserPos:
      // -1 stands for no stored position; the dialog is then placed by the control.
      if (FConfig->ReadDialogX() == -1) {
        AdjustDialogToControl();
      } else {
        AdjustDialogPosition(FSpellDialog, FConfig->ReadDialogX(), FConfig->ReadDialogY());
      }
      break;
    case ipIgnore:
      break;
    case ipDesktopCenter:
      FSpellDialog->Position = poDesktopCenter;
      break;
  }
}

void TLexiSpell3Base::AdjustDialogToSelection() {
  if (!FSpellDialog || !FParser) {
    return;
  }
  RECT R{};
  FParser->GetSelectionScreenPosition(R);
  AdjustDialogToRect(FSpellDialog, R, true, true);
}

void TLexiSpell3Base::AdjustDialogToControl() {
  if (!FSpellDialog || !FParser) {
    return;
  }
  const TRect M = MonitorRect();
  // Filled with -1 beforehand, so that a parser which reports no position can be recognised. The
  // whole monitor then stands in for the control, which leaves no room on any side and leads to
  // the last two cases below.
  RECT Raw = Rect(-1, -1, -1, -1);
  FParser->GetControlScreenPosition(Raw);
  TRect C = Raw;
  if (Raw.Left == -1 && Raw.Top == -1 && Raw.Right == -1 && Raw.Bottom == -1) {
    C = M;
  }
  const int W = FSpellDialog->Width();
  const int H = FSpellDialog->Height();
  int X = 0;
  int Y = 0;
  // Tries below, right, above and left of the control, in that order, and takes the first side
  // with room. For a control from 700 to 900 on a monitor 1080 high, a form of height 300 doesn't
  // fit below (1200); if the right side has no room either, it goes above at Y = 400.
  if (C.Bottom + H <= M.Bottom) {
    X = C.Left;
    Y = C.Bottom;
  } else if (C.Right + W <= M.Right) {
    X = C.Right;
    Y = C.Top;
  } else if (C.Top - H >= M.Top) {
    X = C.Left;
    Y = C.Top - H;
  } else if (C.Left - W >= M.Left) {
    X = C.Left - W;
    Y = C.Top;
  } else if (DialogShowImmediate) {
    X = C.Left + (C.Width() - W) / 2;
    Y = C.Top + (C.Height() - H) / 2;
  } else {
    // This call already moves the form; its new position is read back so that the final adjustment
    // keeps it.
    AdjustDialogToSelection();
    X = FSpellDialog->Left();
    Y = FSpellDialog->Top();
  }
  AdjustDialogPosition(FSpellDialog, X, Y);
}

void TLexiSpell3Base::AvoidSelection() {
  if (!FSpellDialog || !FParser || DialogSelectionAvoid == saNone) {
    return;
  }
  RECT Raw{};
  FParser->GetSelectionScreenPosition(Raw);
  const TRect Sel = Raw;
  const bool Covers = Overlap(Sel, FSpellDialog->BoundsRect());
  // saAvoid and saMove may shift the form on both axes, the other modes only up or down. The two
  // move modes act even when the selection isn't covered.
  const bool Horizontal = DialogSelectionAvoid == saAvoid || DialogSelectionAvoid == saMove;
  const bool Always = DialogSelectionAvoid == saMove || DialogSelectionAvoid == saMoveUpDown;
  if (Always || Covers) {
    AdjustDialogToRect(FSpellDialog, Sel, Horizontal, true);
  }
}

// The other windows: the base only fires the events that replace them.

void TLexiSpell3Base::Setup() { InternalSetup(this); }
void TLexiSpell3Base::SetupCustomDictionaries() { InternalSetupCustomDictionaries(this); }
void TLexiSpell3Base::EditCustomDictionary(TCustomDictionary* Dictionary) {
  InternalEditCustomDictionary(this, Dictionary);
}
void TLexiSpell3Base::SetupAddDictionaryDir() { InternalSetupAddDictionaryDir(this); }

// The caller chooses the owner here, while the public functions above pass the component itself.
void TLexiSpell3Base::InternalSetup(TComponent* AOwner) {
  if (OnShowConfigDialog) {
    OnShowConfigDialog(this, AOwner);
  }
}
void TLexiSpell3Base::InternalSetupCustomDictionaries(TComponent* AOwner) {
  if (OnShowCustomDictionariesDialog) {
    OnShowCustomDictionariesDialog(this, AOwner);
  }
}
void TLexiSpell3Base::InternalEditCustomDictionary(TComponent* AOwner, TCustomDictionary* Dictionary) {
  if (OnShowEditCustomDictionaryDialog) {
    OnShowEditCustomDictionaryDialog(this, AOwner, Dictionary);
  }
}
void TLexiSpell3Base::InternalSetupAddDictionaryDir(TComponent* AOwner) {
  if (OnShowAddDictionaryDir) {
    OnShowAddDictionaryDir(this, AOwner);
  }
}
