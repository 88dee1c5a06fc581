#include "frame/QuillmereMahJongg.h"

namespace qm {
int quillmeremain() { return 0; }
}
