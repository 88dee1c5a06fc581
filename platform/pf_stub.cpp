// Placeholder bodies so the tree links while the platform layer is being written.
#include "platform/pf.h"
#include "platform/pftest.h"

namespace pf {
bool startup() { return true; }
void shutdown() {}
void print(const std::string&) {}
bool singleinstance(const std::string&) { return true; }
std::string specialfolder(int) { return ""; }
Lib libopen(const std::string&) { return 0; }
void* libsymbol(Lib, const std::string&) { return nullptr; }
int32_t millisecs() { return 0; }
void seedrand(int64_t) {}
int rnd(int lo, int) { return lo; }
void settitle(const std::string&) {}
bool opendisplay(int) { return true; }
int displaymode() { return dspfullscreen; }
int32_t windowhandle() { return 0; }
void minimisewindow() {}
void enableminimise() {}
bool seticon(const std::string&) { return false; }
void showpointer(bool) {}
void movepointer(int, int) {}
Image loadimage(const std::string&, int) { return 0; }
Image loadstrip(const std::string&, int, int, int, int, int) { return 0; }
void freeimage(Image& img) { img = 0; }
void autocentre(bool) {}
void centrehandle(Image) {}
void sethandle(Image, float, float) {}
int imagewidth(Image) { return 0; }
int imageheight(Image) { return 0; }
void setmaskcolour(int, int, int) {}
void maskcolour(int& r, int& g, int& b) { r = g = b = 0; }
void setblend(int) {}
int blend() { return blendalpha; }
void setalpha(float) {}
float alpha() { return 1; }
void setcolour(int, int, int) {}
int colourred() { return 255; }
int colourgreen() { return 255; }
int colourblue() { return 255; }
void setscale(float, float) {}
void setrotation(float) {}
void setviewport(int, int, int, int) {}
void drawimage(Image, float, float, int) {}
bool overlap(Image, float, float, int, Image, float, float, int) { return false; }
void clear() {}
bool present() { return true; }
Sound loadsound(const std::string&, bool) { return 0; }
void freesound(Sound& s) { s = 0; }
Channel playsound(Sound) { return 0; }
Channel cuesound(Sound) { return 0; }
void pausechannel(Channel) {}
void resumechannel(Channel) {}
void stopchannel(Channel) {}
bool channelplaying(Channel) { return false; }
void channelvolume(Channel, float) {}
void channelpan(Channel, float) {}
void pollinput() {}
void mouseclient(int& x, int& y) { x = y = 0; }
int mousehits(int) { return 0; }
bool mousedown(int) { return false; }
bool keydown(int) { return false; }
int nextchar() { return 0; }
void flushkeys() {}
bool closerequested() { return false; }
int nextappevent() { return appnone; }
Timer createtimer(int) { return 0; }
int timerticks(Timer) { return 0; }
int waittimer(Timer) { return 1; }
std::string resolvepath(const std::string& path) { return path; }
bool direxists(const std::string&) { return false; }
bool makedirs(const std::string&) { return false; }
File openread(const std::string&) { return 0; }
File openwrite(const std::string&) { return 0; }
bool endoffile(File) { return true; }
int32_t readint(File) { return 0; }
int readbyte(File) { return 0; }
std::string readbytes(File, int) { return ""; }
std::string readline(File) { return ""; }
void writeint(File, int32_t) {}
void writebytes(File, const std::string&) {}
void writeline(File, const std::string&) {}
bool closefile(File) { return false; }
}  // namespace pf

namespace pf::test {
namespace {
std::vector<SoundEvent> nolog;
}
void setvirtualclock(bool, int64_t) {}
void setframecost(int64_t) {}
void advance(int64_t) {}
void setrender(bool) {}
void setframelimit(int) {}
int framesdone() { return 0; }
void feedmousemove(int, int) {}
void feedbutton(int, bool) {}
void feedkey(int, bool) {}
void feedtext(const std::u16string&) {}
void feedappevent(int) {}
void feedclose() {}
void setpowervalue(int) {}
bool savecanvas(const std::string&) { return false; }
bool savewindow(const std::string&) { return false; }
void setaudiomanual(bool) {}
const std::vector<SoundEvent>& soundlog() { return nolog; }
void clearsoundlog() {}
void setpollhook(std::function<void(int)>) {}
int pollcount() { return 0; }
void resetframes() {}
void resetinput() {}
void resetdrawstate() {}
bool readcanvas(std::vector<uint8_t>& rgba) { rgba.assign(1024 * 768 * 4, 0); return false; }
bool readwindow(std::vector<uint8_t>& rgba, int& w, int& h) { rgba.clear(); w = h = 0; return false; }
bool audiodevice() { return false; }
int liveimages() { return 0; }
int livechannels() { return 0; }
}  // namespace pf::test
