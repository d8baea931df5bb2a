// Tests of StrStore and the text functions: growth rules, comparisons, editing, references, URLs, words.
#include "core/Strstore.h"
#include "platform/rtl/CodePage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Copies by the stored length rather than up to the terminator, so a comparison also catches a
// wrong length or a zero byte inside the text.
std::string Str(const StrStore& S) { return std::string(S.text, static_cast<std::size_t>(S.length)); }

TEST(StrStoreGrowth, AppendFitsExactlyUntilTheTextIsLong) {
  StrStore S;
  EXPECT_EQ(S.capacity, 32);
  // 31 characters and the terminator fill the initial 32 bytes exactly. One more character needs
  // 33 bytes, and the buffer grows to just that, with no spare room.
  S.append(std::string(31, 'a').c_str());
  EXPECT_EQ(S.capacity, 32);
  S.appendChar('b');
  EXPECT_EQ(S.capacity, 33);
  EXPECT_EQ(S.length, 32);
  EXPECT_EQ(S.text[32], 0);

  StrStore AtThousand;
  AtThousand.append(std::string(1000, 'x').c_str());
  AtThousand.append("12345");
  EXPECT_EQ(AtThousand.capacity, 1006);  // length 1000 is not "above 1000": exact fit

  StrStore Long;
  // The length before the append decides the growth. With 1001 characters already there, the
  // append needs 1001 + 5 + 1 = 1007 bytes and gets 1000 on top, 2007 in all. The next three
  // characters need 1010 bytes and so stay within that buffer.
  Long.append(std::string(1001, 'x').c_str());
  Long.append("12345");
  EXPECT_EQ(Long.capacity, 1001 + 5 + 1 + 1000);
  const int Spare = Long.capacity;
  Long.append("abc");  // fits the spare room: no new buffer
  EXPECT_EQ(Long.capacity, Spare);
  EXPECT_EQ(Long.length, 1009);
}

TEST(StrStoreGrowth, AssignmentDropsLargeBuffersBackTo1024) {
  StrStore S;
  S.append(std::string(4999, 'x').c_str());
  ASSERT_EQ(S.capacity, 5000);
  // 200 characters leave the 5000-byte buffer in place, while three characters bring it down to
  // 1024. The test pins these two outcomes, not the length at which the change happens.
  S.assign(std::string(200, 'y').c_str());
  EXPECT_EQ(S.capacity, 5000);
  S.assign("abc");
  EXPECT_EQ(S.capacity, 1024);
  EXPECT_EQ(Str(S), "abc");
}

TEST(StrStoreGrowth, CopyTakesCapacityOrTightFit) {
  StrStore Small("0123456789");  // length 10, capacity 32 > 2 * 10
  EXPECT_EQ(StrStore(Small).capacity, 11);

  const StrStore Abc("abc");
  StrStore Twenty(Abc);  // a copy fits tightly: capacity 4
  ASSERT_EQ(Twenty.capacity, 4);
  Twenty.setString(std::string(19, 'q').c_str(), 19);  // too small: exactly 20 bytes
  ASSERT_EQ(Twenty.capacity, 20);
  // Takes nine characters off the end, 19 down to 10, without touching the buffer. Capacity 20 is
  // then exactly twice the length, not above it, so the copy below takes over the capacity instead
  // of fitting tightly to 11.
  Twenty.cut(9, 1);
  ASSERT_EQ(Twenty.length, 10);
  const StrStore Copy(Twenty);
  EXPECT_EQ(Copy.capacity, 20);
  EXPECT_EQ(Str(Copy), std::string(10, 'q'));
}

TEST(StrStore, SetRangeInsideItselfAndSetStringLength) {
  StrStore S("hello world");
  // The end pointer is inclusive: offset 6 is the 'w' and offset 10 the final 'd'. Both point into
  // the buffer being overwritten, so setRange has to cope with a source that overlaps its target.
  S.setRange(S.text + 6, S.text + 10);
  EXPECT_EQ(Str(S), "world");
  // An end that lies before the start counts as an empty range, not as an error.
  S.setRange(S.text + 2, S.text + 1);
  EXPECT_EQ(Str(S), "");

  StrStore L;
  EXPECT_EQ(L.setStringLength(0), 0);
  // The argument counts the terminator too: 100 gives 99 fill characters at 0 to 98 and the zero
  // at 99. The result is 1 here and 0 for a requested size of zero.
  EXPECT_EQ(L.setStringLength(100, 'z'), 1);
  EXPECT_EQ(L.length, 99);
  EXPECT_EQ(L.capacity, 100);
  EXPECT_EQ(L.text[99], 0);
  EXPECT_EQ(L.text[98], 'z');
}

