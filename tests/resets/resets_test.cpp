// Every source file of the game that holds state puts all of it back in its reset, so that a test
// (each qmh::Session runs every reset) starts as a fresh program would. The files are read by
// clang's parser; see resetcheck.h for what counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "resetcheck.h"

namespace {

const std::string root = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().string();

std::vector<std::string> sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// The game's folders, and the namespace each one's code lives in. The platform keeps the display,
// the device and the loaded pictures and sounds for the program's whole life: only those of its
// files that define a reset of their own are held to it.
TEST(Resets, EveryFileOfTheGamePutsItsStateBack) {
  const struct {
    const char* folder;
    const char* scope;
    bool needsreset;
  } folders[] = {{"platform", "pf", false}, {"frame", "qm", true},   {"text", "qm", true},  {"records", "qm", true},
                 {"mahjongg", "qm", true},  {"screens", "qm", true}, {"match3", "qm", true}};
  std::vector<std::string> files, scopes;
  std::vector<bool> needs;
  for (const auto& f : folders) {
    std::vector<std::string> here;
    for (const auto& e : std::filesystem::directory_iterator(root + "/" + f.folder))
      if (e.path().extension() == ".cpp") here.push_back(std::string(f.folder) + "/" + e.path().filename().string());
    for (const std::string& file : sorted(here)) {
      files.push_back(file);
      scopes.push_back(f.scope);
      needs.push_back(f.needsreset);
    }
  }
  ASSERT_GT(files.size(), 30u) << "the game's sources are not below " << root;
  const auto reports = resetcheck::checkall(root, files, scopes, resetcheck::clangflags(root));
  size_t withstate = 0;
  for (size_t i = 0; i < reports.size(); ++i) {
    for (const std::string& p : resetcheck::problems(reports[i], needs[i])) ADD_FAILURE() << p;
    if (!reports[i].resets.empty() && !reports[i].state.empty()) ++withstate;
  }
  // The parser's view reached the state: the files with resets hold some.
  EXPECT_GE(withstate, 15u);
}

// A planted file whose reset forgets state in each way a reset can: a variable it never names,
// one it only reads, of which it puts back a field or an element, hands to a function that reads
// it, calls a member of that keeps what it holds or moves from, a file-local one, a function-local
// static; each is caught, and every variable put back in one of the ways the game's resets write
// passes. State outside the namespace (global, file static, anonymous namespace) is caught too.
TEST(Resets, PlantedStateThatNoResetPutsBackIsNamed) {
  const std::string flags = resetcheck::clangflags(root);
  auto planted = resetcheck::check(root, "tests/resets/fixture/planted.cpp", "qm", flags);
  ASSERT_EQ(planted.error, "");
  EXPECT_EQ(planted.resets, std::vector<std::string>{"resetplantedstate"});
  EXPECT_EQ(sorted(planted.missing),
            (std::vector<std::string>{"countforgotten", "elementforgotten", "fieldforgotten", "localforgotten",
                                      "movedforgotten", "passedforgotten", "pointerforgotten", "readforgotten",
                                      "reservedforgotten", "staticforgotten"}));
  EXPECT_EQ(sorted(planted.state),
            (std::vector<std::string>{
                "countforgotten",   "elementforgotten", "fieldforgotten",    "keptalias",       "keptbytes",
                "keptcount",        "keptfill",         "keptgrid",          "keptlambda",      "keptlist",
                "keptlocal",        "keptmask",         "keptname",          "keptpod",         "keptspot",
                "keptstring",       "keptvector",       "localforgotten",    "movedforgotten",  "passedforgotten",
                "pointerforgotten", "readforgotten",    "reservedforgotten", "staticforgotten", "tablesdone"}));
  const auto lines = resetcheck::problems(planted, true);
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "tests/resets/fixture/planted.cpp: countforgotten is not put back by resetplantedstate()"),
            lines.end());

  auto outside = resetcheck::check(root, "tests/resets/fixture/outside.cpp", "qm", flags);
  ASSERT_EQ(outside.error, "");
  EXPECT_EQ(sorted(outside.missing),
            (std::vector<std::string>{"anonforgotten", "fileforgotten", "globalforgotten", "insideforgotten"}));
  EXPECT_EQ(sorted(outside.state),
            (std::vector<std::string>{"anonforgotten", "anonkept", "fileforgotten", "filekept", "globalforgotten",
                                      "globalkept", "insideforgotten", "insidekept"}));

  auto bare = resetcheck::check(root, "tests/resets/fixture/noreset.cpp", "qm", flags);
  ASSERT_EQ(bare.error, "");
  EXPECT_EQ(resetcheck::problems(bare, true),
            std::vector<std::string>{
                "tests/resets/fixture/noreset.cpp holds state (framesforgotten) but defines no reset...state()"});
  EXPECT_TRUE(resetcheck::problems(bare, false).empty());

  // A file clang cannot read fails the check rather than passing it.
  auto missing = resetcheck::check(root, "tests/resets/fixture/nosuchfile.cpp", "qm", flags);
  EXPECT_NE(missing.error, "");
  EXPECT_FALSE(resetcheck::problems(missing, false).empty());
}

}  // namespace
