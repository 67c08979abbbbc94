// Loading templates and scenes: fields by name, references by path, placed templates with
// overrides, dumping back out, and refusal of bad files with file, JSON path and reason.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "common/data_dir.h"
#include "platform/core/resources.h"
#include "platform/host.h"
#include "platform/reflect/registry.h"
#include "platform/reflect/template_codec.h"
#include "platform/reflect/template_library.h"

namespace rf {
namespace {

// Builds small JSON files in a temporary data folder, loads them through the host's template
// library and compares the resulting nodes, or the reported issues, with what the JSON said. Probe
// has one field of each kind the loader converts, and the fixture registers it under the same
// names that the JSON uses. Load fills the shared issue list, so a test reads issues right after
// the load it checks. Templates().Clear() starts a new load generation, which is needed whenever a
// file is rewritten under a path already loaded. The last tests use the resources functions
// without a host.
struct Probe : Component {
  int count = 3;
  float speed = 1.5f;
  std::string caption = "none";
  Vec3 offset{0.0f};
  Color tint{1.0f};
  bool flag = false;
  std::vector<int> values;
  // Written in JSON as a node path such as "Arm/Hand" and resolved to the node itself at load.
  Ref<Node> target;
  // Also written as a node path, but resolves to the Probe on that node: "Arm" gives Arm's
  // component, not Arm.
  Ref<Probe> buddy;
  // Takes either the path of a template file or a whole template written inline as an object. The
  // nesting test relies on the inline form.
  TemplateRef spawn;
  // Bounded to 0..100 at registration, so the default of 1 is valid while -2 and 1000 are refused.
  float size = 1.0f;
  // Starts with one element because the field is registered as NonEmpty and its default should
  // meet that rule too.
  std::vector<int> needed{1};
  enum class Mode { A, B, C } mode = Mode::A;
};

// Runs before each LoaderTest test, so in a run of several tests the same name is registered
// again. AtLeast, AtMost and NonEmpty apply to the field named just before them, so moving a field
// between size and its bounds would bound the wrong one.
void RegisterProbe() {
  reflect::Registry::Component<Probe>("Probe")
      .Field("count", &Probe::count)
      .Field("speed", &Probe::speed)
      .Field("caption", &Probe::caption)
      .Field("offset", &Probe::offset)
      .Field("tint", &Probe::tint)
      .Field("flag", &Probe::flag)
      .Field("values", &Probe::values)
      .Field("target", &Probe::target)
      .Field("buddy", &Probe::buddy)
      .Field("spawn", &Probe::spawn)
      .Field("size", &Probe::size)
      .AtLeast(0)
      .AtMost(100)
      .Field("needed", &Probe::needed)
      .NonEmpty()
      .Field("mode", &Probe::mode);
  // The argument is the number of enumerators, not the highest value: 3 admits 0, 1 and 2. Adding
  // a mode means raising it, and the "from 0 to 2" cases below change with it.
  reflect::Registry::Enum<Probe::Mode>(3);
}

class LoaderTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterProbe(); }
  // Returns null when the load is refused. The template is shared, so a test that holds the result
  // can go on reading it while it makes copies.
  std::shared_ptr<const Template> Load(const std::string& path) {
    // Emptied first, so that issues[0] and the issue count belong to this load alone.
    issues.clear();
    return host.Templates().Get(path, issues);
  }
  // Declared before the host, so the folder exists when the host is built and is removed only
  // after the host is gone.
  testing::DataDir data;
  Host host;
  std::vector<reflect::Issue> issues;
};

