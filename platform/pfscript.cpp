// Input scripts and cut-off saves for whole-program runs: a recorded session is played back
// through the system's own event queue, and a run can be made to die at a chosen step of its file
// writes, the way a crash or a killed process would leave the save folder.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>

#include "platform/pf.h"
#include "platform/pfinternal.h"
#include "platform/pftest.h"

namespace pf {
namespace {
int64_t killstep = -1;  // -1: never; 0: only count
int64_t steps = 0;
int lastx = 0, lasty = 0;  // window position of the last scripted move
std::string versionlog;    // folder that keeps every version a save wrote, "" none
int versions = 0;
std::function<void()> stephook;

bool parseint(std::istringstream& in, int& v) { return bool(in >> v); }
}  // namespace

namespace test {
bool parseinputscript(const std::string& text, std::vector<ScriptEvent>& out, std::string& why) {
  out.clear();
  std::istringstream lines(text);
  std::string line;
  int lineno = 0;
  int last = 0;
  while (std::getline(lines, line)) {
    ++lineno;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    std::istringstream in(line);
    ScriptEvent e;
    std::string op;
    bool ok = parseint(in, e.frame) && bool(in >> op) && e.frame >= 1 && e.frame >= last;
    if (ok) {
      if (op == "move") {
        e.op = scriptmove;
        ok = parseint(in, e.a) && parseint(in, e.b);
      } else if (op == "click") {
        // A move and a press, let go on the next frame.
        e.op = scriptmove;
        int button = 1;
        ok = parseint(in, e.a) && parseint(in, e.b);
        if (ok && !(in >> std::ws).eof()) ok = parseint(in, button) && (button == 1 || button == 2);
        if (ok) {
          out.push_back(e);
          out.push_back({e.frame, scriptpress, button, 0, ""});
          e = {e.frame + 1, scriptrelease, button, 0, ""};
        }
      } else if (op == "press" || op == "release") {
        e.op = op == "press" ? scriptpress : scriptrelease;
        ok = parseint(in, e.a) && (e.a == 1 || e.a == 2);
      } else if (op == "keydown" || op == "keyup") {
        e.op = op == "keydown" ? scriptkeydown : scriptkeyup;
        ok = parseint(in, e.a);
      } else if (op == "text") {
        e.op = scripttext;
        // The rest of the line after one blank, as typed.
        std::string rest;
        std::getline(in, rest);
        if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
        e.text = rest;
        ok = !rest.empty();
      } else if (op == "focuslost") {
        e.op = scriptfocuslost;
      } else if (op == "focusgained") {
        e.op = scriptfocusgained;
      } else if (op == "close") {
        e.op = scriptclose;
      } else {
        ok = false;
      }
    }
    if (!ok) {
      why = "line " + std::to_string(lineno) + ": " + line;
      out.clear();
      return false;
    }
    last = e.op == scriptrelease && op == "click" ? e.frame - 1 : e.frame;
    out.push_back(e);
  }
  // A click's release belongs to the next frame, after what that frame's lines say first.
  std::stable_sort(out.begin(), out.end(),
                   [](const ScriptEvent& x, const ScriptEvent& y) { return x.frame < y.frame; });
  return true;
}

std::string formatinputscript(const std::vector<ScriptEvent>& events) {
  std::string s;
  std::vector<bool> skip(events.size(), false);
  for (size_t i = 0; i < events.size(); ++i) {
    if (skip[i]) continue;
    const ScriptEvent& e = events[i];
    // A click: a move and a press in one frame, let go first thing in the next.
    if (e.op == scriptmove && i + 1 < events.size() && events[i + 1].op == scriptpress &&
        events[i + 1].frame == e.frame) {
      size_t j = i + 2;
      while (j < events.size() && events[j].frame == e.frame) ++j;
      if (j < events.size() && events[j].op == scriptrelease && events[j].a == events[i + 1].a &&
          events[j].frame == e.frame + 1) {
        s += std::to_string(e.frame) + " click " + std::to_string(e.a) + " " + std::to_string(e.b);
        if (events[i + 1].a != 1) s += " " + std::to_string(events[i + 1].a);
        s += "\n";
        skip[i + 1] = skip[j] = true;
        continue;
      }
    }
    s += std::to_string(e.frame) + " ";
    switch (e.op) {
      case scriptmove: s += "move " + std::to_string(e.a) + " " + std::to_string(e.b); break;
      case scriptpress: s += "press " + std::to_string(e.a); break;
      case scriptrelease: s += "release " + std::to_string(e.a); break;
      case scriptkeydown: s += "keydown " + std::to_string(e.a); break;
      case scriptkeyup: s += "keyup " + std::to_string(e.a); break;
      case scripttext: s += "text " + e.text; break;
      case scriptfocuslost: s += "focuslost"; break;
      case scriptfocusgained: s += "focusgained"; break;
      case scriptclose: s += "close"; break;
      default: s += "?"; break;
    }
    s += "\n";
  }
  return s;
}

void sendscriptevent(const ScriptEvent& e) {
  switch (e.op) {
    case scriptmove:
      // A script speaks canvas points, so that one recording plays in the window and full screen.
      detail::canvastowindow(e.a, e.b, lastx, lasty);
      sendmouse(lastx, lasty);
      break;
    case scriptpress:
    case scriptrelease: sendmouse(lastx, lasty, e.a, e.op == scriptpress); break;
    case scriptkeydown: sendkey(e.a, true); break;
    case scriptkeyup: sendkey(e.a, false); break;
    case scripttext: sendtext(e.text); break;
    case scriptfocuslost: sendwindow(sendfocuslost); break;
    case scriptfocusgained: sendwindow(sendfocusgained); break;
    case scriptclose: sendwindow(sendclose); break;
    default: break;
  }
}

void playinputscript(std::vector<ScriptEvent> events) {
  size_t next = 0;
  setpollhook([events = std::move(events), next](int frame) mutable {
    while (next < events.size() && events[next].frame <= frame) sendscriptevent(events[next++]);
  });
}

void killatwrite(int64_t step) {
  killstep = step;
  steps = 0;
}
int64_t writestepsdone() { return steps; }
void setwritestephook(std::function<void()> hook) { stephook = std::move(hook); }
}  // namespace test

namespace detail {
void writestep() {
  if (stephook) stephook();
  if (killstep < 0) return;
  ++steps;
  if (killstep > 0 && steps == killstep) {
    // As abrupt as an outside kill: no flushing, no destructors.
    ::kill(::getpid(), SIGKILL);
    _exit(137);
  }
}

void savedversion(const std::string& target, const std::string& bytes) {
  if (versionlog.empty()) return;
  size_t slash = target.find_last_of('/');
  std::string name = versionlog + "/" + std::to_string(++versions) + "-" +
                     (slash == std::string::npos ? target : target.substr(slash + 1));
  if (FILE* f = std::fopen(name.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

bool scriptfromenv() {
  versionlog = envstr("QM_SAVE_LOG");
  std::string k = envstr("QM_KILL_AT_WRITE");
  if (!k.empty()) test::killatwrite(std::atoll(k.c_str()));
  std::string file = envstr("QM_INPUT");
  if (file.empty()) return true;
  bool ok = false;
  std::string text = readwhole(file, ok);
  std::vector<test::ScriptEvent> events;
  std::string why = ok ? "" : "cannot be read";
  if (!ok || !test::parseinputscript(text, events, why)) {
    print("QM_INPUT " + file + ": " + why);
    return false;
  }
  test::playinputscript(std::move(events));
  return true;
}

void reportwritesteps() {
  if (killstep >= 0) print("write steps: " + std::to_string(steps));
}
}  // namespace detail
}  // namespace pf
