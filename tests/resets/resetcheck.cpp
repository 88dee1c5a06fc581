#include "resetcheck.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

namespace resetcheck {
namespace {

// A declaration or statement of the syntax tree, with only what the check reads of it.
struct Node {
  std::string kind, id, previous, name, storage, type;
  bool mainfile = false;  // its place is in the file itself, not in a header
  bool isconstexpr = false, implicit = false, hasinit = false, body = false;
  std::vector<std::string> refs;  // the declarations its subtree names
  std::vector<Node> decls;        // of a namespace: its declarations
};

bool scopekind(const std::string& k) {
  return k == "NamespaceDecl" || k == "LinkageSpecDecl" || k == "FunctionTemplateDecl";
}
bool keptkind(const std::string& k) { return scopekind(k) || k == "VarDecl" || k == "FunctionDecl"; }

// clang's JSON dump read as it comes: a run of objects, one a declaration that matched the filter.
class Reader {
 public:
  explicit Reader(FILE* f) : f_(f) {}

  bool another() {
    space();
    return peek() == '{';
  }

  Node node() {
    Node n;
    if (!open('{', '}')) return n;
    do {
      std::string key = string();
      expect(':');
      if (key == "kind") n.kind = string();
      else if (key == "id") n.id = string();
      else if (key == "previousDecl") n.previous = string();
      else if (key == "name") n.name = string();
      else if (key == "storageClass") n.storage = string();
      else if (key == "init") n.hasinit = true, value();
      else if (key == "constexpr") n.isconstexpr = word() == "true";
      else if (key == "isImplicit") n.implicit = word() == "true";
      else if (key == "loc") n.mainfile = location();
      else if (key == "type") n.type = field("qualType");
      else if (key == "referencedDecl" || key == "foundReferencedDecl") {
        std::string id = field("id");
        if (!id.empty()) n.refs.push_back(id);
      } else if (key == "inner") {
        children(n);
      } else {
        value();
      }
    } while (more('}'));
    return n;
  }

  bool failed() const { return bad_; }

 private:
  void children(Node& n) {
    if (!open('[', ']')) return;
    do {
      space();
      if (peek() != '{') {
        value();
        continue;
      }
      Node c = node();
      n.refs.insert(n.refs.end(), c.refs.begin(), c.refs.end());
      if (c.kind == "CompoundStmt" || c.kind == "CXXTryStmt") n.body = true;
      if ((scopekind(n.kind) || n.kind.empty()) && keptkind(c.kind)) {
        c.refs.shrink_to_fit();
        n.decls.push_back(std::move(c));
      }
    } while (more(']'));
  }

  // A place in the file itself has no "includedFrom"; a macro's place is where it is expanded.
  bool location() {
    bool header = false, empty = true, expansion = false, expansionheader = false;
    if (!open('{', '}')) return false;
    do {
      std::string key = string();
      expect(':');
      empty = false;
      if (key == "includedFrom") header = true, value();
      else if (key == "expansionLoc") expansion = true, expansionheader = !location();
      else if (key == "spellingLoc") location();
      else value();
    } while (more('}'));
    if (expansion) return !expansionheader;
    return !empty && !header;
  }

  // The text of one key of an object ("" without it), the rest passed over.
  std::string field(const std::string& want) {
    std::string out;
    if (!open('{', '}')) return out;
    do {
      std::string key = string();
      expect(':');
      if (key == want) out = string();
      else value();
    } while (more('}'));
    return out;
  }

  void value() {
    space();
    int c = peek();
    if (c == '"') {
      string();
    } else if (c == '{') {
      if (!open('{', '}')) return;
      do {
        string();
        expect(':');
        value();
      } while (more('}'));
    } else if (c == '[') {
      if (!open('[', ']')) return;
      do value();
      while (more(']'));
    } else {
      word();
    }
  }

