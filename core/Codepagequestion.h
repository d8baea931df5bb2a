// What happens to typed, pasted or replaced text that a code page document cannot hold.
#pragma once

#include "editor/Easyeditcodepage.h"

#include <string>
#include <string_view>

class TCustomEasyEdit;
class fileinfoclass;

// The id of the built-in XML document type.
inline constexpr int FILETYPE_XML = 22;

// The answer for text holding characters code page 1252 lacks, going into Document (a 1252 document) through
// Editor: in an HTML or XML document such characters go in as numeric character references, as a browser's editor
// writes them into a legacy page, except where the caret stands in text a browser reads no references in (a
// script or style element, a comment); there, and in any other document, the user is asked once for the edit
// whether to make the document UTF-8 (it is converted at once and saved as UTF-8) or to cancel the edit. Text is
// the text in UTF-8.
TBeyondCodePage AnswerBeyondCodePage(TCustomEasyEdit* Editor, fileinfoclass* Document, const std::string& Text);

// True when the end of Text (markup from the start of a document) lies inside a comment, a CDATA section or, when
// Html, the text of a script or style element.
bool InsideRawMarkupText(std::string_view Text, bool Html);

// Makes every editor ask AnswerBeyondCodePage for the document it shows (a text that is no document, as a scratch
// pad's, takes question marks as before).
void SetupCodePageQuestion();
