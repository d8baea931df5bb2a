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
#include "platform/rtl/WebAddress.h"
#include "platform/win/DialogService.h"
#include "platform/win/MessageBox.h"

#include <algorithm>
#include <iterator>
#include <string_view>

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

bool StartsWithNoCase(std::string_view S, std::size_t At, std::string_view Word) {
  if (S.size() - At < Word.size()) {
    return false;
  }
  for (std::size_t I = 0; I < Word.size(); ++I) {
    char C = S[At + I];
    if (C >= 'A' && C <= 'Z') {
      C = static_cast<char>(C - 'A' + 'a');
    }
    if (C != Word[I]) {
      return false;
    }
  }
  return true;
}

// The end of the tag that begins at Lt ('<'), past its '>' (quoted attribute values may hold '>'), or npos.
std::size_t TagEnd(std::string_view S, std::size_t Lt) {
  char Quote = 0;
  for (std::size_t I = Lt + 1; I < S.size(); ++I) {
    const char C = S[I];
    if (Quote != 0) {
      if (C == Quote) {
        Quote = 0;
      }
    } else if (C == '"' || C == '\'') {
      Quote = C;
    } else if (C == '>') {
      return I + 1;
    }
  }
  return std::string_view::npos;
}

}  // namespace

bool InsideRawMarkupText(std::string_view Text, bool Html) {
  std::size_t I = 0;
  while (I < Text.size()) {
    const std::size_t Lt = Text.find('<', I);
    if (Lt == std::string_view::npos) {
      return false;
    }
    std::string_view Close;
    std::size_t Body = 0;
    bool HtmlComment = false;
    if (Text.compare(Lt, 4, "<!--") == 0) {
      Close = "-->";
      Body = Lt + 4;
      HtmlComment = Html;
      // A browser ends an empty comment written "<!-->" or "<!--->" at its '>'.
      if (Html && (Text.compare(Body, 1, ">") == 0 || Text.compare(Body, 2, "->") == 0)) {
        I = Text.find('>', Body) + 1;
        continue;
      }
    } else if (Text.compare(Lt, 9, "<![CDATA[") == 0) {
      Close = "]]>";
      Body = Lt + 9;
    } else if (Html) {
      // Elements whose text a browser reads raw, without character references.
      static constexpr std::string_view RawElements[] = {"script", "style", "xmp", "iframe", "noembed", "noframes"};
      static constexpr std::string_view RawCloses[] = {"</script", "</style", "</xmp", "</iframe", "</noembed",
                                                       "</noframes"};
      for (std::size_t K = 0; K < std::size(RawElements); ++K) {
        const std::string_view Name = RawElements[K];
        if (!StartsWithNoCase(Text, Lt + 1, Name)) {
          continue;
        }
        const std::size_t NameEnd = Lt + 1 + Name.size();
        const char After = NameEnd < Text.size() ? Text[NameEnd] : ' ';
        if (After == '>' || After == '/' || After == ' ' || After == '\t' || After == '\r' || After == '\n') {
          Body = TagEnd(Text, Lt);
          if (Body == std::string_view::npos) {
            return false;  // inside the start tag itself: an attribute value
          }
          Close = RawCloses[K];
        }
        break;
      }
    }
    if (Close.empty()) {
      I = Lt + 1;
      continue;
    }
    // The element's text runs to its closing mark, case ignored for the end tags.
    std::size_t End = Body;
    for (;; ++End) {
      if (End + Close.size() > Text.size()) {
        return true;  // the position is before the closing mark
      }
      if (Close[0] == '<' ? StartsWithNoCase(Text, End, Close) : Text.compare(End, Close.size(), Close) == 0) {
        break;
      }
      if (HtmlComment && Text.compare(End, 4, "--!>") == 0) {
        Close = "--!>";  // a browser ends a comment there too
        break;
      }
    }
    I = End + Close.size();
  }
  return false;
}

namespace {

// Whether the editor's caret stands where a browser reads no character references: inside a script or style
// element of an HTML page, a comment or a CDATA section.
bool CaretInRawText(TCustomEasyEdit* Editor, fileinfoclass* Document) {
  TCustomEasyEditSource* Source = Editor->GetEditSource();
  const TEasyStrings* Lines = Source->Strings();
  const TPoint Caret = Source->GetCharacterPos();
  if (Lines == nullptr || Caret.Y < 0) {
    return false;
  }
  std::string Before;
  for (int Y = 0; Y < Caret.Y && Y < Lines->Count(); ++Y) {
    Before += Lines->GetStrRef(Y);
    Before += '\n';
  }
  if (Caret.Y < Lines->Count()) {
    const std::string& Line = Lines->GetStrRef(Caret.Y);
    Before.append(Line, 0, std::min(Line.size(), static_cast<std::size_t>(std::max(Caret.X, 0))));
  }
  return InsideRawMarkupText(Before, Document->GetFileType(0) == FILETYPE_HTML);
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
  R.Text = "\"" + HidePasswords(Name != nullptr ? Name : "") + "\" is a Windows-1252 document, which cannot hold " +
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
  if (IsMarkup(Document) && !CaretInRawText(Editor, Document)) {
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
