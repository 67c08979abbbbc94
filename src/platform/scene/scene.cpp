/*
 * Runs component lifecycles for a tree of nodes. Adding a tree first registers its components in
 * the scene's lists and then wakes and enables them from RefreshTree. RunStarts later starts what
 * was enabled, and from then on RunCalls dispatches the fixed, normal and late updates by a
 * bitmask of ready slots. Destroy requests only flag and queue their target, and FlushDestroyed
 * carries them out. Departing components leave null holes in the lists, so indices stay valid
 * until FlushDestroyed closes the lists up and renumbers them.
 */
#include "platform/scene/scene.h"

#include <algorithm>
#include <bit>

#include "platform/core/assert.h"
#include "platform/core/log.h"

namespace rf {
namespace {
// Lists are closed up once a quarter of them are holes: compacting renumbers every entry, and
// an effect destroyed every few frames would otherwise make each of those frames pay for all.
bool WorthCompacting(size_t holes, size_t size) {
  // With 8 entries, 2 holes are enough (2 * 4 >= 8) and 1 is not. The test for zero holes keeps an
  // empty list from qualifying, as 0 >= 0 would hold.
  return holes > 0 && holes * 4 >= size;
}
}  // namespace

Scene::Scene() = default;

// The loop looks at roots_ afresh each time, so a root that a callback creates during teardown is
// destroyed as well.
Scene::~Scene() {
  // Tear down with the usual callbacks so that components can unsubscribe from static events.
  while (!roots_.empty()) DestroyImmediate(roots_.back().get());
}

Node* Scene::CreateNode(std::string name, Node* parent) {
  return Adopt(std::make_unique<Node>(std::move(name)), parent);
}

Node* Scene::Adopt(std::unique_ptr<Node> tree, Node* parent) {
  RF_ASSERT(tree && !tree->parent_ && !tree->scene_, "adopting a node that is already owned");
  Node* node = tree.get();
  node->SetSceneRecursive(this);
  node->AttachTo(parent, std::move(tree), -1);
  node->UpdateActiveInHierarchy(parent ? parent->active_in_hierarchy_ : true);
  // The whole tree is listed before RefreshTree makes the first callback, so an Awake that queries
  // the scene already finds the components deeper in its own tree.
  Register(node);
  RefreshTree(node);
  return node;
}

void Scene::AdoptAll(std::vector<std::unique_ptr<Node>> trees) {
  // Handles, because the callbacks of one tree may destroy another that is still waiting for its
  // refresh.
  std::vector<Ref<Node>> adopted;
  for (auto& tree : trees) {
    RF_ASSERT(tree && !tree->parent_ && !tree->scene_, "adopting a node that is already owned");
    Node* node = tree.get();
    node->SetSceneRecursive(this);
    node->AttachTo(nullptr, std::move(tree), -1);
    node->UpdateActiveInHierarchy(true);
    Register(node);
    adopted.push_back(Ref<Node>(node));
  }
  for (const Ref<Node>& ref : adopted)
    if (Node* node = ref.Get(); node && !node->destroy_pending_) RefreshTree(node);
}

// Parents go before children and components keep their order on the node; this walk is what
// defines creation order in the lists.
void Scene::Register(Node* tree) {
  for (auto& c : tree->components_) OnComponentAddedQuiet(c.get());
  for (auto& child : tree->children_) Register(child.get());
}

// Lists the component without making any callback. The indices stored here let Unlist and the
// ready bits find its entries without a search.
void Scene::OnComponentAddedQuiet(Component* c) {
  ++Component::listeners_version_;
  c->node_->scene_ = this;
  c->in_scene_list_ = true;
  c->scene_index_ = components_.size();
  components_.push_back(c);
  ++live_components_;
  // Everyone starts on every list; a default callback takes its component off at its first run.
  const bool wants[kCallKinds] = {c->wants_fixed_update_, c->wants_update_, c->wants_late_update_};
  for (int k = 0; k < kCallKinds; ++k) {
    if (!wants[k]) continue;
    CallList& list = calls_[k];
    c->call_slot_[k] = static_cast<uint32_t>(list.items.size());
    list.items.push_back(c);
    // One word of ready bits covers 64 slots: the 65th item makes 1 * 64 < 65 true and adds a
    // second word. It starts as zero, so a new item is skipped until MarkReady.
    if (list.ready.size() * 64 < list.items.size()) list.ready.push_back(0);
  }
  for (TypedList& list : typed_)
    if (list.matches(c)) list.items.push_back(c);
}

const std::vector<Component*>& Scene::AddTypedList(const void* key,
                                                   bool (*matches)(Component*)) const {
  // The returned reference points into typed_, so it holds only until the first query of another
  // type appends to that vector.
  TypedList& list = typed_.emplace_back();
  list.key = key;
  list.matches = matches;
  for (Component* c : components_)
    if (c && matches(c)) list.items.push_back(c);
  return list.items;
}

void Scene::MarkReady(Component* c) {
  // Both conditions are needed, and they are met in either order: RunStarts calls this after
  // setting started_, Activate after setting enable_called_. Slot 70 is bit 6 of word 1.
  if (!c->started_ || !c->enable_called_) return;
  for (int k = 0; k < kCallKinds; ++k)
    if (const uint32_t slot = c->call_slot_[k]; slot != Component::kNotListed)
      calls_[k].ready[slot / 64] |= uint64_t(1) << (slot % 64);
}

void Scene::UnmarkReady(Component* c) {
  for (int k = 0; k < kCallKinds; ++k)
    if (const uint32_t slot = c->call_slot_[k]; slot != Component::kNotListed)
      calls_[k].ready[slot / 64] &= ~(uint64_t(1) << (slot % 64));
}

// Under an inactive node the component is only listed; its Awake waits until the node is activated
// and RefreshTree reaches it.
void Scene::OnComponentAdded(Component* c) {
  OnComponentAddedQuiet(c);
  if (c->node_->active_in_hierarchy_) Activate(c);
}

// Creation and enable of every component below `node`, in tree order, for the parts now active.
void Scene::RefreshTree(Node* node) {
  if (node->active_in_hierarchy_) {
    // Indexed because a callback may add components to this node, which can reallocate the vector.
    for (size_t i = 0; i < node->components_.size(); ++i) Activate(node->components_[i].get());
  } else {
    for (size_t i = 0; i < node->components_.size(); ++i) Deactivate(node->components_[i].get());
  }
  // Callbacks may add children; index-based iteration sees them, and they refresh themselves.
  for (size_t i = 0; i < node->children_.size(); ++i) RefreshTree(node->children_[i].get());
}

// Safe to repeat: awoken_ limits Awake to one call, and enable_called_ blocks a second OnEnable
// until Deactivate has run. A disabled component on an active node still gets its Awake.
void Scene::Activate(Component* c) {
  if (c->destroy_pending_ || !c->node_->active_in_hierarchy_) return;
  if (!c->awoken_) {
    c->awoken_ = true;
    c->Awake();
    if (!c->node_ || !c->node_->active_in_hierarchy_) return;  // Awake may deactivate
  }
  if (c->enabled_ && !c->enable_called_) {
    // Set before the callback, so that disabling the component from inside OnEnable reaches
    // Deactivate and gets its matching OnDisable.
    c->enable_called_ = true;
    MarkReady(c);
    c->OnEnable();
    // Toggling a component before its Start queues it more than once; RunStarts drops the repeats
    // by checking started_.
    if (!c->started_) pending_start_.push_back(Ref<Component>(c));
  }
}

void Scene::Deactivate(Component* c) {
  if (!c->enable_called_) return;
  c->enable_called_ = false;
  UnmarkReady(c);
  c->OnDisable();
}

void Scene::OnActiveChanged(Node* node) {
  RefreshTree(node);
}

void Scene::OnEnabledChanged(Component* c) {
  // A component not in the lists just keeps its new enabled_ value, which Activate reads when it
  // gets there.
  if (!c->in_scene_list_) return;
  ++Component::listeners_version_;
  if (c->enabled_)
    Activate(c);
  else
    Deactivate(c);
}

// Flags the whole subtree at once, so that RunCalls, Activate and a repeated Destroy pass over it
// although it stays in the tree until the flush.
void Scene::MarkPending(Node* node) {
  node->destroy_pending_ = true;
  for (auto& c : node->components_) c->destroy_pending_ = true;
  for (auto& child : node->children_) MarkPending(child.get());
}

void Scene::Destroy(Node* node) {
  if (!node || node->destroy_pending_) return;
  RF_ASSERT(node->scene_ == this, "destroying a node of another scene");
  // Only the top node is queued, since its subtree goes with it. A later Destroy of a flagged
  // descendant returns early.
  destroy_nodes_.push_back(Ref<Node>(node));
  MarkPending(node);
}

void Scene::Destroy(Node* node, float delay) {
  if (!node) return;
  if (delay <= 0) return Destroy(node);
  // A handle rather than a pointer: the node may be gone by the time the routine is due, and then
  // nothing happens.
  Ref<Node> target(node);
  Schedule(delay, nullptr, [this, target] {
    if (Node* n = target.Get()) Destroy(n);
  });
}

void Scene::Destroy(Component* c) {
  if (!c || c->destroy_pending_) return;
  c->destroy_pending_ = true;
  destroy_components_.push_back(Ref<Component>(c));
}

void Scene::CallDisable(Node* node) {
  // Runs over the whole subtree before CallDestroy starts, so each OnDisable here comes before the
  // first OnDestroy of the tree.
  for (auto& c : node->components_) Deactivate(c.get());
  for (size_t i = 0; i < node->children_.size(); ++i) CallDisable(node->children_[i].get());
}

void Scene::CallDestroy(Node* node) {
  // A component that was never awake, because its node was never active, gets no OnDestroy either.
  for (auto& c : node->components_)
    if (c->awoken_) c->OnDestroy();
  for (size_t i = 0; i < node->children_.size(); ++i) CallDestroy(node->children_[i].get());
}

// Entries are set to null instead of erased, so a pass running over a list keeps its position and
// the indices stored in other components stay right.
void Scene::Unlist(Component* c) {
  if (!c->in_scene_list_) return;
  c->in_scene_list_ = false;
  components_[c->scene_index_] = nullptr;
  ++holes_;
  --live_components_;
  // Must come before the loop below, which resets the slots that UnmarkReady needs to find the
  // bits.
  UnmarkReady(c);
  for (int k = 0; k < kCallKinds; ++k) {
    if (c->call_slot_[k] == Component::kNotListed) continue;
    calls_[k].items[c->call_slot_[k]] = nullptr;
    ++calls_[k].holes;
    c->call_slot_[k] = Component::kNotListed;
  }
  for (TypedList& list : typed_) {
    if (!list.matches(c)) continue;
    // Mostly a recent one (an effect, a popup): look from the back.
    auto it = std::find(list.items.rbegin(), list.items.rend(), c);
    if (it == list.items.rend()) continue;
    *it = nullptr;
    ++list.holes;
  }
}

void Scene::Unlist(Node* node) {
  for (auto& c : node->components_) Unlist(c.get());
  for (auto& child : node->children_) Unlist(child.get());
}

// The order matters. Marking first stops callbacks from enabling anything in the tree again; the
// callbacks then run while it is still attached and listed; only afterwards is ownership handed to
// the caller.
std::unique_ptr<Node> Scene::TakeOut(Node* node) {
  MarkPending(node);
  CallDisable(node);
  CallDestroy(node);
  Unlist(node);
  return node->DetachFromParent();
}

void Scene::DestroyImmediate(Node* node) {
  if (!node) return;
  std::unique_ptr<Node> gone = TakeOut(node);
  // Memory is freed last, once the raw pointers in the scene's lists have been cleared.
  gone.reset();
}

void Scene::MarkSurvivesSceneLoad(Node* node) {
  if (!node) return;
  RF_ASSERT(node->parent_ == nullptr, "only root nodes can survive a scene load");
  // UnloadForSceneLoad reads this flag on roots only, so on a child it would have no effect.
  node->survives_scene_load_ = true;
}

Node* Scene::FindRoot(std::string_view name) const {
  for (const auto& r : roots_)
    if (r->Name() == name && !r->destroy_pending_) return r.get();
  return nullptr;
}

Node* Scene::FindPath(std::string_view path) const {
  const size_t slash = path.find('/');
  // "UI/Panel/Title" looks up root "UI" and passes "Panel/Title" on to it. Without a slash, substr
  // takes the whole path as the root's name.
  Node* root = FindRoot(path.substr(0, slash));
  if (!root || slash == std::string_view::npos) return root;
  return root->Find(path.substr(slash + 1));
}

// A negative delay counts as zero. Ids rise with each call and break ties in the queue, so
// routines due at the same moment run in the order they were scheduled.
uint64_t Scene::Schedule(float delay, Ref<Object> owner, std::function<void()> action) {
  const uint64_t id = next_routine_++;
  routines_.push(Routine{now_ + std::max(0.0f, delay), id, owner, std::move(action)});
  return id;
}

void Scene::CancelRoutine(uint64_t id) {
  // A priority queue can't drop an entry from its middle, so the id is noted here and the routine
  // is discarded when it comes due.
  cancelled_.push_back(id);
}

void Scene::RunStarts() {
  start_batch_.clear();
  // Components enabled by a Start go to the emptied pending_start_ and wait for the next
  // RunStarts. Swapping also lets the two vectors reuse each other's storage.
  start_batch_.swap(pending_start_);
  for (const Ref<Component>& ref : start_batch_) {
    Component* c = ref.Get();
    if (!c || c->started_ || !c->in_scene_list_) continue;
    if (!c->IsActiveAndEnabled()) continue;  // started on its next enable
    // Set before MarkReady, which does nothing for a component that has not started.
    c->started_ = true;
    MarkReady(c);
    c->Start();
  }
}

namespace {
// The numbers follow the order of Scene::CallKind, which is private to the class and can't be
// named here.
void CallOnce(Component* c, int kind) {
  switch (kind) {
    case 0:
      c->FixedUpdate();
      break;
    case 1:
      c->Update();
      break;
    default:
      c->LateUpdate();
      break;
  }
}

// The first ready slot at or after `from`, or `end`. Reads the bits afresh, since a call may
// have enabled or disabled components after it.
size_t NextReady(const std::vector<uint64_t>& ready, size_t from, size_t end) {
  size_t w = from / 64;
  if (w >= ready.size()) return end;
  // Drops the slots below `from` in its word: for 70, word 1 loses bits 0 to 5.
  uint64_t bits = ready[w] & (~uint64_t(0) << (from % 64));
  while (bits == 0) {
    if (++w >= ready.size() || w * 64 >= end) return end;
    bits = ready[w];
  }
  // The last word may hold bits of items appended during the pass; the cap at `end` leaves those
  // out.
  return std::min(end, w * 64 + static_cast<size_t>(std::countr_zero(bits)));
}
}  // namespace

void Scene::RunCalls(CallKind kind) {
  CallList& list = calls_[kind];
  std::vector<Component*>& items = list.items;
  // Components created during the pass wait for the next one.
  const size_t n = items.size();
  for (size_t i = NextReady(list.ready, 0, n); i < n && i < items.size();
       i = NextReady(list.ready, i + 1, n)) {
    Component* c = items[i];
    // A set bit is only a hint. A component queued for destruction keeps its bit until it is
    // unlisted, so the flags decide.
    if (!c || !c->started_ || !c->enable_called_ || c->destroy_pending_) continue;
    CallOnce(c, kind);
    // Read again: the call may have destroyed its component at once (and unlisted it).
    if (i >= items.size() || items[i] != c) continue;
    // Checked after the call because the call itself can clear the flag; the component then leaves
    // this list but stays in the others.
    const bool wants = kind == kFixedUpdateCall ? c->wants_fixed_update_
                       : kind == kUpdateCall    ? c->wants_update_
                                                : c->wants_late_update_;
    if (wants) continue;
    items[i] = nullptr;
    list.ready[i / 64] &= ~(uint64_t(1) << (i % 64));
    // Tells MarkReady and Unlist to pass over this list, since the slot no longer belongs to the
    // component.
    c->call_slot_[kind] = Component::kNotListed;
    ++list.holes;
  }
}

void Scene::CompactCalls() {
  for (int k = 0; k < kCallKinds; ++k) {
    CallList& list = calls_[k];
    if (!WorthCompacting(list.holes, list.items.size())) continue;
    std::erase(list.items, nullptr);
    // Rounds up to whole words: 64 items need 1, 65 need 2. Every slot has moved, so the bits are
    // rebuilt from the components' flags.
    list.ready.assign((list.items.size() + 63) / 64, 0);
    for (size_t i = 0; i < list.items.size(); ++i) {
      Component* c = list.items[i];
      c->call_slot_[k] = static_cast<uint32_t>(i);
      if (c->started_ && c->enable_called_) list.ready[i / 64] |= uint64_t(1) << (i % 64);
    }
    list.holes = 0;
  }
}

void Scene::CompactTypedLists() {
  // Components store no index into typed lists, so nothing needs renumbering here.
  for (TypedList& list : typed_) {
    if (!WorthCompacting(list.holes, list.items.size())) continue;
    std::erase(list.items, nullptr);
    list.holes = 0;
  }
}

void Scene::RunFixedUpdates() {
  RunCalls(kFixedUpdateCall);
}

void Scene::RunUpdates() {
  RunCalls(kUpdateCall);
}

void Scene::RunLateUpdates() {
  RunCalls(kLateUpdateCall);
}

void Scene::RunTimedRoutines(double now) {
  // Updated first, so delays set by the actions count from the new time. A routine scheduled with
  // zero delay by an action is already due and runs in this same call.
  now_ = now;
  while (!routines_.empty() && routines_.top().due <= now_) {
    // top() is const, hence the cast. Moving leaves due and id intact, which is what the queue
    // compares while popping. The entry is off the queue before its action runs, as the action may
    // schedule more.
    Routine r = std::move(const_cast<Routine&>(routines_.top()));
    routines_.pop();
    auto cancelled = std::find(cancelled_.begin(), cancelled_.end(), r.id);
    if (cancelled != cancelled_.end()) {
      cancelled_.erase(cancelled);
      continue;
    }
    // An id of zero means no owner was given, and such a routine runs regardless.
    if (r.owner.Id() && !r.owner) continue;  // owner destroyed
    r.action();
  }
}

void Scene::FlushDestroyed() {
  // Destroying may queue more destruction (OnDestroy callbacks): loop until quiet.
  while (!destroy_nodes_.empty() || !destroy_components_.empty()) {
    std::vector<Ref<Component>> comps;
    // The queue is swapped out so that callbacks can append to it while this batch is walked; the
    // outer loop picks up the additions.
    comps.swap(destroy_components_);
    for (const Ref<Component>& ref : comps) {
      Component* c = ref.Get();
      if (!c) continue;
      Deactivate(c);
      if (c->awoken_) c->OnDestroy();
      // Must precede the erase below, which frees the component while the lists hold only raw
      // pointers to it.
      Unlist(c);
      auto& list = c->node_->components_;
      list.erase(std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; }));
    }
    std::vector<Ref<Node>> nodes;
    nodes.swap(destroy_nodes_);
    for (const Ref<Node>& ref : nodes)
      if (Node* n = ref.Get()) DestroyImmediate(n);
  }
  // Renumbering waits until both queues are empty. Each component's scene_index_ has to follow its
  // entry, or a later Unlist would clear someone else's.
  if (WorthCompacting(holes_, components_.size())) {
    std::erase(components_, nullptr);
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->scene_index_ = i;
    holes_ = 0;
  }
  CompactCalls();
  CompactTypedLists();
}

