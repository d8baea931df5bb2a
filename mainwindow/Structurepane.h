// The Structure pages of the resource window: their components.
#pragma once

#include "editor/Easyeditor.h"
#include "platform/controls/ComCtrls.h"
#include "treeview/Dcntree.h"

class TZUBQEForm;

// The resource window's Structure pages: the page "Structure" with its view of the current document's structure
// text (the results panel's Structure page shows the same text), and the page "Tree" with its structure tree, a
// page that is not shown. The main window makes it once its layout is read and owns it until the window goes; the
// components are the window's (as every component of the layout), found here by the names the layout gives them
// (the lists are read from the layout at build time: Structurepane_members.inc for the first page,
// Structuretreepane_members.inc for the tree's).
class TStructurePane {
public:
  explicit TStructurePane(TZUBQEForm& AForm);
  TStructurePane(const TStructurePane&) = delete;
  TStructurePane& operator=(const TStructurePane&) = delete;

  // ---- Components of the pages ------------------------------------------------------------------------------
#define LAYOUT_COMPONENT(Class, Name) Class* Name = nullptr;
#include "mainwindow/Structurepane_members.inc"
#define LAYOUT_COMPONENT(Class, Name) Class* Name = nullptr;
#include "mainwindow/Structuretreepane_members.inc"

  // Whether the resource window shows the Structure page, so that the structure is filled for it.
  bool Shown() const;
  // The tree's page gets no tab.
  void HideTreePage();

private:
  TZUBQEForm& Form;
};
