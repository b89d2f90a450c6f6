#include "engine/scene/world.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <mutex>
#include <string_view>

#include "engine/platform/log.h"

namespace engine {
namespace {

// Process-wide on purpose, the three below: World::Current() must find the world whose code
// runs from code that holds no world (the forwards the game keeps for its tests and simulated
// player, such as Instance()), and the slot numbers are one per component kind for every
// world.
// Every world alive, oldest first; the last one is current where no world's code runs on the
// thread. Guarded, since worlds may be made and ended on several threads (a host's, tests).
struct LiveList {
  std::mutex mutex;
  std::vector<World*> worlds;
};
LiveList& LiveWorlds() {
  static LiveList* list = new LiveList;  // never destroyed: worlds may end during exit
  return *list;
}

// The worlds whose code is running on this thread (CurrentScope), innermost
// last. Per thread: one thread's frame never makes its world current on another.
std::vector<World*>& RunningWorlds() {
  thread_local std::vector<World*> worlds;
  return worlds;
}

std::atomic<std::size_t> gSlots{0};
// The system kinds numbered so far (World::SystemKind): numbers only ever handed out, the same
// kind the same number in every world.
std::atomic<std::size_t> gSystemKinds{0};

std::string_view PhaseName(FramePhase phase) {
  static constexpr std::string_view kPhaseNames[] = {"input", "scheduler", "tweens", "physics",
                                                     "animation"};
  static_assert(std::size(kPhaseNames) == static_cast<std::size_t>(FramePhase::kCount));
  return kPhaseNames[static_cast<int>(phase)];
}

// An exception from a callback is logged and ends here, so one failing component or hook does not
// stop the rest of the pass.
template <class F>
void Guard(std::string_view what, std::string_view name, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    log::Error("{} failed on {}: {}", what, name, e.what());
  } catch (...) {
    log::Error("{} failed on {}: unknown error", what, name);
  }
}

}  // namespace

World::World(std::uint64_t seed) : random_(seed) {
  std::lock_guard lock(LiveWorlds().mutex);
  LiveWorlds().worlds.push_back(this);
}

World::~World() {
  CurrentScope current(*this);
  tearingDown_ = true;
  const auto roots = roots_;
  for (SceneObject* r : roots) Destroy(*r);
  FlushDestroyed();
  systemsByKind_.clear();
  for (auto it = systemOrder_.rbegin(); it != systemOrder_.rend(); ++it) {
    for (auto& [type, sys] : systems_) {
      if (sys.get() == *it) {
        sys.reset();
        break;
      }
    }
  }
  systems_.clear();
  {
    std::lock_guard lock(messageMutex_);
    if (!messages_.empty()) {
      std::string names;
      for (std::size_t i = 0; i < messages_.size() && i < 8; ++i)
        names += (i ? ", " : "") + messages_[i]->Describe();
      log::Error("{} host message(s) posted after the last frame were not delivered: {}{}",
                 messages_.size(), names, messages_.size() > 8 ? ", …" : "");
    }
  }
  std::lock_guard lock(LiveWorlds().mutex);
  auto& live = LiveWorlds().worlds;
  live.erase(std::find(live.begin(), live.end(), this));
}

World& World::Current() {
  if (!RunningWorlds().empty()) return *RunningWorlds().back();
  std::lock_guard lock(LiveWorlds().mutex);
  assert(!LiveWorlds().worlds.empty() && "no world exists");
  return *LiveWorlds().worlds.back();
}

World::CurrentScope::CurrentScope(World& w) { RunningWorlds().push_back(&w); }
World::CurrentScope::~CurrentScope() { RunningWorlds().pop_back(); }

bool World::HasCurrent() {
  if (!RunningWorlds().empty()) return true;
  std::lock_guard lock(LiveWorlds().mutex);
  return !LiveWorlds().worlds.empty();
}

std::size_t World::NewSlot() { return gSlots++; }
std::size_t World::NewSystemKind() { return gSystemKinds++; }

void World::SetSlot(std::size_t slot, Component* value) {
  if (slot >= slots_.size()) slots_.resize(slot + 1, nullptr);
  slots_[slot] = value;
}

SceneObject& World::CreateObject(std::string name, Transform* parent) {
  auto* obj = new SceneObject(*this, std::move(name));
  ++objectCount_;
  AddRoot(obj);
  // With no parent yet, SetParent takes the object off the root list again, which is why AddRoot
  // comes first.
  if (parent) obj->GetTransform().SetParent(parent, false);
  return *obj;
}

void World::AddRoot(SceneObject* obj) { roots_.push_back(obj); }

void World::RemoveRoot(SceneObject* obj) {
  auto it = std::find(roots_.begin(), roots_.end(), obj);
  if (it != roots_.end()) roots_.erase(it);
}

