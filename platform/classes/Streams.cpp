// TStream, THandleStream, TFileStream, TCustomMemoryStream, TMemoryStream and TStringStream.
#include "platform/classes/Streams.h"

#include "platform/rtl/Exceptions.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// Moves bytes between callers and descriptors, files, heap blocks or strings through one set of
// virtual Read, Write and Seek calls. The whole-count transfers, copying and the default size
// query are built on those calls, so a descendant gets them by supplying the primitives.
// Descriptor streams leave the position to the kernel, while memory and string streams keep their
// own FPosition beside the data. Opening a named file is ordered: check that it is a regular file,
// take the lock, and then truncate if it is being created. In the growable memory stream, size
// changes pass through SetCapacity and Realloc, which keep the pointer, size and capacity in step.
Z_IMPLEMENT_CLASS(TStream, TObject)
Z_IMPLEMENT_CLASS(THandleStream, TStream)
Z_IMPLEMENT_CLASS(TFileStream, THandleStream)
Z_IMPLEMENT_CLASS(TCustomMemoryStream, TStream)
Z_IMPLEMENT_CLASS(TMemoryStream, TCustomMemoryStream)
Z_IMPLEMENT_CLASS(TStringStream, TStream)

// ---- TStream ----

Int64 TStream::GetSize() {
  // The position is saved first because measuring moves it to the end. On a descriptor that cannot
  // seek, Seek gives -1, and that becomes the size.
  Int64 Pos = Seek(0, soFromCurrent);
  Int64 Result = Seek(0, soFromEnd);
  Seek(Pos, soFromBeginning);
  return Result;
}

// Descendants that don't override this ignore a resize silently; the caller gets no error.
void TStream::SetSize(Int64 NewSize) {
  (void)NewSize;
}

void TStream::ReadBuffer(void* Buffer, LongInt Count) {
  // A short read has already moved the position and filled part of Buffer when the exception is
  // raised. A zero Count returns without calling Read, so Buffer is not touched.
  if (Count != 0 && Read(Buffer, Count) != Count) {
    throw EReadError(RtlConsts::SReadError);
  }
}

void TStream::WriteBuffer(const void* Buffer, LongInt Count) {
  if (Count != 0 && Write(Buffer, Count) != Count) {
    throw EWriteError(RtlConsts::SWriteError);
  }
}

Int64 TStream::CopyFrom(TStream* Source, Int64 Count) {
  constexpr Int64 MaxBufSize = 0xF000;
  // Zero means the whole source, so the source is rewound before its size becomes the count. The
  // destination is not rewound: bytes land at its current position.
  if (Count == 0) {
    Source->SetPosition(0);
    Count = Source->Size();
  }
  Int64 Result = Count;
  Int64 BufSize = std::min(Count, MaxBufSize);
  // Reached for an empty source or a negative count; nothing is allocated or written.
  if (BufSize <= 0) {
    return 0;
  }
  std::unique_ptr<char[]> Buffer(new char[static_cast<std::size_t>(BufSize)]);
  // Copies in blocks of at most 61440 bytes: a count of 100000 takes one block of 61440 and one of
  // 38560. If a later block fails, the exception leaves the earlier blocks written.
  while (Count > 0) {
    LongInt N = static_cast<LongInt>(std::min(Count, BufSize));
    Source->ReadBuffer(Buffer.get(), N);
    WriteBuffer(Buffer.get(), N);
    Count -= N;
  }
  return Result;
}

// ---- THandleStream ----

namespace {
// read() and write() may move less than asked on pipes and signals: Once (given what is done so far) is repeated
// until all of Count is moved, the end or an error; an interrupted call is retried.
template <class F> LongInt TransferAll(LongInt Count, F Once) {
  if (Count <= 0) {
    return 0;
  }
  LongInt Done = 0;
  // Done is passed to Once as the offset for the next attempt, so a partial transfer resumes where
  // it stopped. If 10 bytes are wanted and 4 arrive, the next call asks for 6 at offset 4. An
  // error after some progress returns the partial count, just as the end of the data does.
  while (Done < Count) {
    const ssize_t N = Once(Done);
    if (N < 0 && errno == EINTR) {
      continue;
    }
    if (N <= 0) {
      break;
    }
    Done += static_cast<LongInt>(N);
  }
  return Done;
}
}  // namespace

