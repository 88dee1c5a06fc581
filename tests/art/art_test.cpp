// The generated data folder: every file the game loads is there, decodes with the game's own
// loaders, has the size and cells its screens need, and comes out the same on every build.
#include <gtest/gtest.h>
#include <png.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "text/glyphtables.h"

namespace {

struct Entry {
  std::string path, group, kind;
  int w = 0, h = 0, cellw = 0, cellh = 0, cells = 0;
};

std::vector<Entry> manifest() {
  std::vector<Entry> out;
  std::ifstream in(QM_ART_MANIFEST);
  std::string line;
  auto num = [](const std::string& s) { return s == "-" ? 0 : std::atoi(s.c_str()); };
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream ss(line);
    Entry e;
    std::string w, h, cw, ch, n;
    ss >> e.path >> e.group >> w >> h >> cw >> ch >> n >> e.kind;
    e.w = num(w), e.h = num(h), e.cellw = num(cw), e.cellh = num(ch), e.cells = num(n);
    out.push_back(e);
  }
  return out;
}

bool isimage(const Entry& e) { return e.kind == "alpha" || e.kind == "mask" || e.kind == "jpeg"; }

// RGBA pixels of a PNG, read with libpng (as the platform does).
struct Pixels {
  int w = 0, h = 0;
  bool alpha = false;
  std::vector<uint8_t> rgba;
  uint8_t a(int x, int y) const { return rgba[(size_t(y) * w + x) * 4 + 3]; }
  uint32_t rgb(int x, int y) const {
    const uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
    return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
  }
};

Pixels readpng(const std::string& name) {
  // the game's own case-insensitive look-up: "data/ui/x.png" lies in "data/UI"
  std::string file = pf::resolvepath(name);
  Pixels px;
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, file.c_str())) return px;
  px.alpha = (img.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  img.format = PNG_FORMAT_RGBA;
  px.rgba.resize(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, px.rgba.data(), 0, nullptr)) return {};
  px.w = int(img.width), px.h = int(img.height);
  return px;
}

std::string slurp(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

double oggseconds(const std::string& file, int* channels = nullptr) {
  OggVorbis_File vf;
  if (ov_fopen(file.c_str(), &vf) != 0) return -1;
  double t = ov_time_total(&vf, -1);
  if (channels) *channels = ov_info(&vf, -1)->channels;
  ov_clear(&vf);
  return t;
}

// Mean level of the decoded samples in [from, to) seconds.
double ogglevel(const std::string& file, double from, double to) {
  OggVorbis_File vf;
  if (ov_fopen(file.c_str(), &vf) != 0) return -1;
  int rate = int(ov_info(&vf, -1)->rate), ch = ov_info(&vf, -1)->channels;
  std::vector<int16_t> all;
  char buf[8192];
  int sec;
  long n;
  while ((n = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &sec)) > 0)
    all.insert(all.end(), reinterpret_cast<int16_t*>(buf), reinterpret_cast<int16_t*>(buf + n));
  ov_clear(&vf);
  size_t a = size_t(from * rate) * ch, b = std::min(all.size(), size_t(to * rate) * ch);
  double s = 0;
  for (size_t i = a; i < b; i++) s += std::abs(double(all[i]));
  return b > a ? s / double(b - a) / 32768.0 : 0;
}

}  // namespace

TEST(ArtManifest, CoversEverythingTheScreensLoad) {
  std::map<std::string, Entry> byname;
  for (auto& e : manifest()) byname[e.path] = e;
  // a few files of every kind that the game asks for by these exact names
  const char* names[] = {"data/UI/cursor.png",
                         "data/ui/bnmove2.png",
                         "data/texts/fhead2.png",
                         "data/mahjongg/u28.png",
                         "data/mahjongg/s0.png",
                         "data/mahjongg/corr3.png",
                         "data/map/stagesign6.png",
                         "data/match3/border24.png",
                         "data/match3/item-10.png",
                         "data/pu/puholder4glow.png",
                         "data/bg/bg6.jpg",
                         "data/story/story06.jpg",
                         "data/sound/bell1.ogg",
                         "data/sound/match3turnup.ogg",
                         "data/music/ingame3.ogg",
                         "data/music/win.wav",
                         "icon32.ico"};
  for (auto* n : names) EXPECT_TRUE(byname.count(n)) << n;
  int tiles = 0, sounds = 0;
  for (auto& [p, e] : byname) {
    if (p.rfind("data/mahjongg/", 0) == 0 && p.size() <= 24 && std::isdigit(p[15])) tiles++;
    if (e.kind == "ogg") sounds++;
  }
  EXPECT_EQ(tiles, 3 * 29);
  EXPECT_EQ(sounds, 42);  // 44 slots with a file, two files serve two slots each
  // the interface pictures share one folder, whichever way a screen spells it
  EXPECT_TRUE(std::filesystem::is_directory("data/UI"));
  EXPECT_FALSE(std::filesystem::exists("data/ui"));
  EXPECT_TRUE(std::filesystem::exists("data/UI/popupbig.png"));
}

