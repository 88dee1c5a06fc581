// Audio without a device: sounds load, channels keep their state and end after their length.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "harness/harness.h"
#include "platform/pfinternal.h"

namespace {
struct Sounds {
  pf::Sound wav, ogg, loop;
};
// 200 ms sounds: a WAV, an Ogg Vorbis and a looping Ogg Vorbis.
Sounds make() {
  Sounds s;
  qmh::writewav(qmh::path("beep.wav"), qmh::tone(200), 22050, 1);
  qmh::writeogg(qmh::path("beep.ogg"), qmh::tone(200, 44100), 44100, 1);
  s.wav = pf::loadsound(qmh::path("beep.wav"), false);
  s.ogg = pf::loadsound(qmh::path("beep.ogg"), false);
  s.loop = pf::loadsound(qmh::path("beep.ogg"), true);
  return s;
}
}  // namespace

TEST(Audio, SoundsPlayForTheirLengthWithoutADevice) {
  qmh::Session session;
  EXPECT_FALSE(pf::test::audiodevice());
  Sounds s = make();
  ASSERT_NE(s.wav, 0);
  ASSERT_NE(s.ogg, 0);
  pf::Channel a = pf::playsound(s.wav), b = pf::playsound(s.ogg), c = pf::playsound(s.loop);
  pf::Channel d = pf::playsound(s.wav);  // the same sound again overlaps on a channel of its own
  EXPECT_NE(a, d);
  for (pf::Channel ch : {a, b, c, d}) EXPECT_TRUE(pf::channelplaying(ch));
  qmh::run(9);  // 180 ms
  for (pf::Channel ch : {a, b, c, d}) EXPECT_TRUE(pf::channelplaying(ch));
  qmh::run(3);  // 240 ms
  EXPECT_FALSE(pf::channelplaying(a));
  EXPECT_FALSE(pf::channelplaying(b));
  EXPECT_TRUE(pf::channelplaying(c));  // loops
  qmh::run(50);
  EXPECT_TRUE(pf::channelplaying(c));
  pf::stopchannel(c);
  EXPECT_FALSE(pf::channelplaying(c));
  EXPECT_EQ(pf::test::livechannels(), 0);
}

TEST(Audio, CuePauseResumeAndStop) {
  qmh::Session session;
  Sounds s = make();
  pf::Channel m = pf::cuesound(s.loop);
  ASSERT_NE(m, 0);
  EXPECT_FALSE(pf::channelplaying(m));
  qmh::run(20);
  pf::resumechannel(m);
  EXPECT_TRUE(pf::channelplaying(m));
  pf::pausechannel(m);
  EXPECT_FALSE(pf::channelplaying(m));
  pf::resumechannel(m);
  EXPECT_TRUE(pf::channelplaying(m));
  pf::stopchannel(m);
  pf::resumechannel(m);  // a stopped channel stays stopped
  EXPECT_FALSE(pf::channelplaying(m));

  // A paused short sound does not run out while paused.
  pf::Channel e = pf::playsound(s.wav);
  pf::pausechannel(e);
  qmh::run(30);
  pf::resumechannel(e);
  EXPECT_TRUE(pf::channelplaying(e));
  qmh::run(11);
  EXPECT_FALSE(pf::channelplaying(e));
}

TEST(Audio, AStaleChannelNeverReachesTheNextSound) {
  qmh::Session session;
  Sounds s = make();
  pf::Channel old = pf::playsound(s.wav);
  qmh::run(12);
  ASSERT_FALSE(pf::channelplaying(old));
  pf::Channel music = pf::playsound(s.loop);  // takes the freed mixer channel
  ASSERT_TRUE(pf::channelplaying(music));
  EXPECT_NE(music, old);
  qmh::clearsounds();
  pf::channelvolume(old, 0.2f);
  pf::pausechannel(old);
  pf::stopchannel(old);
  pf::resumechannel(old);
  EXPECT_TRUE(qmh::sounds().empty());
  EXPECT_TRUE(pf::channelplaying(music));
}