TEST_F(LoaderTest, FieldsReferencesAndPlacedTemplatesWithOverrides) {
  data.Write("templates/gate.json",
             R"({"name": "Gate", "components": [{"type": "Probe", "count": 1}],
      "children": [{"name": "Panel", "components": [{"type": "Probe", "caption": "panel"}]}]})");
  // The target and buddy paths name children that come later in the same file, so they can be
  // resolved only after the whole tree has been read.
  data.Write("templates/track.json", R"({
    "name": "Track",
    "components": [{"type": "Probe", "count": 7, "speed": 2, "caption": "hi", "offset": [1, 2, 3],
                    "tint": "#ff000080", "flag": true, "values": [4, 5],
                    "target": "Arm/Hand", "buddy": "Arm", "spawn": "templates/gate.json"}],
    "children": [
      {"name": "Arm", "position": [0, 1, 0], "components": [{"type": "Probe"}],
       "children": [{"name": "Hand"}]},
      {"template": "templates/gate.json", "name": "Gate2", "position": [0, 0, 20],
       "overrides": {"Probe": {"count": 9}, "Panel:Probe": {"caption": "overridden"}}}
    ]})");
  auto t = Load("templates/track.json");
  // ASSERT stops the test here, since the lines below dereference the template. The first issue is
  // printed because a bare null would not tell which field was refused.
  ASSERT_TRUE(t) << (issues.empty() ? "" : issues[0].ToString());
  Node* track = host.Instantiate(*t);
  auto* p = track->GetComponent<Probe>();
  EXPECT_EQ(p->count, 7);
  // The JSON holds the integer 2; a float field accepts it, whereas an integer field refuses 1.5.
  EXPECT_FLOAT_EQ(p->speed, 2.0f);
  EXPECT_EQ(p->caption, "hi");
  EXPECT_EQ(p->offset, Vec3(1, 2, 3));
  // The last two hex digits are alpha: 0x80 is 128, and 128 / 255 is about 0.502.
  EXPECT_NEAR(p->tint.a, 128 / 255.0f, 1e-6f);
  EXPECT_TRUE(p->flag);
  EXPECT_EQ(p->values, (std::vector<int>{4, 5}));
  EXPECT_EQ(p->target.Get(), track->Find("Arm/Hand")) << "references point into the copy";
  // Find gives the node and GetComponent its Probe, which is the same step the loader takes for a
  // component reference.
  EXPECT_EQ(p->buddy.Get(), track->Find("Arm")->GetComponent<Probe>());
  ASSERT_TRUE(p->spawn);
  Node* gate = track->Find("Gate2");
  ASSERT_NE(gate, nullptr);
  // The key "Probe" addresses the root of the placed template, so the 1 from gate.json becomes 9.
  EXPECT_EQ(gate->GetComponent<Probe>()->count, 9);
  // "Panel:Probe" addresses the Probe on the child Panel, found by its path inside the placed
  // template.
  EXPECT_EQ(gate->Find("Panel")->GetComponent<Probe>()->caption, "overridden");
  EXPECT_EQ(gate->LocalPosition(), Vec3(0, 0, 20));

  // Two copies are independent, and the template itself is untouched.
  Node* second = host.Instantiate(*t);
  EXPECT_EQ(second->GetComponent<Probe>()->target.Get(), second->Find("Arm/Hand"));
  // The 9 is already in the template's own tree, so overrides are applied while loading and not
  // anew for each copy.
  EXPECT_EQ(t->Root().Find("Gate2")->GetComponent<Probe>()->count, 9);
}

// Goes from JSON to live nodes and back. A reference is held as a link to a node, so the dump has
// to work out the path again.
TEST_F(LoaderTest, DumpWritesFieldsBackOut) {
  data.Write("templates/a.json", R"({"name": "A", "components": [{"type": "Probe", "count": 5,
      "target": "B"}], "children": [{"name": "B", "tag": "Gate"}]})");
  auto t = Load("templates/a.json");
  ASSERT_TRUE(t);
  Node* a = host.Instantiate(*t);
  const reflect::Json dump = reflect::DumpNode(*a);
  EXPECT_EQ(dump["components"][0]["count"], 5);
  // Comes back as the path "B", the same form the loader reads, and not as an object id.
  EXPECT_EQ(dump["components"][0]["target"], "B");
  EXPECT_EQ(dump["children"][0]["tag"], "Gate");
}

struct BadFile {
  const char* text;
  // Empty where the text does not parse at all, because there is then no value to point to.
  const char* pointer;  // expected JSON pointer of the problem
  const char* reason;   // expected part of the reason
};

