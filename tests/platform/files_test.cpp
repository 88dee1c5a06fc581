// Files: case-insensitive paths, readers that stop at the end, the writer that keeps the old
// file whole when the new one cannot be written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>

#include "harness/harness.h"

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
      {qmh::path("assets/ui/none.png"), qmh::path("Assets/UI/none.png")},     // missing name kept as given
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
  EXPECT_EQ(qmh::readfile(p), std::string("1\r\n\xFE\xFF\xFF\xFF" "a\0b", 10));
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
    for (auto& e : fs::directory_iterator(qmh::dir())) n += e.path().filename().string().find(".tmp") != std::string::npos;
    return n;
  };

  // A disk that fills up half-way: the file-size limit makes the write itself fail.
  signal(SIGXFSZ, SIG_IGN);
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
  EXPECT_NE(console.find("players1.ppp"), std::string::npos);
  EXPECT_EQ(qmh::readfile(p), old);
  EXPECT_EQ(leftovers(), 0);

  // The same through the test switch that other subsystems use for their own failure paths.
  pf::test::failwrites(true);
  f = pf::openwrite(p);
  pf::writebytes(f, "new");
  testing::internal::CaptureStdout();
  EXPECT_FALSE(pf::closefile(f));
  testing::internal::GetCapturedStdout();
  pf::test::failwrites(false);
  EXPECT_EQ(qmh::readfile(p), old);
  EXPECT_EQ(leftovers(), 0);
}
