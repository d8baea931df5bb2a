// What the core asks of the main window's results views: the result pages, their counts and images, and the
// validation that fills them.
#pragma once

class TComponent;
class fileinfoclass;

// Flags and results of ResultsViewServices::ValidateDocuments: the current document, the given one, every one.
inline constexpr int VALIDATEDOCS_CURRENT = 0x1;
inline constexpr int VALIDATEDOCS_GIVEN = 0x2;
inline constexpr int VALIDATEDOCS_ALL = 0x4;
inline constexpr int VALIDATEDOCS_NOT_RUN = -2;
inline constexpr int VALIDATEDOCS_NO_DOCUMENT = -1;

class ResultsViewServices {
public:
  virtual ~ResultsViewServices() = default;

  // Every results view that shows the document forgets it and is emptied (the results message pane too when a
  // view was emptied); true when a view showed it.
  virtual bool ClearResultViews(fileinfoclass* Document) = 0;
  // Reads the lists of the document's engine result by flags (1 links, 2 link statuses, 8 messages with their
  // per-type counts, 0x20 link counts, 64 doctype flags, 33 result lists).
  virtual void ReadResults(fileinfoclass* Document, int Flags) = 0;
  // Shows the document's results in the active results page.
  virtual void ShowResults(fileinfoclass* Document, int Flags) = 0;
  virtual void ShowResultCounts(int Flag) = 0;
  virtual void UpdateMessagesPageImage(fileinfoclass* Document, int Flags) = 0;
  virtual void FillLinksPage(fileinfoclass* Document, int Flags) = 0;
  // Re-reads the document's link statuses from its engine result and sets the Links page image by them.
  virtual void UpdateLinksPageImage(fileinfoclass* Document, int Flags) = 0;
  virtual void UpdateLinkCheckButtons() = 0;
  // Gives the document's message lines their line styles by the line-highlighting options; 3 when its messages
  // were not read (nothing to mark), else 0.
  virtual int ApplyMessageLineStyles(fileinfoclass* Document, int Flags) = 0;

  // The six result placeholders: 0 messages, 1 tree, 2 styles, 3 accessibility, 4 links, 5 structure.
  virtual TComponent* ResultPlaceholder(int Index) = 0;
  // Sets a control's text and repaints it at once.
  virtual void SetControlTextNow(TComponent* Control, const char* Text) = 0;

  // Validates a document (flags VALIDATEDOCS_*); VALIDATEDOCS_NOT_RUN without a main window or while shutting
  // down, VALIDATEDOCS_NO_DOCUMENT for VALIDATEDOCS_GIVEN without a document, else 0.
  virtual int ValidateDocuments(fileinfoclass* Document, int Flags, int Configuration) = 0;
};

// The registered main window's results views, or a stand-in that does nothing; never null.
ResultsViewServices& MainWindowResults();
