#pragma once
// Runs a piece of a test as an ordinary user. Root reads and writes files whatever their mode,
// so a file a player's machine cannot read is only unreadable to someone else: when the tests
// run as root, the child process becomes "nobody" and the test's folder is handed to it first.
#include <ftw.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

namespace qmh {
constexpr uid_t nobody = 65534;

// Becomes the ordinary user in a child process; false when the switch failed.
inline bool becomeuser() {
  if (geteuid() != 0) return true;
  return setgroups(0, nullptr) == 0 && setgid(nobody) == 0 && setuid(nobody) == 0;
}

// Whether the ordinary user can reach the path with the access mode (R_OK, W_OK, X_OK).
inline bool userreaches(const std::string& path, int mode) {
  if (geteuid() != 0) return access(path.c_str(), mode) == 0;
  std::fflush(stdout);
  pid_t pid = fork();
  if (pid == 0) _exit(becomeuser() && access(path.c_str(), mode) == 0 ? 0 : 1);
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Gives the folder and everything in it to the user the child runs as; false when that user
// still cannot reach it (a folder above it closed to others), and the test is then skipped.
inline bool handover(const std::string& folder) {
  if (geteuid() == 0) {
    lchown(folder.c_str(), nobody, nobody);
    nftw(
        folder.c_str(),
        [](const char* p, const struct stat*, int, struct FTW*) {
          lchown(p, nobody, nobody);
          return 0;
        },
        16, FTW_PHYS);
  }
  return userreaches(folder, R_OK | W_OK | X_OK);
}

// fn's result is the child's exit status; 99 when the switch to the user failed.
inline int asuser(const std::function<int()>& fn) {
  std::fflush(stdout);
  pid_t pid = fork();
  if (pid == 0) {
    if (!becomeuser()) _exit(99);
    int r = fn();
    std::fflush(stdout);
    _exit(r);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
}  // namespace qmh
