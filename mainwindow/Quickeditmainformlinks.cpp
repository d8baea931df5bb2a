// TZUBQEForm: the Links page's commands, handed to the window's Links pane, and the link cache and the link
// information panel's commands.
#include "mainwindow/Quickeditmainform.h"

#include "core/Enginedialogs.h"
#include "core/Prgclass.h"
#include "core/Validatorlib.h"
#include "mainwindow/Linkspane.h"

// The pane goes before the window's components do: an event of one of them while the window is destroyed finds
// no pane, so each hand-over asks first.

void TZUBQEForm::UpdateLinkCheckButtons() {
  if (Links) {
    Links->UpdateButtons();
  }
}

int TZUBQEForm::CheckLinks(TObject*, int Flags) { return Links ? Links->CheckLinks(Flags) : 0; }

void TZUBQEForm::LinksPlayBtnClick(TObject* Sender) { (void)CheckLinks(Sender, CHECKLINKS_MANUAL); }

void TZUBQEForm::LinksStopBtnClick(TObject*) {
  if (Links) {
    Links->StopCheck();
  }
}

void TZUBQEForm::LinksListViewSelectItem(TObject*, TListItem* Item, bool Selected) {
  if (Links) {
    Links->ShowSelectedLink(Item, Selected);
  }
}

void TZUBQEForm::LinksListViewColumnClick(TObject*, TListColumn* Column) {
  if (Links) {
    Links->SortByColumn(Column);
  }
}

void TZUBQEForm::LinksListViewDblClick(TObject*) {
  if (Links) {
    Links->FindSelectedLink();
  }
}

void TZUBQEForm::LinksHelpBtnClick(TObject*) {
  if (Links) {
    Links->ShowHelp();
  }
}

void TZUBQEForm::LinksNetworkOptionsBtnClick(TObject*) { (void)OpenValidatorOptions(2, 0); }

void TZUBQEForm::ResultsPopupResetLinkCacheClick(TObject*) {
  if (ZUBCalls.ZUBSetInteger3 != nullptr) {
    (void)ZUBCalls.ZUBSetInteger3(ZUB_LINK_CACHE_RESET, 0);
  }
}

void TZUBQEForm::ViewLinkInfoPanelClick(TObject*) {
  if (prg != nullptr && prg->interface != nullptr) {
    prg->interface->flags2.toggle(IF2::LinkInfoPanel);
  }
  (void)ApplyViewSettings(0);
}