TEST(Audio, VolumeAndPanAreClampedAndLogged) {
  qmh::Session session;
  Sounds s = make();
  qmh::run(2);
  pf::Channel c = pf::playsound(s.ogg);
  pf::channelvolume(c, 1.0000004f);
  pf::channelpan(c, -0.4352f);
  qmh::run(1);
  pf::channelvolume(c, -0.05f);
  pf::channelpan(c, 3);
  pf::channelpan(c, 3);  // unchanged: not logged again
  auto log = qmh::sounds();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].op, pf::test::soundplay);
  EXPECT_EQ(log[0].frame, 2);
  EXPECT_EQ(log[0].channel, c);
  EXPECT_EQ(log[0].file, qmh::path("beep.ogg"));
  EXPECT_EQ(log[0].volume, 1.0f);  // what the frame that started it set
  EXPECT_EQ(log[0].pan, -0.4352f);
  EXPECT_EQ(log[1].op, pf::test::soundvolume);
  EXPECT_EQ(log[1].volume, 0.0f);
  EXPECT_EQ(log[2].op, pf::test::soundpan);
  EXPECT_EQ(log[2].pan, 1.0f);
  EXPECT_EQ(qmh::played().size(), 1u);
}

TEST(Audio, BadFilesAndEmptySlotsPlayNothing) {
  qmh::Session session;
  qmh::writefile(qmh::path("bad.ogg"), "OggS and then nothing useful at all");
  qmh::writefile(qmh::path("bad.wav"), "RIFF\x10\0\0\0WAVEjunkjunk");
  qmh::writefile(qmh::path("text.ogg"), "just some words in a file");
  for (const char* f : {"bad.ogg", "bad.wav", "text.ogg", "missing.ogg"})
    EXPECT_EQ(pf::loadsound(qmh::path(f), false), 0) << f;
  EXPECT_EQ(pf::playsound(0), 0);
  EXPECT_EQ(pf::cuesound(0), 0);
  EXPECT_FALSE(pf::channelplaying(0));
  pf::channelvolume(0, 1);
  Sounds s = make();
  pf::Channel c = pf::playsound(s.wav);
  pf::Sound gone = s.wav;
  pf::freesound(s.wav);
  EXPECT_EQ(s.wav, 0);
  EXPECT_FALSE(pf::channelplaying(c));  // freeing a sound stops it
  EXPECT_EQ(pf::playsound(gone), 0);
  EXPECT_TRUE(qmh::played().size() == 1);
}

namespace {
// A stereo title at the mixer's own rate, so the stream passes its samples through unchanged.
std::string title(const std::string& name, int ms) {
  std::vector<int16_t> mono = qmh::tone(ms, 44100, 330), stereo;
  for (int16_t v : mono) stereo.push_back(v), stereo.push_back(int16_t(v / 2));
  qmh::writeogg(qmh::path(name), stereo, 44100, 2);
  return qmh::path(name);
}
}  // namespace