World::BuildScope::BuildScope(World& w) : world_(w) { ++world_.buildDepth_; }

World::BuildScope::~BuildScope() {
  if (--world_.buildDepth_ > 0) return;
  // Moved out first, because a callback may open a build of its own and fill buildComponents_
  // again. Handles let a component deleted in the meantime resolve to null.
  auto pending = std::move(world_.buildComponents_);
  world_.buildComponents_.clear();
  for (Handle h : pending) {
    auto* c = static_cast<Component*>(world_.table_.Resolve(h));
    if (c && !c->IsDestroyPending() && c->Owner().ActiveInHierarchy()) c->NotifyActive(true);
  }
}

SceneObject& World::Instantiate(const Template& t, bool isClone, Transform* parent) {
  CurrentScope current(*this);
  BuildScope scope(*this);
  SceneObject& root = CreateObject(isClone ? t.name + "(copy)" : t.name, parent);
  if (t.build) t.build(root);
  return root;
}

void World::Register(Component* c) {
  c->registryIndex_ = components_.size();
  components_.push_back(c);
  // The serial stays fixed and sets the start and update order; registryIndex_ is only a position
  // and changes in CompactComponents.
  c->serial_ = nextSerial_++;
  StructureChanged();
}

void World::Forget(Component* c) {
  components_[c->registryIndex_] = nullptr;
  ++nullComponents_;
  startable_.erase(c->serial_);
  updatable_.erase(c->serial_);
  ++passErasures_;
  StructureChanged();
}

void World::DropFromUpdates(Component& c) {
  c.lacksUpdate_ = true;
  updatable_.erase(c.serial_);
  ++passErasures_;
}

void World::EnableChanged(Component& c) {
  if (!c.enableNotified_) {
    startable_.erase(c.serial_);
    updatable_.erase(c.serial_);
    ++passErasures_;
  } else if (!c.started_) {
    startable_.emplace(c.serial_, &c);
  } else if (!c.lacksUpdate_) {
    updatable_.emplace(c.serial_, &c);
  }
}

void World::Destroy(SceneObject& obj) {
  if (obj.destroyPending_) return;
  obj.destroyPending_ = true;
  pendingObjects_.push_back(obj.GetHandle());
}

void World::Destroy(Component& c) {
  if (c.destroyPending_) return;
  c.destroyPending_ = true;
  c.Owner().ComponentsChanged();
  StructureChanged();  // lookups skip a component marked for destruction
  pendingComponents_.push_back(c.GetHandle());
}

void World::FlushDestroyed() {
  CurrentScope current(*this);
  assert(buildDepth_ == 0 && "objects are not removed while a tree is being built");
  // Callbacks may destroy more, so rounds go on until both queues are empty. A child queued after
  // its parent is deleted along with it, and its handle then resolves to null.
  while (!pendingObjects_.empty() || !pendingComponents_.empty()) {
    auto components = std::move(pendingComponents_);
    pendingComponents_.clear();
    for (Handle h : components)
      if (auto* c = static_cast<Component*>(table_.Resolve(h))) DestroyComponentNow(*c);
    auto objects = std::move(pendingObjects_);
    pendingObjects_.clear();
    for (Handle h : objects)
      if (auto* o = static_cast<SceneObject*>(table_.Resolve(h))) DestroyNow(*o);
  }
  // Compacts only when nulls exceed both 64 and a quarter of the array: 65 nulls in 259 entries
  // do, 65 in 260 do not.
  if (nullComponents_ > 64 && nullComponents_ * 4 > components_.size()) CompactComponents();
}

void World::DestroyComponentNow(Component& c) {
  const std::string name = c.Owner().Name();
  if (c.enableNotified_) {
    c.SetEnableNotified(false);
    Guard("OnDisable", name, [&] { c.OnDisable(); });
  }
  if (c.awoken_) Guard("OnDestroy", name, [&] { c.OnDestroy(); });
  Forget(&c);
  auto& list = c.Owner().components_;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
  SceneObject& owner = c.Owner();
  owner.ComponentsChanged();
  if (it != list.end()) list.erase(it);  // deletes c
  owner.ComponentsChanged();
}

void World::DestroyNow(SceneObject& obj) {
  if (obj.ActiveInHierarchy()) {
    obj.activeSelf_ = false;  // OnDisable on the subtree; nothing wakes again
    obj.RefreshActiveInHierarchy();
    obj.PropagateActive(false);
  }
  // OnDestroy of every awoken component in the subtree, parents before
  // children.
  std::vector<SceneObject*> order{&obj};
  // The list grows while it is walked, which gives breadth-first order: A with children B and C,
  // and D under B, yields A, B, C, D.
  for (std::size_t i = 0; i < order.size(); ++i)
    for (Transform* c : order[i]->GetTransform().Children()) order.push_back(&c->Owner());
  for (SceneObject* o : order) {
    o->destroyPending_ = true;
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (c->awoken_) Guard("OnDestroy", o->Name(), [&] { c->OnDestroy(); });
    }
  }
  // Unlinked before deletion, so neither the parent's children nor the root list keeps a pointer
  // to a deleted object.
  Transform& t = obj.GetTransform();
  if (t.parent_) {
    t.parent_->RemoveChild(&t);
    t.parent_ = nullptr;
  } else {
    RemoveRoot(&obj);
  }
  StructureChanged();
  DeleteTree(&obj);
}

