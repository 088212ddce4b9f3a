// Files named by a user or an INI file are opened only when they are regular files.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/regular_file.h"
#include "testsupport/temp_dir.h"

namespace {

using platform::FileProblem;
using platform::FileProblemKind;
using platform::RegularFile;
using testsupport::TempDir;

// Every case must fail at Open at once: the limit of 99 bytes makes the 100-byte file too large by
// exactly one byte.
TEST(RegularFile, RefusesWhatIsNoRegularFileWithoutWaiting) {
  TempDir dir;
  const std::string fifo = dir.File("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The link shows that Open follows a link and judges what it leads to.
  ASSERT_EQ(::symlink(fifo.c_str(), dir.File("link-to-pipe").c_str()), 0);
  ::mkdir(dir.File("folder").c_str(), 0700);
  const std::string big = dir.Write("big", std::string(100, 'x'));

  struct Case {
    std::string path;
    FileProblemKind kind;
    std::string text;
  };
  // A FIFO without a writer would hang a plain open; /dev/zero never ends.
  const std::vector<Case> cases = {
      {fifo, FileProblemKind::NotRegular, "is a FIFO, not a regular file"},
      {dir.File("link-to-pipe"), FileProblemKind::NotRegular, "is a FIFO, not a regular file"},
      {"/dev/zero", FileProblemKind::NotRegular, "is a character device, not a regular file"},
      {dir.File("folder"), FileProblemKind::NotRegular, "is a directory, not a regular file"},
      {dir.File("none"), FileProblemKind::Missing, "does not exist"},
      {dir.File("none/deeper"), FileProblemKind::Missing, "does not exist"},
      {big, FileProblemKind::TooLarge, "is larger than 99 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    RegularFile file;
    FileProblem problem;
    // The third argument is the largest size Open accepts.
    EXPECT_FALSE(file.Open(c.path, &problem, 99));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(problem.kind, c.kind);
    EXPECT_EQ(problem.Text(), c.text);
  }

  RegularFile file;
  FileProblem problem;
  // A limit equal to the file's size is accepted: 100 bytes opens with a limit of 100.
  ASSERT_TRUE(file.Open(big, &problem, 100));
  EXPECT_FALSE(problem);
  EXPECT_EQ(file.Size(), 100u);
  std::string text;
  // ReadRegularFile applies the same inclusive bound as Open.
  EXPECT_FALSE(platform::ReadRegularFile(big, text, 99, &problem));
  EXPECT_EQ(problem.kind, FileProblemKind::TooLarge);
  EXPECT_TRUE(platform::ReadRegularFile(big, text, 100, &problem));
  EXPECT_EQ(text, std::string(100, 'x'));
}

// A file the user may not read is there but cannot be read: not the same as a missing one.
TEST(RegularFile, FileWithoutReadPermissionIsASystemRefusal) {
  TempDir dir;
  const std::string path = dir.Write("secret.ini", "[A]\nK=1\n");
  // Mode 0200 lets the owner write but not read, so the file exists yet opening it for reading
  // fails with EACCES.
  ASSERT_EQ(::chmod(path.c_str(), 0200), 0);
  // Root reads every file; as root the check runs in a child that has become nobody.
  const bool root = ::geteuid() == 0;
  if (root) {
    // The child, no longer the owner, must be able to pass through the folder, so that the refusal
    // it sees comes from the file's own mode.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  }
  // When not root no process is forked: child stays 0 and the check runs in this process.
  const pid_t child = root ? ::fork() : 0;
  if (child == 0) {
    // Failing to change user exits with 2, kept apart from 1 for a failed check.
    if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
    RegularFile file;
    FileProblem problem;
    const bool refused = !file.Open(path, &problem) && problem.kind == FileProblemKind::System &&
                         problem.errorCode == EACCES &&
                         problem.Text() == "cannot be read: Permission denied" &&
                         problem.Reason() == "Permission denied";
    // The forked child can report only through its exit status: 0 when refused as expected, 1
    // otherwise.
    if (root) ::_exit(refused ? 0 : 1);
    EXPECT_TRUE(refused) << problem.Text();
    // Without a fork there is no child to wait for.
    return;
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// Writes `content` to a file, reads it back through a LineReader bounded at `maxLength`, and
// returns the lines, with whether each was cut when `cuts` is given.
std::vector<std::string> Lines(const std::string& content, std::size_t maxLength,
                               std::vector<bool>* cuts = nullptr) {
  TempDir dir;
  const std::string path = dir.Write("lines", content);
  RegularFile file;
  EXPECT_TRUE(file.Open(path));
  platform::LineReader reader(file, maxLength);
  std::vector<std::string> lines;
  std::string line;
  bool cut = false;
  while (reader.Next(line, &cut)) {
    lines.push_back(line);
    if (cuts != nullptr) cuts->push_back(cut);
  }
  // The loop must have ended at the end of the file, not at a read problem.
  EXPECT_FALSE(reader.Problem());
  return lines;
}

TEST(LineReader, SplitsAtLineFeedsAndBoundsEveryLine) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Lines("", 10), V{});
  // Lines split only at "\n", so "\r" stays in a line; a last line without "\n" is still returned,
  // and a final "\n" adds no empty line.
  EXPECT_EQ(Lines("a\n\nb\r\nlast", 10), (V{"a", "", "b\r", "last"}));
  EXPECT_EQ(Lines("a\n", 10), V{"a"});

  std::vector<bool> cuts;
  // The 14-character line is cut to its first 10 characters and flagged; its rest is dropped, not
  // returned as a line of its own, so "ok" follows.
  EXPECT_EQ(Lines("0123456789\n01234567890123\nok\n", 10, &cuts), (V{"0123456789", "0123456789", "ok"}));
  EXPECT_EQ(cuts, (std::vector<bool>{false, true, false}));

  // Lines across the reader's blocks, and one far longer than a block, cut to the bound.
  const std::string across = std::string(70000, 'a') + "\n" + std::string(200000, 'b') + "\nend";
  const V lines = Lines(across, 100000);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], std::string(70000, 'a'));
  EXPECT_EQ(lines[1], std::string(100000, 'b'));
  EXPECT_EQ(lines[2], "end");
}

}  // namespace
