// Tests of the streams: short transfers, memory growth, string streams, file streams and their errors.
#include "platform/classes/Streams.h"
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Leaf is appended bare because testing::TempDir() ends in a path separator. It may name a
// subdirectory too, as "no_such_dir/x.txt" does below.
std::string TempName(const std::string& Leaf) {
  return testing::TempDir() + Leaf;
}

// A stream that accepts at most Limit bytes per call, to provoke short transfers.
class TShortStream : public TStream {
public:
  explicit TShortStream(LongInt ALimit) : FLimit(ALimit) {}
  // The buffer stays untouched; just the returned count matters. With a limit of 3, a request for
  // 3 is met in full and a request for 4 comes back one short.
  LongInt Read(void*, LongInt Count) override { return std::min(Count, FLimit); }
  LongInt Write(const void*, LongInt Count) override { return std::min(Count, FLimit); }
  Int64 Seek(Int64, Word) override { return 0; }

private:
  LongInt FLimit;
};

TEST(StreamTest, ShortTransfersRaiseReadAndWriteErrors) {
  TShortStream S(3);
  char Buf[8] = {};
  EXPECT_NO_THROW(S.ReadBuffer(Buf, 3));
  EXPECT_NO_THROW(S.ReadBuffer(Buf, 0));
  try {
    // Four bytes are asked for and one call gives 3. A loop that asked again would get 3 and then
    // 1 and succeed, so this pins down that a single short call is already the error.
    S.ReadBuffer(Buf, 4);
    FAIL();
  } catch (const EReadError& E) {
    EXPECT_EQ(E.Message(), "Stream read error");
  }
  try {
    S.WriteBuffer(Buf, 8);
    FAIL();
  } catch (const EWriteError& E) {
    EXPECT_EQ(E.Message(), "Stream write error");
  }

  TMemoryStream M;
  M.WriteBuffer("abc", 3);
  M.SetPosition(1);
  EXPECT_THROW(M.ReadBuffer(Buf, 3), EReadError);  // only two bytes left
}

TEST(MemoryStreamTest, GrowsInEightKilobyteStepsAndZeroFillsGaps) {
  TMemoryStream M;
  M.Write("x", 1);
  // The first byte takes a whole step of 8192, though the size is 1.
  EXPECT_EQ(M.Capacity(), 8192);
  std::string Big(8192, 'y');
  // 1 + 8192 = 8193 bytes, one more than the first step holds, so the capacity goes to the next
  // multiple, 16384.
  M.Write(Big.data(), static_cast<LongInt>(Big.size()));
  EXPECT_EQ(M.Capacity(), 16384);
  EXPECT_EQ(M.Size(), 8193);

  // The position becomes 8193 + 10 = 8203. The seek itself does not grow the stream; the write at
  // index 8203 does, giving size 8204.
  M.Seek(10, soFromEnd);  // past the end: the gap reads as zeros
  M.Write("z", 1);
  EXPECT_EQ(M.Size(), 8204);
  const char* Mem = static_cast<const char*>(M.Memory());
  // Eleven bytes from the old end: indexes 8193 to 8202 are the gap, and 8203 holds the "z".
  EXPECT_EQ(std::string(Mem + 8193, 11), std::string(10, '\0') + "z");

  M.SetPosition(100);
  M.SetSize(50);  // a position past the new end moves to the end
  EXPECT_EQ(M.Position(), 50);
  char C = 0;
  EXPECT_EQ(M.Read(&C, 1), 0);
  // 50 - 60 = -10 is returned as it is. A memory stream does not clamp a seek, unlike the string
  // stream tested further down.
  EXPECT_EQ(M.Seek(-60, soFromCurrent), -10);
  EXPECT_EQ(M.Read(&C, 1), 0);  // negative positions read nothing
  EXPECT_EQ(M.Write(&C, 1), 0);
  M.Clear();
  EXPECT_EQ(M.Size(), 0);
  EXPECT_EQ(M.Memory(), nullptr);
}

TEST(MemoryStreamTest, CopyFromWithCountZeroCopiesTheWholeSource) {
  TStringStream Src("0123456789");
  // Position 7 leaves three characters, so a result of 10 shows that a count of zero rewinds the
  // source before copying.
  Src.SetPosition(7);
  TMemoryStream Dst;
  EXPECT_EQ(Dst.CopyFrom(&Src, 0), 10);
  EXPECT_EQ(std::string(static_cast<const char*>(Dst.Memory()), 10), "0123456789");

  Src.SetPosition(2);
  TStringStream Part;
  // A count above zero copies from the current position instead: 2 to 4, which leaves Src at 5.
  EXPECT_EQ(Part.CopyFrom(&Src, 3), 3);
  EXPECT_EQ(Part.DataString(), "234");
  // From position 5 at most five characters remain of the 100 asked for, so the copy raises rather
  // than returning a smaller count.
  EXPECT_THROW(Part.CopyFrom(&Src, 100), EReadError);

  TMemoryStream Loaded;
  Loaded.LoadFromStream(&Src);  // from the start, whatever the position
  EXPECT_EQ(Loaded.Size(), 10);
  TStringStream Saved;
  Loaded.SaveToStream(&Saved);
  EXPECT_EQ(Saved.DataString(), "0123456789");
}