void World::DeleteTree(SceneObject* obj) {
  for (Transform* c : obj->GetTransform().Children()) DeleteTree(&c->Owner());
  for (auto& c : obj->components_) Forget(c.get());
  --objectCount_;
  delete obj;
}

void World::CompactComponents() {
  std::size_t out = 0;
  // Writes never overtake reads, so the array is packed in place with its order kept: [a, null, b]
  // becomes [a, b], and b's index goes from 2 to 1.
  for (Component* c : components_) {
    if (!c) continue;
    c->registryIndex_ = out;
    components_[out++] = c;
  }
  components_.resize(out);
  nullComponents_ = 0;
}

void World::UnloadScene() {
  const auto roots = roots_;
  // Only roots are asked whether they survive; a child shares the fate of its root.
  for (SceneObject* r : roots)
    if (!r->SurvivesSceneLoads()) Destroy(*r);
  FlushDestroyed();
}

SceneObject* World::Find(std::string_view path) const {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  const auto slash = path.find('/');
  const std::string_view rootName = path.substr(0, slash);
  for (SceneObject* r : roots_) {
    if (r->Name() != rootName) continue;
    if (slash == std::string_view::npos) return r;
    // A root with the right name but without the rest of the path does not end the search, as a
    // later namesake may have it.
    Transform* t = r->GetTransform().Find(path.substr(slash + 1));
    if (t) return &t->Owner();
  }
  return nullptr;
}

namespace {
SceneObject* FindTagIn(SceneObject& o, std::string_view tag) {
  // The walk starts at a root and turns back at inactive objects, so a hit is active together with
  // its ancestors. The first match in depth-first order wins.
  if (!o.ActiveSelf()) return nullptr;
  if (o.CompareTag(tag)) return &o;
  for (Transform* c : o.GetTransform().Children())
    if (SceneObject* hit = FindTagIn(c->Owner(), tag)) return hit;
  return nullptr;
}
}  // namespace

void World::Retag(SceneObject& o, std::string_view from, std::string_view to) {
  const auto listOf = [this](std::string_view tag) {
    return std::find_if(tagged_.begin(), tagged_.end(),
                        [tag](const TagList& l) { return l.tag == tag; });
  };
  if (from != SceneObject::kUntagged)
    if (auto l = listOf(from); l != tagged_.end()) {
      auto it = std::find(l->objects.begin(), l->objects.end(), &o);
      if (it != l->objects.end()) {
        *it = l->objects.back();
        l->objects.pop_back();
      }
    }
  if (to == SceneObject::kUntagged) return;
  auto l = listOf(to);
  if (l == tagged_.end()) l = tagged_.insert(tagged_.end(), TagList{std::string(to), {}});
  l->objects.push_back(&o);
}

SceneObject* World::FindWithTag(std::string_view tag) const {
  // Every object is in the tree (a root or below one), and FindTagIn meets exactly the active
  // ones: a lone active candidate is the answer; among several, the first in the tree's order.
  if (tag != SceneObject::kUntagged) {
    const auto l = std::find_if(tagged_.begin(), tagged_.end(),
                                [tag](const TagList& t) { return t.tag == tag; });
    if (l == tagged_.end()) return nullptr;
    SceneObject* only = nullptr;
    int active = 0;
    for (SceneObject* o : l->objects)
      if (o->ActiveInHierarchy() && active++ == 0) only = o;
    if (active <= 1) return only;
  }
  for (SceneObject* r : roots_)
    if (SceneObject* hit = FindTagIn(*r, tag)) return hit;
  return nullptr;
}

World::HookId World::AddHook(FramePhase phase, std::function<void()> hook) {
  const HookId id = nextHook_++;
  // The shared pointer keeps the function alive in the RunHooks snapshot even when the hook
  // removes itself while running.
  hooks_.push_back({id, phase, std::make_shared<const std::function<void()>>(std::move(hook))});
  return id;
}

void World::RemoveHook(HookId id) {
  auto it = std::find_if(hooks_.begin(), hooks_.end(), [&](const Hook& h) { return h.id == id; });
  if (it != hooks_.end()) {
    hooks_.erase(it);
    ++hookRemovals_;
  }
}

