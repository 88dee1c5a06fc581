// Input: press counts, held states, keys, the typed queue, flush, close, suspend and resume.
#include <gtest/gtest.h>

#include "harness/harness.h"

namespace {
std::u16string drain() {
  std::u16string s;
  while (int c = pf::nextchar()) s += char16_t(c);
  return s;
}
}  // namespace

TEST(Input, PressCountsSinceTheLastQueryAndHeldStates) {
  qmh::Session s;
  pf::test::feedbutton(1, true);
  pf::test::feedbutton(1, false);
  pf::test::feedbutton(1, true);
  pf::pollinput();
  EXPECT_TRUE(pf::mousedown(1));
  EXPECT_FALSE(pf::mousedown(2));
  EXPECT_EQ(pf::mousehits(1), 2);
  EXPECT_EQ(pf::mousehits(1), 0);  // the query resets
  pf::test::feedbutton(2, true);
  pf::test::feedbutton(1, false);
  pf::pollinput();
  pf::pollinput();  // presses wait for their query across polls
  EXPECT_EQ(pf::mousehits(2), 1);
  EXPECT_TRUE(pf::mousedown(2));
  EXPECT_FALSE(pf::mousedown(1));
  EXPECT_EQ(pf::mousehits(3), 0);
  EXPECT_FALSE(pf::mousedown(0));
}

TEST(Input, KeysAreHeldUntilReleased) {
  qmh::Session s;
  for (int vk : {13, 27, 32, 112, 113, 114, 115}) {
    EXPECT_FALSE(pf::keydown(vk));
    pf::test::feedkey(vk, true);
    pf::pollinput();
    EXPECT_TRUE(pf::keydown(vk)) << vk;
    pf::pollinput();
    EXPECT_TRUE(pf::keydown(vk)) << vk;
    pf::test::feedkey(vk, false);
    EXPECT_FALSE(pf::keydown(vk)) << vk;
  }
  pf::test::feedkey(65, true);
  EXPECT_FALSE(pf::keydown(65));
  EXPECT_FALSE(pf::keydown(-1));
  EXPECT_FALSE(pf::keydown(1000));
}

TEST(Input, TypedQueueHoldsTextBackspaceAndEnter) {
  qmh::Session s;
  pf::test::feedtext(u"An");
  pf::test::feedkey(8, true);
  pf::test::feedutf8("\xC3\xA9\xD0\x96\xF0\x9F\x98\x80");  // e acute, Cyrillic Zhe, an emoji
  pf::test::feedkey(9, true);
  pf::test::feedkey(27, true);
  pf::test::feedkey(13, true);
  pf::test::feedutf8("\x80z");  // a stray continuation byte is skipped
  EXPECT_EQ(drain(), (std::u16string{u'A', u'n', 8, 0xE9, 0x416, 0xD83D, 0xDE00, 9, 27, 13, u'z'}));
  EXPECT_EQ(pf::nextchar(), 0);
  EXPECT_TRUE(pf::keydown(13));  // Enter is also a held key
}

TEST(Input, FlushForgetsPressesAndTheQueueButNotHeldKeysOrTheMouse) {
  qmh::Session s;
  pf::test::feedkey(32, true);
  pf::test::feedkey(27, true);
  pf::test::feedkey(27, false);
  pf::test::feedtext(u"ab");
  pf::test::feedbutton(1, true);
  pf::pollinput();
  ASSERT_TRUE(pf::keydown(27));  // tapped before the poll
  pf::flushkeys();
  EXPECT_TRUE(pf::keydown(32));   // still held
  EXPECT_FALSE(pf::keydown(27));  // the tap is forgotten
  EXPECT_EQ(pf::nextchar(), 0);
  EXPECT_TRUE(pf::mousedown(1));
  EXPECT_EQ(pf::mousehits(1), 1);
  pf::pollinput();
  EXPECT_TRUE(pf::keydown(32));  // no repeat is needed to bring it back
}

// A key that goes down and up between two polls counts as down for the one frame after it;
// a held key counts every frame, and a tap during a hold changes nothing.
TEST(Input, AKeyTappedBetweenTwoFramesIsDownInTheNextFrameOnly) {
  qmh::Session s;
  using pf::test::feedkey;
  qmh::at(2, [] { feedkey(27, true), feedkey(27, false); });
  qmh::at(4, [] { feedkey(27, true), feedkey(27, false), feedkey(27, true), feedkey(27, false); });
  qmh::at(6, [] { feedkey(13, true); });
  qmh::at(7, [] { feedkey(13, false), feedkey(13, true); });
  qmh::at(9, [] { feedkey(13, false); });
  std::vector<int> esc, enter;
  qmh::run(10, [&](int f) {
    if (pf::keydown(27)) esc.push_back(f);
    if (pf::keydown(13)) enter.push_back(f);
  });
  EXPECT_EQ(esc, (std::vector<int>{2, 4}));
  EXPECT_EQ(enter, (std::vector<int>{6, 7, 8}));

  // Through the system's own key events too.
  pf::test::sendkey(32, true);
  pf::test::sendkey(32, false);
  pf::pollinput();
  EXPECT_TRUE(pf::keydown(32));
  pf::pollinput();
  EXPECT_FALSE(pf::keydown(32));
}

