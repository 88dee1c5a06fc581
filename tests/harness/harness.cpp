#include "harness/harness.h"

#include <jpeglib.h>
#include <fcntl.h>
#include <png.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vorbis/vorbisenc.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace qmh {
namespace {
bool started = false;
// A benchmark keeps its session in a static object, which ends at exit after this file's own
// would be gone; these are never destroyed, so any exit order finds them.
std::string& current = *new std::string;  // folder of the running Session
std::multimap<int, std::function<void()>>& schedule = *new std::multimap<int, std::function<void()>>;
pf::Timer timer = 0;

void onpoll(int frame) {
  while (!schedule.empty() && schedule.begin()->first <= frame) {
    auto action = schedule.begin()->second;
    schedule.erase(schedule.begin());
    if (action) action();
  }
}

void putle(std::string& s, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s.push_back(char((v >> (8 * i)) & 0xFF));
}
}  // namespace

void startheadless() {
  if (started) return;
  const char* video = getenv("QM_TEST_VIDEO");
  setenv("SDL_VIDEODRIVER", video && *video ? video : "dummy", 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  pf::test::setaudiomanual(true);
  pf::test::setvirtualclock(true, 0);
  pf::startup();
  started = true;
}

Session::Session(int mode) {
  const char* tmp = getenv("TMPDIR");
  std::string base = (tmp && *tmp == '/') ? tmp : "/tmp";
  std::string templ = base + "/qmtest-XXXXXX";
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  if (mkdtemp(buf.data())) root_ = buf.data();
  for (const char* sub : {"/home", "/data", "/run"}) mkdir((root_ + sub).c_str(), 0700);
  setenv("HOME", (root_ + "/home").c_str(), 1);
  setenv("XDG_DATA_HOME", (root_ + "/data").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (root_ + "/run").c_str(), 1);
  current = root_;
  startheadless();
  pf::test::setvirtualclock(true, 0);
  pf::test::setframecost(0);
  pf::test::setframelimit(0);
  pf::test::setrender(true);
  pf::test::nopowerfake();
  pf::test::failwrites(false);
  if (!pf::displayopen() || pf::displaymode() != mode) pf::opendisplay(mode);
  pf::test::stopchannels();
  resetgamestate();
  pf::test::resetinput();
  pf::test::resetdrawstate();
  pf::test::forgetsounds();
  pf::test::resetframes();
  schedule.clear();
  pf::test::setpollhook(onpoll);
  timer = pf::createtimer(50);
}

Session::~Session() {
  pf::endprefetch();
  pf::test::setpollhook(nullptr);
  schedule.clear();
  const char* keep = getenv("QM_KEEP_TMP");
  if (!root_.empty() && !(keep && *keep == '1')) {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  if (current == root_) current.clear();
}

std::string dir() { return current; }
std::string path(const std::string& name) { return current + "/" + name; }

void at(int frame, std::function<void()> action) { schedule.emplace(frame, std::move(action)); }
void move(int frame, int x, int y) {
  at(frame, [x, y] { pf::test::feedmousemove(x, y); });
}
void press(int frame, int button) {
  at(frame, [button] { pf::test::feedbutton(button, true); });
}
void release(int frame, int button) {
  at(frame, [button] { pf::test::feedbutton(button, false); });
}
void click(int frame, int x, int y, int button) {
  move(frame, x, y);
  press(frame, button);
  release(frame + 1, button);
}
void key(int frame, int vk, int frames) {
  at(frame, [vk] { pf::test::feedkey(vk, true); });
  at(frame + (frames < 1 ? 1 : frames), [vk] { pf::test::feedkey(vk, false); });
}
void type(int frame, const std::u16string& text) {
  at(frame, [text] { pf::test::feedtext(text); });
}
void closewindow(int frame) {
  at(frame, [] { pf::test::feedclose(); });
}
void appevent(int frame, int ev) {
  at(frame, [ev] { pf::test::feedappevent(ev); });
}

int run(int n, const std::function<void(int)>& fn, bool poll) {
  int done = 0;
  for (int i = 0; i < n; ++i) {
    pf::clear();
    if (poll) pf::pollinput();
    if (fn) fn(poll ? pf::test::pollcount() : i + 1);
    bool ok = pf::present();
    pf::waittimer(timer);
    ++done;
    if (!ok) break;
  }
  return done;
}

int frame() { return pf::test::pollcount(); }
pf::Timer frametimer() { return timer; }

std::string savecanvas(const std::string& name) {
  std::string p = name.empty() || name[0] == '/' ? name : path(name);
  return pf::test::savecanvas(p) ? p : "";
}
std::string savewindow(const std::string& name) {
  std::string p = name.empty() || name[0] == '/' ? name : path(name);
  return pf::test::savewindow(p) ? p : "";
}

std::vector<uint8_t> canvas() {
  std::vector<uint8_t> rgba;
  pf::test::readcanvas(rgba);
  return rgba;
}

uint32_t pixel(int x, int y) { return pf::test::canvaspixel(x, y); }

const std::vector<pf::test::SoundEvent>& sounds() { return pf::test::soundlog(); }
std::vector<pf::test::SoundEvent> played() {
  std::vector<pf::test::SoundEvent> r;
  for (const auto& e : pf::test::soundlog())
    if (e.op == pf::test::soundplay || e.op == pf::test::soundcue) r.push_back(e);
  return r;
}
void clearsounds() { pf::test::clearsoundlog(); }

bool writepng(const std::string& file, int w, int h, const std::vector<uint8_t>& rgba, bool withalpha) {
  if (w <= 0 || h <= 0 || rgba.size() < size_t(w) * h * 4) return false;
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = w;
  img.height = h;
  img.format = withalpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb;
  const void* data = rgba.data();
  if (!withalpha) {
    rgb.resize(size_t(w) * h * 3);
    for (size_t i = 0; i < size_t(w) * h; ++i)
      for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = rgba[i * 4 + c];
    data = rgb.data();
  }
  int ok = png_image_write_to_file(&img, file.c_str(), 0, data, 0, nullptr);
  png_image_free(&img);
  return ok != 0;
}

bool writejpeg(const std::string& file, int w, int h, const std::vector<uint8_t>& rgb, int quality) {
  if (w <= 0 || h <= 0 || rgb.size() < size_t(w) * h * 3) return false;
  FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) return false;
  jpeg_compress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, f);
  cinfo.image_width = w;
  cinfo.image_height = h;
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(&rgb[size_t(cinfo.next_scanline) * w * 3]);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return std::fclose(f) == 0;
}

