// The Structure pages of the resource window: their components.
#include "mainwindow/Structurepane.h"

#include "mainwindow/Quickeditmainform.h"

// Looks each listed component up by its name in the window's form and keeps it as a typed pointer.
// A name that is absent or of another class leaves the pointer null, so HideTreePage tests it
// before use.
TStructurePane::TStructurePane(TZUBQEForm& AForm) : Form(AForm) {
#define LAYOUT_COMPONENT(Class, Name) Name = dynamic_cast<Class*>(Form.FindComponent(#Name));
#include "mainwindow/Structurepane_members.inc"
#define LAYOUT_COMPONENT(Class, Name) Name = dynamic_cast<Class*>(Form.FindComponent(#Name));
#include "mainwindow/Structuretreepane_members.inc"
}

bool TStructurePane::Shown() const {
  return Form.ResourcePageControl != nullptr && Form.ResourcePageControl->ActivePage() == Structure2Sheet;
}

void TStructurePane::HideTreePage() {
  if (TreeStructureTabSheet != nullptr) {
    TreeStructureTabSheet->SetTabVisible(false);
  }
}