TEST(ArtFiles, EveryImageLoadsWithTheGameLoaderAtItsSize) {
  qmh::Session s;
  for (auto& e : manifest()) {
    if (!isimage(e)) continue;
    SCOPED_TRACE(e.path);
    ASSERT_TRUE(std::filesystem::exists(pf::resolvepath(e.path)));
    pf::Image img = 0;
    if (e.kind == "mask") pf::setmaskcolour(255, 255, 0);
    if (e.cells > 1) img = pf::loadstrip(e.path, e.cellw, e.cellh, 0, e.cells);
    else img = pf::loadimage(e.path);
    pf::setmaskcolour(0, 0, 0);
    ASSERT_NE(img, 0);
    EXPECT_EQ(pf::imagewidth(img), e.cellw);
    EXPECT_EQ(pf::imageheight(img), e.cellh);
    pf::freeimage(img);
    if (e.kind == "jpeg") continue;
    Pixels px = readpng(e.path);
    EXPECT_EQ(px.w, e.w);
    EXPECT_EQ(px.h, e.h);
    // a strip holds exactly its cells
    EXPECT_EQ((px.w / e.cellw) * (px.h / e.cellh), e.cells);
    // pictures drawn blended carry alpha; the stage pictures use the yellow mask instead
    EXPECT_EQ(px.alpha, e.kind == "alpha");
  }
}

TEST(ArtFiles, SoundsAndMusicDecodeAndLoop) {
  qmh::Session s;
  for (auto& e : manifest()) {
    if (e.kind != "ogg" && e.kind != "music" && e.kind != "wav") continue;
    SCOPED_TRACE(e.path);
    pf::Sound snd = pf::loadsound(e.path, e.kind != "ogg");
    ASSERT_NE(snd, 0);
    pf::freesound(snd);
    if (e.kind == "ogg") {
      double t = oggseconds(e.path);
      EXPECT_GT(t, 0.03);
      EXPECT_LT(t, 2.0);  // effects are short
      EXPECT_GT(ogglevel(e.path, 0, t), 0.001);
    } else if (e.kind == "music") {
      double t = oggseconds(e.path);
      EXPECT_GE(t, 30.0);
      EXPECT_LE(t, 90.0);
      // a loop without a gap: the end is as alive as the start
      double head = ogglevel(e.path, 0, 1), tail = ogglevel(e.path, t - 1, t);
      EXPECT_GT(head, 0.01);
      EXPECT_GT(tail, 0.01);
    } else {
      std::string b = slurp(e.path);
      ASSERT_GE(b.size(), 44u);
      EXPECT_EQ(b.substr(0, 4), "RIFF");
      EXPECT_EQ(b.substr(8, 4), "WAVE");
      uint32_t rate, bytes;
      uint16_t ch;
      std::memcpy(&ch, &b[22], 2);
      std::memcpy(&rate, &b[24], 4);
      std::memcpy(&bytes, &b[40], 4);
      double t = double(bytes) / (rate * ch * 2);
      EXPECT_GE(t, 30.0);
      EXPECT_LE(t, 90.0);
    }
  }
}

TEST(ArtFiles, IconIsAValid32PixelIco) {
  std::string b = slurp("icon32.ico");
  ASSERT_GE(b.size(), 22u);
  auto u16 = [&](size_t o) { return uint16_t(uint8_t(b[o]) | (uint8_t(b[o + 1]) << 8)); };
  auto u32 = [&](size_t o) { return uint32_t(u16(o)) | (uint32_t(u16(o + 2)) << 16); };
  EXPECT_EQ(u16(0), 0);
  EXPECT_EQ(u16(2), 1);  // icon
  ASSERT_EQ(u16(4), 1);  // one image
  EXPECT_EQ(uint8_t(b[6]), 32);
  EXPECT_EQ(uint8_t(b[7]), 32);
  uint32_t size = u32(14), off = u32(18);
  ASSERT_EQ(size_t(off) + size, b.size());
  EXPECT_EQ(u32(off), 40u);              // BITMAPINFOHEADER
  EXPECT_EQ(int32_t(u32(off + 8)), 64);  // height counts the AND mask too
  EXPECT_EQ(u16(off + 14), 32);          // 32 bits a pixel
  qmh::Session s;
  EXPECT_TRUE(pf::seticon("icon32.ico"));
}