TEST_F(LoaderTest, BadFilesAreRefusedWithFilePathAndReason) {
  // The numeric cases sit just past what a type holds: 18446744073709551615 is 2^64 - 1, far above
  // an int, and 1e39 exceeds the largest float, about 3.4e38. 1e99999 does not even fit a double,
  // so it fails in the parser and has no pointer. The buddy case closes the root object early,
  // which makes the rest of its text invalid JSON.
  const BadFile cases[] = {
      {R"({"name": "x", "components": [{"type": "Nope"}]})", "/components/0/type",
       "unknown component type"},
      {R"({"components": [{"type": "Probe", "cuont": 1}]})", "/components/0/cuont",
       "unknown field"},
      {R"({"components": [{"type": "Probe", "count": "three"}]})", "/components/0/count",
       "expected an integer"},
      {R"({"components": [{"type": "Probe", "count": 1.5}]})", "/components/0/count",
       "expected an integer"},
      {R"({"components": [{"type": "Probe", "offset": [1, 2]}]})", "/components/0/offset",
       "array of 3"},
      {R"({"components": [{"type": "Probe", "target": "Missing/Child"}]})", "/components/0/target",
       "no node at path"},
      {R"({"components": [{"type": "Probe", "buddy": "Plain"}]}, "children": [{"name": "Plain"}]})",
       "", "not valid JSON"},
      {R"({"components": [{"type": "Probe", "spawn": "../outside.json"}]})", "/components/0/spawn",
       "leaves the data folder"},
      {R"({"components": [{"type": "Probe", "spawn": "/etc/passwd"}]})", "/components/0/spawn",
       "absolute"},
      {R"({"children": [{"template": "templates/bad.json"}]})", "/children/0/template",
       "places itself"},
      {R"({"name": "x", "colour": 1})", "/colour", "unknown node key"},
      {R"({"children": [{"template": "templates/none.json"}]})", "/children/0/template",
       "file not found"},
      {R"({"name": 5})", "/name", "expected a string"},
      // Numbers the field's type cannot hold are refused, never converted.
      {R"({"components": [{"type": "Probe", "count": 1e10}]})", "/components/0/count",
       "whole number in range"},
      {R"({"components": [{"type": "Probe", "count": 3.5e38}]})", "/components/0/count",
       "whole number in range"},
      {R"({"components": [{"type": "Probe", "count": 18446744073709551615}]})",
       "/components/0/count", "out of range"},
      {R"({"components": [{"type": "Probe", "flag": 2147483648}]})", "/components/0/flag",
       "expected a boolean"},
      {R"({"components": [{"type": "Probe", "speed": 1e39}]})", "/components/0/speed",
       "out of range"},
      {R"({"components": [{"type": "Probe", "offset": [1, 2, -1e300]}]})", "/components/0/offset/2",
       "out of range"},
      {R"({"components": [{"type": "Probe", "speed": 1e99999}]})", "", "not valid JSON"},
      // Bounds of registered fields and enums.
      {R"({"components": [{"type": "Probe", "size": -2}]})", "/components/0/size", "below"},
      {R"({"components": [{"type": "Probe", "size": 1000}]})", "/components/0/size", "above"},
      {R"({"components": [{"type": "Probe", "needed": []}]})", "/components/0/needed",
       "must not be empty"},
      {R"({"components": [{"type": "Probe", "mode": 3}]})", "/components/0/mode", "from 0 to 2"},
      {R"({"components": [{"type": "Probe", "mode": -1}]})", "/components/0/mode", "from 0 to 2"},
      // Paths that name no node in particular are not references to the root.
      {R"({"components": [{"type": "Probe", "target": ""}]})", "/components/0/target",
       "expected a node path"},
      {R"({"components": [{"type": "Probe", "target": "/"}]})", "/components/0/target",
       "expected a node path"},
      {R"({"components": [{"type": "Probe", "target": "./."}]})", "/components/0/target",
       "expected a node path"},
      {R"({"components": [{"type": "Probe", "target": "Arm//Hand"}]})", "/components/0/target",
       "expected a node path"},
  };
  for (const BadFile& c : cases) {
    // The file name matters to one case: the template that places itself names templates/bad.json,
    // the path being loaded.
    data.Write("templates/bad.json", c.text);
    // Each case reuses the same path, and a failed load is kept for its generation. Without this,
    // the second case would see the issues of the first.
    host.Templates().Clear();
    EXPECT_FALSE(Load("templates/bad.json")) << c.text;
    ASSERT_FALSE(issues.empty()) << c.text;
    // The reported file is the one that was loaded, also when the problem is a reference to
    // another file.
    EXPECT_EQ(issues[0].file, "templates/bad.json");
    EXPECT_EQ(issues[0].path, c.pointer) << c.text << "\n" << issues[0].ToString();
    // Only part of the reason is compared, so the wording around it can change without breaking
    // the table.
    EXPECT_NE(issues[0].ToString().find(c.reason), std::string::npos) << c.text << "\n"
                                                                      << issues[0].ToString();
  }
}

