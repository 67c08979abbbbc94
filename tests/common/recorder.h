#pragma once
// A component that logs every lifecycle and contact callback into a shared journal, so tests can
// assert exact order and counts.
#include <string>
#include <vector>

#include "platform/scene/node.h"

namespace rf::testing {

class Recorder : public Component {
 public:
  std::string label = "r";

  static std::vector<std::string>& Journal();
  static void Clear() { Journal().clear(); }
  // Journal lines that start with `label` + ":".
  static std::vector<std::string> For(const std::string& label);

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

  static void Register();

 private:
  void Note(const char* what) { Journal().push_back(label + ":" + what); }
};

}  // namespace rf::testing
