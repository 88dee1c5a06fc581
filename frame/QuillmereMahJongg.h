#pragma once
// Main body of the game: start-up, the main loop and the frame dispatcher.
namespace qm {
int quillmeremain();
}
