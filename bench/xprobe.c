// What a user sees of a program, measured from outside through the X server. Built by
// bench/measure.sh (cc, libX11 and libXtst).
//
//   xprobe launch [--pointer X Y] COMMAND [ARG...]
//     Starts the command and waits, without polling, for its first window to be mapped (a
//     top-level window whose _NET_WM_PID is the command's process), then reads the window back
//     every 2 ms until a pixel of it is not black. With --pointer, then waits (asking every 5 ms)
//     until the program moves the pointer to the root point X, Y. Prints "pid P window W
//     mapped_ms M first_frame_ms F pointer_ms T", all from the start, and leaves the program
//     running.
//
//   xprobe lag X Y [SAMPLES] [RADIUS]   (root-window coordinates; default 25 samples, radius 6)
//     Click-to-picture lag where the pointer stands: a synthetic click (XTest, the request
//     xdotool sends), then the region around the point read back as fast as the X server
//     answers, until it changes. Each sample waits for a still region, clicks at a random phase
//     against the program's frames, times the first change, then clicks once more to take the
//     highlight away again and waits for the region to settle. Prints every sample, then the
//     median, minimum and maximum in milliseconds and the mean time between two reads, which is
//     the resolution of the measure.
//
//   xprobe glide RATE STEP X1 Y1 X2 Y2 ...   (root-window coordinates)
//     Moves the pointer as a hand does: RATE times a second, on a steady clock, STEP pixels at a
//     time along the closed path through the points, until it is ended (SIGTERM or SIGINT);
//     then prints "moves N seconds S rate R", the moves it made and how often.
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

// libXtst's one call used here; declared here as its headers are a development package of their own.
extern int XTestFakeButtonEvent(Display*, unsigned int button, Bool press, unsigned long delay);
extern int XTestFakeMotionEvent(Display*, int screen, int x, int y, unsigned long delay);

