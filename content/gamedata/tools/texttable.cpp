#include "texttable.h"

#include "bytes.h"

#include <algorithm>
#include <sstream>

namespace qmdata {

namespace {

// UTF-8 to ISO-8859-1; false on a malformed sequence or a character above 255.
bool tolatin1(const std::string& u, std::string& out) {
  out.clear();
  for (size_t i = 0; i < u.size();) {
    unsigned char c = static_cast<unsigned char>(u[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    if ((c & 0xe0) != 0xc0 || i + 1 >= u.size()) return false;
    unsigned char d = static_cast<unsigned char>(u[i + 1]);
    if ((d & 0xc0) != 0x80) return false;
    unsigned cp = ((c & 0x1fu) << 6) | (d & 0x3fu);
    if (cp < 0x80 || cp > 0xff) return false;
    out.push_back(static_cast<char>(cp));
    i += 2;
  }
  return true;
}

}  // namespace

std::vector<TextEntry> parsetexts(const std::string& source, std::vector<std::string>& errors) {
  std::vector<TextEntry> out;
  std::istringstream in(source);
  std::string raw;
  int line = 0;
  std::vector<int> seen(textcount + 1, 0);
  while (std::getline(in, raw)) {
    ++line;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::string s = trim(raw);
    if (s.empty() || s[0] == '#') continue;
    std::string where = "line " + std::to_string(line) + ": ";
    size_t bar = s.find('|');
    if (bar == std::string::npos) {
      errors.push_back(where + "no '|' before the text");
      continue;
    }
    std::istringstream head(s.substr(0, bar));
    TextEntry e;
    e.line = line;
    std::string word;
    head >> word;
    if (word.empty() || word.find_first_not_of("0123456789") != std::string::npos) {
      errors.push_back(where + "the line does not start with a text number");
      continue;
    }
    e.number = std::stoi(word);
    if (e.number < 1 || e.number > textcount) {
      errors.push_back(where + "text number outside 1.." + std::to_string(textcount));
      continue;
    }
    bool ok = true;
    while (head >> word) {
      size_t colon = word.find(':');
      TextPlace p;
      if (colon == std::string::npos || colon == 0 || colon + 1 >= word.size() ||
          word.find_first_not_of("0123456789:") != std::string::npos) {
        errors.push_back(where + "bad place \"" + word + "\" (size:width)");
        ok = false;
        break;
      }
      p.size = std::stoi(word.substr(0, colon));
      p.width = std::stoi(word.substr(colon + 1));
      e.places.push_back(p);
    }
    if (!ok) continue;
    if (!tolatin1(trim(s.substr(bar + 1)), e.latin1)) {
      errors.push_back(where + "text holds a character outside ISO-8859-1");
      continue;
    }
    if (seen[e.number]) {
      errors.push_back(where + "text " + std::to_string(e.number) + " already given on line " +
                       std::to_string(seen[e.number]));
      continue;
    }
    seen[e.number] = line;
    out.push_back(e);
  }
  std::sort(out.begin(), out.end(), [](const TextEntry& a, const TextEntry& b) { return a.number < b.number; });
  return out;
}

std::string codetextsfile(const std::vector<TextEntry>& entries) {
  std::vector<const TextEntry*> byno(textcount + 1, nullptr);
  for (const auto& e : entries)
    if (e.number >= 1 && e.number <= textcount) byno[e.number] = &e;
  std::string out;
  for (int n = 1; n <= textcount; ++n) {
    std::string label = "text " + std::string(n < 10 ? "00" : n < 100 ? "0" : "") + std::to_string(n);
    label.resize(textlabel, ' ');
    out += label;
    if (byno[n]) out += byno[n]->latin1;
    out += '\n';
  }
  return out;
}

}  // namespace qmdata