void World::RunHooks(FramePhase phase) {
  // A snapshot: hooks added during the phase run from the next frame; a hook
  // removed during the phase (by itself or another) does not run again.
  runningHooks_.clear();
  for (const Hook& h : hooks_)
    if (h.phase == phase) runningHooks_.push_back(h);
  const auto snapshot = std::move(runningHooks_);
  const std::uint64_t removals = hookRemovals_;
  for (const Hook& h : snapshot) {
    // Every hook of the snapshot is still there unless one was removed since it was taken.
    const bool live = removals == hookRemovals_ ||
                      std::any_of(hooks_.begin(), hooks_.end(),
                                  [&](const Hook& other) { return other.id == h.id; });
    if (live) Guard("frame hook", PhaseName(phase), [&] { (*h.fn)(); });
  }
  runningHooks_ = std::move(snapshot);
}

void World::Post(std::unique_ptr<Message> message) {
  std::lock_guard lock(messageMutex_);
  messages_.push_back(std::move(message));
}

void World::Post(std::function<void()> message) {
  class Call : public Message {
   public:
    explicit Call(std::function<void()> f) : f_(std::move(f)) {}
    void Run() override { f_(); }

   private:
    std::function<void()> f_;
  };
  Post(std::make_unique<Call>(std::move(message)));
}

void World::DeliverMessages() {
  delivering_.clear();
  {
    std::lock_guard lock(messageMutex_);
    const std::size_t n = std::min(messages_.size(), kMessagesPerFrame);
    for (std::size_t i = 0; i < n; ++i) {
      delivering_.push_back(std::move(messages_.front()));
      messages_.pop_front();
    }
  }
  for (auto& m : delivering_) Guard("host message", "game thread", [&] { m->Run(); });
  delivering_.clear();
}

void World::UpdateComponents() {
  // Snapshot semantics, as a walk over every component in creation order would
  // give: one created during the frame's passes waits for the next frame; one
  // enabled during a pass is visited in it when it comes later in creation
  // order; one destroyed, disabled or deactivated is skipped from then on. Each
  // step looks up the next serial afresh, as a callback may change either list.
  const std::uint64_t limit = nextSerial_;
  for (auto it = startable_.begin(); it != startable_.end() && it->first < limit;) {
    Component* c = it->second;
    const std::uint64_t next = it->first + 1;
    if (!c->started_ && c->IsActiveAndEnabled()) {
      c->started_ = true;
      startable_.erase(it);
      if (!c->lacksUpdate_) updatable_.emplace(c->serial_, c);
      Guard("Start", c->Owner().Name(), [&] { c->Start(); });
    }
    it = startable_.lower_bound(next);
  }
  for (auto it = updatable_.begin(); it != updatable_.end() && it->first < limit;) {
    Component* c = it->second;
    const std::uint64_t next = it->first + 1;
    const std::uint64_t erasures = passErasures_;
    if (c->started_ && c->IsActiveAndEnabled())
      Guard("Update", c->Owner().Name(), [&] { c->Update(); });
    // Nothing left the list: the next entry is the next serial (one added since sorts in).
    if (erasures == passErasures_)
      ++it;
    else
      it = updatable_.lower_bound(next);
  }
}

void World::Frame(float dt) {
  CurrentScope current(*this);
  // With dt 0.02 and timeScale 0.5, time grows by 0.01 and unscaledTime by 0.02.
  time_.time += static_cast<double>(dt) * time_.timeScale;
  time_.unscaledTime += dt;
  time_.unscaledDeltaTime = dt;
  time_.deltaTime = dt * time_.timeScale;
  ++time_.frameCount;
  clock_.OnFrame(dt);

  RunHooks(FramePhase::kInput);
  DeliverMessages();
  UpdateComponents();
  RunHooks(FramePhase::kScheduler);
  RunHooks(FramePhase::kTweens);
  RunHooks(FramePhase::kPhysics);
  RunHooks(FramePhase::kAnimation);
  FlushDestroyed();
}

template <class F>
void World::ForEachActiveComponent(F&& f) {
  // The count is fixed up front, so components added by a callback are not visited. enabled_ is
  // not asked, so disabled components are notified too.
  const std::size_t n = components_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (c && c->awoken_ && !c->destroyPending_ && c->Owner().ActiveInHierarchy())
      Guard("application notification", c->Owner().Name(), [&] { f(*c); });
  }
}

void World::NotifyPause(bool paused) {
  CurrentScope current(*this);
  ForEachActiveComponent([&](Component& c) { c.OnApplicationPause(paused); });
}
void World::NotifyFocus(bool focused) {
  CurrentScope current(*this);
  ForEachActiveComponent([&](Component& c) { c.OnApplicationFocus(focused); });
}
void World::NotifyQuit() {
  CurrentScope current(*this);
  ForEachActiveComponent([](Component& c) { c.OnApplicationQuit(); });
}

}  // namespace engine
