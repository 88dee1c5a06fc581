#pragma once
// Which state of a source file its reset does not put back. Each file is read by clang's own
// parser (clang++ -Xclang -ast-dump=json), which lists the variables the file defines at namespace
// scope, in its namespace (scope), in an anonymous namespace, as a file static or in the global
// namespace (a file with declarations outside its namespace is read whole), and the static
// variables of its functions; and the functions it defines. The file's reset is every function it
// defines named reset...state(), together with every function those name, in this file or a
// header. A variable counts as put back when one of them writes it whole: assigns it (=, a
// compound assignment, = {}), calls clear(), assign(), fill() or reset() on it, memsets it over
// its sizeof, std::fills it from its begin to its end, writes a reference bound to it or the
// loop variable of a range-for over it (arrays of arrays too), or hands it by non-const reference
// to a function (clearall, freeimages, a helper of the file), which is taken to put it back
// without being looked into. Reading it, writing a field or an element of it, handing it by value
// or const reference, or moving from it is no reset. Constants (const, constexpr) and
// declarations of another file's variables hold no state of the file. Not seen: static members of
// classes, statics inside templates, and writes through pointers.
#include <string>
#include <vector>

namespace resetcheck {

struct Report {
  std::string file;                  // as given
  std::vector<std::string> resets;   // the file's reset...state() functions
  std::vector<std::string> state;    // every variable that holds state of the file
  std::vector<std::string> missing;  // those of state that no reset names
  std::string error;                 // clang could not read the file: its messages
};

// The project's own compile flags for clang, found in the tree at root.
std::string clangflags(const std::string& root);

// One file (a path below root); scope is the namespace its code lives in ("qm", "pf").
Report check(const std::string& root, const std::string& file, const std::string& scope, const std::string& flags);

// Many files at once, on as many threads as the machine has cores; reports in the files' order.
std::vector<Report> checkall(const std::string& root, const std::vector<std::string>& files,
                             const std::vector<std::string>& scopes, const std::string& flags);

// The lines of the failure: each variable missing from its file's reset, or a file that holds
// state without any reset when it needs one.
std::vector<std::string> problems(const Report& r, bool needsreset);

}  // namespace resetcheck