// Files shaped to exhaust the loader: the stack, the memory or the time of a load.
TEST_F(LoaderTest, NestingAndChainsAreBoundedPerFile) {
  struct Case {
    const char* name;
    std::string text;
    const char* reason;
  };
  // Wraps the innermost text from the inside out, once per level. A depth of 2 around {} gives
  // {"children": [{"children": [{}]}]}, which is three nodes deep.
  auto nested_nodes = [](int depth, const std::string& innermost) {
    std::string text = innermost;
    for (int i = 0; i < depth; ++i) text = R"({"children": [)" + text + "]}";
    return text;
  };
  // The last case has 40 wrappers outside and 40 inside the spawn field. Either part alone stays
  // under 64, so it is refused only if the count carries on into the inline template.
  const Case cases[] = {
      {"arrays 10000 deep", std::string(10000, '[') + std::string(10000, ']'), "nested deeper"},
      {"nodes 70 deep", nested_nodes(70, "{}"), "nodes nested deeper than 64"},
      // An inline template in a field continues the count of the file that holds it.
      {"inline template inside nodes",
       nested_nodes(
           40, R"({"components": [{"type": "Probe", "spawn": )" + nested_nodes(40, "{}") + "}]}"),
       "nodes nested deeper than 64"},
  };
  for (const Case& c : cases) {
    data.Write("templates/deep.json", c.text);
    host.Templates().Clear();
    EXPECT_FALSE(Load("templates/deep.json")) << c.name;
    ASSERT_FALSE(issues.empty()) << c.name;
    // The name is printed instead of the text, which is up to 20000 characters long.
    EXPECT_NE(issues[0].ToString().find(c.reason), std::string::npos) << c.name << "\n"
                                                                      << issues[0].ToString();
  }
}

TEST_F(LoaderTest, TemplatesPlacingTemplatesAreCappedInDepth) {
  // File i places file i + 1 and the last one is {}, so loading file 0 opens exactly `files`
  // files, one inside the other.
  auto write_chain = [&](int files) {
    for (int i = 0; i < files; ++i) {
      const std::string next = "templates/chain/" + std::to_string(i + 1) + ".json";
      data.Write("templates/chain/" + std::to_string(i) + ".json",
                 i + 1 < files ? R"({"children": [{"template": ")" + next + R"("}]})" : "{}");
    }
  };
  // Exactly at the limit: files 0 to 15, the deepest being the sixteenth.
  write_chain(16);
  EXPECT_TRUE(Load("templates/chain/0.json")) << "16 files deep is allowed";
  // chain/15.json was {} and now places file 16. A new generation makes the loader read it again
  // instead of using what it already has.
  host.Templates().Clear();
  write_chain(40);
  EXPECT_FALSE(Load("templates/chain/0.json"));
  ASSERT_FALSE(issues.empty());
  EXPECT_NE(issues[0].ToString().find("more than 16 deep"), std::string::npos)
      << issues[0].ToString();
}

