#pragma once
// Which state of a source file its reset does not put back. Each file is read by clang's own
// parser (clang++ -Xclang -ast-dump=json), which lists the variables the file defines at namespace
// scope, in a namespace of its own or without one, and the functions it defines; the file's reset
// is every function it defines named reset...state(), together with every function those call, in
// this file or another. A variable counts as put back when any of them names it. Constants
// (const, constexpr) and declarations of another file's variables hold no state of the file.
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