TEST(StringStreamTest, WritesOverwriteWithoutCuttingTheTail) {
  TStringStream S("hello world");
  S.SetPosition(6);
  // One character replaces index 6 and the position moves to 7; "orld" behind it stays.
  S.WriteString("W");
  EXPECT_EQ(S.DataString(), "hello World");
  S.Seek(0, soFromEnd);
  S.WriteString("!!");
  EXPECT_EQ(S.DataString(), "hello World!!");
  EXPECT_EQ(S.Seek(100, soFromBeginning), 13);  // clamped to the length
  EXPECT_EQ(S.Seek(-100, soFromCurrent), 0);
  EXPECT_EQ(S.ReadString(5), "hello");
  // The first read stopped at 5, so 8 of the 13 characters are left. ReadString returns what there
  // is, where ReadBuffer would raise.
  EXPECT_EQ(S.ReadString(100), " World!!");
  // The position is 13 here, past the new length of 5, and has to be pulled back to it.
  S.SetSize(5);
  EXPECT_EQ(S.Position(), 5);
  EXPECT_EQ(S.DataString(), "hello");
}

TEST(FileStreamTest, CreatesWritesReopensAndReads) {
  std::string Name = TempName("filestream_rw.bin");
  {
    // Each stream lives in its own block, so the file is closed before the next block opens it in
    // another mode.
    TFileStream F(Name, fmCreate);
    F.WriteBuffer("abcdef", 6);
    // Cuts "ef" off while the position is still 6, beyond the new end.
    F.SetSize(4);
    EXPECT_EQ(F.Size(), 4);
  }
  {
    TFileStream F(Name, fmOpenReadWrite);
    // The file now holds "abcd", so writing at its end gives "abcdXY".
    F.Seek(0, soFromEnd);
    F.WriteBuffer("XY", 2);
    F.SetPosition(0);
    char Buf[6] = {};
    F.ReadBuffer(Buf, 6);
    EXPECT_EQ(std::string(Buf, 6), "abcdXY");
    EXPECT_THROW(F.ReadBuffer(Buf, 1), EReadError);
  }
  {
    TFileStream F(Name, fmCreate);  // truncates
    EXPECT_EQ(F.Size(), 0);
  }
  {
    TFileStream F(Name, fmOpenRead);
    EXPECT_THROW(F.WriteBuffer("q", 1), EWriteError);
  }
  std::remove(Name.c_str());
}

TEST(FileStreamTest, ErrorsNameTheFile) {
  // The directory is missing, so both opening and creating must fail, each with its own exception
  // class and text.
  std::string Missing = TempName("no_such_dir/x.txt");
  try {
    TFileStream F(Missing, fmOpenRead);
    FAIL();
  } catch (const EFOpenError& E) {
    EXPECT_EQ(E.Message(), "Cannot open file " + Missing);
  }
  try {
    TFileStream F(Missing, fmCreate);
    FAIL();
  } catch (const EFCreateError& E) {
    EXPECT_EQ(E.Message(), "Cannot create file " + Missing);
  }
  EXPECT_THROW(TFileStream(testing::TempDir(), fmOpenRead), EFOpenError);  // a directory is no file
}

TEST(FileStreamTest, ShareModesHoldOtherStreamsBack) {
  std::string Name = TempName("filestream_share.txt");
  { TFileStream Create(Name, fmCreate); }
  {
    // All streams here belong to one process, so the share modes must also work between two opens
    // of the same process.
    TFileStream Exclusive(Name, fmOpenRead | fmShareExclusive);
    EXPECT_THROW(TFileStream(Name, fmOpenRead | fmShareDenyNone), EFOpenError);
    EXPECT_THROW(TFileStream(Name, fmCreate), EFCreateError);
  }
  {
    TFileStream Reader(Name, fmOpenRead | fmShareDenyWrite);
    EXPECT_NO_THROW(TFileStream(Name, fmOpenRead | fmShareDenyWrite));
    EXPECT_NO_THROW(TFileStream(Name, fmOpenRead | fmShareDenyNone));
    // The newcomer denies nothing itself; it is refused because Reader, already open, denies
    // writing.
    EXPECT_THROW(TFileStream(Name, fmOpenWrite | fmShareDenyNone), EFOpenError);
  }
  {
    TFileStream Writer(Name, fmOpenReadWrite | fmShareDenyNone);
    EXPECT_NO_THROW(TFileStream(Name, fmOpenReadWrite | fmShareDenyNone));
    // Even an exclusive request gets through here: the open stream denies nothing, and its own
    // write access does not count against the newcomer.
    EXPECT_NO_THROW(TFileStream(Name, fmOpenRead | fmShareExclusive));
  }
  std::remove(Name.c_str());
}

}  // namespace