TEST(StrStore, ComparisonsAndSearches) {
  StrStore A("a");
  EXPECT_EQ(A.notEqual("a"), 0);
  EXPECT_EQ(A.notEqual("b"), 1);
  EXPECT_EQ(StrStore("A").equalsNoCase("a"), 1);
  // Equality needs the whole text, so a matching beginning is not enough here, whereas
  // startsWithNoCase below accepts one.
  EXPECT_EQ(StrStore("Ab").equalsNoCase("a"), 0);
  EXPECT_EQ(StrStore("\xC9").equalsNoCase("\xE9"), 0);  // only ASCII letters fold
  EXPECT_EQ(StrStore("Hello").startsWithNoCase("hE"), 1);
  // The terminator is not part of the text, so looking for character 0 finds nothing.
  EXPECT_EQ(StrStore("abc").containsChar(0), 0);

  StrStore T("index.HTML");
  // Flag 4 ignores case, and without it "html" does not match "HTML". Flag 2 accepts a match just
  // at the end of the text: "x." does occur at 4 but is followed by more, while "HTML" at 6 closes
  // the text.
  EXPECT_EQ(T.find("html", 4), 6);
  EXPECT_EQ(T.find("html", 0), -1);
  EXPECT_EQ(T.find("x.", 2), -1);
  EXPECT_EQ(T.find("HTML", 2), 6);
  EXPECT_EQ(FindNoCase("abcABC", "C"), 2);
  EXPECT_EQ(FindLastNoCase("abcABC", "c"), 5);
  EXPECT_EQ(FindNoCase("abc", ""), -1);
  // Matches whole list items and returns the item's offset. "html" at 0 merely begins with "htm",
  // so the answer is 5, the second item; "tm" lies inside items and is not found, and an empty
  // item name gives -1.
  EXPECT_EQ(FindInCommaList("HTM", "html,htm,shtml", 1), 5);
  EXPECT_EQ(FindInCommaList("tm", "html,htm", 1), -1);
  EXPECT_EQ(FindInCommaList("", "html", 1), -1);
  EXPECT_EQ(IsWebUrl("HTTP://x"), 1);
  EXPECT_EQ(IsWebUrl("https://x"), 0);
  // The empty string ends the list, so a list passed to IsInStringList must have one. Flag 0
  // ignores case and flag 1 compares exactly, which is why "two" misses "Two" there.
  const char* const List[] = {"one", "Two", ""};
  EXPECT_EQ(IsInStringList("two", List, 0), 1);
  EXPECT_EQ(IsInStringList("two", List, 1), 0);
  EXPECT_EQ(IsInStringList("two", nullptr, 0), 0);
}

