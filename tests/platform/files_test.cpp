// Files: case-insensitive paths, readers that stop at the end, the writer that keeps the old
// file whole when the new one cannot be written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "harness/asuser.h"
#include "harness/harness.h"
#include "platform/pfinternal.h"

namespace fs = std::filesystem;

TEST(Files, PathsResolveCaseInsensitively) {
  qmh::Session s;
  fs::create_directories(qmh::path("Assets/UI"));
  qmh::writefile(qmh::path("Assets/UI/Button.PNG"), "x");
  qmh::writefile(qmh::path("Assets/ui.txt"), "y");
  std::string real = qmh::path("Assets/UI/Button.PNG");
  struct Case {
    std::string in, out;
  } cases[] = {
      {qmh::path("assets/ui/button.png"), real},
      {qmh::path("ASSETS/Ui/BUTTON.png"), real},
      {qmh::dir() + "\\assets\\UI\\button.png", real},
      {qmh::path("assets/UI.TXT"), qmh::path("Assets/ui.txt")},
      {qmh::path("assets/ui/none.png"), qmh::path("Assets/UI/none.png")},  // missing name kept as given
      {qmh::path("assets/nofolder/a.png"), qmh::path("Assets/nofolder/a.png")},
  };
  for (const Case& c : cases) EXPECT_EQ(pf::resolvepath(c.in), c.out) << c.in;
  pf::File f = pf::openread(qmh::path("assets/ui/BUTTON.png"));
  ASSERT_NE(f, 0);
  EXPECT_EQ(pf::readbytes(f, 5), "x");
  EXPECT_TRUE(pf::closefile(f));
  EXPECT_TRUE(pf::direxists(qmh::path("assets/ui")));
  EXPECT_FALSE(pf::direxists(qmh::path("assets/uix")));
  EXPECT_EQ(pf::openread(qmh::path("assets/ui")), 0);  // a folder is no file
  EXPECT_EQ(pf::openread(qmh::path("assets/missing.txt")), 0);
}

TEST(Files, MakedirsCreatesEveryMissingFolder) {
  qmh::Session s;
  std::string deep = qmh::path("a/b c/d-v-0-0-2/");
  EXPECT_FALSE(pf::direxists(deep));
  EXPECT_TRUE(pf::makedirs(deep));
  EXPECT_TRUE(pf::direxists(deep));
  EXPECT_TRUE(pf::makedirs(deep));  // already there
  qmh::writefile(qmh::path("plain"), "");
  EXPECT_FALSE(pf::makedirs(qmh::path("plain/sub")));
}

TEST(Files, ReadersStopAtTheEnd) {
  qmh::Session s;
  qmh::writefile(qmh::path("six.bin"), std::string("\x01\x02\x00\x80\xAA\xBB", 6));
  pf::File f = pf::openread(qmh::path("six.bin"));
  ASSERT_NE(f, 0);
  EXPECT_EQ(pf::readint(f), int32_t(0x80000201u));
  EXPECT_FALSE(pf::endoffile(f));
  EXPECT_FALSE(pf::shortread(f));
  EXPECT_EQ(pf::readint(f), 0);  // two bytes left: nothing is made up from past the end
  EXPECT_TRUE(pf::shortread(f));
  EXPECT_TRUE(pf::endoffile(f));
  EXPECT_EQ(pf::readint(f), 0);
  EXPECT_EQ(pf::readbyte(f), 0);
  EXPECT_EQ(pf::readline(f), "");
  EXPECT_EQ(pf::readbytes(f, 10), "");
  pf::closefile(f);

  f = pf::openread(qmh::path("six.bin"));
  EXPECT_EQ(pf::readbytes(f, 4), std::string("\x01\x02\x00\x80", 4));
  EXPECT_EQ(pf::readbyte(f), 0xAA);
  EXPECT_FALSE(pf::shortread(f));
  EXPECT_EQ(pf::readbytes(f, 3), "\xBB");
  EXPECT_TRUE(pf::shortread(f));
  pf::closefile(f);

  qmh::writefile(qmh::path("lines.txt"), "one\r\ntwo\n\nl\xE4st");
  f = pf::openread(qmh::path("lines.txt"));
  std::vector<std::string> lines;
  while (!pf::endoffile(f)) lines.push_back(pf::readline(f));
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "", "l\xE4st"}));
  EXPECT_FALSE(pf::shortread(f));
  EXPECT_EQ(pf::readline(f), "");  // a line past the end reads as the empty text
  pf::closefile(f);
  // Stale and null handles read nothing.
  EXPECT_EQ(pf::readint(f), 0);
  EXPECT_TRUE(pf::endoffile(0));
  EXPECT_EQ(pf::readline(0), "");
}

