// The memo source's notices and questions: through the prompts a view or form sets, else through message boxes.
#include "codeeditor/Dcstring.h"

#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"

namespace Dcstring {

namespace {

// Whatever is not a plain yes, no or all counts as Cancel, so a dialog closed in another way
// changes nothing.
TMemoAnswer AnswerOf(int Result) {
  switch (Result) {
    case mrYes: return TMemoAnswer::Yes;
    case mrNo: return TMemoAnswer::No;
    case mrAll: return TMemoAnswer::All;
    default: return TMemoAnswer::Cancel;
  }
}

}  // namespace

// The message boxes, built on the first call and shared from then on, so the returned reference
// stays valid.
const TMemoPrompts& DefaultMemoPrompts() {
  static const TMemoPrompts Boxes{
      [](TCustomMemoSource*, const std::string& Text) { MessageDlg(Text, mtInformation, TMsgDlgButtons{mbOK}, 0); },
      [](TCustomMemoSource*, const std::string& Question, bool WithAll) {
        const TMsgDlgButtons Buttons = WithAll ? TMsgDlgButtons{mbYes, mbNo, mbCancel, mbAll} : mbYesNoCancel;
        return AnswerOf(MessageDlg(Question, mtConfirmation, Buttons, 0));
      }};
  return Boxes;
}

void TCustomMemoSource::Inform(const std::string& Text) {
  // The fallback is chosen for this prompt alone, so a view may set one of the two and leave the
  // other to the message boxes.
  const auto& Show = Prompts.Inform ? Prompts.Inform : DefaultMemoPrompts().Inform;
  Show(this, Text);
}

TMemoAnswer TCustomMemoSource::Ask(const std::string& Question, bool WithAll) {
  const auto& Answer = Prompts.Ask ? Prompts.Ask : DefaultMemoPrompts().Ask;
  return Answer(this, Question, WithAll);
}

}  // namespace Dcstring