LongInt THandleStream::Read(void* Buffer, LongInt Count) {
  return TransferAll(Count, [&](LongInt Done) {
    return ::read(FHandle, static_cast<char*>(Buffer) + Done, static_cast<std::size_t>(Count - Done));
  });
}

LongInt THandleStream::Write(const void* Buffer, LongInt Count) {
  return TransferAll(Count, [&](LongInt Done) {
    return ::write(FHandle, static_cast<const char*>(Buffer) + Done, static_cast<std::size_t>(Count - Done));
  });
}

Int64 THandleStream::Seek(Int64 Offset, Word Origin) {
  // An Origin other than current or end counts as the beginning.
  int Whence = Origin == soFromCurrent ? SEEK_CUR : Origin == soFromEnd ? SEEK_END : SEEK_SET;
  return static_cast<Int64>(::lseek(FHandle, static_cast<off_t>(Offset), Whence));
}

void THandleStream::SetSize(Int64 NewSize) {
  // ftruncate does not move the file offset, so this seek is what leaves the position at the new
  // end.
  Seek(NewSize, soFromBeginning);
  if (::ftruncate(FHandle, static_cast<off_t>(NewSize)) != 0) {
    // errno is copied before the calls that build the message can change it.
    int Code = errno;
    throw EOSError(Format("System Error.  Code: %d.\n%s", {Code, std::strerror(Code)}));
  }
}

// ---- TFileStream ----

int OpenRegularFile(const char* Name, int Flags, unsigned Mode) {
  if (Name == nullptr) {
    errno = ENOENT;
    return -1;
  }
  // O_NONBLOCK keeps the open itself from waiting, as a read-only open of a named pipe otherwise
  // would until a writer appears.
  const int Fd = ::open(Name, Flags | O_NONBLOCK | O_CLOEXEC, static_cast<mode_t>(Mode));
  if (Fd < 0) {
    return -1;
  }
  struct stat St {};
  // The check is made on the open descriptor rather than the name, so it describes the very file
  // that will be used.
  if (::fstat(Fd, &St) != 0 || !S_ISREG(St.st_mode)) {
    // St starts zeroed, so a failed fstat falls to EINVAL. The code is kept in a local because
    // close may overwrite errno.
    const int Code = S_ISDIR(St.st_mode) ? EISDIR : EINVAL;
    ::close(Fd);
    errno = Code;
    return -1;
  }
  // Callers that did not ask for O_NONBLOCK get it removed again, so later reads and writes behave
  // as their own Flags request.
  if ((Flags & O_NONBLOCK) == 0) {
    const int Now = ::fcntl(Fd, F_GETFL);
    if (Now < 0 || ::fcntl(Fd, F_SETFL, Now & ~O_NONBLOCK) != 0) {
      const int Code = errno;
      ::close(Fd);
      errno = Code;
      return -1;
    }
  }
  return Fd;
}

std::string NotRegularFileReason(const char* Name) {
  struct stat St {};
  // stat follows symbolic links, so a link to a folder is described as a folder.
  if (Name == nullptr || ::stat(Name, &St) != 0 || S_ISREG(St.st_mode)) {
    return std::string();
  }
  const char* Kind = S_ISDIR(St.st_mode)    ? "a folder"
                     : S_ISFIFO(St.st_mode) ? "a named pipe"
                     : S_ISSOCK(St.st_mode) ? "a socket"
                     : S_ISCHR(St.st_mode) || S_ISBLK(St.st_mode) ? "a device"
                                                                   : "a special file";
  return std::string("it is ") + Kind + ", not a regular file";
}