TEST(Files, WriterReplacesTheFileWithExactlyTheWrittenBytes) {
  qmh::Session s;
  std::string p = qmh::path("settings.txt");
  qmh::writefile(p, "old contents that are longer");
  pf::File f = pf::openwrite(p);
  ASSERT_NE(f, 0);
  pf::writeline(f, "1");
  pf::writeint(f, -2);
  pf::writebytes(f, std::string("a\0b", 3));
  EXPECT_EQ(qmh::readfile(p), "old contents that are longer");  // nothing replaced before the close
  EXPECT_TRUE(pf::closefile(f));
  EXPECT_EQ(qmh::readfile(p), std::string("1\r\n\xFE\xFF\xFF\xFF"
                                          "a\0b",
                                          10));
  EXPECT_EQ(std::distance(fs::directory_iterator(qmh::dir()), fs::directory_iterator()), 4);  // no temp left
  // A differently cased name writes the existing file.
  f = pf::openwrite(qmh::path("SETTINGS.TXT"));
  pf::writeline(f, "2");
  EXPECT_TRUE(pf::closefile(f));
  EXPECT_EQ(qmh::readfile(p), "2\r\n");
  EXPECT_FALSE(fs::exists(qmh::path("SETTINGS.TXT")));
  EXPECT_EQ(pf::openwrite(qmh::path("nofolder/x.txt")), 0);
}

TEST(Files, AFailedWriteKeepsTheOldFileWhole) {
  qmh::Session s;
  std::string p = qmh::path("players1.ppp");
  std::string old(3224, 'p');
  qmh::writefile(p, old);
  auto leftovers = [&] {
    int n = 0;
    for (auto& e : fs::directory_iterator(qmh::dir()))
      n += e.path().filename().string().find(".tmp") != std::string::npos;
    return n;
  };

  // A disk that fills up half-way: the file-size limit makes the write itself fail, and the
  // platform's start has made sure the limit's signal does not end the program.
  struct sigaction sa {};
  sigaction(SIGXFSZ, nullptr, &sa);
  EXPECT_EQ(sa.sa_handler, SIG_IGN);
  rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  pf::File f = pf::openwrite(p);
  ASSERT_NE(f, 0);
  pf::writebytes(f, std::string(5000, 'n'));
  rlimit small = saved;
  small.rlim_cur = 1000;
  setrlimit(RLIMIT_FSIZE, &small);
  testing::internal::CaptureStdout();
  bool ok = pf::closefile(f);
  std::string console = testing::internal::GetCapturedStdout();
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_FALSE(ok);
  EXPECT_NE(console.find("players1.ppp: File too large; the old file is kept"), std::string::npos) << console;
  EXPECT_EQ(qmh::readfile(p), old);
  EXPECT_EQ(leftovers(), 0);

  // The same through the test switch that other subsystems use for their own failure paths.
  pf::test::failwrites(true);
  f = pf::openwrite(p);
  pf::writebytes(f, "new");
  testing::internal::CaptureStdout();
  EXPECT_FALSE(pf::closefile(f));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(qmh::readfile(p), old);
  EXPECT_EQ(leftovers(), 0);

  // Without an old file the line does not claim one was kept.
  f = pf::openwrite(qmh::path("new.ppp"));
  pf::writebytes(f, "new");
  testing::internal::CaptureStdout();
  EXPECT_FALSE(pf::closefile(f));
  console = testing::internal::GetCapturedStdout();
  pf::test::failwrites(false);
  EXPECT_NE(console.find("new.ppp: No space left on device"), std::string::npos) << console;
  EXPECT_EQ(console.find("kept"), std::string::npos) << console;
  EXPECT_FALSE(fs::exists(qmh::path("new.ppp")));
  EXPECT_EQ(leftovers(), 0);
}

TEST(Files, AFileThatCannotBeReadIsToldFromAMissingOne) {
  qmh::Session s;
  fs::create_directories(qmh::path("folder.ppp"));
  qmh::writefile(qmh::path("plain"), "x");
  mkfifo(qmh::path("pipe.ppp").c_str(), 0600);  // would block a plain open for ever
  qmh::writefile(qmh::path("good.ppp"), "abc");
  struct Case {
    std::string file;
    int status;
  } cases[] = {
      {"missing.ppp", pf::opennofile},     {"nofolder/missing.ppp", pf::opennofile},
      {"plain/below.ppp", pf::opennofile}, {"folder.ppp", pf::openfailed},
      {"pipe.ppp", pf::openfailed},        {"good.ppp", pf::openok},
  };
  for (const Case& c : cases) {
    pf::File f = pf::openread(qmh::path(c.file));
    EXPECT_EQ(pf::openstatus(), c.status) << c.file;
    EXPECT_EQ(f != 0, c.status == pf::openok) << c.file;
    EXPECT_EQ(pf::openerror().empty(), c.status == pf::openok) << c.file;
    pf::closefile(f);
  }
  EXPECT_TRUE(pf::pathmissing(qmh::path("missing.ppp")));
  EXPECT_TRUE(pf::pathmissing(qmh::path("plain/below.ppp")));
  EXPECT_FALSE(pf::pathmissing(qmh::path("folder.ppp")));

  // A file of mode 000, as a player's own account sees it.
  qmh::writefile(qmh::path("locked.ppp"), "secret");
  chmod(qmh::path("locked.ppp").c_str(), 0);
  if (!qmh::handover(qmh::dir())) GTEST_SKIP() << "the ordinary user cannot reach " << qmh::dir();
  int r = qmh::asuser([] {
    pf::File f = pf::openread(qmh::path("locked.ppp"));
    if (f != 0) return 1;
    if (pf::openstatus() != pf::openfailed) return 2;
    if (pf::openerror() != "Permission denied") return 3;
    return pf::pathmissing(qmh::path("locked.ppp")) ? 4 : 0;
  });
  EXPECT_EQ(r, 0);
}

