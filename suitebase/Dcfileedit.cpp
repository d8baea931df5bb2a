// The file-name and folder edits.
#include "suitebase/Dcfileedit.h"

#include "platform/classes/DesignHooks.h"
#include "platform/rtl/Exceptions.h"
#include "platform/win/Desktop.h"
#include "suitebase/Dceditors.h"
#include "suitebase/Smallhelpers.h"

#include <memory>

namespace Dcedit {

// Gives an edit one button that opens a dialog, and lets files be dropped on it. The base class
// owns the button, the drop registration and the message handling, while the derived classes
// supply Button1Click and TakeDroppedFiles, which both end in SetText. The accept flag outlives
// the window: it is stored at any time and applied whenever a window exists or is created.
// Register offers these edits and their sibling kinds to a design environment.
Z_IMPLEMENT_CLASS(TCustomFileDirEdit, TCustomDCEdit)
Z_IMPLEMENT_CLASS_PUBLISHED(ZEZFileNameEdit, TCustomFileDirEdit, ZEZFileNameEdit::Publish)
Z_IMPLEMENT_CLASS_PUBLISHED(ZEZDirectoryEdit, TCustomFileDirEdit, ZEZDirectoryEdit::Publish)

TCustomFileDirEdit::TCustomFileDirEdit(TComponent* AOwner) : TCustomDCEdit(AOwner) {
  SetNumButtons(1);
  Button1()->SetKind(bkCustom);
  Button1()->Button()->SetCaption("...");
  // The call is made at click time through the virtual method, so it reaches the derived class
  // even though that part is not yet constructed here.
  Button1()->Button()->OnButtonClick = [this](TObject* Sender) { Button1Click(Sender); };
}

void TCustomFileDirEdit::SetButtonGlyph(const char* ResName) {
  TBitmap Glyph;
  try {
    Glyph.LoadFromResourceName(nullptr, ResName);
  } catch (const Exception&) {
    return;  // the caption stays
  }
  // The caption is cleared only once the bitmap has loaded, so a missing resource does not leave
  // the button blank.
  Button1()->Button()->SetCaption("");
  Button1()->Button()->SetGlyph(&Glyph);
}

void TCustomFileDirEdit::SetAcceptFiles(bool Value) {
  FAcceptFiles = Value;
  // Without a window the flag is only stored, and CreateWnd applies it later. Asking for Handle()
  // here would force the window into being. At design time the window is not registered for drops.
  if (!ComponentState().Contains(csDesigning) && HandleAllocated()) {
    DragAcceptFiles(Handle(), Value ? TRUE : FALSE);
  }
}

void TCustomFileDirEdit::CreateWnd() {
  TCustomDCEdit::CreateWnd();
  // The registration belongs to the window handle, so it has to be repeated each time the window
  // is recreated.
  if (FAcceptFiles && !ComponentState().Contains(csDesigning)) {
    DragAcceptFiles(Handle(), TRUE);
  }
}

void TCustomFileDirEdit::DestroyWnd() {
  // Must come before the inherited call, which takes the handle away.
  if (FAcceptFiles && HandleAllocated()) {
    DragAcceptFiles(Handle(), FALSE);
  }
  TCustomDCEdit::DestroyWnd();
}

void TCustomFileDirEdit::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_DROPFILES) {
    // The text is set before the event fires, so an OnDropFiles handler already reads the new
    // names. The message ends here and is not passed to the base class.
    TakeDroppedFiles(Message);
    if (OnDropFiles) {
      OnDropFiles(this);
    }
    return;
  }
  TCustomDCEdit::Dispatch(Message);
}

// ---- File names --------------------------------------------------------------------------------------------------

ZEZFileNameEdit::ZEZFileNameEdit(TComponent* AOwner) : TCustomFileDirEdit(AOwner) { SetButtonGlyph("DCFILENAMEEDIT"); }

void ZEZFileNameEdit::Publish(TMetaClass& Meta) {
  TPublisher<ZEZFileNameEdit> P(Meta);
  PublishFrameProperties(P);
  // The values given to Default must equal the member initialisers in the class. A property equal
  // to its default is left out when a form is saved, so a mismatch would load as a different
  // value.
  P.Property("AcceptFiles", &ZEZFileNameEdit::AcceptFiles, &ZEZFileNameEdit::SetAcceptFiles).Default(false);
  P.Property("DefaultExt", &ZEZFileNameEdit::DefaultExt, &ZEZFileNameEdit::DefaultExt);
  P.Property("DialogKind", &ZEZFileNameEdit::DialogKind, &ZEZFileNameEdit::DialogKind).Default(fdOpen);
  P.Property("DialogOptions", &ZEZFileNameEdit::DialogOptions, &ZEZFileNameEdit::DialogOptions)
      .Default(TOpenOptions{ofHideReadOnly, ofEnableSizing});
  P.Property("DialogTitle", &ZEZFileNameEdit::DialogTitle, &ZEZFileNameEdit::DialogTitle);
  // FileName is another view of the edit's text, read by GetText and written by SetText, so it is
  // not saved as a value of its own.
  P.Property("FileName", &ZEZFileNameEdit::FileName, &ZEZFileNameEdit::SetFileName).Stored(false);
  P.Property("Filter", &ZEZFileNameEdit::Filter, &ZEZFileNameEdit::Filter);
  P.Property("FilterIndex", &ZEZFileNameEdit::FilterIndex, &ZEZFileNameEdit::FilterIndex).Default(1);
  P.Property("InitialDir", &ZEZFileNameEdit::InitialDir, &ZEZFileNameEdit::InitialDir);
  P.Property("OnDropFiles", &ZEZFileNameEdit::OnDropFiles, &ZEZFileNameEdit::OnDropFiles);
}

