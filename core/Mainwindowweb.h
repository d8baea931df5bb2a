// What the core asks of the main window's web browser and of its opening of web documents.
#pragma once

class TObject;
class fileinfoextraclass;

// Results of WebBrowserServices::OpenWebDocument.
inline constexpr int OPENWEB_OPENED = 0;
inline constexpr int OPENWEB_NO_TARGET = -1;
inline constexpr int OPENWEB_DOWNLOAD_FAILED = -2;
inline constexpr int OPENWEB_NO_EDITOR = -3;
inline constexpr int OPENWEB_NO_MEMORY = -3;  // the main window's reason for the same code
// Flag of WebBrowserServices::OpenWebDocument: download a copy of the record (the caller keeps its own).
inline constexpr int OPENWEB_COPY_RECORD = 0x2;

class WebBrowserServices {
public:
  virtual ~WebBrowserServices() = default;

  virtual void NavigateWebBrowser(TObject* Sender, int Flags) = 0;
  // Downloads the web origin's address into the temporary file of the pseudo name and opens it in a new tab that
  // keeps the origin (flag 2: a copy of the record; else the record is taken over). See OPENWEB_*.
  virtual int OpenWebDocument(fileinfoextraclass* Origin, const char* PseudoName, int Flags) = 0;
  // The state of the open-from-the-web dialog's check box for sending a user name and password: true with
  // Checked filled when the dialog exists, false when it was never created.
  virtual bool GetOpenFromWebCredentialsCheck(bool& Checked) = 0;
};

// The registered main window's web browser, or a stand-in that does nothing; never null.
WebBrowserServices& MainWindowWeb();