TEST(Files, ReadsGoNoFurtherThanTheLimitAndTellTheSizeOnDisk) {
  qmh::Session s;
  // Sparse: three gigabytes on paper, nothing on the disk.
  std::string p = qmh::path("huge.ppp");
  qmh::writefile(p, "head");
  ASSERT_EQ(truncate(p.c_str(), int64_t(3) << 30), 0);
  pf::File f = pf::openread(p, 3224);
  ASSERT_NE(f, 0);
  EXPECT_EQ(pf::filesize(f), int64_t(3) << 30);
  EXPECT_EQ(pf::readbytes(f, 4), "head");
  EXPECT_EQ(pf::readbytes(f, 5000).size(), 3220u);
  EXPECT_TRUE(pf::endoffile(f));
  pf::closefile(f);
  f = pf::openread(qmh::path("missing"), 10);
  EXPECT_EQ(pf::filesize(f), 0);
}

TEST(Files, OnlyTheWritersOwnTemporaryFilesAreRemoved) {
  qmh::Session s;
  const char* stale[] = {"players1.ppp.tmp-AbC123", "players1.ppp.tmp-zzzzzz"};
  const char* kept[] = {"players1.ppp",
                        "players1.ppp.tmp-AbC12",
                        "players1.ppp.tmp-AbC1234",
                        "players1.ppp.tmp-Ab.123",
                        "players10.ppp.tmp-AbC123",
                        "xplayers1.ppp.tmp-AbC123",
                        "notes.txt.tmp-abcdef",
                        "players1.ppp.tmp-"};
  for (const char* n : stale) qmh::writefile(qmh::path(n), "x");
  for (const char* n : kept) qmh::writefile(qmh::path(n), "x");
  fs::create_directories(qmh::path("players1.ppp.tmp-folder"));
  fs::create_symlink(qmh::path("notes.txt.tmp-abcdef"), qmh::path("players1.ppp.tmp-link12"));
  EXPECT_EQ(pf::removetemps(qmh::dir(), "players1.ppp"), 2);
  for (const char* n : stale) EXPECT_FALSE(fs::exists(qmh::path(n))) << n;
  for (const char* n : kept) EXPECT_TRUE(fs::exists(qmh::path(n))) << n;
  EXPECT_TRUE(fs::exists(qmh::path("players1.ppp.tmp-folder")));
  EXPECT_TRUE(fs::is_symlink(qmh::path("players1.ppp.tmp-link12")));
  EXPECT_EQ(pf::removetemps(qmh::path("nofolder"), "players1.ppp"), 0);
}

