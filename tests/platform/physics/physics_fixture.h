#pragma once
// A headless host with a physics world, stepped one frame (one physics step) at a time, and a
// recorder component that journals every trigger callback as "frame label:Event(other node)".
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/host.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace rf::testing {

class ContactRecorder : public Component {
 public:
  std::string label = "r";
  // Runs after the enter is journaled: tests disable, deactivate or destroy things from here.
  std::function<void(Collider& other)> on_enter;

  static std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
  }

  void OnTriggerEnter(Collider& other) override {
    Note("Enter", other);
    if (on_enter) on_enter(other);
  }
  void OnTriggerStay(Collider& other) override { Note("Stay", other); }
  void OnTriggerExit(Collider& other) override { Note("Exit", other); }

 private:
  void Note(const char* event, Collider& other) {
    Journal().push_back(std::to_string(Time::FrameCount()) + " " + label + ":" + event + "(" +
                        other.GetNode()->Name() + ")");
  }
};

// Moves its node by `step` in every physics step, as a game component would.
class Mover : public Component {
 public:
  Vec3 step{0.0f};
  void FixedUpdate() override { GetNode()->Translate(step); }
};

enum class BodyKind { None, Kinematic, Dynamic };

class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::StartCapture();
    host = std::make_unique<Host>();
    world = host->Add(std::make_unique<PhysicsWorld>());
    ContactRecorder::Journal().clear();
  }
  void TearDown() override {
    host.reset();
    log::StopCapture();
  }

  Scene& scene() { return host->GetScene(); }
  const std::vector<std::string>& journal() { return ContactRecorder::Journal(); }

  // A node with a box collider, an optional body (no gravity) and a recorder labelled by name.
  Node* Box(const std::string& name, Vec3 position, Vec3 size, bool trigger,
            BodyKind body = BodyKind::None, Node* parent = nullptr) {
    Node* node = scene().CreateNode(name, parent);
    node->SetPosition(position);
    AddBody(node, body);
    auto* box = node->AddComponent<BoxCollider>();
    box->size = size;
    box->isTrigger = trigger;
    node->AddComponent<ContactRecorder>()->label = name;
    return node;
  }
  Rigidbody* AddBody(Node* node, BodyKind kind) {
    if (kind == BodyKind::None) return nullptr;
    auto* body = node->AddComponent<Rigidbody>();
    body->isKinematic = kind == BodyKind::Kinematic;
    body->useGravity = false;
    return body;
  }
  void Step(int frames = 1) { host->RunFrames(frames); }

  std::unique_ptr<Host> host;
  PhysicsWorld* world = nullptr;
};

}  // namespace rf::testing
