// One clock for everything: timers, the millisecond clock and the silent mixer. Tests replace it
// with a virtual clock that moves only when the program waits for a tick.
#include <time.h>

#include <vector>

#include "platform/pf.h"
#include "platform/pfinternal.h"
#include "platform/pftest.h"

namespace pf {
namespace {
struct TimerRec {
  int hz;
  int64_t startus;
  int64_t lastwait;
};
std::vector<TimerRec> timers;
bool virtualclock = false;
int64_t virtualus = 0;
int64_t framecostus = 0;
int64_t realbase = -1;

int64_t monotonicus() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

TimerRec* timer(Timer t) {
  if (t < 1 || size_t(t) > timers.size()) return nullptr;
  return &timers[t - 1];
}

int64_t ticksat(const TimerRec& r, int64_t now) {
  if (now <= r.startus) return 0;
  return (now - r.startus) * r.hz / 1000000;
}
}  // namespace

namespace detail {
int64_t nowus() {
  if (virtualclock) return virtualus;
  if (realbase < 0) realbase = monotonicus();
  return monotonicus() - realbase;
}
}  // namespace detail

int32_t millisecs() { return int32_t(uint32_t(uint64_t(detail::nowus() / 1000))); }

Timer createtimer(int hz) {
  if (hz < 1) hz = 1;
  timers.push_back({hz, detail::nowus(), 0});
  return Timer(timers.size());
}

int timerticks(Timer t) {
  TimerRec* r = timer(t);
  return r ? int(ticksat(*r, detail::nowus())) : 0;
}

int waittimer(Timer t) {
  TimerRec* r = timer(t);
  if (!r) return 1;
  if (virtualclock) virtualus += framecostus;
  int64_t now = detail::nowus();
  int64_t ticks = ticksat(*r, now);
  if (ticks <= r->lastwait) {
    // Sleep (or jump, on the virtual clock) to the next tick; no catching up afterwards.
    int64_t due = r->startus + ((r->lastwait + 1) * 1000000 + r->hz - 1) / r->hz;
    if (virtualclock) {
      virtualus = due;
    } else {
      while (detail::nowus() < due) {
        int64_t left = due - detail::nowus();
        timespec ts{time_t(left / 1000000), long((left % 1000000) * 1000)};
        nanosleep(&ts, nullptr);
      }
    }
    ticks = ticksat(*r, detail::nowus());
    if (ticks <= r->lastwait) ticks = r->lastwait + 1;
  }
  int passed = int(ticks - r->lastwait);
  r->lastwait = ticks;
  return passed < 1 ? 1 : passed;
}

namespace test {
void setvirtualclock(bool on, int64_t startms) {
  if (on) {
    virtualus = startms * 1000;
  } else if (virtualclock) {
    realbase = monotonicus() - virtualus;  // the real clock goes on from where the virtual one stood
  }
  virtualclock = on;
}
void setframecost(int64_t microseconds) { framecostus = microseconds < 0 ? 0 : microseconds; }
void advance(int64_t ms) {
  if (virtualclock && ms > 0) virtualus += ms * 1000;
}
}  // namespace test
}  // namespace pf
