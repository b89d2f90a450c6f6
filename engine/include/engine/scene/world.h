#pragma once
// The world: every scene object, the frame loop and the engine services (time,
// clock, random).
//
// One frame (World::Frame):
//   1. input hooks (the platform layer has already turned its events into input
//   state)
//   2. host messages posted from any thread are delivered, in order
//   3. component Start and Update
//   4. scheduler hooks, 5. tween hooks, 6. physics hooks, 7. animation hooks
//   8. objects and components destroyed during the frame are removed
// Rendering (windowed runs) happens after Frame returns. A failure inside one
// component update, hook or message is logged and the frame goes on with the
// next one.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/platform/clock.h"
#include "engine/platform/random.h"
#include "engine/scene/layers.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/template.h"
#include "engine/time/time.h"

namespace engine {

enum class FramePhase { kInput, kScheduler, kTweens, kPhysics, kAnimation, kCount };

/// A per-world engine service (tweens, physics, particles …), created on first
/// use by World::System<T>() and destroyed after every object.
class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
};

class World {
 public:
  explicit World(std::uint64_t seed = 1);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  /// The world static game helpers work on: the world whose frame,
  /// notification, template build or teardown is running (the innermost, when
  /// one world's code runs another's); otherwise the most recently constructed
  /// world still alive. Never a destroyed world: when worlds die in any order,
  /// Current() is the newest of the ones left.
  static World& Current();
  static bool HasCurrent();

  /// Makes `w` the current world while alive (the frame and the notifications
  /// use it; so can a host that drives one of several worlds).
  class CurrentScope {
   public:
    explicit CurrentScope(World& w);
    ~CurrentScope();
    CurrentScope(const CurrentScope&) = delete;
    CurrentScope& operator=(const CurrentScope&) = delete;
  };

  // Objects.
  SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
  /// A fresh tree from `t`; its root is named exactly t.name, or t.name +
  /// "(copy)" when `isClone`. The root has no parent unless `parent` is given.
  SceneObject& Instantiate(const Template& t, bool isClone = false, Transform* parent = nullptr);
  /// Marks `obj` and its subtree for removal at the end of the current frame
  /// (or at the next FlushDestroyed). Until then it stays usable; afterwards
  /// every Ref to it is null.
  void Destroy(SceneObject& obj);
  void Destroy(Component& component);
  /// Removes everything marked for destruction now (the frame does this in its
  /// last step).
  void FlushDestroyed();
  /// Destroys every root object that does not carry the survives-scene-loads
  /// mark.
  void UnloadScene();

  /// "/Global" or "Global": a root by name; "Global/UIRoot/Main": a path below
  /// a root.
  SceneObject* Find(std::string_view path) const;
  SceneObject* FindWithTag(std::string_view tag) const;
  const std::vector<SceneObject*>& Roots() const { return roots_; }
  std::size_t LiveObjectCount() const { return objectCount_; }
  const ObjectTable& Objects() const { return table_; }
  ObjectTable& Objects() { return table_; }
  /// Grows whenever a component is added, marked for destruction or removed, or
  /// an object is re-parented, moved among its siblings or removed. A cache of what lies on an
  /// object and its ancestors (the fade groups above a button) stays valid while this number is
  /// the one it was built at.
  std::uint64_t StructureVersion() const { return structureVersion_; }

  /// Defers waking of new components until the scope ends (used while building
  /// trees).
  class BuildScope {
   public:
    explicit BuildScope(World& w);
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

   private:
    World& world_;
  };

  // The frame.
  void Frame(float unscaledDeltaSeconds);
  using HookId = int;
  HookId AddHook(FramePhase phase, std::function<void()> hook);
  void RemoveHook(HookId id);
  /// A message for the game thread (see Post).
  class Message {
   public:
    virtual ~Message() = default;
    virtual void Run() = 0;
    /// What the log line of a message that no frame delivered names it by.
    virtual std::string Describe() const { return "a message"; }
  };
  /// Thread-safe: `message` runs on the game thread in step 2 of a coming
  /// frame, in the order of posting; a frame delivers at most
  /// kMessagesPerFrame, the rest wait for the next frames. Messages still
  /// queued when the world ends are logged (Describe), not run.
  void Post(std::unique_ptr<Message> message);
  void Post(std::function<void()> message);
  static constexpr std::size_t kMessagesPerFrame = 64;

  // Application notifications, delivered to the components of active objects.
  void NotifyPause(bool paused);
  void NotifyFocus(bool focused);
  void NotifyQuit();

  // Services.
  engine::Time& GetTime() { return time_; }
  const engine::Time& GetTime() const { return time_; }
  Clock& GetClock() { return clock_; }
  Random& GetRandom() { return random_; }
  Layers& GetLayers() { return layers_; }
  struct ScreenSize {
    int width = 720;
    int height = 1280;
  };
  ScreenSize Screen() const { return screen_; }
  void SetScreen(ScreenSize s) { screen_ = s; }

  /// The world's system of kind T, made at first use; systems live until the world is torn
  /// down. Looked up by a number per kind (SystemKind<T>), not by hashing the type's name: the
  /// frame asks for systems thousands of times.
  template <class T>
  T& System();
  template <class T>
  T* FindSystem() const;