static double nowms(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

static Display* dpy;
static int rx, ry, rw, rh;
static long reads;

static void grab(unsigned long* out) {
  XImage* im = XGetImage(dpy, DefaultRootWindow(dpy), rx, ry, (unsigned)rw, (unsigned)rh, AllPlanes, ZPixmap);
  ++reads;
  for (int y = 0; y < rh; ++y)
    for (int x = 0; x < rw; ++x) out[y * rw + x] = im ? XGetPixel(im, x, y) : 0;
  if (im) XDestroyImage(im);
}

// Waits until the region has not changed for quiet ms (at most limit ms); leaves it in ref.
static void settle(unsigned long* ref, unsigned long* cur, double quiet, double limit) {
  size_t n = (size_t)rw * rh * sizeof *ref;
  double start = nowms(), since = start;
  grab(ref);
  while (nowms() - since < quiet && nowms() - start < limit) {
    struct timespec ts = {0, 2000000};
    nanosleep(&ts, NULL);
    grab(cur);
    if (memcmp(ref, cur, n) != 0) memcpy(ref, cur, n), since = nowms();
  }
}

static void click(void) {
  XTestFakeButtonEvent(dpy, 1, True, 0);
  XTestFakeButtonEvent(dpy, 1, False, 0);
  XFlush(dpy);
}

static int bydouble(const void* a, const void* b) {
  double x = *(const double*)a, y = *(const double*)b;
  return x < y ? -1 : x > y;
}

static long windowpid(Window w) {
  Atom prop = XInternAtom(dpy, "_NET_WM_PID", False), type;
  int format;
  unsigned long n, after;
  unsigned char* data = NULL;
  long pid = -1;
  if (XGetWindowProperty(dpy, w, prop, 0, 1, False, XA_CARDINAL, &type, &format, &n, &after, &data) == Success &&
      data && n == 1 && format == 32)
    pid = (long)*(unsigned long*)data;
  if (data) XFree(data);
  return pid;
}

static int launch(char** cmd, int px, int py) {
  Window root = DefaultRootWindow(dpy);
  XSelectInput(dpy, root, SubstructureNotifyMask);
  XSync(dpy, False);
  double t0 = nowms();
  pid_t pid = fork();
  if (pid == 0) {
    setsid();    // its own process group: the caller ends it by its id alone
    dup2(2, 1);  // the program's output is not the caller's answer, which ends when xprobe does
    execvp(cmd[0], cmd);
    _exit(127);
  }
  if (pid < 0) return 1;
  Window win = 0;
  double mapped = -1, first = -1;
  int fd = ConnectionNumber(dpy);
  while (!win && nowms() - t0 < 30000) {
    while (XPending(dpy)) {
      XEvent e;
      XNextEvent(dpy, &e);
      // The property may be set only just before the map, so it is read at the map.
      if (e.type == MapNotify && !win && windowpid(e.xmap.window) == pid) win = e.xmap.window, mapped = nowms() - t0;
    }
    if (win) break;
    if (kill(pid, 0) != 0) break;
    fd_set fds;
    FD_ZERO(&fds);
    FD_SET(fd, &fds);
    struct timeval tv = {0, 100000};
    select(fd + 1, &fds, NULL, NULL, &tv);
  }
  if (!win) {
    printf("pid %d window none\n", (int)pid);
    return 1;
  }
  XWindowAttributes wa;
  while (nowms() - t0 < 30000 && XGetWindowAttributes(dpy, win, &wa)) {
    XImage* im = XGetImage(dpy, win, 0, 0, (unsigned)wa.width, (unsigned)wa.height, AllPlanes, ZPixmap);
    int lit = 0;
    if (im) {
      for (int y = 0; y < wa.height && !lit; y += 2)
        for (int x = 0; x < wa.width && !lit; x += 2) lit = (XGetPixel(im, x, y) & 0xFFFFFF) != 0;
      XDestroyImage(im);
    }
    if (lit) {
      first = nowms() - t0;
      break;
    }
    struct timespec ts = {0, 2000000};
    nanosleep(&ts, NULL);
  }
  double moved = -1;
  while (px >= 0 && nowms() - t0 < 60000 && kill(pid, 0) == 0) {
    Window rr, cr;
    int x, y, wx, wy;
    unsigned int mask;
    if (XQueryPointer(dpy, DefaultRootWindow(dpy), &rr, &cr, &x, &y, &wx, &wy, &mask) && abs(x - px) <= 1 &&
        abs(y - py) <= 1) {
      moved = nowms() - t0;
      break;
    }
    struct timespec ts = {0, 5000000};
    nanosleep(&ts, NULL);
  }
  printf("pid %d window %lu mapped_ms %.1f first_frame_ms %.1f pointer_ms %.1f\n", (int)pid, (unsigned long)win, mapped,
         first, moved);
  fflush(stdout);
  return 0;
}

static volatile sig_atomic_t ended;
static void end(int sig) {
  (void)sig;
  ended = 1;
}

static int glide(int rate, int step, int n, char** xy) {
  if (rate < 1 || step < 1 || n < 2) return 2;
  // The path, cut into steps of at most STEP pixels.
  int cap = 16, len = 0;
  int* path = malloc(sizeof *path * 2 * cap);
  for (int i = 0; i < n; ++i) {
    int x0 = atoi(xy[2 * i]), y0 = atoi(xy[2 * i + 1]);
    int x1 = atoi(xy[2 * ((i + 1) % n)]), y1 = atoi(xy[2 * ((i + 1) % n) + 1]);
    int d = abs(x1 - x0) > abs(y1 - y0) ? abs(x1 - x0) : abs(y1 - y0);
    int k = d / step + (d % step != 0);
    if (k < 1) k = 1;
    for (int j = 0; j < k; ++j) {
      if (len == cap) cap *= 2, path = realloc(path, sizeof *path * 2 * cap);
      path[2 * len] = x0 + (x1 - x0) * j / k, path[2 * len + 1] = y0 + (y1 - y0) * j / k;
      ++len;
    }
  }
  signal(SIGTERM, end);
  signal(SIGINT, end);
  struct timespec next;
  clock_gettime(CLOCK_MONOTONIC, &next);
  double t0 = nowms();
  long moves = 0;
  long period = 1000000000L / rate;
  while (!ended) {
    XTestFakeMotionEvent(dpy, -1, path[2 * (moves % len)], path[2 * (moves % len) + 1], 0);
    XFlush(dpy);
    ++moves;
    next.tv_nsec += period;
    while (next.tv_nsec >= 1000000000L) next.tv_nsec -= 1000000000L, ++next.tv_sec;
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, NULL);
  }
  double s = (nowms() - t0) / 1000;
  printf("moves %ld seconds %.2f rate %.1f\n", moves, s, s > 0 ? moves / s : 0);
  free(path);
  XCloseDisplay(dpy);
  return 0;
}

