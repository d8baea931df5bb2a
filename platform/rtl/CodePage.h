// Code page 1252: the byte <-> Unicode table and the case tables behind the Ansi* string helpers; and the
// UTF-8 sequence helpers that text in UTF-8 documents and names is read with.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The Unicode code point of a 1252 byte. The five bytes 1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) give the code point of the same value, so the mapping is one-to-one.
char32_t Cp1252ToUnicode(unsigned char B);
// The 1252 byte of a code point, or -1 when 1252 has no such character.
int UnicodeToCp1252(char32_t C);
// The 1252 upper- and lower-case forms of a byte; bytes without one are returned unchanged.
unsigned char Cp1252Upper(unsigned char B);
unsigned char Cp1252Lower(unsigned char B);

// UTF-8 sequences. Text stays a byte string; these read it as UTF-8. A byte that does not begin a
// well-formed sequence (a stray continuation byte, a truncated or overlong sequence, a surrogate, a value
// above U+10FFFF) counts as one character of its own, so every byte string has a character reading and
// positions never fall inside a sequence.

// The length of the well-formed sequence that starts at S[I] (1 to 4), or 0 when the byte there starts
// none. I must be inside S.
std::size_t Utf8SequenceLength(std::string_view S, std::size_t I);
// The code point at S[I] and the bytes it takes (Length); a malformed byte reads as U+FFFD of length 1.
char32_t Utf8CodePointAt(std::string_view S, std::size_t I, std::size_t& Length);
// Appends the UTF-8 form of a code point (U+FFFD for a surrogate or a value above U+10FFFF).
void AppendUtf8CodePoint(std::string& Out, char32_t C);
// True when the whole of S is well-formed UTF-8 (an empty or pure ASCII text is).
bool IsValidUtf8(std::string_view S);
// True when S holds a byte above 0x7F.
bool HasNonAscii(std::string_view S);
// The characters of S read as UTF-8 (each malformed byte one character).
std::size_t Utf8CharCount(std::string_view S);
// The byte offset of character CharIndex of S; past the end each further character counts one byte, so
// positions in the space after a line's end keep their distance.
std::size_t Utf8ByteOfChar(std::string_view S, std::size_t CharIndex);
// The character index of byte offset ByteIndex of S (an offset inside a sequence gives the sequence's
// character); past the end each further byte counts one character.
std::size_t Utf8CharOfByte(std::string_view S, std::size_t ByteIndex);
// The start of the character before byte offset I (I > 0) and the end of the character at I (I < size).
std::size_t Utf8PrevCharStart(std::string_view S, std::size_t I);
std::size_t Utf8NextCharEnd(std::string_view S, std::size_t I);
// True for a code point shown two cells wide in a fixed-pitch font (East Asian wide and full-width forms).
bool IsWideCodePoint(char32_t C);
// True for a code point that takes no cell of its own: a combining mark, drawn on the cell of the character
// before it, and the invisible joiners, variation selectors and tags that only shape the characters around them.
bool IsZeroWidthCodePoint(char32_t C);
// True for the invisible ones among them, which are never drawn.
bool IsInvisibleCodePoint(char32_t C);

// Program text that may hold a UTF-8 name or document text beside code-page text (captions, control texts,
// the clipboard): read as UTF-8 when it is well-formed UTF-8 holding a non-ASCII byte, as code page 1252
// otherwise. AnsiOrUtf8ToUtf8 gives that reading in UTF-8; Utf8ToAnsiOrUtf8 is its inverse: the 1252 form
// when every character fits 1252 and that form does not itself read as UTF-8, the UTF-8 form otherwise, so
// that a round trip loses nothing.
std::string AnsiOrUtf8ToUtf8(std::string_view S);
std::string Utf8ToAnsiOrUtf8(std::string_view S);