TEST(StrStore, EditingInPlace) {
  StrStore S("abab");
  // The result is the number of replacements. The last argument 1 makes the search respect case,
  // so "ABab" loses just its second half; with 0 the remaining "AB" matches "ab" as well.
  EXPECT_EQ(S.replaceAll("ab", "x", 1), 2);
  EXPECT_EQ(Str(S), "xx");
  StrStore N("ABab");
  EXPECT_EQ(N.replaceAll("ab", "x", 1), 1);
  EXPECT_EQ(Str(N), "ABx");
  EXPECT_EQ(N.replaceAll("ab", "y", 0), 1);
  EXPECT_EQ(Str(N), "yx");
  // A null search text is an error, -1, while an empty one merely replaces nothing and gives 0.
  // Neither changes the text. replaceLast differs: it answers -1 for an empty search text.
  EXPECT_EQ(N.replaceAll(nullptr, "y", 0), -1);
  EXPECT_EQ(N.replaceAll("", "y", 0), 0);
  EXPECT_EQ(Str(N), "yx");

  StrStore Tag("<br>");
  EXPECT_EQ(Tag.replaceLast(">", " />"), 1);
  EXPECT_EQ(Str(Tag), "<br />");
  EXPECT_EQ(Tag.replaceLast("", "x"), -1);

  StrStore W(" \t a b \r\n");
  // Flag 1 trims the front, 2 the end and 0 both. Tabs and line ends count as blanks, but the
  // blank between the letters stays.
  W.trim(1);
  EXPECT_EQ(Str(W), "a b \r\n");
  W.trim(2);
  EXPECT_EQ(Str(W), "a b");
  StrStore Blank(" \n ");
  Blank.trim(0);
  EXPECT_EQ(Blank.length, 0);

  StrStore Q("\"a b\" c");
  // Keeps what stands between the opening quote and the next one and drops the rest, here " c".
  // Without a closing quote the result is 0.
  EXPECT_EQ(Q.unquote(), 1);
  EXPECT_EQ(Str(Q), "a b");
  StrStore Open("\"a b");
  EXPECT_EQ(Open.unquote(), 0);

  StrStore C("| |x|");
  // Mode 2 strips the leading run of blanks and bars, three characters here, and returns how many
  // went. A text made of nothing else is left as it is with result 0, so the call does not empty
  // it.
  EXPECT_EQ(C.cut(0, 2), 3);
  EXPECT_EQ(Str(C), "x|");
  StrStore OnlyBars(" ||");
  EXPECT_EQ(OnlyBars.cut(0, 2), 0);
  EXPECT_EQ(Str(OnlyBars), " ||");
  // Mode 1 cuts from the end. Asking for five characters of a two-character text cuts nothing and
  // returns 0 rather than clamping.
  EXPECT_EQ(C.cut(5, 1), 0);
  EXPECT_EQ(C.cut(1, 1), 1);
  EXPECT_EQ(Str(C), "x");

  StrStore U("http://h/a/p.htm?q=1#top");
  // Each removal returns the number of characters taken off: "#top" and "?q=1" are four each, as
  // is the suffix. The anchor goes first because it stands behind the query.
  EXPECT_EQ(U.removeAnchor(), 4);
  EXPECT_EQ(U.removeQuery(), 4);
  EXPECT_EQ(Str(U), "http://h/a/p.htm");
  EXPECT_EQ(U.removeSuffixNoCase(".HTM", 1), 4);
}

TEST(StrStore, RemoveLastPathPartStopsAtTheSchemeSlashes) {
  struct TCase {
    const char* In;
    int Flags;
    int Result;
    const char* Out;
  } Cases[] = {
      {"http://host/dir/", 2, 1, "http://host"},
      {"http://host", 2, 0, "http://host"},
      {"http://host/a/b.htm", 2, 1, "http://host/a"},
      {"/home/u/doc.htm", 1, 1, "/home/u"},
      {" /home/ ", 1, 1, ""},
      {"doc.htm", 1, 0, "doc.htm"},
      {"a/b", 0, -1, "a/b"},
  };
  for (const TCase& C : Cases) {
    StrStore S(C.In);
    EXPECT_EQ(S.removeLastPathPart(C.Flags), C.Result) << C.In;
    EXPECT_EQ(Str(S), C.Out) << C.In;
  }
}

TEST(StrStore, CharacterReferences) {
  // Left is the number of '&' references still undecoded afterwards. Names respect case, a
  // semicolon is required, and a number must fit one character other than zero, so 256 and 0 stay
  // as written. The very long number checks that the value does not wrap round into a valid code.
  struct TCase {
    const char* In;
    const char* Out;
    int Left;
  } Cases[] = {
      {"&amp;lt;", "&lt;", 0},  // one pass: the decoded '&' starts nothing
      {"a&#65;&#x42;&#X43;", "aABC", 0},
      {"&eacute;&Eacute;", "\xE9\xC9", 0},
      {"&EACUTE;", "&EACUTE;", 1},
      {"&#256;&#0;&bogus;", "&#256;&#0;&bogus;", 3},
      {"&amp no semicolon", "&amp no semicolon", 1},
      {"&nbsp;&yuml;&quot;", "\xA0\xFF\"", 0},
      {"&#99999999999999999999;", "&#99999999999999999999;", 1},
  };
  for (const TCase& C : Cases) {
    StrStore S(C.In);
    EXPECT_EQ(S.decodeCharRefs(2), C.Left) << C.In;
    EXPECT_EQ(Str(S), C.Out) << C.In;
  }
  StrStore Plain("no refs");
  // With flag 1 the result no longer counts leftovers: it is 1 when the text had no reference at
  // all and 0 when it had one.
  EXPECT_EQ(Plain.decodeCharRefs(1), 1);
  StrStore Some("&amp;");
  EXPECT_EQ(Some.decodeCharRefs(1), 0);
}