// A broken file is read once per load generation, however often it is placed, and each place
// reports it; a chain refused for its depth is refused only where the chain had that little room.
TEST_F(LoaderTest, FailedLoadsAreKeptUntilTheNextLoadGeneration) {
  data.Write("templates/broken.json", R"({"name": 5})");
  data.Write("templates/user.json", R"({"children": [{"template": "templates/broken.json"},
                                                   {"template": "templates/broken.json"}]})");
  EXPECT_FALSE(Load("templates/user.json"));
  // broken.json is placed twice, so its kept failure has to be reported at both places and not
  // only at the first.
  ASSERT_EQ(issues.size(), 2u) << "one problem per place";
  // The reason quotes the inner file and the pointer inside it, so the cause can be found from the
  // placing file's report.
  for (const auto& issue : issues)
    EXPECT_NE(issue.reason.find("templates/broken.json: /name: expected a string"),
              std::string::npos)
        << issue.ToString();

  data.Write("templates/broken.json", R"({"name": "fixed"})");
  // The file on disk is valid by now. The refusal shows that the kept result is used until Clear.
  EXPECT_FALSE(Load("templates/broken.json")) << "not read again in the same generation";
  ASSERT_EQ(issues.size(), 1u);
  // Loaded directly, the problem is reported at its own pointer, without a placing file around it.
  EXPECT_EQ(issues[0].path, "/name");
  host.Templates().Clear();
  EXPECT_TRUE(Load("templates/user.json")) << "a new generation reads the files again";

  // Files 0 to 19, four more than the limit allows when the load begins at 0.
  for (int i = 0; i < 20; ++i) {
    const std::string next = "templates/chain/" + std::to_string(i + 1) + ".json";
    data.Write("templates/chain/" + std::to_string(i) + ".json",
               i + 1 < 20 ? R"({"children": [{"template": ")" + next + R"("}]})" : "{}");
  }
  EXPECT_FALSE(Load("templates/chain/0.json")) << "20 files deep";
  // From 10 the chain is files 10 to 19, well within 16. The refusal above came from the room left
  // under file 0, so it must not be kept as the result of 10.json itself.
  EXPECT_TRUE(Load("templates/chain/10.json")) << "10 deep, though it failed 10 down from 0";
  // The reverse danger: file 10 has now loaded, but under file 0 it still stands beneath ten
  // others, which makes 20. A kept success must not hide that depth.
  EXPECT_FALSE(Load("templates/chain/0.json"));
  ASSERT_FALSE(issues.empty());
  EXPECT_NE(issues[0].ToString().find("more than 16 deep"), std::string::npos)
      << issues[0].ToString();
}

TEST(ResourcesTest, OnlyRegularFilesAreRead) {
  testing::DataDir data;
  // ASSERT, because without the FIFO the read below would fail for another reason.
  ASSERT_EQ(mkfifo((data.path() / "fifo.json").c_str(), 0600), 0);
  std::filesystem::create_directory(data.path() / "folder.json");
  for (const char* path : {"fifo.json", "folder.json"}) {
    std::string text, error;
    // Opening a FIFO for reading waits for a writer, and there is none here, so the kind of file
    // has to be checked before it is opened.
    EXPECT_FALSE(resources::ReadText(path, text, error)) << path;  // a FIFO would block here
    EXPECT_EQ(error, "not a regular file") << path;
  }
}

TEST(ResourcesTest, PathsStayInsideTheDataFolder) {
  testing::DataDir data;
  data.Write("levels/Level_1.json", "{}");
  // Any ".." is refused, even in levels/../levels/Level_1.json, which would end up inside the
  // folder again. A single "." is harmless and accepted.
  struct Case {
    const char* path;
    bool ok;
  } cases[] = {{"levels/Level_1.json", true},
               {"levels/../levels/Level_1.json", false},
               {"../x.json", false},
               {"/etc/passwd", false},
               {"", false},
               {"levels/./Level_1.json", true}};
  for (const Case& c : cases) EXPECT_EQ(resources::Resolve(c.path).has_value(), c.ok) << c.path;

  // A link inside the folder that points out of it is refused too.
  std::filesystem::create_symlink("/etc", data.path() / "escape");
  // The text is relative and has no "..", so a check of the spelling alone would accept it. The
  // link has to be followed before the place is judged.
  EXPECT_FALSE(resources::Resolve("escape/hostname").has_value());
}

}  // namespace
}  // namespace rf