// Calls disabled components too. The count is taken beforehand, so components added by these
// callbacks are not called.
void Scene::NotifyApplicationQuit() {
  const size_t n = components_.size();
  for (size_t i = 0; i < n; ++i)
    if (Component* c = components_[i]) c->OnApplicationQuit();
}

void Scene::UnloadForSceneLoad() {
  // Collected first because destroying a root changes roots_, and held as handles because one
  // root's OnDestroy may destroy another.
  std::vector<Ref<Node>> doomed;
  for (const auto& r : roots_)
    if (!r->survives_scene_load_) doomed.push_back(Ref<Node>(r.get()));
  for (const Ref<Node>& ref : doomed)
    if (Node* n = ref.Get()) DestroyImmediate(n);
  FlushDestroyed();
}

size_t Scene::NodeCount() const {
  // Counts inactive nodes and those awaiting destruction as well, using an explicit stack instead
  // of recursion.
  size_t n = 0;
  std::vector<const Node*> stack;
  for (const auto& r : roots_) stack.push_back(r.get());
  while (!stack.empty()) {
    const Node* at = stack.back();
    stack.pop_back();
    ++n;
    for (const auto& c : at->Children()) stack.push_back(c.get());
  }
  return n;
}

// Stops at the first mismatch and describes it in `problem` if one was passed; on success
// `problem` is left untouched.
bool Scene::Validate(std::string* problem) const {
  auto fail = [&](const std::string& what) {
    if (problem) *problem = what;
    return false;
  };
  std::vector<std::pair<const Node*, const Node*>> stack;  // node, expected parent
  for (const auto& r : roots_) stack.push_back({r.get(), nullptr});
  size_t listed = 0;
  while (!stack.empty()) {
    auto [node, parent] = stack.back();
    stack.pop_back();
    if (node->parent_ != parent) return fail("wrong parent link at " + node->Name());
    if (node->scene_ != this) return fail("wrong scene link at " + node->Name());
    for (const auto& c : node->components_) {
      if (c->node_ != node) return fail("component with wrong owner at " + node->Name());
      if (!c->in_scene_list_) continue;
      ++listed;
      if (c->scene_index_ >= components_.size() || components_[c->scene_index_] != c.get())
        return fail("component list out of step at " + node->Name());
    }
    for (const auto& child : node->children_) stack.push_back({child.get(), node});
  }
  // The walk counts listed components reachable from the roots, so a difference here reveals one
  // that was unlisted, or left the tree, without the counter following.
  if (listed != live_components_) return fail("live component count out of step");
  for (int k = 0; k < kCallKinds; ++k) {
    const auto& items = calls_[k].items;
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i] && (items[i]->call_slot_[k] != i || !items[i]->in_scene_list_))
        return fail("call list out of step");
  }
  return true;
}

}  // namespace rf
