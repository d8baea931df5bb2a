// ZEZCustomTreeView: editing a node's text in place: choosing and making the editor, starting an edit, and
// ending it by commit (with validation) or cancel.
#include "treeview/Dcntree.h"
#include "treeview/Dcntreeeditor.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeGuard.h"

// Runs one in-place edit of a node at a time. EditNode picks an editor class, reuses or creates a
// control of that class, and hands it canvas, parent, rectangle and text through private DM
// messages before showing it. The editor reports Enter, Escape and focus loss back as messages,
// which EditorMessage turns into EndEditNode. That method validates the text, stores or drops it,
// and closes the editor. FEditor, FEditNode, FEditing and FEndingEdit carry the state between
// these steps, so the order in which they change matters.
TClass ZEZCustomTreeView::GetEditorClass(ZEZTreeNode* Node, Integer Column) {
  (void)Column;
  TClass Class = MultiLineNodes() ? ZEZTreeMemoEditor::StaticClass() : ZEZTreeSimpleEditor::StaticClass();
  // The handler sees the default class and may replace it; a null class makes GetEditor create
  // nothing.
  DoGetEditorClass(Node, Class);
  return Class;
}

void ZEZCustomTreeView::DoGetEditorClass(ZEZTreeNode* Node, TClass& Class) {
  if (OnGetEditorClass) OnGetEditorClass(this, Node, Class);
}

TControl* ZEZCustomTreeView::FindEditor(TClass Class) const {
  for (TControl* E : FEditors) {
    // The match is on the exact class, so an editor of a derived class gets its own control.
    if (E->ClassType() == Class) {
      return E;
    }
  }
  return nullptr;
}

TControl* ZEZCustomTreeView::GetEditor(ZEZTreeNode* Node, Integer Column) {
  const TClass Class = GetEditorClass(Node, Column);
  if (TControl* E = FindEditor(Class)) {
    return E;
  }
  // Outside GetNodeEditor this is a pure lookup: a missing editor is reported as null rather than
  // created.
  if (!FMakingEditor || !Class) {
    return nullptr;
  }
  auto* E = dynamic_cast<TControl*>(Class->NewInstance(this));
  if (!E) {
    return nullptr;
  }
  E->Perform(DMSetCanvas, reinterpret_cast<WPARAM>(FCanvas.get()), 0);
  // Hidden before it gets a parent, so it does not appear until DMShowEditor.
  E->Hide();
  E->SetParent(this);
  FEditors.push_back(E);
  return E;
}

TControl* ZEZCustomTreeView::GetNodeEditor(ZEZTreeNode* Node) {
  FMakingEditor = true;
  // The guard clears the flag even when creating the editor throws.
  TScopeGuard Done([this] { FMakingEditor = false; });
  return GetEditor(Node, 0);
}

bool ZEZCustomTreeView::CanEdit(ZEZTreeNode* Node) {
  bool Allow = !ReadOnly && !Node->GetReadOnly();
  // Asked last, with the result of both read-only checks as the starting value.
  if (OnEditing) OnEditing(this, Node, Allow);
  return Allow;
}

void ZEZCustomTreeView::DoEdit(ZEZTreeNode* Node, std::string& Text) {
  if (OnEdited) OnEdited(this, Node, Text);
}

void ZEZCustomTreeView::DoValidateEditText(ZEZTreeNode* Node, std::string& Text, ZEZValidateCode& Code) {
  if (OnValidateEditText) OnValidateEditText(this, Node, Text, Code);
}

void ZEZCustomTreeView::DoAfterEditing(ZEZTreeNode* Node, bool Cancelled) {
  if (OnAfterEditing) OnAfterEditing(this, Node, Cancelled);
}

void ZEZCustomTreeView::SetEditorRectAndText(ZEZTreeNode* Node) {
  // The editor measures its text on this same canvas, so the node's font must be set before the
  // rectangle is sent.
  FCanvas->Font()->Assign(Node->GetInternalFont());
  FCanvas->Brush()->SetColor(Node->Color());
  const TRect R = Node->DisplayRect(true);
  FEditor->Perform(DMSetRect, reinterpret_cast<WPARAM>(&R), 1);
  const std::string Text = GetTextForEditor(Node);
  // The 1 marks the text as loaded rather than typed: the editor clears its modified flag, which
  // EndEditNode later tests.
  FEditor->Perform(DMSetText, reinterpret_cast<WPARAM>(Text.c_str()), 1);
}

void ZEZCustomTreeView::ShowEditor() {
  TDMShowEditor Info{FCanvas->Font(), FCanvas->Brush()->Color(), ActiveSelectedColor(), ActiveSelectedFontColor()};
  FEditor->Perform(DMShowEditor, 1, reinterpret_cast<LPARAM>(&Info));
}