// The icons of the desktop's menu are the window icon's drawing at each size of the theme: at 32
// pixels the very pixels of icon32.ico, larger and smaller ones the same shape scaled, and the
// same bytes on every build.
TEST(ArtFiles, DesktopIconsAreTheWindowIconAtEverySize) {
  auto icon = [](const std::string& folder, int n) {
    std::string s = std::to_string(n);
    return folder + "/" + s + "x" + s + "/apps/" + QM_APP_ID + ".png";
  };
  const int sizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
  std::string b = slurp("icon32.ico");
  ASSERT_EQ(b.size(), 22u + 40u + 32u * 32u * 4u + 4u * 32u);
  double cover32 = 0;
  for (int y = 0; y < 32; y++)
    for (int x = 0; x < 32; x++) cover32 += uint8_t(b[62 + ((31 - y) * 32 + x) * 4 + 3]) / 255.0 / 1024.0;
  ASSERT_GT(cover32, 0.3);
  for (int n : sizes) {
    Pixels p = readpng(icon(QM_ART_APPICONS, n));
    ASSERT_EQ(p.w, n) << n;
    ASSERT_EQ(p.h, n) << n;
    ASSERT_TRUE(p.alpha) << n;
    double cover = 0;
    for (int y = 0; y < n; y++)
      for (int x = 0; x < n; x++) cover += p.a(x, y) / 255.0 / (double(n) * n);
    EXPECT_NEAR(cover, cover32, 0.04) << n;
    if (n != 32) continue;
    // The ico keeps colours divided by alpha rounding down, the PNG to the nearest.
    int off = 0;
    for (int y = 0; y < 32 && !off; y++)
      for (int x = 0; x < 32 && !off; x++) {
        const uint8_t* q = reinterpret_cast<const uint8_t*>(&b[62 + ((31 - y) * 32 + x) * 4]);  // B G R A
        const uint8_t* r = &p.rgba[(size_t(y) * 32 + x) * 4];
        bool same = r[3] == q[3];
        for (int k = 0; k < 3 && same && q[3] > 0; k++) same = std::abs(int(r[k]) - int(q[2 - k])) <= 1;
        if (!same) off = y * 32 + x + 1;
      }
    EXPECT_EQ(off, 0) << "pixel " << (off - 1) % 32 << ", " << (off - 1) / 32 << " differs from icon32.ico";
  }
  qmh::Session s;
  std::string again = s.dir() + "/icons";
  std::string cmd = std::string(QM_ART_GENERATORS) + "/gen_appicons " + again + " " + QM_APP_ID;
  for (int n : sizes) cmd += " " + std::to_string(n);
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  for (int n : sizes) EXPECT_TRUE(slurp(icon(again, n)) == slurp(icon(QM_ART_APPICONS, n))) << n;
}

// The pictures whose shape matters to the game.
TEST(ArtShapes, PointerProbesCursorTilesAndMasks) {
  // the cursor is drawn with its top-left corner at the pointer: the tip is opaque there
  Pixels cur = readpng("data/UI/cursor.png");
  ASSERT_EQ(cur.w, 44);
  EXPECT_GE(cur.a(1, 1), 128);
  EXPECT_LT(cur.a(40, 2), 128);
  // pointer probes are fully opaque
  for (const char* p : {"data/UI/coll.png", "data/UI/coll3.png"}) {
    Pixels c = readpng(p);
    for (int y = 0; y < c.h; y++)
      for (int x = 0; x < c.w; x++) EXPECT_EQ(c.a(x, y), 255) << p;
  }
  // the dimmer lets the screen show through
  Pixels black = readpng("data/UI/black.png");
  EXPECT_GT(black.a(512, 384), 100);
  EXPECT_LT(black.a(512, 384), 200);
  EXPECT_EQ(black.rgb(10, 10), 0u);
  // every tile: the face is solid where the player clicks, the corners outside the body clear
  for (char set : {'s', 't', 'u'})
    for (int k = 1; k <= 28; k++) {
      std::string p = "data/mahjongg/" + std::string(1, set) + std::to_string(k) + ".png";
      Pixels t = readpng(p);
      ASSERT_EQ(t.w, 62) << p;
      EXPECT_EQ(t.a(31, 39), 255) << p;  // home point
      EXPECT_EQ(t.a(0, 0), 0) << p;      // above the body's left side
      EXPECT_EQ(t.a(61, 77), 0) << p;    // right of the body's bottom side
      EXPECT_GE(t.a(3, 70), 128) << p;   // the body shows at the lower left
    }
  // the stage pictures: yellow around the rounded frame, picture inside
  for (int i = 1; i <= 6; i++) {
    Pixels s = readpng("data/map/stagesign" + std::to_string(i) + ".png");
    EXPECT_EQ(s.rgb(0, 0), 0xFFFF00u);
    EXPECT_NE(s.rgb(304, 110), 0xFFFF00u);
  }
  // the match-3 hit shape stays inside its cell
  Pixels mask = readpng("data/match3/cellmask.png");
  EXPECT_LE(mask.w, 46);
  EXPECT_LE(mask.h, 46);
}

