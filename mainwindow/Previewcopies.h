// The copies of documents the browser preview shows ("~zub_<name>" beside each file): which of them this program
// wrote, kept in a record in the user's temporary folder, so that a start after a killed run removes the copies it
// left, and only those that nobody has changed since.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace PreviewCopies {

// One copy as written: the process that wrote it, the file's time of last change (ns) and size, and its path.
struct TEntry {
  long long Process = 0;
  std::int64_t Time = 0;
  std::int64_t Size = 0;
  std::string Path;
};

// The entries of a record's text, one a line: "<process> <time> <size> <path>". A line that does not read as an
// entry (a bad number, no path, a path that is not absolute, holds a carriage return or does not name a preview
// copy) is left out.
std::vector<TEntry> Parse(const std::string& Text);
// The text of the entries, as Parse reads it back; an entry whose path holds a line break is left out.
std::string Format(const std::vector<TEntry>& Entries);
// Whether the path's file name is that of a preview copy ("~zub_..."): the only files this record may remove.
bool IsCopyName(const std::string& Path);

// The page with a base element of that address (escaped) as the first element of its head (after a document type
// and before anything else when it has no head), so that its relative links are taken from that address; unchanged
// when it has a base element of its own.
std::string WithBase(const std::string& Html, const std::string& Base);
// The "file://" address of an absolute path, its bytes outside the unreserved ones and '/' percent-encoded.
std::string FileAddress(const std::string& Path);
// The folder part of a path (up to its last '/'), "" without one.
std::string FolderOf(const std::string& Path);

// The record's file: "PreviewCopies" in the user's temporary folder.
std::string RecordFile();
// Notes that this process has just written the copy at Path (its time and size as they are now), replacing an
// earlier entry of the same path.
void Recorded(const std::string& Path);
// Notes that this process has removed the copy at Path (or no longer answers for it).
void Forgotten(const std::string& Path);
// At start: removes the copies of the record whose process is no longer running and whose file is unchanged since
// (same time and size), and keeps in the record only the entries of processes still running. Returns the number
// of copies removed.
int RemoveLeftCopies();

}  // namespace PreviewCopies
