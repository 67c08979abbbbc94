/*
 * Holds the one journal that all recorders append to, picks out one label's lines in order, and
 * registers the component so that data can set its label.
 */
#include "common/recorder.h"

#include "platform/reflect/registry.h"

namespace rf::testing {

std::vector<std::string>& Recorder::Journal() {
  static std::vector<std::string> j;
  return j;
}

std::vector<std::string> Recorder::For(const std::string& label) {
  std::vector<std::string> out;
  // The colon and the anchored search keep "r" from matching "r2:Awake"; "r:Awake" comes back as
  // "Awake".
  for (const auto& line : Journal())
    if (line.rfind(label + ":", 0) == 0) out.push_back(line.substr(label.size() + 1));
  return out;
}

void Recorder::Register() {
  reflect::Registry::Component<Recorder>("Recorder").Field("label", &Recorder::label);
}

}  // namespace rf::testing