// Each font cell holds ink exactly when the text output can reach it with a character it draws, and that ink stays
// within the cell, starting near the pen at x 3.
TEST(ArtFonts, GlyphsSitInTheirCells) {
  struct F {
    const char* path;
    int slot;
  } fonts[] = {{"data/texts/fnormal.png", 1},
               {"data/texts/fhighlight.png", 2},
               {"data/texts/ftext.png", 7},
               {"data/texts/fhead2.png", 4}};
  for (auto& f : fonts) {
    Pixels px = readpng(f.path);
    int cw = qm::glyphcellw(f.slot), ch = qm::glyphcellh(f.slot), cols = px.w / cw;
    ASSERT_EQ(px.w % cw, 0);
    for (int cell = 1; cell <= qm::glyphstripcells(f.slot); cell++) {
      int x0 = (cell - 1) % cols * cw, y0 = (cell - 1) / cols * ch;
      int minx = cw, maxx = -1;
      for (int y = 0; y < ch; y++)
        for (int x = 0; x < cw; x++)
          if (px.a(x0 + x, y0 + y) >= 64) minx = std::min(minx, x), maxx = std::max(maxx, x);
      int code = qm::glyphcellcode(f.slot, cell);
      bool want = code > 32 && qm::glyphdrawn(f.slot, cell) && qm::glyphcell(f.slot, code) == cell &&
                  !(f.slot == 4 && code >= 1040);
      SCOPED_TRACE(std::string(f.path) + " cell " + std::to_string(cell));
      EXPECT_EQ(maxx >= 0, want) << "code " << code;
      if (maxx < 0) continue;
      // the letter begins close to the pen and ends within its width plus its rim
      EXPECT_LE(minx, 3 + qm::glyphcellwidth(f.slot, cell) / 2);
      EXPECT_LE(maxx - minx + 1, std::min(cw, qm::glyphcellwidth(f.slot, cell) + 6));
    }
  }
  // digits stay within their 10-pixel pitch; separator and colon between their neighbours
  Pixels d = readpng("data/texts/numbers1.png");
  ASSERT_EQ(d.w, 12 * 16);
  for (int f = 0; f < 12; f++) {
    int minx = 16, maxx = -1;
    for (int y = 0; y < 20; y++)
      for (int x = 0; x < 16; x++)
        if (d.a(f * 16 + x, y) >= 64) minx = std::min(minx, x), maxx = std::max(maxx, x);
    ASSERT_GE(maxx, 0) << "frame " << f;
    if (f < 10) EXPECT_LE(maxx, 9) << "frame " << f;
    else EXPECT_TRUE(minx >= 2 && maxx <= 7) << "frame " << f;
  }
}

// The generators make the same bytes every time (fixed seeds, no time stamps).
TEST(ArtBuild, GeneratorsAreDeterministic) {
  qmh::Session s;
  std::string out = s.dir() + "/again";
  struct G {
    const char* gen;
    const char* extra;
    const char* sample;
  } gens[] = {{"gen_tiles", "", "data/mahjongg/t17.png"},
              {"gen_fonts", "", "data/texts/fhead2.png"},
              {"gen_sounds", "", "data/sound/bomb.ogg"},
              {"gen_screens", " map", "data/map/stagesign3.png"}};
  for (auto& g : gens) {
    std::string cmd = std::string(QM_ART_GENERATORS) + "/" + g.gen + " " + QM_ART_MANIFEST + " " + out + g.extra;
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    EXPECT_EQ(slurp(out + "/" + g.sample), slurp(g.sample)) << g.sample;
  }
}
