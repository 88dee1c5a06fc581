// The program's entry: everything else lives in the game library.
#include "frame/QuillmereMahJongg.h"

int main() { return qm::quillmeremain(); }
