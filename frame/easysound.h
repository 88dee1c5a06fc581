#pragma once
// Sound effects in numbered slots and one looping music title with its volume manager.
#include <string>

#include "platform/pf.h"

namespace qm {
// ---- effect slots ---------------------------------------------------------------------------
constexpr int soundwin = 1;
constexpr int soundnewbest = 2;
constexpr int soundmark1 = 3;
constexpr int soundmark2 = 4;
constexpr int soundturnup = 5;
constexpr int soundturndown = 6;
constexpr int sounddo2 = 7;
constexpr int soundshuffle = 8;
constexpr int soundhint = 9;
constexpr int soundfailure = 10;
constexpr int soundgamebutt1 = 11;
constexpr int soundMO = 12;
constexpr int soundbutton1 = 13;
constexpr int soundbomb = 14;
constexpr int soundfailure2 = 15;
constexpr int soundpucollect = 16;
constexpr int soundcolorer = 17;
constexpr int soundflash = 18;
constexpr int soundmatch = 19;
constexpr int soundpuready = 20;
constexpr int soundenterping = 21;
constexpr int soundpucollect2 = 22;
constexpr int soundcontact = 23;
constexpr int soundph = 24;
constexpr int soundexplosion = 25;
constexpr int soundputime = 26;
constexpr int soundlose = 27;
constexpr int soundpuzzlematch = 28;
constexpr int soundpuhit = 29;
constexpr int soundtakepu = 30;
constexpr int soundpartfly = 31;
constexpr int soundglitter = 32;
constexpr int soundlaypart = 33;
constexpr int soundpustart = 34;
constexpr int soundstone = 35;
constexpr int soundbutt = 36;
constexpr int sounddoor = 37;
constexpr int soundtimealarm = 38;
constexpr int soundblubber2 = 39;
constexpr int soundmoss = 40;
constexpr int soundmmh1 = 41;
constexpr int soundselect = 42;
constexpr int soundhehe = 43;
constexpr int soundpufull = 44;
constexpr int soundpuno = 45;
constexpr int soundcash = 46;
constexpr int soundbuild = 47;
constexpr int soundmatch3turnup = 48;

// volume to channel volume, single precision, just above 1/280
constexpr float volumefactor = 0.00357143f;

extern pf::Sound sound[51];       // effect slots 1..48; 0, 49 and 50 stay empty
extern int soundpossible;         // 1 when the probe file loaded
extern pf::Sound music;           // the current music title, looping
extern pf::Channel musicchannel;  // the channel of the current title
extern std::string musictitle;    // file name of the current title, "" before the first
extern int soundlaut;             // settings line 3: effects volume 0..280; silent at 10 or less
extern int musiklautsoll;         // settings line 2: music volume chosen in the options, 0..280
extern int musiklaut;             // current music volume, moves by 5 a frame toward musiklautsoll

pf::Sound ownloadsound(const std::string& s, int flags);  // "data/sound/" + s; flags 1 loops
void initsound();                                         // loads the slots, creates the music channel
void PlayS(int t, int x);                                 // plays slot t, panned by screen x (512 centre)
void playmusic(const std::string& t);                     // cues title "data/music/" + t, paused
void playmusic(const std::u16string& t);
void stopmusic();
void sounds();  // the music volume manager, every frame from frame 31 on

// The state of easysound.cpp back to what it is when the program starts (its images and sounds freed).
void resetsoundstate();
}  // namespace qm
