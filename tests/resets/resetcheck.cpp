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

// What an expression is, as far as a write goes: the variable it stands for whole, the
// variable whose whole storage a pointer or iterator it yields starts or ends, the variable whose
// size it is, or the function it names.
struct Expr {
  std::string whole;              // a variable named as it is: x, (x); not x.f, x[i], a copy of x
  std::string pointsat;           // a pointer to the start of x: &x, an array x decayed, either cast
  std::string beginof, endof;     // std::begin(x), x.begin(), an array x decayed / std::end(x), x.end()
  std::string sizeofvar;          // sizeof x
  std::string function;           // the function or operator a callee names
  std::string member, base;       // of a member x.f: f and x
  std::string declid, decltype_;  // of a declaration (statement): the variable and its type
};

// A declaration or statement of the syntax tree, with only what the check reads of it.
struct Node {
  std::string kind, id, previous, name, storage, type, opcode, castkind;
  std::string refid, refkind, refname;  // of a name: the declaration it refers to
  bool mainfile = false;                // its place is in the file itself, not in a header
  bool isconstexpr = false, implicit = false, hasinit = false, body = false, arrow = false;
  std::vector<std::string> refs;    // the declarations its subtree names
  std::vector<std::string> writes;  // the variables its subtree writes whole (see finish())
  std::vector<Node> decls;          // of a namespace: its declarations
  std::vector<Expr> kids;           // while it is read: its children
  Expr expr;                        // what it is for its parent
};

bool scopekind(const std::string& k) {
  return k == "NamespaceDecl" || k == "LinkageSpecDecl" || k == "FunctionTemplateDecl" || k == "TranslationUnitDecl";
}
bool keptkind(const std::string& k) { return scopekind(k) || k == "VarDecl" || k == "FunctionDecl"; }

bool constant(std::string t);

// The calls that hand out a view of a variable, or read it, through a non-const reference.
bool viewcall(const std::string& f) {
  static const std::set<std::string> names = {
      "begin", "end",  "cbegin",  "cend",      "rbegin",   "rend", "data",       "size",      "ssize",
      "empty", "move", "forward", "addressof", "as_const", "get",  "operator[]", "operator*", "operator->"};
  return names.count(f) > 0;
}
// The member calls that put a whole object back.
bool resetmember(const std::string& m) { return m == "clear" || m == "assign" || m == "fill" || m == "reset"; }
bool assignoperator(const std::string& f) {
  if (f.rfind("operator", 0) != 0 || f.size() < 9 || f.back() != '=') return false;
  return f != "operator==" && f != "operator!=" && f != "operator<=" && f != "operator>=";
}
// A reference through which what it binds can be changed: int&, auto&& bound to an lvalue.
bool mutablereference(const std::string& t) { return t.find('&') != std::string::npos && t.rfind("const ", 0) != 0; }

// clang's JSON dump read as it comes: a run of objects, one a declaration that matched the
// filter, or one translation unit, of which only the file's own declarations and those of the
// scope's namespace are read (skipheaders).
class Reader {
 public:
  Reader(FILE* f, const std::string& scope, bool skipheaders) : f_(f), scope_(scope), skipheaders_(skipheaders) {}

  bool another() {
    space();
    return peek() == '{';
  }

