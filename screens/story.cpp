#include "screens/story.h"

namespace qm {
int storynumber = 0;
int storypage = 0;
int storyrun = 0;
pf::Image ddstorypic[5] = {};

void inststory(int) {}
void showstory() {}
void deletestorystuff_dynamic() {}
}  // namespace qm