bool ZEZCustomTreeView::EditNode(ZEZTreeNode* Node) {
  KillEditTimer();
  if (Dragging()) {
    EndDrag(false);
  }
  // CanEdit stands last because it dereferences Node and fires OnEditing, which should not happen
  // when the edit is impossible anyway.
  if (!Node || !Visible() || !HandleAllocated() || FRubberBand || !CanEdit(Node)) {
    return false;
  }
  HideToolTip();
  SetSelected(Node);
  // An edit on another node must end before FEditor and FEditNode are overwritten below.
  if (FEditNode && FEditNode != Node) {
    FEditNode->EndEdit(false);
  }
  MakeEditNodeVisible(Node);
  FEditor = GetNodeEditor(Node);
  if (!FEditor) {
    return false;
  }
  if (OnAssignEditorProps) OnAssignEditorProps(this, Node, FEditor);
  FEditNode = Node;
  bool WordWrapFlag = IsWordWrap();
  // Word wrap and parent go first, since sizing the editor depends on the wrap flag and clips to
  // the parent's client area.
  FEditor->Perform(DMSetOtherInfo, reinterpret_cast<WPARAM>(&WordWrapFlag), 0);
  FEditor->Perform(DMSetParent, reinterpret_cast<WPARAM>(this), 0);
  SetEditorRectAndText(Node);
  FEditing = true;
  Node->Invalidate({npText});
  ShowEditor();
  return true;
}

void ZEZCustomTreeView::CloseEditor() {
  if (HandleAllocated()) {
    // Cleared before the hide message, because EditorMessage ignores DMHideEditor while FEditing
    // is set. That also protects a new edit begun before a posted message arrives.
    FEditing = false;
    // During a focus change the hide is posted, so the editor is not hidden inside its own
    // WM_KILLFOCUS handling.
    if (FInKillFocus) {
      PostMessage(Handle(), DMHideEditor, 0, 0);
    } else {
      Perform(DMHideEditor, 0, 0);
    }
    if (Visible() && !FInKillFocus && CanFocus()) {
      SetFocus();
    }
  }
  FEditing = false;
}

void ZEZCustomTreeView::EndEditNode(bool Cancel) {
  // Hiding or validating can take the focus from the editor and call this again through
  // DMKillFocus; FEndingEdit stops that second pass.
  if (FEndingEdit || !FEditor || !FEditNode) {
    return;
  }
  FEndingEdit = true;
  std::string Text;
  {
    // Editing goes on unless the edit is checked and taken.
    TScopeGuard Undo([this] { FEndingEdit = false; });
    if (!Cancel) {
      FEditor->Perform(DMSaveChanges, reinterpret_cast<WPARAM>(&Text), 0);
      const std::string Copy = Text;
      ZEZValidateCode Code = vcOk;
      DoValidateEditText(FEditNode, Text, Code);
      if (Destroying()) {
        Code = vcCancel;
      }
      if (Code == vcCancel) {
        Cancel = true;
      } else if (Code == vcContinueEditing) {
        if (Text != Copy) {
          FEditor->SetText(Text);
        }
        // Throws, so Undo resets FEndingEdit while FEditNode and FEditor stay set and the edit
        // goes on.
        Abort();
      }
    }
    Undo.Release();
  }
  ZEZTreeNode* Node = FEditNode;
  FEditNode = nullptr;
  // Runs on each way out from here, including an exception from a handler, so the editor closes in
  // any case.
  TScopeGuard Done([this, Node] {
    CloseEditor();
    FEndingEdit = false;
    Node->Invalidate({npText});
    UpdateToolTip();
  });
  if (Cancel) {
    FEditor->Perform(DMCancelChanges, 0, 0);
    CancelEdit();
  } else if (FEditor->Perform(DMGetModified, 0, 0) != 0) {
    // OnEdited gets the text before Edit does and may still change it.
    DoEdit(Node, Text);
    Edit(Node, Text);
  } else {
    // Unchanged text takes the cancel path, yet DoAfterEditing below still reports Cancel as
    // false.
    CancelEdit();
  }
  DoAfterEditing(Node, Cancel);
}

bool ZEZCustomTreeView::EditorMessage(TMessage& Message) {
  switch (Message.Msg) {
    case DMSaveChanges: EndEditNode(false); return true;
    case DMCancelChanges: EndEditNode(true); return true;
    case DMKillFocus: {
      InvalidateSelected();
      FInKillFocus = true;
      // Needed because a refused validation leaves EndEditNode by exception.
      TScopeGuard Done([this] { FInKillFocus = false; });
      EndEditNode(false);
      return true;
    }
    case DMHideEditor:
      if (FEditor && !FEditing) {
        FEditor->Perform(DMHideEditor, 0, 0);
        FEditor = nullptr;
      }
      return true;
    default: return false;
  }
}