// Flag 4: the text becomes UTF-8, each reference its character in UTF-8, for a document of either encoding.
TEST(StrStore, CharacterReferencesIntoUtf8) {
  struct TCase {
    const char* In;
    const char* Out;
    int Left;
  } Cases[] = {
      {"caf&#233; &copy;", "caf\u00e9 \u00a9", 0},
      {"&lt;p&gt;|&lt;/p&gt;", "<p>|</p>", 0},
      {"&#150;&#x80;", "\u2013\u20ac", 0},                  // numbers 128..159 name code page characters
      {"caf\xE9 &amp; \x80", "caf\u00e9 & \u20ac", 0},      // code page text is carried over
      {"\u65e5\u672c &eacute;", "\u65e5\u672c \u00e9", 0},  // UTF-8 text stays
      {"&#8594; &bogus;", "&#8594; &bogus;", 2},            // beyond the table: left as written
  };
  for (const TCase& C : Cases) {
    StrStore S(C.In);
    // Flag 2 asks for the same leftover count as in the one-byte test, and flag 4 added to it
    // selects UTF-8 output. The check below makes sure no code page byte slipped through beside
    // the converted characters.
    EXPECT_EQ(S.decodeCharRefs(2 | 4), C.Left) << C.In;
    EXPECT_EQ(Str(S), C.Out) << C.In;
    EXPECT_TRUE(IsValidUtf8(Str(S))) << C.In;
  }
  StrStore Plain("no refs");
  EXPECT_EQ(Plain.decodeCharRefs(1 | 4), 1);
  EXPECT_EQ(Str(Plain), "no refs");
}

TEST(StrStore, UrlEncodingAndDecoding) {
  // A space becomes '+' and other special bytes become lower-case hex. The line feed shows that
  // values below 16 keep their leading zero, "%0a", since the decoder reads two digits.
  EXPECT_EQ(Str(UrlEncode("a b/\xE9")), "a+b%2f%e9");
  EXPECT_EQ(Str(UrlEncode("\n")), "%0a");

  // Hex digits are read in either case. "%00" stays as written because a decoded zero would end
  // the text, and "%zz" and the cut-off "%4" are copied through as they are not valid escapes.
  StrStore D("a+b%2F%e9%00%zz%4");
  EXPECT_EQ(D.urlDecode(0), 0);
  EXPECT_EQ(Str(D), "a b/\xE9%00%zz%4");
  StrStore KeepPlus("a+b");
  // Flag 1 leaves '+' alone, for texts in which it stands for itself and not for a space.
  EXPECT_EQ(KeepPlus.urlDecode(1), 1);
  EXPECT_EQ(Str(KeepPlus), "a+b");
  StrStore RoundTrip(UrlEncode("x=1&y=\"2\" 3").text);
  RoundTrip.urlDecode(0);
  EXPECT_EQ(Str(RoundTrip), "x=1&y=\"2\" 3");
}

TEST(StrStore, BasicEntities) {
  EXPECT_EQ(Str(EncodeBasicEntities(StrStore("<a href=\"x\">&</a>"), 0)), "&lt;a href=\"x\"&gt;&amp;&lt;/a&gt;");
  // Flags choose which characters take part. Encoding with 0 covers them all, while 2 | 4 covers
  // the quote and the ampersand and leaves '<'. Decoding with 1 | 2 restores '<' and '&' but keeps
  // "&quot;".
  EXPECT_EQ(Str(EncodeBasicEntities(StrStore("<\"&"), 2 | 4)), "<&quot;&amp;");
  EXPECT_EQ(Str(DecodeBasicEntities("&lt;&amp;&quot;", 1 | 2)), "<&&quot;");
  // Encoding then decoding gives the text back, also when it holds something that looks like an entity.
  const StrStore Original("a &lt; b & <c>");
  // "&lt;" in the original is encoded to "&amp;lt;". Decoding must turn that into "&lt;" and stop
  // there; taking the new '&' as the start of another entity would give '<' and lose the text.
  EXPECT_EQ(Str(DecodeBasicEntities(EncodeBasicEntities(Original, 0).text, 7)), Str(Original));
}