TEST(Audio, TitlesStreamAndEffectsDecodeWhenFirstPlayed) {
  qmh::Session session;
  std::string music = title("music.ogg", 11000), effect = title("effect.ogg", 2000);
  pf::Sound m = pf::loadsound(music, true), e = pf::loadsound(effect, false);
  ASSERT_NE(m, 0);
  ASSERT_NE(e, 0);
  EXPECT_EQ(pf::test::soundmemory(m), qmh::readfile(music).size());   // kept compressed
  EXPECT_EQ(pf::test::soundmemory(e), qmh::readfile(effect).size());  // until it first plays,
  pf::Channel c = pf::playsound(e);
  EXPECT_EQ(pf::test::soundmemory(e), size_t(2 * 44100 * 2 * 2));  // then decoded whole
  qmh::run(99);
  EXPECT_TRUE(pf::channelplaying(c));  // and as long as it is
  qmh::run(2);
  EXPECT_FALSE(pf::channelplaying(c));

  // A WAV title streams too.
  std::vector<int16_t> pcm;
  for (int i = 0; i < 44100 * 11; ++i) pcm.push_back(int16_t(i * 7)), pcm.push_back(int16_t(-i * 3));
  qmh::writewav(qmh::path("win.wav"), pcm, 44100, 2);
  pf::Sound w = pf::loadsound(qmh::path("win.wav"), true);
  EXPECT_EQ(pf::test::soundmemory(w), qmh::readfile(qmh::path("win.wav")).size());

  // Over the end of each title and into its second round: sample for sample the whole decode.
  for (const std::string& file : {music, qmh::path("win.wav")}) {
    std::vector<int16_t> whole, streamed;
    const int frames = 44100 * 11 + 44100 / 2;
    ASSERT_TRUE(pf::test::decodesound(file, false, frames, whole)) << file;
    ASSERT_TRUE(pf::test::decodesound(file, true, frames, streamed)) << file;
    ASSERT_EQ(whole.size(), size_t(frames) * 2) << file;
    ASSERT_EQ(streamed.size(), whole.size()) << file;
    size_t diff = 0;
    while (diff < whole.size() && whole[diff] == streamed[diff]) ++diff;
    EXPECT_EQ(diff, whole.size()) << file << ": first difference at frame " << diff / 2;
  }

  // Without a device a streamed title lasts its length, like any sound.
  pf::Channel once = pf::playsound(pf::loadsound(music, false));
  qmh::run(545);
  EXPECT_TRUE(pf::channelplaying(once));
  qmh::run(10);
  EXPECT_FALSE(pf::channelplaying(once));
}

