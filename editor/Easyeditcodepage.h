// Text that a code page 1252 document cannot hold: how it goes in, and turning such a document into UTF-8.
#pragma once

#include <functional>
#include <string>

class TCustomEasyEdit;

// How text holding characters that code page 1252 lacks goes into a 1252 document: those characters as "?", as
// numeric character references ("&#26085;"), the whole text as it is once the document is UTF-8 (the handler made
// it so, with ConvertToUtf8), or not at all (the edit is cancelled: EAbort is raised).
enum class TBeyondCodePage { QuestionMarks, CharacterReferences, Utf8Document, Cancel };

// Asked for each text typed, pasted or put in by a replacement (each one of a Replace All) into a 1252 document
// through an editor when it holds a character 1252 lacks; Text is that text in UTF-8. A paste asks once for all
// its text; an answer that makes the document UTF-8 or cancels ends the questions of the edit.
using TBeyondCodePageEvent = std::function<TBeyondCodePage(TCustomEasyEdit* Editor, const std::string& Text)>;

// The program's answer for every editor (one per process); without one such characters become "?" (and typed ones
// are left out). Returns the handler it replaces.
TBeyondCodePageEvent SetBeyondCodePageHandler(TBeyondCodePageEvent Handler);
// How Text (UTF-8) goes into the editor's 1252 document, as the handler answers (QuestionMarks without one).
TBeyondCodePage AskBeyondCodePage(TCustomEasyEdit* Editor, const std::string& Text);
bool HasBeyondCodePageHandler();

// Makes the editor's 1252 document UTF-8: each line's bytes are converted and the document reads as UTF-8 from then
// on, as after a load (changed, with nothing to undo); the caret stays on its character. A UTF-8 document stays as
// it is.
void ConvertToUtf8(TCustomEasyEdit* Editor);
