// The editor settings applied to documents' text stores.
#include "core/Editsourceoptions.h"

#include "core/Enginejobs.h"
#include "core/Fileinfoclass.h"
#include "core/Parserclass.h"
#include "core/Mainwindoweditors.h"
#include "core/Mainwindowframe.h"
#include "core/Mainwindowresults.h"
#include "core/Pointerarraymanager.h"
#include "core/Prgclass.h"

#include "editor/Easyeditsource.h"
#include "platform/rtl/Exceptions.h"

#include <string>

namespace {

// Carries the editor settings held in prg over to documents' text stores. ApplyEditSourceOptions
// serves one store, its flag bits choosing between options and tab stops, and ApplyToAllDocuments
// calls it for each document in a list. Options are changed in a copy of the store's set and
// written back at once, so those not named here keep their state. Tab stops can be refused by the
// store, in which case the default replaces them in the settings as well.
void SetOption(TEasySourceOptions& Options, TEasySourceOption Option, bool On) {
  if (On) {
    Options.Include(Option);
  } else {
    Options.Exclude(Option);
  }
}

// Live spelling marks a document's misspelled words while the interface's live spelling is on and the document's
// type asks for it; the main window's spell checker answers for every word.
bool LiveSpellingWanted(const TCustomEasyEditSource& Source) {
  if (prg == nullptr || prg->interface == nullptr || !prg->interface->flags3.has(IF3::LiveSpelling) ||
      prg->volatileState == nullptr) {
    return false;
  }
  // The store's Tag holds its document's address. The document must point back to this very store,
  // otherwise its type says nothing about it.
  const auto* Document = reinterpret_cast<const fileinfoclass*>(Source.Tag());
  if (Document == nullptr || Document->text != &Source) {
    return false;
  }
  const parserclass* Definition =
      FindParser(prg->volatileState->documentTypes, FINDPARSER_BY_ID, Document->documentType, nullptr);
  return Definition != nullptr && Definition->flags.has(PF::LiveSpelling);
}

void ApplyOptions(TCustomEasyEditSource& Source, bool KeepLiveSpelling) {
  // Without settings all flags are clear, which turns auto indent off but srBeyondEol on, since
  // that option is the reverse of its flag.
  const InterfaceFlags40 Flags =
      prg != nullptr && prg->interface != nullptr ? prg->interface->flags : InterfaceFlags40{};
  const bool LeaveTrailing =
      prg != nullptr && prg->interface != nullptr && prg->interface->flags3.has(IF3::LeaveTrailingSpaces);
  TEasySourceOptions Options = Source.Options();
  Options.Include(srMoveUpAtLineBegin);
  Options.Include(srMoveDownAtLineEnd);
  Options.Exclude(srSmartTab);
  SetOption(Options, srAutoIndent, Flags.has(IF40::AutoIndent));
  SetOption(Options, srBeyondEol, !Flags.has(IF40::CursorToLineEnd));
  SetOption(Options, srBackUnindents, Flags.has(IF40::BackUnindents));
  SetOption(Options, srUseTab, Flags.has(IF40::TabCharacter));
  SetOption(Options, srCursorThroughTabs, !Flags.has(IF40::CursorToTabs));
  SetOption(Options, srLeaveTrailSpaces, LeaveTrailing);
  // When live spelling is to be kept, both the option and the word handler stay as they are.
  if (!KeepLiveSpelling) {
    const bool Live = LiveSpellingWanted(Source);
    SetOption(Options, srLiveSpell, Live);
    // An existing handler is not replaced, and switching live spelling off leaves it in place.
    if (Live && !Source.OnWordSpell) {
      Source.OnWordSpell = [](TObject*, const std::string& Word, bool& Correct) {
        // The checker is looked up for each word rather than remembered; without one, Correct
        // keeps the value the caller gave it.
        if (SpellCheckService* Checker = MainWindowEditors().GetSpellChecker()) {
          Correct = Checker->IsWordCorrect(Word);
        }
      };
    }
  }
  Source.SetOptions(Options);
}

}  // namespace

bool SetTabStopsFromOption(TCustomEasyEditSource& Source) {
  prgconfigclass* Config = prg != nullptr ? prg->editorOptions : nullptr;
  const std::string Stops = Config != nullptr ? std::string(Config->tabStops.text) : DEFAULT_TAB_STOPS;
  try {
    Source.SetTabStops(Stops);
    return true;
  } catch (const Exception&) {
    // The bad text is overwritten in the settings too, so the next store does not fail on it
    // again. False tells the caller that this fallback was used.
    if (Config != nullptr) {
      Config->tabStops.assign(DEFAULT_TAB_STOPS);
    }
    Source.SetTabStops(DEFAULT_TAB_STOPS);
    return false;
  }
}

int ApplyEditSourceOptions(TCustomEasyEditSource* Source, int Flags) {
  if (Source == nullptr) {
    return SOURCEOPTIONS_NO_STORE;
  }
  if ((Flags & SOURCEOPTIONS_OPTIONS) != 0) {
    ApplyOptions(*Source, (Flags & SOURCEOPTIONS_KEEP_LIVE_SPELLING) != 0);
  }
  if ((Flags & SOURCEOPTIONS_TAB_STOPS) != 0 && !SetTabStopsFromOption(*Source)) {
    (void)MainWindowFrame().ApplySettings(APPLYSETTINGS_TAB_STOPS);  // the window reports nothing to act on
  }
  return 0;
}

int ApplyToAllDocuments(PointerArrayManager* Documents, int Flags) {
  if (Documents == nullptr) {
    return 0;
  }
  int Failed = 0;
  for (int I = 0; I < Documents->getCount(); ++I) {
    auto* Document = static_cast<fileinfoclass*>(Documents->getPointer(I));
    if (Document == nullptr) {
      continue;
    }
    // This is a comparison, not a bit test: updating document types is a separate mode that skips
    // the steps below.
    if (Flags == ALLDOCUMENTS_DOCUMENT_TYPES) {
      if (Document->UpdateDocumentType(0) != 0) {
        // One failure does not stop the loop; the remaining documents are still updated, and the
        // result is 1. The other modes return 0.
        Failed = 1;
      }
      continue;
    }
    if ((Flags & ALLDOCUMENTS_TAB_STOPS) != 0) {
      (void)ApplyEditSourceOptions(Document->text, SOURCEOPTIONS_TAB_STOPS);  // -1 only for a missing store
    }
    if ((Flags & ALLDOCUMENTS_MESSAGE_LINE_STYLES) != 0) {
      (void)MainWindowResults().ApplyMessageLineStyles(Document, 0);  // 3: no messages to mark, nothing to do
    }
    if ((Flags & ALLDOCUMENTS_OPTIONS) != 0) {
      (void)ApplyEditSourceOptions(Document->text, SOURCEOPTIONS_OPTIONS);  // -1 only for a missing store
    }
  }
  return Failed;
}