int main(int argc, char** argv) {
  dpy = XOpenDisplay(NULL);
  if (!dpy) {
    fprintf(stderr, "xprobe: no display\n");
    return 1;
  }
  if (argc >= 6 && strcmp(argv[1], "launch") == 0 && strcmp(argv[2], "--pointer") == 0)
    return launch(argv + 5, atoi(argv[3]), atoi(argv[4]));
  if (argc >= 3 && strcmp(argv[1], "launch") == 0) return launch(argv + 2, -1, -1);
  if (argc >= 8 && argc % 2 == 0 && strcmp(argv[1], "glide") == 0)
    return glide(atoi(argv[2]), atoi(argv[3]), (argc - 4) / 2, argv + 4);
  if (argc < 4 || strcmp(argv[1], "lag") != 0) {
    fprintf(stderr,
            "usage: xprobe launch COMMAND [ARG...] | xprobe lag X Y [SAMPLES] [RADIUS] |"
            " xprobe glide RATE STEP X1 Y1 X2 Y2 ...\n");
    return 2;
  }
  int x = atoi(argv[2]), y = atoi(argv[3]);
  int samples = argc > 4 ? atoi(argv[4]) : 25, r = argc > 5 ? atoi(argv[5]) : 6;
  if (samples < 1) samples = 1;
  rx = x - r, ry = y - r, rw = rh = 2 * r + 1;
  unsigned long* ref = malloc(sizeof *ref * rw * rh);
  unsigned long* cur = malloc(sizeof *cur * rw * rh);
  double* lag = malloc(sizeof *lag * samples);
  int got = 0, missed = 0;
  double polltime = 0;
  long pollreads = 0;
  srand((unsigned)time(NULL));
  for (int s = 0; s < samples; ++s) {
    settle(ref, cur, 300, 3000);
    // A random phase against the program's frames.
    struct timespec ts = {0, (long)(rand() % 40) * 1000000L};
    nanosleep(&ts, NULL);
    long r0 = reads;
    double t0 = nowms(), t1 = -1;
    click();
    while (nowms() - t0 < 1000) {
      grab(cur);
      if (memcmp(ref, cur, (size_t)rw * rh * sizeof *ref) != 0) {
        t1 = nowms();
        break;
      }
    }
    if (t1 < 0) {
      ++missed;
      printf("sample %d: no change within 1 s\n", s + 1);
    } else {
      lag[got++] = t1 - t0;
      polltime += t1 - t0, pollreads += reads - r0;
      printf("sample %d: %.1f ms\n", s + 1, t1 - t0);
    }
    settle(ref, cur, 150, 1000);
    click();  // the same tile once more: not selected again
  }
  settle(ref, cur, 150, 1000);
  if (got == 0) {
    printf("xprobe: no change seen in %d clicks\n", samples);
    return 1;
  }
  qsort(lag, (size_t)got, sizeof *lag, bydouble);
  double median = got % 2 ? lag[got / 2] : (lag[got / 2 - 1] + lag[got / 2]) / 2;
  printf(
      "click to highlight: median %.1f ms, min %.1f, max %.1f, %d samples, %d missed; one read of the %dx%d region "
      "every %.2f ms\n",
      median, lag[0], lag[got - 1], got, missed, rw, rh, pollreads ? polltime / pollreads : 0);
  XCloseDisplay(dpy);
  return 0;
}