bool writewav(const std::string& file, const std::vector<int16_t>& pcm, int rate, int channels) {
  std::string s = "RIFF";
  uint32_t datalen = uint32_t(pcm.size() * 2);
  putle(s, 36 + datalen, 4);
  s += "WAVEfmt ";
  putle(s, 16, 4);
  putle(s, 1, 2);
  putle(s, channels, 2);
  putle(s, rate, 4);
  putle(s, rate * channels * 2, 4);
  putle(s, channels * 2, 2);
  putle(s, 16, 2);
  s += "data";
  putle(s, datalen, 4);
  for (int16_t v : pcm) putle(s, uint16_t(v), 2);
  return writefile(file, s);
}

bool writeogg(const std::string& file, const std::vector<int16_t>& pcm, int rate, int channels) {
  if (channels < 1 || channels > 2) return false;
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, channels, rate, 0.3f) != 0) {
    vorbis_info_clear(&vi);
    return false;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 1);
  std::string out;
  ogg_page og;
  ogg_packet op, hc, hcc;
  vorbis_analysis_headerout(&vd, &vc, &op, &hc, &hcc);
  ogg_stream_packetin(&os, &op);
  ogg_stream_packetin(&os, &hc);
  ogg_stream_packetin(&os, &hcc);
  while (ogg_stream_flush(&os, &og)) {
    out.append(reinterpret_cast<char*>(og.header), og.header_len);
    out.append(reinterpret_cast<char*>(og.body), og.body_len);
  }
  size_t frames = pcm.size() / channels, pos = 0;
  bool eos = false;
  while (!eos) {
    size_t n = std::min<size_t>(1024, frames - pos);
    if (n == 0) {
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buf = vorbis_analysis_buffer(&vd, int(n));
      for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c) buf[c][i] = pcm[(pos + i) * channels + c] / 32768.0f;
      vorbis_analysis_wrote(&vd, int(n));
      pos += n;
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &og)) {
          out.append(reinterpret_cast<char*>(og.header), og.header_len);
          out.append(reinterpret_cast<char*>(og.body), og.body_len);
          if (ogg_page_eos(&og)) eos = true;
        }
      }
    }
    if (n == 0 && !eos) {
      while (ogg_stream_flush(&os, &og)) {
        out.append(reinterpret_cast<char*>(og.header), og.header_len);
        out.append(reinterpret_cast<char*>(og.body), og.body_len);
      }
      eos = true;
    }
  }
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return writefile(file, out);
}

