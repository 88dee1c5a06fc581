#pragma once
// Runs a piece of a test as an ordinary user. Root reads and writes files whatever their mode,
// so a file a player's machine cannot read is only unreadable to someone else: when the tests
// run as root, the child process becomes "nobody" and the test's folder is handed to it first.
#include <ftw.h>
#include <grp.h>
#include <sys/stat.h>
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
// A file of more than one link shares its owner with the build folder's (sharefile) and keeps it.
inline bool handover(const std::string& folder) {
  if (geteuid() == 0) {
    lchown(folder.c_str(), nobody, nobody);
    nftw(
        folder.c_str(),
        [](const char* p, const struct stat* st, int, struct FTW*) {
          if (!(S_ISREG(st->st_mode) && st->st_nlink > 1)) lchown(p, nobody, nobody);
          return 0;
        },
        16, FTW_PHYS);
  }
  return userreaches(folder, R_OK | W_OK | X_OK);
}

// Puts a file of the build folder at `to` for the ordinary user to read (and run, when it is a
// program): a hard link where the file system allows and anyone may read it, else a copy. The
// checkout may lie in a folder closed to that user (root's home), so a link by name into it is
// no use. Only files, never links: the user could not follow them.
inline bool sharefile(const std::string& from, const std::string& to) {
  struct stat st;
  if (stat(from.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const mode_t others = S_IROTH | ((st.st_mode & S_IXUSR) ? S_IXOTH : 0);
  if ((st.st_mode & others) == others && link(from.c_str(), to.c_str()) == 0) return true;
  FILE* in = std::fopen(from.c_str(), "rb");
  if (!in) return false;
  FILE* out = std::fopen(to.c_str(), "wb");
  bool ok = out != nullptr;
  char buf[1 << 16];
  for (size_t n; ok && (n = std::fread(buf, 1, sizeof buf, in)) > 0;) ok = std::fwrite(buf, 1, n, out) == n;
  ok = !std::ferror(in) && ok;
  std::fclose(in);
  if (out) ok = std::fclose(out) == 0 && ok;
  return ok && chmod(to.c_str(), (st.st_mode & S_IXUSR) ? 0755 : 0644) == 0;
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
