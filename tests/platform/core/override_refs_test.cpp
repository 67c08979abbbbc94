// References in the overrides of a placed template: relative to the placed template, or with a
// leading "/" to nodes of the file that places it (gates that name their neighbours).
#include <gtest/gtest.h>

#include "common/data_dir.h"
#include "platform/host.h"
#include "platform/reflect/registry.h"
#include "platform/reflect/template_codec.h"
#include "platform/reflect/template_library.h"

namespace rf {
namespace {

// Loads a row of placed panels whose overrides refer to nodes, then follows the references in a
// copy. A plain path starts at the placed panel, and a leading "/" starts at the root of the file
// that places it. The fixture registers LinkProbe and writes panel.json once, while Load rewrites
// row.json and clears the library before each load. Both forms must lead to nodes of the copy, and
// an unknown path must be reported.
struct LinkProbe : Component {
  Ref<Node> target;
  // A list of component references: each path names a node, and the LinkProbe on it is stored.
  std::vector<Ref<LinkProbe>> links;
};

class OverrideRefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reflect::Registry::Component<LinkProbe>("LinkProbe")
        .Field("target", &LinkProbe::target)
        .Field("links", &LinkProbe::links);
    data.Write("templates/panel.json", R"({"name": "Panel", "components": [{"type": "LinkProbe"}],
        "children": [{"name": "Face"}]})");
  }
  std::shared_ptr<const Template> Load(const std::string& text) {
    data.Write("templates/row.json", text);
    issues.clear();
    // row.json keeps its name from one load to the next, so a new generation is needed for the new
    // text to be read.
    host.Templates().Clear();
    return host.Templates().Get("templates/row.json", issues);
  }
  testing::DataDir data;
  Host host;
  std::vector<reflect::Issue> issues;
};

TEST_F(OverrideRefsTest, SlashPathsNameNodesOfThePlacingFileAndSurviveCloning) {
  // A refers to B and to Group/C, which come later in the file, so slash paths have to wait until
  // all placed templates are built. B refers back to A, which makes a cycle that copying must also
  // get through.
  auto t = Load(R"({"name": "Row", "children": [
      {"template": "templates/panel.json", "name": "A",
       "overrides": {"LinkProbe": {"target": "Face", "links": ["/B", "/Group/C"]}}},
      {"template": "templates/panel.json", "name": "B",
       "overrides": {"LinkProbe": {"links": ["/A"]}}},
      {"name": "Group", "children": [{"template": "templates/panel.json", "name": "C"}]}]})");
  ASSERT_TRUE(t) << (issues.empty() ? "" : issues[0].ToString());
  Node* row = host.Instantiate(*t);
  auto* a = row->Find("A")->GetComponent<LinkProbe>();
  // ASSERT, because both elements are indexed below.
  ASSERT_EQ(a->links.size(), 2u);
  EXPECT_EQ(a->target.Get(), row->Find("A/Face")) << "plain paths stay inside the placed template";
  EXPECT_EQ(a->links[0].Get(), row->Find("B")->GetComponent<LinkProbe>()) << "points into the copy";
  // The path goes through Group, a plain node of the row, into another placed panel.
  EXPECT_EQ(a->links[1].Get(), row->Find("Group/C")->GetComponent<LinkProbe>());
  // The other half of the cycle: B's link leads to the A of this copy, not to the one in the
  // template.
  EXPECT_EQ(row->Find("B")->GetComponent<LinkProbe>()->links[0].Get(), a);
}

TEST_F(OverrideRefsTest, UnknownSlashPathIsReportedAgainstThePlacingFile) {
  EXPECT_FALSE(Load(R"({"name": "Row", "children": [{"template": "templates/panel.json",
      "overrides": {"LinkProbe": {"links": ["/Missing"]}}}]})"));
  // One bad path gives exactly one issue, with no follow-up errors from the panel or the row.
  ASSERT_EQ(issues.size(), 1u);
  // panel.json is valid by itself. The path was written in row.json, so that is the file to name.
  EXPECT_EQ(issues[0].file, "templates/row.json");
  EXPECT_NE(issues[0].reason.find("Missing"), std::string::npos) << issues[0].ToString();
}

}  // namespace
}  // namespace rf
