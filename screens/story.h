#pragma once
// The picture story (screen 15): story 1 opens the adventure, story 6 closes it.
#include "platform/pf.h"

namespace qm {
extern int storynumber;          // story shown, 1 or 6
extern int storypage;            // page shown, from 1
extern int storyrun;             // frames of the page, stops at 499; 500 turns the page
extern pf::Image ddstorypic[5];  // pages 1..4, top-left handle

void inststory(int a);
void showstory();
void deletestorystuff_dynamic();

// The state of story.cpp back to what it is when the program starts (its images and sounds freed).
void resetstorystate();
}  // namespace qm