  std::string word() {
    space();
    std::string w;
    for (int c = peek(); c != EOF && (std::isalnum(c) || c == '-' || c == '+' || c == '.'); c = peek())
      w += char(get());
    if (w.empty()) bad_ = true, get();
    return w;
  }

  std::string string() {
    space();
    std::string s;
    if (get() != '"') {
      bad_ = true;
      return s;
    }
    for (int c = get(); c != '"'; c = get()) {
      if (c == EOF) {
        bad_ = true;
        break;
      }
      if (c == '\\') c = get();  // the names and types the check reads need no more than this
      s += char(c);
    }
    return s;
  }

  // An opening bracket: false when it closes at once.
  bool open(char o, char c) {
    expect(o);
    space();
    if (peek() != c) return true;
    get();
    return false;
  }
  // After an element: true when another follows, false at the closing bracket.
  bool more(char close) {
    space();
    int c = get();
    if (c == ',') return true;
    if (c != close) bad_ = true;
    return false;
  }

  void expect(char c) {
    space();
    if (get() != c) bad_ = true;
  }

  void space() {
    while (std::isspace(peek())) get();
  }
  int peek() {
    if (at_ == n_) {
      n_ = std::fread(buf_, 1, sizeof buf_, f_);
      at_ = 0;
      if (n_ == 0) return EOF;
    }
    return static_cast<unsigned char>(buf_[at_]);
  }
  int get() {
    int c = peek();
    if (c != EOF) ++at_;
    return c;
  }

