#include "framework/game_types.h"
#include "platform/overlay/ui_image.h"
#include "platform/reflect/registry.h"
#include "platform/reflect/template_codec.h"
#include "platform/render/material_codec.h"
#include "platform/render/text_label.h"
#include "track/gate_behaviour.h"

namespace rowfire {

void RegisterTrackTypes() {
  using rf::reflect::Registry;
  using G = GateBehaviour;
  Registry::Component<G>("GateBehaviour")
      .Field("GateHolder", &G::GateHolder)
      .Field("Gate", &G::Gate)
      .Field("GateObject", &G::GateObject)
      .Field("LimitedObject", &G::LimitedObject)
      .Field("mergeBG", &G::mergeBG)
      .Field("NeighbourGates", &G::NeighbourGates)
      .Field("isLimitedGate", &G::isLimitedGate)
      .Field("LimitValue", &G::LimitValue)
      .Field("LimitHolder", &G::LimitHolder)
      .Field("LimitText", &G::LimitText)
      .Field("isLockedGate", &G::isLockedGate)
      .Field("_lockedGateValue", &G::_lockedGateValue)
      .Field("LockedGateCanvas", &G::LockedGateCanvas)
      .Field("LockedGateSlider", &G::LockedGateSlider)
      .Field("LockedGateMaterial", &G::LockedGateMaterial)
      .Field("LockedLimitedGateMaterial", &G::LockedLimitedGateMaterial)
      .Field("_gateType", &G::_gateType)
      .Field("_gateValue", &G::_gateValue)
      .Field("GateCanvas", &G::GateCanvas)
      .Field("GateBG", &G::GateBG)
      .Field("GateTitleText", &G::GateTitleText)
      .Field("GateValueText", &G::GateValueText)
      .Field("GateMaterials", &G::GateMaterials)
      .Field("LimitedMaterials", &G::LimitedMaterials)
      .Field("GateColors", &G::GateColors);
}

}  // namespace rowfire