// A data file is refused unread above the bound of its kind, whatever its size on paper, and the
// refusal says the truth for anything that is no plain file. A save file of the same size is
// still read as far as its limit goes.
TEST(Files, ADataFileIsRefusedUnreadAboveItsBoundOrWhenItIsNoPlainFile) {
  qmh::Session s;
  qmh::writefile(qmh::path("bound.lvl"), std::string(16384, 'b'));
  qmh::writefile(qmh::path("huge.lvl"), "head");
  ASSERT_EQ(truncate(qmh::path("huge.lvl").c_str(), int64_t(3) << 30), 0);  // sparse
  fs::create_directories(qmh::path("folder.lvl"));
  ASSERT_EQ(mkfifo(qmh::path("pipe.lvl").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", qmh::path("zero.lvl"));
  struct Case {
    const char* file;
    int status;
    std::string why;
  } cases[] = {
      {"bound.lvl", pf::openok, ""},
      {"huge.lvl", pf::openlarge, "it holds more than 16 KB"},
      {"folder.lvl", pf::openfailed, "it is a folder, not a plain file"},
      {"pipe.lvl", pf::openfailed, "it is not a plain file"},
      {"zero.lvl", pf::openfailed, "it is not a plain file"},
      {"missing.lvl", pf::opennofile, "No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    pf::File f = pf::opendata(qmh::path(c.file), 16384);
    EXPECT_EQ(pf::openstatus(), c.status);
    EXPECT_EQ(pf::openerror(), c.why);
    EXPECT_EQ(f != 0, c.status == pf::openok);
    if (f) {
      EXPECT_EQ(pf::readbytes(f, 20000).size(), 16384u);
    }
    pf::closefile(f);
  }
  pf::File f = pf::openread(qmh::path("huge.lvl"), 3908);
  EXPECT_EQ(pf::filesize(f), int64_t(3) << 30);
  EXPECT_EQ(pf::readbytes(f, 5000).size(), 3908u);
  pf::closefile(f);

  // The reader of pictures and sounds is the same one, bounded by the largest of those.
  std::string bytes, r;
  int64_t size = 0;
  int err = 0;
  bool ok = true;
  r = pf::detail::readresolved(qmh::path("huge.lvl"), ok);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(r.empty());
  EXPECT_EQ(pf::detail::readbounded(qmh::path("huge.lvl"), 1000, true, bytes, size, err), pf::openlarge);
  EXPECT_EQ(size, int64_t(3) << 30);
  EXPECT_TRUE(bytes.empty());
  r = pf::detail::readresolved(qmh::path("bound.lvl"), ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(r.size(), 16384u);
}

// A write that fails in the same way at every save of a run (a folder it cannot write in, a
// full disk) is said once; a write that succeeds makes the next failure news again.
TEST(Files, AFailingWriteIsSaidOnceAFileUntilOneSucceeds) {
  qmh::Session s;
  rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  auto save = [&](const std::string& name, bool fits) {
    rlimit small = saved;
    small.rlim_cur = 1000;
    if (!fits) setrlimit(RLIMIT_FSIZE, &small);
    pf::File f = pf::openwrite(qmh::path(name));
    pf::writebytes(f, std::string(5000, 'n'));
    testing::internal::CaptureStdout();
    pf::closefile(f);
    std::string said = testing::internal::GetCapturedStdout();
    setrlimit(RLIMIT_FSIZE, &saved);
    return said;
  };
  const std::string a = "Cannot write " + qmh::path("a.ppp") + ": File too large\n";
  EXPECT_EQ(save("a.ppp", false), a);
  EXPECT_EQ(save("a.ppp", false), "");
  EXPECT_EQ(save("b.ppp", false), "Cannot write " + qmh::path("b.ppp") + ": File too large\n");
  EXPECT_EQ(save("a.ppp", false), "");
  EXPECT_EQ(save("a.ppp", true), "");
  EXPECT_EQ(save("a.ppp", false), "Cannot write " + qmh::path("a.ppp") + ": File too large; the old file is kept\n");
  // A save into a folder that is gone, once a file too.
  testing::internal::CaptureStdout();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(pf::openwrite(qmh::path("gone/c.ppp")), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Cannot write " + qmh::path("gone/c.ppp") + ": no folder\n");
}

// The temporary file a save writes is never handed on to a program the game may start.
TEST(Files, TheSavesTemporaryFileIsClosedOnExec) {
  qmh::Session s;
  int checked = 0, inherited = 0;
  pf::test::setwritestephook([&] {
    for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
      std::error_code ec;
      fs::path to = fs::read_symlink(e.path(), ec);
      if (ec || to.filename().string().find("x.ppp.tmp-") == std::string::npos) continue;
      ++checked;
      int flags = fcntl(std::stoi(e.path().filename().string()), F_GETFD);
      if (flags < 0 || !(flags & FD_CLOEXEC)) ++inherited;
    }
  });
  pf::File f = pf::openwrite(qmh::path("x.ppp"));
  pf::writebytes(f, "bytes");
  EXPECT_TRUE(pf::closefile(f));
  pf::test::setwritestephook(nullptr);
  EXPECT_GT(checked, 0);
  EXPECT_EQ(inherited, 0);
}

// The handle stores give slot 1 first, even to a store that holds nothing yet, not even its
// empty slot 0.
TEST(Files, AHandleStoreThatHoldsNothingYetGivesSlotOne) {
  struct Rec {
    bool used = false;
    uint16_t gen = 0;
    int v = 0;
  };
  std::vector<Rec> slots;
  Rec r;
  r.v = 7;
  int32_t h = pf::detail::slotstore(slots, std::move(r));
  EXPECT_EQ(h, (1 << 16) | 1);
  ASSERT_EQ(slots.size(), 2u);
  EXPECT_FALSE(slots[0].used);
  ASSERT_NE(pf::detail::slotfind(slots, h), nullptr);
  EXPECT_EQ(pf::detail::slotfind(slots, h)->v, 7);
}
