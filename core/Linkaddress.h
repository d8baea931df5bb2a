// How a link's address becomes what a browser makes of it: the text of the attribute read as the address it
// names, a document's file path written as the path of an address, and the file on disk a local address names.
#pragma once

#include "core/Strstore.h"

// The address a link's attribute text names, as a browser reads it: tabs and line breaks inside it dropped,
// blanks and control characters at both ends trimmed, character references decoded to the UTF-8 of the
// characters they name (every named reference of HTML, numeric ones of any code point; 128-159
// as code page 1252 reads those bytes; a reference that names no character stays as written). A path that is
// not UTF-8 (a Latin-1 page's own bytes) is read as code page 1252 and written in UTF-8, the encoding of names
// on disk and of paths on the wire; the query keeps the page's bytes. Blanks inside stay: they are escaped
// where the address is used.
StrStore DecodeLinkAddress(const char* Link);

// How the page that holds a link reads: unknown (DecodeLinkAddress above), UTF-8, or code page 1252.
enum class TLinkPageEncoding { Unknown, Utf8, Cp1252 };

// DecodeLinkAddress for a page whose encoding is known, as a browser reads the link: in a UTF-8 page a byte that
// starts no character reads as U+FFFD; in a code page 1252 page every byte is a character of that code page, also
// where the bytes happen to be UTF-8. The path and fragment are written in UTF-8; the query of a code page 1252
// page is written in that code page, a character it lacks as the escaped text of its numeric reference
// ("%26%238364%3B"), so that "?q=caf&eacute;" goes on the wire as "?q=caf%E9".
StrStore DecodeLinkAddress(const char* Link, TLinkPageEncoding Encoding);

// A file path written as the path of an address: its '%', '#' and '?' escaped, so that a folder or file named
// with them is read back whole by LocalFileOfAddress rather than taken for an escape, a fragment or a query.
StrStore FilePathAsAddress(const char* Path);

// The file a local address names, as a browser opens it: "file://" (and "file://localhost") dropped, the
// fragment (from the first '#') and the query (from the first '?') dropped, %-escapes decoded ('+' stays a
// '+', and an escape of byte 0 stays as written). A file address naming another computer gives an empty text.
StrStore LocalFileOfAddress(const char* Address);

// The base address of a page whose own address is Document (a file path or a web address; empty when it has
// none) and whose base element names Href: Href's text read as a link's text is, and resolved against the page's
// address as a browser resolves it. A base on disk is given as a file path (a folder's path ends with '/'). A
// base element that names no address (an empty or broken host) is passed over: the page's own address is
// given (a page without one gets Href's text as it reads).
StrStore ResolveBaseAddress(const char* Document, const char* Href);