TEST(Audio, StreamedTitlePlaysPausesAndStopsOnADevice) {
  qmh::Session session;
  pf::test::setaudiomanual(false);
  std::string music = title("music.ogg", 11000);
  pf::Sound m = pf::loadsound(music, true);
  if (!pf::test::audiodevice()) {
    pf::test::setaudiomanual(true);
    GTEST_SKIP() << "no audio device, not even the dummy one";
  }
  pf::Channel c = pf::cuesound(m);
  pf::channelvolume(c, 0.5f);
  pf::channelpan(c, -0.4f);
  pf::resumechannel(c);
  for (int i = 0; i < 20; ++i) {  // the mixer runs on its own thread meanwhile
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(pf::channelplaying(c));
  }
  // The mixer really pulls the title, once a busy machine lets its thread run.
  for (int i = 0; i < 12000 && pf::test::channelmixed(c) <= 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_GT(pf::test::channelmixed(c), 0);
  pf::pausechannel(c);
  EXPECT_FALSE(pf::channelplaying(c));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  int64_t held = pf::test::channelmixed(c);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(pf::test::channelmixed(c), held);  // and stops pulling while paused
  pf::resumechannel(c);
  EXPECT_TRUE(pf::channelplaying(c));
  pf::Channel second = pf::playsound(m);  // a second stream of the same title beside it
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(pf::channelplaying(second));
  pf::stopchannel(c);
  EXPECT_FALSE(pf::channelplaying(c));
  pf::freesound(m);  // stops the second stream while the mixer may be in it
  EXPECT_FALSE(pf::channelplaying(second));
  EXPECT_EQ(pf::test::livechannels(), 0);
  pf::test::setaudiomanual(true);
}

// The device opened ahead on its own thread, as the window comes up: the first sound plays on
// it; and a device opened ahead but not wanted any more is closed again, sounds going silent.
TEST(Audio, DeviceOpenedAheadIsTakenByTheFirstSoundOrClosed) {
  qmh::Session session;
  pf::test::setaudiomanual(false);
  pf::detail::audioahead();
  pf::detail::audioahead();  // once is enough; a second call while it runs does nothing
  Sounds s = make();
  if (!pf::test::audiodevice()) {
    pf::test::setaudiomanual(true);
    GTEST_SKIP() << "no audio device, not even the dummy one";
  }
  pf::Channel c = pf::playsound(s.loop);
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  EXPECT_TRUE(pf::channelplaying(c));
  pf::test::setaudiomanual(true);
  EXPECT_FALSE(pf::test::audiodevice());

  pf::test::setaudiomanual(false);
  pf::detail::audioahead();
  pf::test::setaudiomanual(true);  // before any sound: the device opened ahead is let go
  pf::Channel silent = pf::playsound(pf::loadsound(qmh::path("beep.wav"), false));
  EXPECT_TRUE(pf::channelplaying(silent));
  EXPECT_FALSE(pf::test::audiodevice());
}

// Sound files read ahead by the prefetch worker load exactly as read from disk: taken at once or
// once the worker is done, and a damaged or missing file fails as it would anyway.
TEST(Audio, SoundsReadAheadLoadAsFromDisk) {
  qmh::Session session;
  mkdir(qmh::path("ahead").c_str(), 0700);
  qmh::writewav(qmh::path("ahead/beep.wav"), qmh::tone(200), 22050, 1);
  qmh::writeogg(qmh::path("ahead/beep.ogg"), qmh::tone(300, 44100), 44100, 1);
  title("ahead/title.ogg", 11000);
  FILE* f = std::fopen(qmh::path("ahead/broken.ogg").c_str(), "wb");
  std::fputs("OggS and nothing that decodes", f);
  std::fclose(f);
  const char* files[] = {"ahead/beep.wav", "ahead/beep.ogg", "ahead/title.ogg", "ahead/broken.ogg", "gone.ogg"};
  auto lengths = [&] {
    std::vector<int> out;
    for (const char* file : files) {
      pf::Sound s = pf::loadsound(qmh::path(file), false);
      out.push_back(pf::test::soundframes(s));
      pf::freesound(s);
    }
    return out;
  };
  const std::vector<int> plain = lengths();
  EXPECT_EQ(plain, (std::vector<int>{4410 * 2, 13230, 11 * 44100, 0, 0}));
  for (int wait : {0, 100}) {
    SCOPED_TRACE(wait);
    pf::prefetch({qmh::path("ahead"), qmh::path("gone.ogg")});
    std::this_thread::sleep_for(std::chrono::milliseconds(wait));
    // Once the worker is done the files are in memory: they load even when gone from the disk.
    if (wait > 0) std::rename(qmh::path("ahead").c_str(), qmh::path("moved").c_str());
    EXPECT_EQ(lengths(), plain);
    pf::endprefetch();
  }
}

namespace {
// A WAV file whose RIFF and data sizes say far more than the file holds, as a damaged copy does.
std::string overstated(const std::string& wav, uint32_t datalen) {
  std::string b = wav;
  size_t at = b.find("data");
  for (int k = 0; k < 4; ++k) {
    b[4 + k] = char(0xFF);
    b[at + 4 + k] = char((datalen >> (8 * k)) & 0xFF);
  }
  return b;
}

// Frames of a sound loaded with little address space (ASan needs its own, so it keeps it).
int loadsmall(const std::string& file) {
#if !defined(__SANITIZE_ADDRESS__)
  rlimit lim{512u << 20, 512u << 20};
  setrlimit(RLIMIT_AS, &lim);
#endif
  return pf::test::soundframes(pf::loadsound(file, false));
}

std::string readall(const std::string& file) {
  FILE* f = std::fopen(file.c_str(), "rb");
  std::string r;
  if (!f) return r;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) r.append(buf, n);
  std::fclose(f);
  return r;
}
}  // namespace

TEST(Audio, AWavThatOverstatesItsSizeDecodesWhatItHolds) {
  qmh::Session session;
  qmh::writewav(qmh::path("tone.wav"), qmh::tone(100), 22050, 1);
  const std::string good = readall(qmh::path("tone.wav"));
  pf::Sound s = pf::loadsound(qmh::path("tone.wav"), false);
  const int frames = pf::test::soundframes(s);
  ASSERT_GT(frames, 0);
  for (uint32_t len : {0xFFFFFFFFu, 0xE0000000u, 0x7FFFFFFFu}) {
    qmh::writefile(qmh::path("big.wav"), overstated(good, len));
    // Held to a small address space, reserving the declared size fails and loses the sound.
    EXPECT_EXIT(std::_Exit(loadsmall(qmh::path("big.wav")) == frames ? 0 : 1), testing::ExitedWithCode(0), "")
        << std::hex << len;
  }
}