TEST(StrStore, TagScanner) {
  StrStore S("  <!-- note --><item name=\"a&amp;b\" value = 'x'/> <last>");
  // The scanner keeps its place in this pointer, which each call moves on. Null means start at the
  // beginning of the text; afterwards it has to point into the text of the same StrStore.
  const char* Cursor = nullptr;
  StrStore Name;
  StrStore Value;
  // Flag 2 makes the call return once it has passed the comment, so finding the item tag takes a
  // second call. The attribute calls then go on from behind the tag name.
  EXPECT_EQ(S.getNextTagName(&Cursor, Name, 2), TAG_COMMENT_SKIPPED);
  EXPECT_EQ(S.getNextTagName(&Cursor, Name, 0), TAG_FOUND);
  EXPECT_EQ(Str(Name), "item");
  EXPECT_EQ(S.getNextAttribute(&Cursor, Name, Value), ATTR_READ);
  EXPECT_EQ(Str(Name), "name");
  EXPECT_EQ(Str(Value), "a&b");
  EXPECT_EQ(S.getNextAttribute(&Cursor, Name, Value), ATTR_READ);
  EXPECT_EQ(Str(Name), "value");
  EXPECT_EQ(Str(Value), "x");
  // Reaching the "/>" ends the attributes and leaves the cursor where the next tag search can go
  // on, which is how "last" is found below.
  EXPECT_EQ(S.getNextAttribute(&Cursor, Name, Value), ATTR_NO_MORE);
  EXPECT_EQ(S.getNextTagName(&Cursor, Name, 0), TAG_FOUND);
  EXPECT_EQ(Str(Name), "last");
  EXPECT_EQ(Cursor, S.text + S.length);
  EXPECT_EQ(S.getNextTagName(&Cursor, Name, 0), TAG_ONLY_WHITESPACE);

  // A pointer into some other string is refused instead of being read from, as is a null address
  // for the cursor itself.
  const char* Outside = "elsewhere";
  EXPECT_EQ(S.getNextTagName(&Outside, Name, 0), TAG_CURSOR_OUTSIDE);
  EXPECT_EQ(S.getNextTagName(nullptr, Name, 2), TAG_NO_CURSOR);
  StrStore NoTag("text only");
  Cursor = NoTag.text;
  EXPECT_EQ(NoTag.getNextTagName(&Cursor, Name, 0), TAG_NO_OPEN);
  StrStore Dangling("<  ");
  Cursor = Dangling.text;
  EXPECT_EQ(Dangling.getNextTagName(&Cursor, Name, 0), TAG_NOTHING_AFTER_OPEN);
  // A comment that is never closed swallows the rest of the text, so the cursor ends up at the
  // terminator and a loop over tags comes to an end.
  StrStore Unclosed("<!-- open");
  Cursor = Unclosed.text;
  EXPECT_EQ(Unclosed.getNextTagName(&Cursor, Name, 0), TAG_COMMENT_SKIPPED);
  EXPECT_EQ(Cursor, Unclosed.text + Unclosed.length);

  // Each text breaks off one step later than the one before: after the name, at the equals sign,
  // at the opening quote, at the closing quote. In the last one the value opens with one kind of
  // quote and ends with the other, which does not close it.
  struct TAttr {
    const char* Text;
    int Result;
  } Attrs[] = {{"name", ATTR_NAME_AT_END}, {"a b", ATTR_NO_EQUALS}, {"a=b", ATTR_NO_QUOTE},
               {"a=\"b", ATTR_NO_CLOSING_QUOTE}, {"a='b\"", ATTR_NO_CLOSING_QUOTE}};
  for (const TAttr& A : Attrs) {
    StrStore T(A.Text);
    Cursor = T.text;
    EXPECT_EQ(T.getNextAttribute(&Cursor, Name, Value), A.Result) << A.Text;
  }
}

TEST(StrStore, FileExtensions) {
  // Flag 8 passes over a language ending when another extension stands before it: "page.html.en"
  // gives "html", but "page.en" has nothing else and gives "en". With 0 the text after the last
  // dot counts, even across a slash, as in "x/file"; flags 1 and 2 both prevent that. Flag 4 takes
  // the name as a URL and ignores the dots in its query and anchor.
  struct TCase {
    const char* Name;
    int Flags;
    const char* Ext;
  } Cases[] = {
      {"page.html.en", 8, "html"}, {"page.en", 8, "en"},         {"page.html.pt-br", 8, "html"},
      {"page.html.EN", 8, "html"}, {"page.html.en", 0, "en"},    {"dir.x/file", 2, ""},
      {"dir.x/file", 0, "x/file"}, {"dir.x/file", 1, ""},         {".profile", 0, "profile"},
      {"noext", 0, ""},            {"a.b.c", 0, "c"},             {"http://h/d.x/p.htm?a.b#c.d", 4, "htm"},
      {"http://h/d/", 4 | 2, ""},
  };
  for (const TCase& C : Cases) {
    EXPECT_EQ(Str(GetFileExtension(C.Name, C.Flags)), C.Ext) << C.Name << " flags " << C.Flags;
  }
  EXPECT_EQ(Str(AddDefaultExtension("page", "html", 0)), "page.html");
  // A name that ends in a dot gets just the letters, not a second dot. Below, a dot in a folder
  // name does not count as an extension, and an empty default adds no bare dot.
  EXPECT_EQ(Str(AddDefaultExtension("page.", "html", 0)), "page.html");
  EXPECT_EQ(Str(AddDefaultExtension("page.htm", "html", 0)), "page.htm");
  EXPECT_EQ(Str(AddDefaultExtension("/my.docs/page", "html", 0)), "/my.docs/page.html");
  EXPECT_EQ(Str(AddDefaultExtension("page", "", 0)), "page");
}