namespace {
int OpenFile(const std::string& FileName, Word Mode) {
  // The whole word is compared, because fmCreate is 0xFFFF and its low two bits would otherwise
  // select the read-only default below.
  bool Create = Mode == fmCreate;
  int Flags = O_CLOEXEC;
  if (Create) {
    Flags |= O_RDWR | O_CREAT;
  } else {
    switch (Mode & 3) {
      case fmOpenWrite:
        Flags |= O_WRONLY;
        break;
      case fmOpenReadWrite:
        Flags |= O_RDWR;
        break;
      default:
        Flags |= O_RDONLY;
        break;
    }
  }
  // File names are the file system's bytes, as listings and dialogs hand them out: never converted.
  // A named pipe or device is refused before anything could wait on it; a new file is not truncated here.
  int Fd = OpenRegularFile(FileName.c_str(), Flags, 0666);
  if (Fd < 0) {
    return -1;
  }
  // Advisory locks stand in for share modes. A stream that denies others keeps a lock (exclusive for
  // fmCreate, fmShareExclusive and fmShareDenyRead, shared for fmShareDenyWrite). Every open first checks
  // that nobody denies it: writers must be able to lock exclusively (no one denies writing), readers
  // shared (no one holds the file exclusively).
  bool Writes = Create || (Mode & 3) != fmOpenRead;
  // fmCreate needs its share mode set explicitly: 0xFFFF & 0xF0 is 0xF0, which matches none of the
  // share constants.
  Word Share = Create ? fmShareExclusive : static_cast<Word>(Mode & 0xF0);
  int Keep = 0;
  if (Share == fmShareExclusive || Share == fmShareDenyRead) {
    Keep = LOCK_EX;
  } else if (Share == fmShareDenyWrite) {
    Keep = LOCK_SH;
  }
  int Probe = Writes ? LOCK_EX : LOCK_SH;
  // The first lock is the stricter of the probe and the lock to keep, and LOCK_NB makes a conflict
  // fail at once instead of waiting. For fmOpenReadWrite with fmShareDenyWrite, it is taken
  // exclusively to prove that nobody else holds one, then changed to shared below. With
  // fmShareDenyNone, the second call releases it.
  bool Ok = ::flock(Fd, (Keep == LOCK_EX ? LOCK_EX : Probe) | LOCK_NB) == 0;
  if (Ok && Keep != LOCK_EX) {
    // Changing a lock can fail too, as flock may drop the old one before taking the new, so this
    // result also decides whether the open succeeds.
    Ok = ::flock(Fd, (Keep == LOCK_SH ? LOCK_SH : LOCK_UN) | LOCK_NB) == 0;
  }
  if (!Ok) {
    ::close(Fd);
    return -1;
  }
  // Truncate only once the lock is held, so that a file another stream holds is never emptied.
  if (Create && ::ftruncate(Fd, 0) != 0) {
    ::close(Fd);
    return -1;
  }
  return Fd;
}
}  // namespace

TFileStream::TFileStream(const std::string& FileName, Word Mode)
    : THandleStream(OpenFile(FileName, Mode)), FFileName(FileName) {
  // OpenFile reports failure as -1, and the exception is raised here, where the mode tells which
  // class fits. The destructor does not run for a constructor that throws, and there is no
  // descriptor to close.
  if (FHandle < 0) {
    if (Mode == fmCreate) {
      throw EFCreateError(Format(RtlConsts::SFCreateError, {FileName}));
    }
    throw EFOpenError(Format(RtlConsts::SFOpenError, {FileName}));
  }
}

int CreateUniqueFile(std::string& Template, int SuffixLength) {
  // mkostemps writes the chosen name into the string's own buffer. A Template of
  // "reportXXXXXX.txt" needs a SuffixLength of 4.
  return ::mkostemps(Template.data(), SuffixLength, O_CLOEXEC);
}

std::unique_ptr<TFileStream> TFileStream::CreateUnique(std::string& Template, int SuffixLength) {
  const int Fd = CreateUniqueFile(Template, SuffixLength);
  if (Fd < 0) {
    throw EFCreateError(Format(RtlConsts::SFCreateError, {Template}));
  }
  // The private constructor takes over the descriptor, and Template already holds the final name.
  // No share lock is taken on this path, unlike OpenFile.
  return std::unique_ptr<TFileStream>(new TFileStream(Fd, Template));
}

TFileStream::~TFileStream() {
  // The base class leaves the descriptor open, so it is closed here, which also gives up the lock
  // kept by OpenFile.
  if (FHandle >= 0) {
    ::close(FHandle);
  }
}

// ---- TCustomMemoryStream ----