  FILE* f_;
  char buf_[1 << 16];
  size_t n_ = 0, at_ = 0;
  bool bad_ = false;
};

// A type whose value cannot change: const at its top level (const int, const char* const,
// const int[4]), or a reference, which holds no value of its own.
bool constant(std::string t) {
  std::string flat;
  int depth = 0;  // template arguments say nothing about the type's own constness
  for (char c : t) {
    if (c == '<') ++depth;
    else if (c == '>') --depth;
    else if (depth == 0) flat += c;
  }
  if (flat.find('&') != std::string::npos) return true;
  size_t star = flat.rfind('*');
  if (star == std::string::npos) return flat.rfind("const ", 0) == 0;
  return flat.compare(star + 1, 5, "const") == 0;
}

bool isreset(const std::string& name) {
  return name.size() > 10 && name.rfind("reset", 0) == 0 && name.compare(name.size() - 5, 5, "state") == 0;
}

std::string shell(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string slurp(const std::string& file) {
  std::ifstream in(file);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

std::string clangflags(const std::string& root) {
  std::string flags = "-std=c++20 -fsyntax-only -w -I" + shell(root);
  FILE* p = popen("pkg-config --cflags sdl2 libpng vorbisfile 2>/dev/null", "r");
  if (p) {
    char line[4096];
    while (std::fgets(line, sizeof line, p)) flags += " " + std::string(line);
    pclose(p);
  }
  flags.erase(std::remove(flags.begin(), flags.end(), '\n'), flags.end());
  return flags;
}

Report check(const std::string& root, const std::string& file, const std::string& scope, const std::string& flags) {
  Report r;
  r.file = file;
  // clang's messages go to a file of their own, its dump to the reader.
  std::string errfile = (std::filesystem::temp_directory_path() / "resetcheck-XXXXXX").string();
  int fd = mkstemp(errfile.data());
  if (fd < 0) {
    r.error = "no temporary file for clang's messages";
    return r;
  }
  close(fd);
  std::string cmd = "cd " + shell(root) + " && clang++ " + flags +
                    " -Xclang -ast-dump=json -Xclang -ast-dump-filter=" + scope + ":: " + shell(file) + " 2>" +
                    shell(errfile);
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) {
    r.error = "could not start clang++";
    return r;
  }
  Node top;  // the run of declarations clang printed
  Reader in(p);
  while (!in.failed() && in.another()) {
    Node n = in.node();
    if (keptkind(n.kind)) top.decls.push_back(std::move(n));
  }
  int status = pclose(p);
  std::string messages = slurp(errfile);
  std::remove(errfile.c_str());
  if (status != 0 || in.failed()) {
    r.error = "clang++ could not read " + file + " (status " + std::to_string(status) + "):\n" + messages;
    return r;
  }

  // Every declaration's first one stands for all of them; the functions with their bodies.
  std::map<std::string, std::string> first;
  std::map<std::string, std::vector<const Node*>> bodies;  // by first declaration
  std::vector<const Node*> vars, resets;
  auto root_of = [&](std::string id) {
    for (auto it = first.find(id); it != first.end() && it->second != id; it = first.find(id)) id = it->second;
    return id;
  };
  auto walk = [&](auto& self, const Node& n, bool infunctiontemplate) -> void {
    if (!n.id.empty()) first.emplace(n.id, n.previous.empty() ? n.id : n.previous);
    if (n.kind == "VarDecl" && !infunctiontemplate) {
      bool definition = n.storage != "extern" || n.hasinit;
      if (n.mainfile && definition && !n.implicit && !n.isconstexpr && !constant(n.type)) vars.push_back(&n);
    }
    if (n.kind == "FunctionDecl" && n.body && isreset(n.name) && n.mainfile) resets.push_back(&n);
    for (const Node& c : n.decls) self(self, c, infunctiontemplate || n.kind == "FunctionTemplateDecl");
  };
  walk(walk, top, false);
  auto collect = [&](auto& self, const Node& n) -> void {
    if (n.kind == "FunctionDecl" && n.body) bodies[root_of(n.id)].push_back(&n);
    for (const Node& c : n.decls) self(self, c);
  };
  collect(collect, top);

  // Everything the resets name, through the functions they call.
  std::set<std::string> named, seen;
  std::vector<const Node*> todo(resets.begin(), resets.end());
  for (const Node* f : resets) seen.insert(root_of(f->id));
  while (!todo.empty()) {
    const Node* f = todo.back();
    todo.pop_back();
    for (const std::string& ref : f->refs) {
      std::string id = root_of(ref);
      named.insert(id);
      auto it = bodies.find(id);
      if (it != bodies.end() && seen.insert(id).second) todo.insert(todo.end(), it->second.begin(), it->second.end());
    }
  }
  for (const Node* f : resets)
    if (std::find(r.resets.begin(), r.resets.end(), f->name) == r.resets.end()) r.resets.push_back(f->name);
  for (const Node* v : vars) {
    r.state.push_back(v->name);
    if (!named.count(root_of(v->id))) r.missing.push_back(v->name);
  }
  return r;
}

std::vector<Report> checkall(const std::string& root, const std::vector<std::string>& files,
                             const std::vector<std::string>& scopes, const std::string& flags) {
  std::vector<Report> out(files.size());
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i = next++; i < files.size(); i = next++) out[i] = check(root, files[i], scopes[i], flags);
  };
  unsigned n = std::max(1u, std::min<unsigned>(std::thread::hardware_concurrency(), unsigned(files.size())));
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < n; ++t) threads.emplace_back(work);
  for (std::thread& t : threads) t.join();
  return out;
}

std::vector<std::string> problems(const Report& r, bool needsreset) {
  std::vector<std::string> out;
  if (!r.error.empty()) return {r.error};
  if (r.resets.empty()) {
    if (needsreset && !r.state.empty()) {
      std::string names;
      for (const std::string& v : r.state) names += (names.empty() ? "" : ", ") + v;
      out.push_back(r.file + " holds state (" + names + ") but defines no reset...state()");
    }
    return out;
  }
  std::string by;
  for (const std::string& f : r.resets) by += (by.empty() ? "" : " or ") + f + "()";
  for (const std::string& v : r.missing) out.push_back(r.file + ": " + v + " is not put back by " + by);
  return out;
}

}  // namespace resetcheck