TEST(Input, CloseRequestIsReportedOnce) {
  qmh::Session s;
  EXPECT_FALSE(pf::closerequested());
  qmh::closewindow(2);
  qmh::run(1);
  EXPECT_FALSE(pf::closerequested());
  qmh::run(1);
  EXPECT_TRUE(pf::closerequested());
  EXPECT_FALSE(pf::closerequested());
}

TEST(Input, SuspendAndResumeClearPendingStateAndQueueInOrder) {
  qmh::Session s;
  pf::test::feedbutton(1, true);
  pf::test::feedkey(27, true);
  pf::test::feedtext(u"x");
  pf::test::feedappevent(pf::appsuspend);
  EXPECT_EQ(pf::mousehits(1), 0);
  EXPECT_FALSE(pf::mousedown(1));
  EXPECT_FALSE(pf::keydown(27));
  EXPECT_EQ(pf::nextchar(), 0);
  pf::test::feedappevent(pf::appresume);
  EXPECT_EQ(pf::nextappevent(), pf::appsuspend);
  EXPECT_EQ(pf::nextappevent(), pf::appresume);
  EXPECT_EQ(pf::nextappevent(), pf::appnone);

  // The click that brings the window back is no click; the next one is.
  qmh::appevent(3, pf::appresume);
  qmh::press(3, 1);
  qmh::release(4, 1);
  qmh::press(5, 1);
  qmh::run(3);
  EXPECT_EQ(pf::mousehits(1), 0);
  EXPECT_EQ(pf::nextappevent(), pf::appresume);
  qmh::run(2);
  EXPECT_EQ(pf::mousehits(1), 1);
}

TEST(Input, ScheduledInputArrivesOnItsFrame) {
  qmh::Session s;
  std::vector<int> held, hits;
  qmh::key(3, 114, 2);
  qmh::click(5, 300, 200);
  qmh::run(7, [&](int f) {
    if (pf::keydown(114)) held.push_back(f);
    if (pf::mousehits(1)) hits.push_back(f);
  });
  EXPECT_EQ(held, (std::vector<int>{3, 4}));
  EXPECT_EQ(hits, (std::vector<int>{5}));
  EXPECT_EQ(qmh::frame(), 7);
  int x, y;
  pf::mouseclient(x, y);
  EXPECT_EQ(x, 300);
  EXPECT_EQ(y, 200);
}

TEST(Input, SystemEventsDriveTheSameState) {
  qmh::Session s;
  using namespace pf::test;
  sendmouse(120, 80);
  sendmouse(120, 80, 1, true);
  sendmouse(121, 80, 1, false);
  sendmouse(121, 80, 2, true);
  sendmouse(121, 80, 3, true);  // the middle button is not the game's
  sendkey(114, true);
  sendkey(13, true);
  sendkey(13, true);  // auto-repeat
  sendtext("h\xC3\xA9");
  sendkey(8, true);
  sendkey(65, true);
  pf::pollinput();
  int x, y;
  pf::mouseclient(x, y);
  EXPECT_EQ(x, 121);
  EXPECT_EQ(y, 80);
  EXPECT_EQ(pf::mousehits(1), 1);
  EXPECT_FALSE(pf::mousedown(1));
  EXPECT_TRUE(pf::mousedown(2));
  EXPECT_TRUE(pf::keydown(114));
  EXPECT_TRUE(pf::keydown(13));
  EXPECT_EQ(drain(), (std::u16string{13, 13, u'h', 0xE9, 8}));
  sendkey(13, false);
  sendwindow(sendfocuslost);
  sendwindow(sendfocusgained);
  sendmouse(10, 10, 1, true);  // the activating click
  sendwindow(sendclose);
  pf::pollinput();
  EXPECT_FALSE(pf::keydown(13));
  EXPECT_FALSE(pf::keydown(114));  // cleared by the suspend
  EXPECT_FALSE(pf::mousedown(2));
  EXPECT_EQ(pf::mousehits(1), 0);
  EXPECT_EQ(pf::nextappevent(), pf::appsuspend);
  EXPECT_EQ(pf::nextappevent(), pf::appresume);
  EXPECT_TRUE(pf::closerequested());
  sendwindow(sendquit);
  pf::pollinput();
  EXPECT_TRUE(pf::closerequested());
}