void TCustomMemoryStream::SetPointer(void* Ptr, LongInt Size) {
  // Just records the block; the previous one is not freed, so a descendant that owns memory must
  // deal with it first.
  FMemory = static_cast<char*>(Ptr);
  FSize = Size;
}

LongInt TCustomMemoryStream::Read(void* Buffer, LongInt Count) {
  if (FPosition >= 0 && Count > 0) {
    // The remainder is zero or negative when the position is at or past the end, which gives 0.
    // With a size of 10, position 7 and Count 5, 3 bytes are copied.
    Int64 Result = FSize - FPosition;
    if (Result > 0) {
      if (Result > Count) {
        Result = Count;
      }
      std::memcpy(Buffer, FMemory + FPosition, static_cast<std::size_t>(Result));
      FPosition += Result;
      return static_cast<LongInt>(Result);
    }
  }
  return 0;
}

Int64 TCustomMemoryStream::Seek(Int64 Offset, Word Origin) {
  switch (Origin) {
    case soFromBeginning:
      FPosition = Offset;
      break;
    case soFromCurrent:
      FPosition += Offset;
      break;
    case soFromEnd:
      // The result is not clamped, so Read and Write have to check for a negative position
      // themselves. An unknown Origin leaves the position as it was.
      FPosition = FSize + Offset;
      break;
    default:
      break;
  }
  return FPosition;
}

void TCustomMemoryStream::SaveToStream(TStream* Stream) {
  // Writes from the start of the block whatever the position is, and leaves the position alone.
  if (FSize != 0) {
    Stream->WriteBuffer(FMemory, FSize);
  }
}

void TCustomMemoryStream::SaveToFile(const std::string& FileName) {
  std::unique_ptr<TFileStream> Stream(new TFileStream(FileName, fmCreate));
  SaveToStream(Stream.get());
}

// ---- TMemoryStream ----

namespace {
// Must stay a power of two, because Realloc rounds with a bit mask.
constexpr LongInt MemoryDelta = 0x2000;
}

TMemoryStream::~TMemoryStream() {
  Clear();
}

void TMemoryStream::Clear() {
  SetCapacity(0);
  FSize = 0;
  FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream* Stream) {
  Stream->SetPosition(0);
  Int64 Count = Stream->Size();
  // Sizing first provides the buffer and rejects sizes beyond LongInt, which makes the cast below
  // exact. This stream's position is kept if it still fits, so a caller that wants to read from
  // the start must seek there.
  SetSize(Count);
  if (Count != 0) {
    Stream->ReadBuffer(FMemory, static_cast<LongInt>(Count));
  }
}

void TMemoryStream::LoadFromFile(const std::string& FileName) {
  std::unique_ptr<TFileStream> Stream(new TFileStream(FileName, fmOpenRead | fmShareDenyWrite));
  LoadFromStream(Stream.get());
}

void TMemoryStream::SetCapacity(LongInt NewCapacity) {
  // Realloc takes NewCapacity by reference and may round it up, so FCapacity must be stored after
  // this call. If it throws, the pointer and capacity fields keep their old values.
  SetPointer(Realloc(NewCapacity), FSize);
  FCapacity = NewCapacity;
}

void TMemoryStream::SetSize(Int64 NewSize) {
  if (NewSize < 0 || NewSize > 0x7FFFFFFF) {
    throw EStreamError(RtlConsts::SMemoryStreamError);
  }
  Int64 OldPosition = FPosition;
  LongInt OldSize = FSize;
  SetCapacity(static_cast<LongInt>(NewSize));
  FSize = static_cast<LongInt>(NewSize);
  if (FSize > OldSize) {
    // Clears the added bytes, since a reallocated block may hold leftovers there.
    std::memset(FMemory + OldSize, 0, static_cast<std::size_t>(FSize - OldSize));
  }
  // Shrinking below the position pulls it back to the new end; otherwise it stays put.
  if (OldPosition > NewSize) {
    Seek(0, soFromEnd);
  }
}

