#include "frame/easysound.h"

#include "frame/QuillmereMahJongg.h"
#include "frame/eigener_commoncode.h"
#include "frame/fader.h"
#include "mahjongg/game.h"

namespace qm {
pf::Sound sound[51] = {};
int soundpossible = 0;
pf::Sound music = 0;
pf::Channel musicchannel = 0;
std::string musictitle;
int soundlaut = 0;
int musiklautsoll = 0;
int musiklaut = 0;

namespace {
struct Slot {
  int slot;
  const char* file;
};
// Slots 1, 2, 24 and 39 have no file and stay silent.
const Slot slotfiles[] = {
    {soundmark1, "mark1.ogg"},         {soundmark2, "mark2.ogg"},
    {soundturnup, "turnup.ogg"},       {soundturndown, "turndown.ogg"},
    {sounddo2, "bell1.ogg"},           {soundshuffle, "shuffle.ogg"},
    {soundhint, "hint.ogg"},           {soundfailure, "failure.ogg"},
    {soundgamebutt1, "gamebutt1.ogg"}, {soundMO, "mo.ogg"},
    {soundbutton1, "button1.ogg"},     {soundbomb, "bomb.ogg"},
    {soundfailure2, "failure.ogg"},    {soundpucollect, "pucollect.ogg"},
    {soundcolorer, "colorer.ogg"},     {soundflash, "flash.ogg"},
    {soundmatch, "match.ogg"},         {soundpuready, "puready.ogg"},
    {soundenterping, "enterping.ogg"}, {soundpucollect2, "pucollect2.ogg"},
    {soundcontact, "contact2.ogg"},    {soundexplosion, "explosion.ogg"},
    {soundputime, "putime.ogg"},       {soundlose, "lose.ogg"},
    {soundpuzzlematch, "bell1.ogg"},   {soundpuhit, "puhit.ogg"},
    {soundtakepu, "takepu.ogg"},       {soundpartfly, "partflies2.ogg"},
    {soundglitter, "glitter.ogg"},     {soundlaypart, "laypart.ogg"},
    {soundpustart, "pustart.ogg"},     {soundstone, "stone2.ogg"},
    {soundbutt, "butt.ogg"},           {sounddoor, "door.ogg"},
    {soundtimealarm, "timealarm.ogg"}, {soundmoss, "moss2.ogg"},
    {soundmmh1, "mmh1.ogg"},           {soundselect, "select.ogg"},
    {soundhehe, "hehe.ogg"},           {soundpufull, "pufull.ogg"},
    {soundpuno, "puno.ogg"},           {soundcash, "cash.ogg"},
    {soundbuild, "build.ogg"},         {soundmatch3turnup, "match3turnup.ogg"},
};
}  // namespace

pf::Sound ownloadsound(const std::string& s, int flags) { return pf::loadsound("data/sound/" + s, flags == 1); }

void initsound() {
  soundpossible = 1;
  pf::Sound probe = ownloadsound("button1.ogg", 1);
  if (probe == 0) soundpossible = 0;
  pf::freesound(probe);
  if (soundpossible == 1) {
    for (const Slot& s : slotfiles) {
      pf::freesound(sound[s.slot]);
      sound[s.slot] = ownloadsound(s.file, 0);
    }
  }
  // No title yet: the channel is a silent one that every music call accepts.
  musicchannel = pf::cuesound(0);
}

void PlayS(int t, int x) {
  if (soundlaut <= 10) return;
  if (t < 0 || t > 50 || sound[t] == 0) return;
  pf::Channel c = pf::playsound(sound[t]);
  pf::channelvolume(c, float(soundlaut) * volumefactor);
  pf::channelpan(c, float(x - 512) * 0.0017f * 0.5f);
}

void stopmusic() { pf::stopchannel(musicchannel); }

void playmusic(const std::string& t) {
  stopmusic();
  pf::freesound(music);
  music = pf::loadsound("data/music/" + t, true);
  musictitle = t;
  musicchannel = pf::cuesound(music);
  pf::channelvolume(musicchannel, float(musiklaut) * volumefactor);
}

void playmusic(const std::u16string& t) { playmusic(tolatin1(t)); }

void sounds() {
  if (show == zuvo) return;
  if (musiklaut < musiklautsoll) musiklaut += 5;
  if (musiklaut > musiklautsoll) musiklaut -= 5;
  if (musiklautsoll < 10) musiklaut = 0;
  // Between screens that share the title music, and on the loading screen, the music keeps its
  // volume through the fade; everywhere else it follows the picture's brightness.
  bool keep = show == loadd || (show == menu && fadeshow == adventuremap) ||
              (show == adventuremap && fadeshow == menu) || (show == menu && showalt == adventuremap) ||
              (show == adventuremap && showalt == menu && fadeshow != game) ||
              (show == game && fadeshow == adventuremap && winrun > 0) || (show == menu && showalt == loadd);
  float h = float(musiklaut) * volumefactor;
  if (!keep) h = h * float(fadecolor) * 0.00390625f;
  pf::channelvolume(musicchannel, h);
  if (pause == -1 && !pf::channelplaying(musicchannel)) pf::resumechannel(musicchannel);
}

void resetsoundstate() {
  freesounds(sound, music);
  soundpossible = 0;
  pf::stopchannel(musicchannel);
  musicchannel = 0;
  musictitle = {};
  soundlaut = 0;
  musiklautsoll = 0;
  musiklaut = 0;
}
}  // namespace qm
