// A level that cannot be played fails every tool that plays it: result=error with the reason and
// a non-zero exit, instead of a timeout at distance 0 that averages into the balance report.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "common/run_tool.h"
#include "common/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The shipped data folder copied, with Level_2.json changed by `edit`.
class BrokenData {
 public:
  // Each object owns a separate copy of the data, so an edit never reaches the shipped files or
  // another case. The level is read whole, edited as plain text and written back, which lets an
  // edit produce content that a JSON writer would not.
  explicit BrokenData(const std::function<void(std::string&)>& edit) {
    fs::copy(ROWFIRE_DATA_DIR, dir_ / "data", fs::copy_options::recursive);
    const fs::path level = dir_ / "data" / "levels" / "Level_2.json";
    std::ifstream in(level);
    std::ostringstream text;
    text << in.rdbuf();
    std::string json = text.str();
    edit(json);
    std::ofstream(level, std::ios::trunc) << json;
  }
  // Both variables point inside the temporary folder: the tool reads the edited levels, and
  // preferences stored by one run are seen by later runs with the same object, not mixed with the
  // user's own. The quotes keep a path with spaces in one piece.
  std::string Env() const {
    return "ROWFIRE_DATA='" + (dir_ / "data").string() + "' XDG_DATA_HOME='" +
           (dir_ / "xdg").string() + "'";
  }
  fs::path Out() const { return dir_ / "report"; }

 private:
  rf::testing::TempDir dir_;
};

void ReplaceFirst(std::string& text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  // A fatal assertion leaves only this helper, not the test that called it: the failure is
  // recorded, and the test goes on with the text unedited.
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
}

// Puts `value` in place of the first value of `key` (up to the next ',', '}' or line end).
void ReplaceValue(std::string& text, const std::string& key, const std::string& value) {
  // The match includes the colon and exactly one space, so it depends on how the level file is
  // laid out.
  const std::string field = "\"" + key + "\": ";
  const size_t at = text.find(field);
  ASSERT_NE(at, std::string::npos) << key;
  const size_t start = at + field.size();
  // The value has to be a plain number or word: a list or a string with a comma in it would be cut
  // at that comma. For example, "_gateValue": 10, becomes "_gateValue": "ten", with the comma
  // kept.
  const size_t end = text.find_first_of(",}\n", start);
  text.replace(start, end - start, value);
}

// Removes the node named `name` (its whole object and the comma before it).
void RemoveNode(std::string& text, const std::string& name) {
  const size_t key = text.find("\"name\": \"" + name + "\"");
  ASSERT_NE(key, std::string::npos) << name;
  // Takes the nearest brace before the name, so no nested object may open between the node's own
  // brace and its name.
  const size_t start = text.rfind('{', key);
  size_t end = start;
  // Depth rises to 1 at the node's opening brace and is back at 0 at its matching close: {"a": {}}
  // counts 1, 2, 1, 0. Braces inside strings would be counted too.
  for (int depth = 0; end < text.size(); ++end) {
    depth += text[end] == '{' ? 1 : text[end] == '}' ? -1 : 0;
    if (depth == 0) break;
  }
  // The node must follow a sibling in its list; for a first entry this would find a comma further
  // up and erase too much.
  const size_t comma = text.rfind(',', start);
  text.erase(comma, end + 1 - comma);
}

// The first entry is also used by index in the balance and soak test, so keep there an edit that
// stops level 2 from loading.
const struct BrokenCase {
  const char* what;
  std::function<void(std::string&)> edit;
  const char* reason;  // the result line's reason holds this
} kBrokenLevels[] = {
    {"an unknown field", [](std::string& t) { ReplaceFirst(t, "{", "{\"Bogus\": 1, "); }, "Bogus"},
    {"a string for a number", [](std::string& t) { ReplaceValue(t, "_gateValue", "\"ten\""); },
     "_gateValue"},
    {"a bad neighbour path",
     [](std::string& t) { ReplaceFirst(t, "\"/Gates/Row1/", "\"/Gates/NoSuchRow/"); }, "NoSuchRow"},
    {"no finish node", [](std::string& t) { RemoveNode(t, "Finish"); }, "no finish road"},
};

TEST(BrokenLevelTest, AutoplayOfABrokenLevelIsAnErrorWithItsReason) {
  for (const BrokenCase& c : kBrokenLevels) {
    const BrokenData data(c.edit);
    const auto run = rf::testing::RunTool(ROWFIRE_EXE, "autoplay --level 2", data.Env());
    EXPECT_EQ(run.exit_code, 1) << c.what << "\n" << run.out << run.err;
    EXPECT_NE(run.out.find("result=error"), std::string::npos) << c.what << ": " << run.out;
    EXPECT_NE(run.out.find("level_file=levels/Level_2.json"), std::string::npos) << run.out;
    const size_t reason = run.out.find("reason=\"");
    // Fatal, because the position is where the next search starts.
    ASSERT_NE(reason, std::string::npos) << c.what << ": " << run.out;
    // Searching from the reason onwards keeps a match earlier in the output from counting.
    EXPECT_NE(run.out.find(c.reason, reason), std::string::npos) << c.what << ": " << run.out;
  }
}

TEST(BrokenLevelTest, BalanceSoakAndHeadlessRunsFailOnALevelTheyCannotPlay) {
  const BrokenData data(kBrokenLevels[0].edit);
  // One run of one level still gives nine plays, which fits three policies times three upgrade
  // states. All nine must be counted as failed, with several jobs at work.
  const auto balance = rf::testing::RunTool(
      ROWFIRE_EXE, "balance --runs 1 --levels 2 --jobs 3 --out '" + data.Out().string() + "'",
      data.Env());
  EXPECT_EQ(balance.exit_code, 1) << balance.err;
  EXPECT_NE(balance.err.find("9 of 9 runs could not be played"), std::string::npos) << balance.err;

  // One of the two runs fails to load while the other is still playing when its 200 frames end; a
  // single error is enough for exit code 1.
  const auto soak = rf::testing::RunTool(ROWFIRE_EXE, "soak --runs 2 --frames 200", data.Env());
  EXPECT_EQ(soak.exit_code, 1) << soak.err;
  EXPECT_NE(soak.out.find("errors=1"), std::string::npos) << soak.out;
  EXPECT_NE(soak.out.find("still_running=1"), std::string::npos) << soak.out;

  // Progress 0 plays level 1, which loads; the order's broken level 2 still fails the run.
  const auto headless = rf::testing::RunTool(ROWFIRE_EXE, "--headless --frames 5", data.Env());
  EXPECT_EQ(headless.exit_code, 1) << headless.err;
  EXPECT_NE(headless.err.find("(\"2\"): levels/Level_2.json"), std::string::npos) << headless.err;
}

TEST(BrokenLevelTest, AHeadlessRunFailsOnAnOrderNamingAMissingLevel) {
  // The edit does nothing, so the levels are intact and the failure can come only from the order.
  const BrokenData data([](std::string&) {});
  // The order is stored under this object's folder, and the headless run below reads it from
  // there, so both calls need the same environment.
  const auto set = rf::testing::RunTool(ROWFIRE_EXE, "prefs set levels 1,2,99", data.Env());
  ASSERT_EQ(set.exit_code, 0) << set.err;
  const auto run = rf::testing::RunTool(ROWFIRE_EXE, "--headless --frames 5", data.Env());
  EXPECT_EQ(run.exit_code, 1) << run.err;
  // Entries are counted from 1, so 99 in 1,2,99 is entry 3.
  EXPECT_NE(run.err.find("level order entry 3 (\"99\")"), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("result=error"), std::string::npos) << run.out;
}

}  // namespace