bool writefile(const std::string& file, const std::string& bytes) {
  std::ofstream f(file, std::ios::binary | std::ios::trunc);
  if (!f) return false;
  f.write(bytes.data(), std::streamsize(bytes.size()));
  return bool(f.flush());
}

std::string readfile(const std::string& file) {
  std::ifstream f(file, std::ios::binary);
  if (!f) return "";
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

std::vector<std::string> programenv(const std::string& root, const std::vector<std::string>& extra) {
  std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy",
                                  "SDL_RENDER_DRIVER=software",
                                  "SDL_AUDIODRIVER=dummy",
                                  "QM_CLOCK=virtual",
                                  "QM_AUDIO=manual",
                                  "HOME=" + root + "/home",
                                  "XDG_DATA_HOME=" + root + "/data",
                                  "XDG_RUNTIME_DIR=" + root + "/run"};
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

int runprogram(const std::vector<std::string>& env, const std::string& outfile, int cpulimit) {
  std::vector<std::string> copy = env;
  std::vector<char*> envp;
  for (std::string& e : copy) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, outfile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::string prog = "./quillmere";
  char* argv[] = {prog.data(), nullptr};
  pid_t pid = 0;
  int rc = posix_spawn(&pid, prog.c_str(), &fa, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return -1;
  if (cpulimit <= 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  return waitbounded(pid, cpulimit);
}

double cpuseconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The fields after the command name, which may hold blanks and brackets of its own.
  size_t at = stat.rfind(')');
  if (at == std::string::npos) return 0;
  std::istringstream fields(stat.substr(at + 2));
  std::string skip;
  for (int i = 3; i <= 13; ++i) fields >> skip;
  double user = 0, system = 0;
  fields >> user >> system;
  return (user + system) / double(sysconf(_SC_CLK_TCK));
}

int waitbounded(pid_t pid, int cpulimit, int wallseconds, const std::function<void()>& between) {
  const auto start = std::chrono::steady_clock::now();
  int status = 0;
  for (;;) {
    if (between) between();
    // Looked at without reaping, so that the CPU time of a child that just ended is still there.
    siginfo_t info{};
    if (waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid) break;
    if (cpuseconds(pid) > cpulimit || std::chrono::steady_clock::now() - start > std::chrono::seconds(wallseconds)) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    usleep(20000);
  }
  if (waitpid(pid, &status, 0) != pid) return -1;
  if (between) between();
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::vector<int16_t> tone(int ms, int rate, int hz) {
  std::vector<int16_t> r(size_t(rate) * ms / 1000);
  for (size_t i = 0; i < r.size(); ++i) r[i] = int16_t(8000 * std::sin(2 * M_PI * hz * double(i) / rate));
  return r;
}

}  // namespace qmh