TEST(Audio, DamagedSoundsAreRefusedWithAConsoleLine) {
  qmh::Session session;
  qmh::writefile(qmh::path("bad.ogg"), "OggS and then nothing useful at all");
  struct bad {
    const char* file;
    const char* says;
  };
  for (bad c : {bad{"bad.ogg", "no sound that can be decoded"}, bad{"missing.wav", "missing or cannot be read"}}) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(pf::loadsound(qmh::path(c.file), false), 0) << c.file;
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(qmh::path(c.file)), std::string::npos) << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
  }
}

namespace {
// The CRC of an Ogg page, with its own CRC field taken as 0.
void setoggcrc(std::string& b, size_t page, size_t len) {
  for (int k = 0; k < 4; ++k) b[page + 22 + k] = 0;
  uint32_t crc = 0;
  for (size_t i = 0; i < len; ++i) {
    crc ^= uint32_t(uint8_t(b[page + i])) << 24;
    for (int k = 0; k < 8; ++k) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  for (int k = 0; k < 4; ++k) b[page + 22 + k] = char((crc >> (8 * k)) & 0xFF);
}
}  // namespace

TEST(Audio, ASmallFileCannotDecodeToMinutesOfSound) {
  qmh::Session session;
  // Twenty seconds of silence, then its header damaged to say 1000 Hz: 882 s once converted.
  qmh::writeogg(qmh::path("quiet.ogg"), std::vector<int16_t>(20 * 44100, 0), 44100, 1);
  std::string b = readall(qmh::path("quiet.ogg"));
  ASSERT_GT(b.size(), 58u);
  ASSERT_EQ(b.compare(28, 7, "\x01vorbis"), 0);
  const size_t idpage = 27 + 1 + uint8_t(b[27]);
  b[40] = char(0xE8), b[41] = char(0x03), b[42] = 0, b[43] = 0;
  setoggcrc(b, 0, idpage);
  qmh::writefile(qmh::path("damaged.ogg"), b);
  testing::internal::CaptureStdout();
  pf::Sound s = pf::loadsound(qmh::path("damaged.ogg"), false);
  std::string out = testing::internal::GetCapturedStdout();
  ASSERT_NE(s, 0) << out;
  // What decoded up to the limit plays; the console says it was cut.
  EXPECT_LE(size_t(pf::test::soundframes(s)) * 4, (size_t(1) << 20) + b.size() * 2048) << b.size() << " bytes";
  EXPECT_GT(pf::test::soundframes(s), 44100);
  EXPECT_NE(out.find("damaged.ogg decodes to more sound than a file of its size holds"), std::string::npos) << out;
  // The undamaged file is far inside its limit and loads whole.
  testing::internal::CaptureStdout();
  pf::Sound whole = pf::loadsound(qmh::path("quiet.ogg"), false);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_NEAR(pf::test::soundframes(whole), 20 * 44100, 2048);
}

// An Ogg file cut off, within a page or between two, still plays what it holds, and the console
// says so once, however often it is loaded; a whole one is silent.
TEST(Audio, ACutOffOggFileIsSaidOnce) {
  qmh::Session session;
  qmh::writeogg(qmh::path("tune.ogg"), qmh::tone(20000, 44100), 44100, 1);
  const std::string whole = readall(qmh::path("tune.ogg"));
  size_t lastpage = whole.rfind("OggS");
  ASSERT_NE(lastpage, std::string::npos);
  const std::pair<const char*, std::string> cases[] = {
      {"half.ogg", whole.substr(0, whole.size() / 2)},
      {"lastpage.ogg", whole.substr(0, lastpage)},
      {"whole.ogg", whole},
  };
  for (const auto& [file, bytes] : cases) {
    SCOPED_TRACE(file);
    qmh::writefile(qmh::path(file), bytes);
    for (bool loop : {false, true}) {
      testing::internal::CaptureStdout();
      pf::Sound s = pf::loadsound(qmh::path(file), loop);
      std::string out = testing::internal::GetCapturedStdout();
      EXPECT_NE(s, 0);
      EXPECT_EQ(out, bytes == whole || loop
                         ? ""
                         : "loadsound: " + qmh::path(file) + " is cut off: only the sound it holds plays\n");
      pf::freesound(s);
    }
  }
}

TEST(Audio, HandlesStayPositiveAndNewThroughTheWholeRun) {
  qmh::Session session;
  qmh::writewav(qmh::path("tick.wav"), qmh::tone(1), 22050, 1);
  pf::Sound last = 0;
  // One sound slot loaded and freed more often than a 16-bit use count holds.
  for (int i = 0; i < 33000; ++i) {
    pf::Sound s = pf::loadsound(qmh::path("tick.wav"), false);
    ASSERT_GT(s, 0) << i;
    ASSERT_NE(s, last) << i;
    last = s;
    pf::freesound(s);
    ASSERT_EQ(pf::playsound(last), 0) << i;  // freed for good
  }
  pf::Sound s = pf::loadsound(qmh::path("tick.wav"), false);
  ASSERT_GT(s, 0);
  // One voice started and stopped past a 16-bit count: a kept channel never comes back to life.
  std::vector<pf::Channel> seen;
  for (int i = 0; i < 66000; ++i) {
    pf::Channel c = pf::playsound(s);
    ASSERT_GT(c, 0) << i;
    seen.push_back(c);
    pf::stopchannel(c);
    if (i % 1000 == 0) pf::test::clearsoundlog();
  }
  pf::test::clearsoundlog();
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
  pf::Channel live = pf::playsound(s);
  EXPECT_TRUE(pf::channelplaying(live));
  EXPECT_FALSE(pf::channelplaying(seen.front()));
  pf::freesound(s);
}

TEST(Audio, AStrayStreamAfterTheSoundIsIgnoredAndCostsNoMemory) {
  qmh::Session session;
  qmh::writeogg(qmh::path("tone.ogg"), qmh::tone(300, 44100), 44100, 1);
  std::string b = readall(qmh::path("tone.ogg"));
  // A first page of a second stream, of junk, as a damaged copy can end. Searching the file for
  // its streams lost memory on such a file (the sanitizer build's leak check sees it).
  std::string page = std::string("OggS\0\x02", 6) + std::string(8, '\0') + "7777" + std::string(8, '\0');
  page += char(2);
  page += char(255);
  page += char(45);
  page += std::string(300, '7');
  setoggcrc(page, 0, page.size());
  qmh::writefile(qmh::path("stray.ogg"), b + page);
  pf::Sound good = pf::loadsound(qmh::path("tone.ogg"), false);
  pf::Sound s = pf::loadsound(qmh::path("stray.ogg"), false);
  ASSERT_NE(s, 0);
  EXPECT_EQ(pf::test::soundframes(s), pf::test::soundframes(good));
}

TEST(Audio, AResampledSoundKeepsItsWholeLength) {
  qmh::Session session;
  // A tenth of a second at 22050 Hz and at 11025 Hz, of a steady level: as many frames at 44100 Hz
  // as the file holds, with the level held up to its last stretch.
  for (int hz : {22050, 11025}) {
    std::vector<int16_t> level(size_t(hz / 10), 8000);
    qmh::writewav(qmh::path("level.wav"), level, hz, 1);
    pf::Sound s = pf::loadsound(qmh::path("level.wav"), false);
    EXPECT_EQ(pf::test::soundframes(s), int(level.size()) * (44100 / hz)) << hz;
    std::vector<int16_t> pcm;
    ASSERT_TRUE(pf::test::decodesound(qmh::path("level.wav"), false, 4410, pcm));
    EXPECT_NEAR(pcm[2 * 4300], 8000, 400) << hz;
    EXPECT_NEAR(pcm[2 * 4300 + 1], 8000, 400) << hz;
    pf::freesound(s);
  }
}

namespace {
std::string flipped(std::string b) {  // bytes in the middle of the file turned over
  for (size_t k = b.size() / 2; k < b.size() / 2 + 16; ++k) b[k] = char(~b[k]);
  return b;
}
}  // namespace

// Each damaged file says once on the console what is wrong with it and what the game does
// instead, however often the game loads it (the win music at every win); a whole file says nothing.
TEST(Audio, EachDamagedSoundFileIsSaidOnce) {
  qmh::Session session;
  std::vector<int16_t> pcm;
  for (int i = 0; i < 44100 * 11; ++i) pcm.push_back(int16_t(i * 7)), pcm.push_back(int16_t(-i * 3));
  qmh::writewav(qmh::path("whole.wav"), pcm, 44100, 2);
  const std::string wav = qmh::readfile(qmh::path("whole.wav"));
  qmh::writewav(qmh::path("effect.wav"), qmh::tone(300), 22050, 1);
  const std::string effect = qmh::readfile(qmh::path("effect.wav"));
  const std::string ogg = qmh::readfile(title("whole.ogg", 11000));
  const std::string oggeffect = qmh::readfile(title("effect.ogg", 2000));
  std::string badformat = effect;
  badformat[20] = 99;  // a format tag no decoder knows
  const char* cutoff = "is cut off: only the sound it holds plays";
  const char* damaged = "is damaged: all of it that can be decoded plays";
  struct Case {
    const char* file;
    std::string bytes;
    bool loads;
    const char* says;  // "" for nothing
  };
  const Case cases[] = {
      {"win.wav", wav.substr(0, wav.size() / 2), true, cutoff},
      {"short.wav", effect.substr(0, effect.size() * 2 / 3), true, cutoff},
      {"format.wav", badformat, false, "is no sound that can be decoded"},
      {"title.ogg", flipped(ogg), true, damaged},
      {"click.ogg", flipped(oggeffect), true, damaged},
      {"whole.wav", wav, true, ""},
      {"whole.ogg", ogg, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    qmh::writefile(qmh::path(c.file), c.bytes);
    for (int load = 0; load < 3; ++load) {
      testing::internal::CaptureStdout();
      pf::Sound s = pf::loadsound(qmh::path(c.file), load == 1);
      std::string out = testing::internal::GetCapturedStdout();
      EXPECT_EQ(s != 0, c.loads);
      EXPECT_EQ(out, load == 0 && *c.says ? "loadsound: " + qmh::path(c.file) + " " + c.says + "\n" : "") << load;
      pf::freesound(s);
    }
  }
  // The damaged title goes on past its damaged pages to its end.
  std::vector<int16_t> out;
  ASSERT_TRUE(pf::detail::streamdecode(std::make_shared<const std::string>(flipped(ogg)), false, 44100 * 12, out));
  EXPECT_GT(out.size() / 2, size_t(44100 * 8));  // the damage lies at its middle
}

namespace {
// Torn down after every other static object of the program (the sounds among them), slowly: a
// mixer still running meanwhile would play freed samples, which the sanitizer build reports.
bool slowexit = false;
struct SlowExit {
  ~SlowExit() {
    if (slowexit) std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }
};
__attribute__((init_priority(101))) SlowExit slowexitlast;
}  // namespace

// A program that ends from main (here: exit) with sounds playing and no shutdown, as test
// programs and benchmarks do: the platform's way out stops the mixer before the static objects
// that hold the sounds go.
TEST(Audio, AProgramThatEndsWithSoundsPlayingStopsTheMixerFirst) {
  // The child starts as a program of its own: a fork of this one, whose threads it would lack,
  // could not open the device under the thread sanitizer.
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  qmh::Session session;
  qmh::writewav(qmh::path("hum.wav"), qmh::tone(2000), 22050, 1);
  EXPECT_EXIT(
      {
        pf::test::setaudiomanual(false);
        pf::Sound hum = pf::loadsound(qmh::path("hum.wav"), true);
        for (int k = 0; k < 3; ++k) pf::playsound(hum);
        if (!pf::test::audiodevice()) std::_Exit(0);  // no device: nothing mixes
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        slowexit = true;
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
  GTEST_FLAG_SET(death_test_style, style);
}