  Node node(int depth = 0) {
    Node n;
    if (!open('{', '}')) return n;
    do {
      std::string key = string();
      expect(':');
      if (key == "kind") n.kind = string();
      else if (key == "opcode") n.opcode = string();
      else if (key == "castKind") n.castkind = string();
      else if (key == "isArrow") n.arrow = word() == "true";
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
        std::map<std::string, std::string> f = fields();
        if (!f["id"].empty()) n.refs.push_back(f["id"]);
        if (key == "referencedDecl") n.refid = f["id"], n.refkind = f["kind"], n.refname = f["name"];
      } else if (key == "inner") {
        // Of the whole unit, a header's declarations outside the scope's namespace are passed over.
        bool other = skipheaders_ && depth == 1 && !n.mainfile && !(n.kind == "NamespaceDecl" && n.name == scope_);
        bool templ = n.kind == "FunctionTemplateDecl" || n.kind == "ClassTemplateDecl" ||
                     n.kind == "ClassTemplatePartialSpecializationDecl";
        templates_ += templ;
        if (other) value();
        else children(n, depth);
        templates_ -= templ;
      } else {
        value();
      }
    } while (more('}'));
    n.expr = summary(n);
    finish(n);
    return n;
  }

  bool failed() const { return bad_; }
  // Local references and the loop variables of range-fors: what each stands for.
  const std::map<std::string, std::string>& aliases() const { return aliases_; }
  // The function-local statics of the file's own functions, outside templates.
  std::vector<Node> localstatics;

 private:
  void children(Node& n, int depth) {
    if (!open('[', ']')) return;
    do {
      space();
      if (peek() != '{') {
        value();
        continue;
      }
      Node c = node(depth + 1);
      n.refs.insert(n.refs.end(), c.refs.begin(), c.refs.end());
      n.writes.insert(n.writes.end(), c.writes.begin(), c.writes.end());
      if (c.kind == "CompoundStmt" || c.kind == "CXXTryStmt") n.body = true;
      n.kids.push_back(std::move(c.expr));
      if (n.kind == "DeclStmt" && c.kind == "VarDecl" && c.storage == "static" && templates_ == 0 && c.mainfile &&
          !c.implicit && !c.isconstexpr && !constant(c.type)) {
        Node v;
        v.id = c.id, v.name = c.name, v.type = c.type;
        localstatics.push_back(std::move(v));
      }
      if ((scopekind(n.kind) || n.kind.empty()) && keptkind(c.kind)) {
        c.refs.shrink_to_fit();
        c.writes.shrink_to_fit();
        n.decls.push_back(std::move(c));
      }
    } while (more(']'));
  }

  // What a finished node is as an expression, for its parent.
  static Expr summary(const Node& n) {
    Expr e;
    auto kid = [&](size_t i) -> const Expr& {
      static const Expr none;
      return i < n.kids.size() ? n.kids[i] : none;
    };
    if (n.kind == "DeclRefExpr") {
      if (n.refkind == "VarDecl" || n.refkind == "ParmVarDecl") e.whole = n.refid;
      else e.function = n.refname;
    } else if (n.kind == "ParenExpr") {
      e = kid(0);
    } else if (n.kind == "ImplicitCastExpr" || n.kind == "CStyleCastExpr" || n.kind == "CXXStaticCastExpr") {
      if (n.castkind == "FunctionToPointerDecay") e.function = kid(0).function;
      else if (n.castkind == "ArrayToPointerDecay") e.pointsat = e.beginof = kid(0).whole;
      else if (n.castkind == "BitCast" || n.castkind == "NoOp")
        e.pointsat = kid(0).pointsat, e.beginof = kid(0).beginof;
    } else if (n.kind == "UnaryOperator" && n.opcode == "&") {
      e.pointsat = kid(0).whole;
    } else if (n.kind == "UnaryExprOrTypeTraitExpr" && n.name == "sizeof") {
      e.sizeofvar = kid(0).whole;
    } else if (n.kind == "MemberExpr") {
      e.member = n.name;
      if (!n.arrow) e.base = kid(0).whole;
    } else if (n.kind == "CallExpr") {
      const std::string& f = kid(0).function;
      if (f == "begin" && n.kids.size() == 2) e.beginof = kid(1).whole;
      if (f == "end" && n.kids.size() == 2) e.endof = kid(1).whole;
    } else if (n.kind == "CXXMemberCallExpr") {
      if (kid(0).member == "begin") e.beginof = kid(0).base;
      if (kid(0).member == "end") e.endof = kid(0).base;
    } else if (n.kind == "VarDecl") {
      e.declid = n.id, e.decltype_ = n.type;
    } else if (n.kind == "DeclStmt" && n.kids.size() == 1) {
      e.declid = kid(0).declid, e.decltype_ = kid(0).decltype_;
    }
    return e;
  }

  // The writes a finished node makes: an assignment to a variable whole, a member call that
  // clears it, memset over its size, std::fill over its begin and end, or the variable handed by
  // non-const reference to a function (clearall, freeimages, a helper of the file); and the
  // references that stand for a variable.
  void finish(Node& n) {
    auto kid = [&](size_t i) -> const Expr& {
      static const Expr none;
      return i < n.kids.size() ? n.kids[i] : none;
    };
    auto write = [&](const std::string& id) {
      if (!id.empty()) n.writes.push_back(id);
    };
    auto handed = [&](size_t from) {  // arguments bound as they are, so to a non-const reference
      for (size_t i = from; i < n.kids.size(); ++i) write(n.kids[i].whole);
    };
    if ((n.kind == "BinaryOperator" && n.opcode == "=") || n.kind == "CompoundAssignOperator") {
      write(kid(0).whole);
    } else if (n.kind == "CallExpr") {
      const std::string& f = kid(0).function;
      if ((f == "memset" || f == "__builtin_memset") && !kid(1).pointsat.empty() && kid(1).pointsat == kid(3).sizeofvar)
        write(kid(1).pointsat);
      if (f == "fill" && !kid(1).beginof.empty() && kid(1).beginof == kid(2).endof) write(kid(1).beginof);
      if (!viewcall(f)) handed(1);
    } else if (n.kind == "CXXMemberCallExpr") {
      if (resetmember(kid(0).member)) write(kid(0).base);
      if (!viewcall(kid(0).member)) handed(1);
    } else if (n.kind == "CXXOperatorCallExpr") {
      const std::string& f = kid(0).function;
      if (assignoperator(f)) write(kid(1).whole);
      if (f == "operator()") handed(2);
    } else if (n.kind == "VarDecl" && n.hasinit && mutablereference(n.type) && !kid(0).whole.empty()) {
      aliases_[n.id] = kid(0).whole;
    } else if (n.kind == "CXXForRangeStmt" && n.kids.size() >= 8) {
      // The loop variable of for (auto& e : x) stands for x, element by element.
      const Expr &range = kid(1), &var = kid(6);
      if (!range.declid.empty() && !var.declid.empty() && mutablereference(var.decltype_))
        aliases_[var.declid] = range.declid;
    }
    n.kids.clear();
    n.kids.shrink_to_fit();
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
  // The texts of an object's keys, its objects passed over.
  std::map<std::string, std::string> fields() {
    std::map<std::string, std::string> out;
    if (!open('{', '}')) return out;
    do {
      std::string key = string();
      expect(':');
      space();
      if (peek() == '"') out[key] = string();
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
  std::string scope_;
  bool skipheaders_;
  int templates_ = 0;  // how many templates the node being read lies in
  std::map<std::string, std::string> aliases_;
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

// Whether the file's text declares anything outside its scope's namespace blocks: a global, a
// file static, an anonymous namespace, another namespace. Comments, literals and preprocessor
// lines say nothing; anything else at the top level but `namespace <scope>[::...] { ... }` does.
bool outsidescope(const std::string& text, const std::string& scope) {
  std::string code;  // the text without comments, literals and preprocessor lines
  bool linestart = true;
  for (size_t i = 0; i < text.size();) {
    char c = text[i];
    if (c == '\n') {
      linestart = true, code += c, ++i;
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      code += c, ++i;
    } else if (linestart && c == '#') {
      while (i < text.size() && text[i] != '\n') i += text[i] == '\\' ? 2 : 1;
    } else if (text.compare(i, 2, "//") == 0) {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (text.compare(i, 2, "/*") == 0) {
      size_t e = text.find("*/", i + 2);
      i = e == std::string::npos ? text.size() : e + 2;
      code += ' ';
    } else if (c == 'R' && i + 1 < text.size() && text[i + 1] == '"') {
      size_t open = text.find('(', i);
      std::string close = ")" + text.substr(i + 2, open == std::string::npos ? 0 : open - i - 2) + "\"";
      size_t e = open == std::string::npos ? std::string::npos : text.find(close, open);
      i = e == std::string::npos ? text.size() : e + close.size();
      code += "\"\"", linestart = false;
    } else if (c == '"' || c == '\'') {
      for (++i; i < text.size() && text[i] != c && text[i] != '\n'; ++i)
        if (text[i] == '\\') ++i;
      ++i;
      code += "\"\"", linestart = false;
    } else {
      code += c, ++i, linestart = false;
    }
  }
  std::istringstream in(code);
  std::vector<std::string> words;  // the top level's tokens, a namespace's braces run together
  for (std::string w; in >> w;) words.push_back(w);
  std::string flat;
  for (const std::string& w : words) flat += w + " ";
  // Passes over `namespace scope {` ... its matching `}` and spaces; anything else is outside.
  size_t i = 0;
  while (i < flat.size()) {
    if (flat[i] == ' ') {
      ++i;
      continue;
    }
    size_t at = i;
    auto token = [&](const std::string& t) {
      while (at < flat.size() && flat[at] == ' ') ++at;
      if (flat.compare(at, t.size(), t) != 0) return false;
      at += t.size();
      return true;
    };
    if (!token("namespace") || !token(scope)) return true;
    while (at < flat.size() && flat[at] == ' ') ++at;
    while (flat.compare(at, 2, "::") == 0) {  // namespace qm::detail {
      at += 2;
      while (at < flat.size() && (std::isalnum(static_cast<unsigned char>(flat[at])) || flat[at] == '_')) ++at;
      while (at < flat.size() && flat[at] == ' ') ++at;
    }
    if (at >= flat.size() || flat[at] != '{') return true;
    int depth = 0;
    for (; at < flat.size(); ++at) {
      if (flat[at] == '{') ++depth;
      if (flat[at] == '}' && --depth == 0) break;
    }
    if (at >= flat.size()) return true;
    i = at + 1;
  }
  return false;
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
  // The namespace's declarations are all a file of the game holds, as a rule, and clang prints
  // them alone; a file with declarations of its own outside it is read whole.
  bool whole = outsidescope(slurp(root + "/" + file), scope);
  std::string cmd = "cd " + shell(root) + " && clang++ " + flags + " -Xclang -ast-dump=json " +
                    (whole ? std::string() : "-Xclang -ast-dump-filter=" + scope + ":: ") + shell(file) + " 2>" +
                    shell(errfile);
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) {
    r.error = "could not start clang++";
    return r;
  }
  Node top;  // the run of declarations clang printed
  Reader in(p, scope, whole);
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

  // Everything the resets write, through the functions they name; a reference or a range-for's
  // variable written stands for the variable it is bound to.
  std::set<std::string> written, seen;
  std::vector<const Node*> todo(resets.begin(), resets.end());
  for (const Node* f : resets) seen.insert(root_of(f->id));
  while (!todo.empty()) {
    const Node* f = todo.back();
    todo.pop_back();
    for (std::string id : f->writes) {
      for (int hops = 0; hops < 64; ++hops) {
        auto a = in.aliases().find(id);
        if (a == in.aliases().end()) break;
        id = a->second;
      }
      written.insert(root_of(id));
    }
    for (const std::string& ref : f->refs) {
      std::string id = root_of(ref);
      auto it = bodies.find(id);
      if (it != bodies.end() && seen.insert(id).second) todo.insert(todo.end(), it->second.begin(), it->second.end());
    }
  }
  for (const Node* f : resets)
    if (std::find(r.resets.begin(), r.resets.end(), f->name) == r.resets.end()) r.resets.push_back(f->name);
  for (const Node& v : in.localstatics) vars.push_back(&v);
  std::set<std::string> listed;  // a file read whole may hold a declaration twice: once is enough
  for (const Node* v : vars) {
    if (!listed.insert(root_of(v->id)).second) continue;
    r.state.push_back(v->name);
    if (!written.count(root_of(v->id))) r.missing.push_back(v->name);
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
