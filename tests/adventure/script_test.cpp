// The input scripts that record a session and play it back into the program.
#include <gtest/gtest.h>

#include "platform/pftest.h"

TEST(InputScript, ReadsWhatItWritesAndRefusesWhatItCannotPlay) {
  const std::string text =
      "# comment\n"
      "3 move 512 300\n"
      "3 press 1\r\n"
      "4 release 1\n"
      "\n"
      "9 keydown 114\n"
      "12 text Anna M\xc3\xbcller\n"
      "12 keyup 114\n"
      "20 focuslost\n"
      "40 focusgained\n"
      "41 close\n"
      "50 click 10 20\n"
      "51 click 30 40 2\n"
      "51 keydown 13\n";
  std::vector<pf::test::ScriptEvent> ev;
  std::string why;
  ASSERT_TRUE(pf::test::parseinputscript(text, ev, why)) << why;
  ASSERT_EQ(ev.size(), 16u);
  EXPECT_EQ(ev[4].text, "Anna M\xc3\xbcller");
  // A click is a move and a press, let go on the next frame before that frame's own lines.
  EXPECT_EQ(ev[11].op, pf::test::scriptrelease);
  EXPECT_EQ(ev[11].frame, 51);
  EXPECT_EQ(ev[13].op, pf::test::scriptpress);
  EXPECT_EQ(ev[13].a, 2);
  EXPECT_EQ(ev[14].op, pf::test::scriptkeydown);
  EXPECT_EQ(ev[15].frame, 52);
  std::string again = pf::test::formatinputscript(ev);
  std::vector<pf::test::ScriptEvent> ev2;
  ASSERT_TRUE(pf::test::parseinputscript(again, ev2, why));
  EXPECT_EQ(pf::test::formatinputscript(ev2), again);
  EXPECT_NE(again.find("50 click 10 20\n51 click 30 40 2\n51 keydown 13\n"), std::string::npos) << again;

  for (const char* bad : {"5 move 1\n", "0 close\n", "5 press 3\n", "5 jump\n", "9 close\n8 close\n", "x close\n",
                          "5 text\n", "5 click 1 2 3\n"}) {
    EXPECT_FALSE(pf::test::parseinputscript(bad, ev, why)) << bad;
    EXPECT_TRUE(ev.empty()) << bad;
  }
}
