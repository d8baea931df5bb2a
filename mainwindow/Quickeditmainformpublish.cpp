// The main window's published components and handlers, bound by name when its layout is read.
#include "mainwindow/Quickeditmainform.h"

#include "core/Inserterclass.h"

#include "platform/classes/ClassRegistry.h"

Z_IMPLEMENT_CLASS_PUBLISHED(TZUBQEForm, TForm, TZUBQEForm::Publish)

void TZUBQEForm::RegisterLayoutClasses() {
  static const bool Done = [] {
    RegisterClasses({TTBDock::StaticClass(),
                     TTBToolbar::StaticClass(),
                     TTBToolWindow::StaticClass(),
                     TTBResizeableToolWindow::StaticClass(),
                     TTBItem::StaticClass(),
                     TTBSubmenuItem::StaticClass(),
                     TTBSeparatorItem::StaticClass(),
                     TTBPopupMenu::StaticClass(),
                     TTBSkin::StaticClass(),
                     TImageList::StaticClass(),
                     TStatusBar::StaticClass(),
                     TPanel::StaticClass(),
                     TSpeedButton::StaticClass(),
                     TPageControl::StaticClass(),
                     TTabSheet::StaticClass(),
                     TTabControl::StaticClass(),
                     TListView::StaticClass(),
                     TSplitter::StaticClass(),
                     TComboBox::StaticClass(),
                     TButton::StaticClass(),
                     TLabel::StaticClass(),
                     TAnimate::StaticClass(),
                     TEasyEdit::StaticClass(),
                     TEasyEditorParser::StaticClass(),
                     ZEZTree::StaticClass(),
                     TPTShellTree::StaticClass(),
                     TPTShellList::StaticClass(),
                     TPTOpenDlg::StaticClass(),
                     TPTSaveDlg::StaticClass()});
    return true;
  }();
  (void)Done;
}

void TZUBQEForm::Publish(TMetaClass& Meta) {
  TPublisher<TZUBQEForm> P(Meta);
  using F = TZUBQEForm;
  // Every component the layout names and every handler it binds (read from the layout at build time).
#define LAYOUT_COMPONENT(Class, Name) P.Field(#Name, &F::Name);
#define LAYOUT_HANDLER(Name) P.Method(#Name, &F::Name);
#include "mainwindow/Quickeditmainform_members.inc"
#undef LAYOUT_COMPONENT
#undef LAYOUT_HANDLER
  // Handlers the layout does not bind: the core binds them to the inserter toolbars it makes, by its names.
  P.Method(INSERTER_CLICK_HANDLER, &F::InserterItemClick);
  P.Method(INSERTER_SELECT_HANDLER, &F::InserterItemSelect);
  P.Method(INSERTER_CLOSE_HANDLER, &F::InserterToolbarVisibleChanged);
}
