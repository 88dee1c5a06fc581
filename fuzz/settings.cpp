// "settings.txt" in the save folder.
#include "frame/QuillmereMahJongg.h"
#include "frame/easysound.h"
#include "fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = (qmfuzz::savefolder(), true);
  (void)once;
  const std::string input(reinterpret_cast<const char*>(data), size);
  qmfuzz::putfile("save/settings.txt", input);
  qm::loadsettings();
  QMFUZZ_CHECK(qm::fullscreen == 0 || qm::fullscreen == 1, "fullscreen " + std::to_string(qm::fullscreen));
  QMFUZZ_CHECK(qm::musiklautsoll >= 0 && qm::musiklautsoll <= 280, "musiklautsoll out of range");
  QMFUZZ_CHECK(qm::soundlaut >= 0 && qm::soundlaut <= 280, "soundlaut out of range");
  QMFUZZ_CHECK(qm::musiklaut == qm::musiklautsoll, "musiklaut does not start at its target");
  QMFUZZ_CHECK(qm::aktplayer == -1 || (qm::aktplayer >= 1 && qm::aktplayer <= 15), "aktplayer out of range");
  QMFUZZ_CHECK(qm::sprache == qm::english || qm::sprache == qm::deutsch, "sprache out of range");
  QMFUZZ_CHECK(qm::playercursor == 1 || qm::playercursor == -1, "playercursor out of range");
  // Reading never writes: the file stays as the player left it.
  QMFUZZ_CHECK(qmfuzz::getfile("save/settings.txt") == input, "reading changed settings.txt");
  return 0;
}
