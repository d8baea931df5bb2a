// Text cased, folded and compared by its encoding: Unicode's full case rules for UTF-8 text, the code page 1252
// tables for code page text.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// How the bytes of a text are read. Detect reads a text as UTF-8 when it is well-formed UTF-8 holding a byte
// above 0x7F and as code page 1252 otherwise (the reading of AnsiOrUtf8ToUtf8), for text such as captions, file
// names and messages that may be either.
enum class TTextEncoding { CodePage, Utf8, Detect };

// The encoding a text reads in: E itself, or for Detect the one that S reads in.
TTextEncoding ResolveTextEncoding(std::string_view S, TTextEncoding E);

// Case mapping. In UTF-8 each character takes its full mapping (a mapping may give several characters: "ß" is
// "SS" in upper case; capital sigma is "ς" in lower case at the end of a word, as the final sigma rule says; the
// mappings are those of no particular language, so "İ" lowers to "i" and a combining dot above); a byte that does
// not begin a well-formed sequence is kept as it is. In code page text each byte takes the code page's table.
std::string TextUpperCase(std::string_view S, TTextEncoding E);
std::string TextLowerCase(std::string_view S, TTextEncoding E);
// Each character that has an upper-case form takes it; every other character its lower-case form.
std::string TextToggleCase(std::string_view S, TTextEncoding E);
// The text in lower case with the first character of each word in title case ("ǆ" -> "ǅ", "ß" -> "Ss"). A word
// begins after a delimiter; IsDelimiter is asked about each character: the byte in code page text, the code point
// in UTF-8.
std::string TextCapitalize(std::string_view S, TTextEncoding E, const std::function<bool(char32_t)>& IsDelimiter);

// Case folding: the text with each character replaced by its simple case fold (code page text: its 1252 lower-case
// byte). Two texts that differ only in case fold to the same bytes.
std::string TextFoldCase(std::string_view S, TTextEncoding E);
// True when the two texts are equal up to case. With Detect a code page text and a UTF-8 one are compared by their
// characters.
bool TextSameText(std::string_view S1, std::string_view S2, TTextEncoding E);
// True when S begins with Prefix up to case (a fold may differ in length from its character); encodings as
// TextSameText.
bool TextStartsWithText(std::string_view S, std::string_view Prefix, TTextEncoding E);

// Locale-aware comparison for texts shown to a person (sorted lists, trees): the user's collation, as
// AnsiCompareStr / AnsiCompareText are for code page text; negative, 0 or positive. Texts compare 0 only when they
// are identical (TextCompareStr) or equal up to case (TextCompareText). With Detect each text is read as it reads.
int TextCompareStr(std::string_view S1, std::string_view S2, TTextEncoding E);
int TextCompareText(std::string_view S1, std::string_view S2, TTextEncoding E);

// UTF-8 text in code page 1252 for a markup document: each character 1252 lacks becomes a numeric character
// reference ("&#8594;"); a malformed byte is taken as the 1252 character it is.
std::string Utf8ToAnsiWithReferences(std::string_view S);

// Single code points. The full mapping of C appended to Out in UTF-8 (Kind 'U' upper, 'L' lower, 'T' title; no
// final sigma rule); returns true when it differs from C.
bool AppendUnicodeCaseMapping(std::string& Out, char32_t C, char Kind);
// The simple case fold of C (mostly its lower case); C itself when it has none.
char32_t UnicodeFoldCase(char32_t C);
// The folds of the code points First..Last that do not fold to themselves, in ascending order of code point.
std::vector<char32_t> UnicodeFoldsOfRange(char32_t First, char32_t Last);