void* TMemoryStream::Realloc(LongInt& NewCapacity) {
  // A request equal to the current size is left exact, so setting the same size again trims the
  // spare capacity. Other requests round up: 8193 becomes 16384.
  if (NewCapacity > 0 && NewCapacity != FSize) {
    NewCapacity = static_cast<LongInt>((static_cast<Int64>(NewCapacity) + (MemoryDelta - 1)) & ~Int64(MemoryDelta - 1));
  }
  void* Result = FMemory;
  if (NewCapacity != FCapacity) {
    if (NewCapacity == 0) {
      FreeMem(FMemory);
      Result = nullptr;
    } else {
      try {
        Result = ReallocMem(FCapacity == 0 ? nullptr : FMemory, NewCapacity);
      } catch (const EOutOfMemory&) {
        throw EStreamError(RtlConsts::SMemoryStreamError);
      }
    }
  }
  return Result;
}

LongInt TMemoryStream::Write(const void* Buffer, LongInt Count) {
  if (FPosition >= 0 && Count > 0) {
    Int64 Pos = FPosition + Count;
    if (Pos > 0x7FFFFFFF) {
      return 0;
    }
    if (Pos > FSize) {
      // With a size of 100, capacity 8192 and position 8190, writing 10 bytes needs 8200, so
      // capacity grows to 16384 and bytes 100 to 8189 are zeroed.
      if (Pos > FCapacity) {
        SetCapacity(static_cast<LongInt>(Pos));
      }
      // A gap between the old end and the write position reads as zeros, never as stale memory.
      if (FPosition > FSize) {
        std::memset(FMemory + FSize, 0, static_cast<std::size_t>(FPosition - FSize));
      }
      FSize = static_cast<LongInt>(Pos);
    }
    std::memcpy(FMemory + FPosition, Buffer, static_cast<std::size_t>(Count));
    FPosition = Pos;
    return Count;
  }
  return 0;
}

// ---- TStringStream ----

LongInt TStringStream::Read(void* Buffer, LongInt Count) {
  Int64 Result = static_cast<Int64>(FDataString.size()) - FPosition;
  if (Result > Count) {
    Result = Count;
  }
  if (Result <= 0) {
    return 0;
  }
  std::memcpy(Buffer, FDataString.data() + FPosition, static_cast<std::size_t>(Result));
  FPosition += Result;
  return static_cast<LongInt>(Result);
}

std::string TStringStream::ReadString(LongInt Count) {
  Int64 Len = static_cast<Int64>(FDataString.size()) - FPosition;
  if (Len > Count) {
    Len = Count;
  }
  if (Len <= 0) {
    return std::string();
  }
  std::string Result = FDataString.substr(static_cast<std::size_t>(FPosition), static_cast<std::size_t>(Len));
  FPosition += Len;
  return Result;
}

Int64 TStringStream::Seek(Int64 Offset, Word Origin) {
  switch (Origin) {
    case soFromBeginning:
      FPosition = Offset;
      break;
    case soFromCurrent:
      FPosition += Offset;
      break;
    case soFromEnd:
      FPosition = static_cast<Int64>(FDataString.size()) + Offset;
      break;
    default:
      break;
  }
  // Read, ReadString and Write rely on this clamp: the position can index the string directly, and
  // a write cannot leave a gap.
  FPosition = std::clamp<Int64>(FPosition, 0, static_cast<Int64>(FDataString.size()));
  return FPosition;
}

LongInt TStringStream::Write(const void* Buffer, LongInt Count) {
  if (Count <= 0) {
    return 0;
  }
  std::size_t End = static_cast<std::size_t>(FPosition) + static_cast<std::size_t>(Count);
  // Only the part past the end is added; bytes already under the write are overwritten in place.
  if (End > FDataString.size()) {
    FDataString.resize(End);
  }
  std::memcpy(FDataString.data() + FPosition, Buffer, static_cast<std::size_t>(Count));
  FPosition += Count;
  return Count;
}

void TStringStream::WriteString(const std::string& AString) {
  Write(AString.data(), static_cast<LongInt>(AString.size()));
}

void TStringStream::SetSize(Int64 NewSize) {
  // A negative size counts as zero, and growth appends zero bytes.
  FDataString.resize(static_cast<std::size_t>(std::max<Int64>(NewSize, 0)));
  if (FPosition > NewSize) {
    FPosition = static_cast<Int64>(FDataString.size());
  }
}
