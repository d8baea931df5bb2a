// What happens to typed, pasted or replaced text that a code page document cannot hold: character references in
// markup, else the question whether the document becomes UTF-8.
#include "core/Codepagequestion.h"

#include "core/Documentencoding.h"
#include "core/Fileinfoclass.h"
#include "core/Parserclass.h"

#include "editor/Easyeditor.h"
#include "editor/Easyeditsource.h"

#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/CodePage.h"
#include "platform/win/DialogService.h"
#include "platform/win/MessageBox.h"

namespace {

bool IsMarkup(fileinfoclass* Document) {
  const int Type = Document->GetFileType(0);
  if (Type == FILETYPE_HTML || Type == FILETYPE_XML) {
    return true;
  }
  // A document that opens with an XML declaration is XML whatever its name says.
  const TEasyStrings* Lines = Document->text != nullptr ? Document->text->Strings() : nullptr;
  return Lines != nullptr && Lines->Count() > 0 && Lines->GetStrRef(0).rfind("<?xml", 0) == 0;
}

// The first few characters of Text that code page 1252 lacks, for the question.
std::string Lacking(const std::string& Text) {
  std::string Out;
  int Count = 0;
  for (std::size_t I = 0; I < Text.size() && Count < 5;) {
    std::size_t Len = 1;
    const char32_t C = Utf8CodePointAt(Text, I, Len);
    if (UnicodeToCp1252(C) < 0) {
      Out += (Count > 0 ? " " : "") + Text.substr(I, Len);
      ++Count;
    }
    I += Len;
  }
  return Out;
}

// Asks whether the document becomes UTF-8 ("Save as UTF-8") or the edit is cancelled (the default, and Escape's).
bool AskUtf8(fileinfoclass* Document, const std::string& Text) {
  const char* Name = Document->GetName(NAME_DISPLAY);
  TDialogRequest R;
  R.Kind = "MessageDlg";
  R.Caption = "Quillon: Encoding";
  R.Text = "\"" + std::string(Name != nullptr ? Name : "") + "\" is a Windows-1252 document, which cannot hold " +
           Lacking(Text) +
           ".\n\nSave the document as UTF-8 from now on, so that the text goes in as it is? Cancel leaves the "
           "document as it was.";
  R.Flags = MB_ICONQUESTION;
  R.Buttons = {mrOk, mrCancel};
  R.DefaultButton = mrCancel;
  R.Params["Type"] = "mtConfirmation";
  R.Params["Captions"] = "Save as &UTF-8|Cancel";
  R.Params["Cancel"] = std::to_string(mrCancel);
  TCustomForm* Main = Application != nullptr ? Application->MainForm() : nullptr;
  R.Owner = Main != nullptr && Main->HandleAllocated() ? Main->Handle() : HWND{0};
  return RunMessageDlg(R) == mrOk;
}

}  // namespace

TBeyondCodePage AnswerBeyondCodePage(TCustomEasyEdit* Editor, fileinfoclass* Document, const std::string& Text) {
  using TAnswer = TBeyondCodePage;
  if (Document == nullptr) {
    return TAnswer::Cancel;
  }
  if (IsMarkup(Document)) {
    return TAnswer::CharacterReferences;
  }
  if (!AskUtf8(Document, Text)) {
    return TAnswer::Cancel;
  }
  ConvertToUtf8(Editor);
  Document->SetEncoding(TDocumentEncoding::Utf8);
  return TAnswer::Utf8Document;
}

void SetupCodePageQuestion() {
  (void)SetBeyondCodePageHandler([](TCustomEasyEdit* Sender, const std::string& Text) {
    // A document's text store names its record in its tag.
    auto* Document = reinterpret_cast<fileinfoclass*>(Sender->GetEditSource()->Tag());
    return Document != nullptr ? AnswerBeyondCodePage(Sender, Document, Text) : TBeyondCodePage::QuestionMarks;
  });
}
