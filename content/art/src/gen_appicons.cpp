// The icons of the desktop's menu, for an installation: the window icon's drawing at each size
// of the hicolor theme, sharp at every size rather than the 32-pixel icon scaled.
// gen_appicons <folder> <name> <size>...: writes <folder>/<n>x<n>/apps/<name>.png for each size.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "art.h"
#include "icons.h"

using namespace art;

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: gen_appicons <folder> <name> <size>...\n");
    return 2;
  }
  std::string root = argv[1], name = argv[2];
  for (int i = 3; i < argc; i++) {
    int n = std::atoi(argv[i]);
    if (n < 16 || n > 1024) {
      std::fprintf(stderr, "gen_appicons: size %s is not between 16 and 1024\n", argv[i]);
      return 2;
    }
    Canvas c(n, n);
    cairo_scale(c.cr, n / 32.0, n / 32.0);
    gameicon(c.cr);
    std::string dir = root + "/" + std::to_string(n) + "x" + std::to_string(n) + "/apps";
    makedirs(dir);
    writepng(c, dir + "/" + name + ".png");
  }
  return 0;
}