namespace {

// Runs Body in a child process; false when it has not ended after a few seconds (it is then killed).
bool EndsWithoutWaiting(const std::function<void()>& Body) {
  // A blocked open would hang the whole test program, so it is tried in a child that can be
  // killed. Expectations that fail in the child do not reach the parent; its exit code is the one
  // result that does.
  const pid_t Child = ::fork();
  if (Child == 0) {
    Body();
    ::_exit(0);
  }
  // 500 polls with 10 ms between them make about five seconds. WNOHANG lets waitpid return 0 at
  // once while the child still runs.
  for (int I = 0; I < 500; ++I) {
    int Status = 0;
    if (::waitpid(Child, &Status, WNOHANG) == Child) {
      // A child that ended by a signal or with another code, such as 2 for an opened pipe, counts
      // as a failure too.
      return WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
    }
    ::usleep(10000);
  }
  ::kill(Child, SIGKILL);
  ::waitpid(Child, nullptr, 0);
  return false;
}

}  // namespace

TEST(FileStreamTest, ANamedPipeOrFolderIsRefusedWithoutWaitingOnIt) {
  const std::string Pipe = TempName("stream_pipe.html");
  // A pipe left by an interrupted run would make mkfifo fail with EEXIST.
  std::remove(Pipe.c_str());
  ASSERT_EQ(::mkfifo(Pipe.c_str(), 0600), 0);
  // A plain open of a pipe for reading or for writing waits until the other end is opened. Nobody
  // opens it here, so a stream that did not refuse the pipe could hang.
  const struct {
    const char* name;
    std::function<void()> open;
  } Cases[] = {
      {"read", [&] { TFileStream S(Pipe, fmOpenRead | fmShareDenyWrite); }},
      {"create", [&] { TFileStream S(Pipe, fmCreate); }},
      {"read and write", [&] { TFileStream S(Pipe, fmOpenReadWrite); }},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.name);
    EXPECT_TRUE(EndsWithoutWaiting([&] {
      try {
        C.open();
      } catch (const EFOpenError&) {
        ::_exit(0);
      } catch (const EFCreateError&) {
        ::_exit(0);
      }
      ::_exit(2);  // opened: a pipe is no document
    }));
  }
  // The conditional binds last: exit code 0 needs both the negative result and EINVAL, and errno
  // is read right after the call. A folder gives EISDIR instead.
  EXPECT_TRUE(EndsWithoutWaiting([&] { ::_exit(OpenRegularFile(Pipe.c_str(), O_RDONLY) < 0 && errno == EINVAL ? 0 : 2); }));
  EXPECT_EQ(NotRegularFileReason(Pipe.c_str()), "it is a named pipe, not a regular file");
  EXPECT_EQ(NotRegularFileReason(testing::TempDir().c_str()), "it is a folder, not a regular file");
  EXPECT_EQ(NotRegularFileReason("/dev/null"), "it is a device, not a regular file");
  EXPECT_EQ(OpenRegularFile(testing::TempDir().c_str(), O_RDONLY), -1);
  EXPECT_EQ(errno, EISDIR);
  std::remove(Pipe.c_str());
  // A regular file opens as before, blocking again for what follows.
  const std::string Plain = TempName("stream_plain.txt");
  { TFileStream S(Plain, fmCreate); }
  const int Fd = OpenRegularFile(Plain.c_str(), O_RDONLY);
  ASSERT_GE(Fd, 0);
  // The descriptor must come back without O_NONBLOCK, or later reads and writes could behave
  // differently from those on an ordinary open.
  EXPECT_EQ(::fcntl(Fd, F_GETFL) & O_NONBLOCK, 0);
  ::close(Fd);
  EXPECT_EQ(NotRegularFileReason(Plain.c_str()), "");
  std::remove(Plain.c_str());
}

TEST(FileStreamTest, AUniqueFileIsMadeNewForTheUserOnly) {
  const std::string Victim = TempName("stream_victim.txt");
  std::string Names[2];
  for (std::string& Name : Names) {
    Name = TempName("stream_dl-XXXXXX.html");
    // Name goes in as a template and comes back as the name of the created file. The 5 is the
    // length of ".html", the part after the six X's that must stay.
    auto S = TFileStream::CreateUnique(Name, 5);
    S->WriteBuffer("page", 4);
    EXPECT_EQ(Name.size(), TempName("stream_dl-XXXXXX.html").size());
    EXPECT_EQ(Name.substr(Name.size() - 5), ".html");
    struct stat St {};
    // lstat does not follow a symbolic link, so S_ISREG holds for the name itself and not for
    // something it points to.
    ASSERT_EQ(::lstat(Name.c_str(), &St), 0);
    EXPECT_TRUE(S_ISREG(St.st_mode));
    // 077 masks the permission bits of group and others: 0600 & 077 is 0, while 0644 & 077 would
    // be 044.
    EXPECT_EQ(St.st_mode & 077, 0u) << "readable by the user only";
  }
  // Both rounds start from the same template, so different names show that the X's are filled in
  // anew.
  EXPECT_NE(Names[0], Names[1]);
  for (const std::string& Name : {Names[0], Names[1], Victim}) {
    std::remove(Name.c_str());
  }
}
