#pragma once
// The text table: its readable source (content/gamedata/texts.txt) and the file the game
// reads, data/texts/codetexts.txt (394 lines, a 17-character label, then the text).
#include <string>
#include <vector>

namespace qmdata {

constexpr int textcount = 394;
constexpr int textlabel = 17;

struct TextPlace {
  int size = 0;   // font size the game draws the text in
  int width = 0;  // widest line in pixels the place has room for
};

struct TextEntry {
  int number = 0;
  std::vector<TextPlace> places;
  std::string latin1;  // the text, one byte per character
  int line = 0;        // source line
};

// Reads the source; problems (bad syntax, a number twice or outside 1..394, a character
// beyond ISO-8859-1) are appended to errors. Entries come back sorted by number.
std::vector<TextEntry> parsetexts(const std::string& source, std::vector<std::string>& errors);

// The 394 lines of the table file, LF-terminated, each a label "text NNN" padded to 17
// characters followed by the text (numbers without an entry give the label alone).
std::string codetextsfile(const std::vector<TextEntry>& entries);

}  // namespace qmdata