void ZEZFileNameEdit::Button1Click(TObject*) {
  // The save dialog descends from the open dialog, so one pointer and one block of settings serve
  // both. The two save kinds get the former, the other two the latter. There is no owner, so the
  // unique_ptr alone frees it.
  std::unique_ptr<TOpenDialog> D(DialogKind == fdSave || DialogKind == fdSavePicture ? new TSaveDialog(nullptr)
                                                                                     : new TOpenDialog(nullptr));
  D->DefaultExt = DefaultExt;
  D->Options = DialogOptions;
  D->Title = DialogTitle;
  D->FileName = GetText();
  D->Filter = Filter;
  D->FilterIndex = FilterIndex;
  D->InitialDir = InitialDir;
  D->HelpContext = HelpContext;
  // Cancelling leaves the text as it was.
  if (D->Execute()) {
    SetText(D->FileName);
  }
}

void ZEZFileNameEdit::TakeDroppedFiles(TMessage& Message) {
  // S starts empty and becomes the whole text, so a drop replaces the former name.
  std::string S;
  Dccommon::DropFiles(false, false, "", S, Message);
  SetText(S);
}

// ---- Folders -----------------------------------------------------------------------------------------------------

ZEZDirectoryEdit::ZEZDirectoryEdit(TComponent* AOwner) : TCustomFileDirEdit(AOwner) {
  SetButtonGlyph("DCDIRECTORYEDIT");
}

void ZEZDirectoryEdit::Publish(TMetaClass& Meta) {
  TPublisher<ZEZDirectoryEdit> P(Meta);
  PublishFrameProperties(P);
  P.Property("AcceptFiles", &ZEZDirectoryEdit::AcceptFiles, &ZEZDirectoryEdit::SetAcceptFiles).Default(false);
  P.Property("DialogText", &ZEZDirectoryEdit::DialogText, &ZEZDirectoryEdit::DialogText);
  P.Property("InitialDir", &ZEZDirectoryEdit::InitialDir, &ZEZDirectoryEdit::InitialDir);
  P.Property("MultipleDirs", &ZEZDirectoryEdit::MultipleDirs, &ZEZDirectoryEdit::MultipleDirs).Default(false);
  P.Property("OnDropFiles", &ZEZDirectoryEdit::OnDropFiles, &ZEZDirectoryEdit::OnDropFiles);
}

void ZEZDirectoryEdit::Button1Click(TObject*) {
  const std::string Text = GetText();
  // Starts from the part after the last ";", or from the whole text when there is none. For
  // "C:\A;C:\B" the last ";" is at 4, so Dir becomes "C:\B".
  std::string Dir =
      Text.empty() ? InitialDir : Text.substr(Text.rfind(';') == std::string::npos ? 0 : Text.rfind(';') + 1);
  if (!Dccommon::QueryDirectory("Select Directory", Dir)) {
    return;
  }
  // Continuing that example, choosing "D:\C" gives "C:\A;C:\B;D:\C" with MultipleDirs and just
  // "D:\C" without it.
  SetText(MultipleDirs && !Text.empty() ? Text + ";" + Dir : Dir);
}

void ZEZDirectoryEdit::TakeDroppedFiles(TMessage& Message) {
  std::string S;
  // Uses the same ";" as the button, but S starts empty, so dropped folders replace the text even
  // with MultipleDirs.
  Dccommon::DropFiles(true, MultipleDirs, ";", S, Message);
  SetText(S);
}

void Register() {
  // The hook is set only where a design environment registers components; elsewhere the call does
  // nothing.
  if (!RegisterComponentsProc) {
    return;
  }
  // A new edit kind has to be listed here to appear on the palette. TCustomFileDirEdit is left out
  // because it is abstract.
  RegisterComponents("Nimbra Edit", {ZEZEdit::StaticClass(), ZEZColorEdit::StaticClass(),
                                     ZEZPenStyleEdit::StaticClass(), ZEZBrushStyleEdit::StaticClass(),
                                     ZEZFileNameEdit::StaticClass(), ZEZDirectoryEdit::StaticClass()});
}

}  // namespace Dcedit
