// The main window's published components and handlers, bound by name when its layout is read.
#include "mainwindow/Quickeditmainform.h"

#include "core/Inserterclass.h"

#include "platform/classes/ClassRegistry.h"

Z_IMPLEMENT_CLASS_PUBLISHED(TZUBQEForm, TForm, TZUBQEForm::Publish)

void TZUBQEForm::RegisterLayoutClasses() {
  static const bool Done = [] {
    // The classes of the layout's components, read from the layout at build time.
    RegisterClasses({
#define LAYOUT_CLASS(Class) Class::StaticClass(),
#include "mainwindow/Quickeditmainform_members.inc"
    });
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
  // Handlers the layout does not bind: the core binds them to the inserter toolbars it makes, by its names.
  P.Method(INSERTER_CLICK_HANDLER, &F::InserterItemClick);
  P.Method(INSERTER_SELECT_HANDLER, &F::InserterItemSelect);
  P.Method(INSERTER_CLOSE_HANDLER, &F::InserterToolbarVisibleChanged);
}