TEST(StrStore, FirstWordOfACommandLine) {
  // Flag 1 removes the word from the source, 2 keeps a quoted part together as one word, and 4
  // drops its quotes. With all three set, repeated calls take a command line apart until the
  // source is empty.
  StrStore Source("  \"/tmp/my file.htm\" -x  rest ");
  EXPECT_EQ(Str(GetFirstWord(Source, 7)), "/tmp/my file.htm");
  EXPECT_EQ(Str(Source), " -x  rest");
  EXPECT_EQ(Str(GetFirstWord(Source, 7)), "-x");
  EXPECT_EQ(Str(GetFirstWord(Source, 7)), "rest");
  EXPECT_EQ(Source.length, 0);

  StrStore NoQuotes("\"a b\" c");
  // Without flag 2 a quote is an ordinary character, so the word ends at the first blank and the
  // blank goes with it.
  EXPECT_EQ(Str(GetFirstWord(NoQuotes, 1)), "\"a");
  EXPECT_EQ(Str(NoQuotes), "b\" c");
  StrStore Kept("\"a b\"\tc");
  EXPECT_EQ(Str(GetFirstWord(Kept, 2)), "\"a b\"");
  EXPECT_EQ(Str(Kept), "\"a b\"\tc");  // without flag 1 the source only gets trimmed

  StrStore Empty("");
  EXPECT_EQ(GetFirstWord(Empty, 1).length, 0);
  EXPECT_EQ(Empty.length, 0);
}

TEST(StrStore, SmallFunctions) {
  StrStore S("abcdef");
  // Both positions are inclusive, so 1 to 3 gives three characters. A last position before the
  // first gives an empty text.
  EXPECT_EQ(Str(SubString(S, 1, 3)), "bcd");
  EXPECT_EQ(Str(SubString(S, 2, 1)), "");
  EXPECT_EQ(Str(SubString(S, 4, 100)), "ef");  // clamped to the text
  EXPECT_EQ(Str(Pluralize("file", 1)), "file");
  EXPECT_EQ(Str(Pluralize("file", 0)), "files");
  EXPECT_EQ(Pluralize(nullptr, 2).length, 0);
  StrStore Out;
  // On success the quoted first argument of the call lands in Out and the result is not null. The
  // flag chooses the form looked for: 1 here for a javascript: address, 2 below for linkpage. An
  // argument without quotes, or no argument, gives null.
  ASSERT_NE(GetScriptLinkUrl("  JavaScript:openWindow('page.htm', 1)", &Out, 1), nullptr);
  EXPECT_EQ(Str(Out), "page.htm");
  ASSERT_NE(GetScriptLinkUrl("linkpage(\"a.htm\")", &Out, 2), nullptr);
  EXPECT_EQ(Str(Out), "a.htm");
  EXPECT_EQ(GetScriptLinkUrl("javascript:close()", &Out, 1), nullptr);
  EXPECT_EQ(GetScriptLinkUrl("linkpage(a.htm)", &Out, 2), nullptr);
  EXPECT_EQ(GetScriptLinkUrl("", &Out, 0), nullptr);
  StrStore Up("aZ9-b");
  Up.toUpper();
  EXPECT_EQ(Str(Up), "AZ9-B");
  StrStore Num;
  // assignInt and appendChar return the store itself, which allows the chain. Assigning character
  // 0 below empties the text rather than storing a zero byte of length one.
  Num.assignInt(-42).appendChar('x').appendInt(7);
  EXPECT_EQ(Str(Num), "-42x7");
  Num.assignChar(0);
  EXPECT_EQ(Num.length, 0);
}

}  // namespace
