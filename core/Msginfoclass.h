// msginfoclass: one engine message of a document's result, as the message model reads it and the results pages
// show it.
#pragma once

#include "core/Flagword.h"
#include "core/Strstore.h"

class fileinfoclass;

// Engine message types.
inline constexpr int MSGTYPE_ERROR = 1;
inline constexpr int MSGTYPE_WARNING = 2;
inline constexpr int MSGTYPE_COMMENT = 3;
inline constexpr int MSGTYPE_MESSAGE = 4;
// Display classes (also the image indexes of the class icons); MSGCLASS_NONE: a type without a class.
inline constexpr int MSGCLASS_ERROR = 0;
inline constexpr int MSGCLASS_WARNING = 1;
inline constexpr int MSGCLASS_MESSAGE = 2;
inline constexpr int MSGCLASS_COMMENT = 3;
inline constexpr int MSGCLASS_NONE = -1;
// Kind bits.
inline constexpr int MSGKIND_STYLE = 0x1;
inline constexpr int MSGKIND_ACCESSIBILITY = 0x2;

// Whether the Messages list shows a message of Kind, with or without a category of its own, under the interface
// options "Flags2V45": a plain message without a category always; a categorised plain message with option 0x10, a
// style message with 0x40, an accessibility message with 0x1000 (these two count as categorised even without a
// category of their own). What counts the listed messages (the status bar, a report) asks the same.
bool ListedInMessages(int Kind, bool HasCategory, InterfaceFlags2V45 Flags2);

// A message's text as its record holds it: read-only, zero-terminated and never null. Equal texts share one
// block however many records of however many documents hold them (a long result repeats the same texts and
// category and type names many thousand times); the block is freed with the last record that holds it.
class MsgText {
public:
  const char* text;  // never null

  MsgText() : text("") {}
  MsgText(const char* Text);  // NOLINT: assigned from texts like the program's own strings
  MsgText(const MsgText& Other);
  MsgText& operator=(const MsgText& Other);
  MsgText& operator=(const char* Text);  // a null text is ""
  MsgText& operator=(const StrStore& Other) { return *this = Other.text; }
  ~MsgText() { Release(); }

  // The text's bytes before its terminator (the record keeps no count of its own: the shared block has it).
  int length() const;
  void clear();
  MsgText& assignInt(int Value);
  // The number of distinct texts held by every record of the program (for the tests of the sharing).
  static int SharedCount();

private:
  void Release();
};

// A message's line as decimal text, kept in the record itself.
class MsgLineText {
public:
  char text[12] = {};  // zero-terminated; "" without a line
  int length = 0;

  void clear() {
    text[0] = 0;
    length = 0;
  }
  MsgLineText& assignInt(int Value);
};

// One message. Owned by its document's message array (freed by FreeMsgInfo); a record that is destroyed takes its
// bookmark out of the document's text when a line still carries it.
class msginfoclass {
public:
  msginfoclass() = default;
  ~msginfoclass();
  msginfoclass(const msginfoclass&) = delete;
  msginfoclass& operator=(const msginfoclass&) = delete;

  int charpos = -1;       // character in the line, from 1; 0 or less: none
  int marklength = -1;    // characters to mark from charpos; 0 or less: nothing
  int oldlinestyle = -1;  // the line's style before message line styles were applied
  int flag1 = -1;         // program-flag numbers that produced the message; 0 or less: none
  int flag2 = -1;
  int number = -1;    // position in the result, from 1
  int bookmark = -1;  // editor bookmark (100 to 255) on the message's line; -1 none
  int type = -1;        // MSGTYPE_*
  int line = -1;        // from 1; 0 or less: no line
  int classindex = -1;  // MSGCLASS_*
  int listed = 0;       // 1 when the Messages page lists it
  int kind = 0;         // MSGKIND_* bits
  int messageid = -1;   // identifier in the engine configuration; -1 when not read
  MsgText text;
  MsgText typetext;
  MsgLineText linetext;  // line as decimal text, empty without a line
  MsgText category;
  fileinfoclass* document = nullptr;  // not owned

  // True for an error or a warning.
  bool IsErrorOrWarning() const { return type == MSGTYPE_ERROR || type == MSGTYPE_WARNING; }
  // With flag 1: the same (the form the core's callers use).
  bool IsErrorOrWarning(int Flags) const { return (Flags & 1) != 0 && IsErrorOrWarning(); }
};

// The message array's free callback; 1.
int FreeMsgInfo(void* Element);