  /// Per-world slots for components of which a world holds one (the game's
  /// single-instance components): one number per kind, from NewSlot(), the same
  /// in every world.
  static std::size_t NewSlot();
  Component* SlotValue(std::size_t slot) const {
    return slot < slots_.size() ? slots_[slot] : nullptr;
  }
  void SetSlot(std::size_t slot, Component* value);

 private:
  friend class SceneObject;
  friend class Component;
  friend class Object;
  friend class Transform;

  void Register(Component* c);
  void Forget(Component* c);  // out of every list; the component is about to be deleted
  void DropFromUpdates(Component& c);
  void EnableChanged(Component& c);
  void StructureChanged() { ++structureVersion_; }
  void DestroyNow(SceneObject& obj);
  void DeleteTree(SceneObject* obj);
  void CompactComponents();
  void DestroyComponentNow(Component& c);
  void RemoveRoot(SceneObject* obj);
  void AddRoot(SceneObject* obj);
  void UpdateComponents();
  void RunHooks(FramePhase phase);
  void DeliverMessages();
  template <class F>
  void ForEachActiveComponent(F&& f);

  ObjectTable table_;
  std::vector<SceneObject*> roots_;
  std::vector<Component*> components_;  // in creation order; null where removed
  std::size_t nullComponents_ = 0;
  // The frame's passes walk only these, keyed by creation serial so that Start
  // and Update run in the order they would over every component. A component is
  // in one of them while it is active and enabled (its OnEnable delivered):
  // startable_ until it starts, then updatable_ unless its class has no Update.
  std::map<std::uint64_t, Component*> startable_;
  std::map<std::uint64_t, Component*> updatable_;
  // Entries taken out of either list so far: a pass whose iterator may have gone looks the
  // next serial up again.
  std::uint64_t passErasures_ = 0;
  std::uint64_t nextSerial_ = 0;
  std::uint64_t structureVersion_ = 0;
  std::vector<Handle> pendingObjects_;
  std::vector<Handle> pendingComponents_;
  std::size_t objectCount_ = 0;
  int buildDepth_ = 0;
  std::vector<Handle> buildComponents_;  // added during a build, woken when it ends
  bool tearingDown_ = false;

  struct Hook {
    HookId id;
    FramePhase phase;
    std::shared_ptr<const std::function<void()>> fn;  // shared: a hook may remove itself
  };
  std::vector<Hook> hooks_;
  std::vector<Hook> runningHooks_;  // scratch snapshot of one phase, reused every frame
  HookId nextHook_ = 1;
  std::uint64_t hookRemovals_ = 0;  // hooks removed so far (RunHooks' snapshot check)

  std::mutex messageMutex_;
  std::deque<std::unique_ptr<Message>> messages_;
  std::vector<std::unique_ptr<Message>> delivering_;  // scratch batch of one frame, reused

  engine::Time time_;
  Clock clock_;
  Random random_;
  Layers layers_;
  ScreenSize screen_;
  std::unordered_map<std::type_index, std::unique_ptr<WorldSystem>> systems_;
  std::vector<WorldSystem*> systemOrder_;
  /// systems_ by SystemKind<T>() (null where none is made); emptied at teardown, where
  /// systems go one by one and only the map is asked.
  std::vector<WorldSystem*> systemsByKind_;
  static std::size_t NewSystemKind();
  /// One number per system kind, the same in every world.
  template <class T>
  static std::size_t SystemKind() {
    static const std::size_t kind = NewSystemKind();
    return kind;
  }
  std::vector<Component*> slots_;
  /// The objects of each tag but kUntagged, in no order (SceneObject keeps them up to date
  /// through Retag): FindWithTag's candidates, so that it walks the tree only when more than
  /// one of them is active.
  struct TagList {
    std::string tag;
    std::vector<SceneObject*> objects;
  };
  std::vector<TagList> tagged_;
  void Retag(SceneObject& o, std::string_view from, std::string_view to);
};

template <class T>
T& World::System() {
  const std::size_t kind = SystemKind<T>();
  if (kind < systemsByKind_.size() && systemsByKind_[kind])
    return static_cast<T&>(*systemsByKind_[kind]);
  T* found = nullptr;
  if (auto it = systems_.find(typeid(T)); it != systems_.end()) {
    found = static_cast<T*>(it->second.get());
  } else {
    auto sys = std::make_unique<T>(*this);  // may make the systems it needs first
    found = sys.get();
    systemOrder_.push_back(found);
    systems_.emplace(typeid(T), std::move(sys));
  }
  if (!tearingDown_) {
    if (kind >= systemsByKind_.size()) systemsByKind_.resize(kind + 1, nullptr);
    systemsByKind_[kind] = found;
  }
  return *found;
}

template <class T>
T* World::FindSystem() const {
  const std::size_t kind = SystemKind<T>();
  if (kind < systemsByKind_.size() && systemsByKind_[kind])
    return static_cast<T*>(systemsByKind_[kind]);
  auto it = systems_.find(typeid(T));
  return it == systems_.end() ? nullptr : static_cast<T*>(it->second.get());
}

}  // namespace engine
