/*
 * Taps UI objects by path as a finger would: the path is resolved to an object, which must be
 * shown, on screen, uncovered and interactable before its centre receives a pointer down and up.
 * Failures travel as text, where an empty string means success; Tap turns that text into an
 * exception. Press only hands the two events to Input, so the world has to run frames before the
 * click arrives, and Tap runs both of them.
 */
#include "engine/ui/ui_driver.h"

#include <fmt/format.h>

#include "engine/input/input.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/ui.h"

namespace engine {
namespace {

// Skips children about to be destroyed, so a replacement with the same name is found at once.
SceneObject* Child(const Transform& t, std::string_view name) {
  for (Transform* c : t.Children())
    if (c->Owner().Name() == name && !c->Owner().IsDestroyPending()) return &c->Owner();
  return nullptr;
}

}  // namespace

UiDriver::UiDriver(World& world, const SceneObject* root)
    : world_(&world), root_(const_cast<SceneObject*>(root)), rooted_(root != nullptr) {}

SceneObject* UiDriver::Find(std::string_view path) const {
  // rooted_ remembers that a root was given: once that root is gone nothing is found, instead of
  // the search widening to the whole world.
  if (!rooted_) return world_->Find(path);
  const SceneObject* at = root_.Get();
  if (!at) return nullptr;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    at = Child(at->GetTransform(), name);
    if (!at) return nullptr;
    // For "Tabs/KnifeButton" the first pass takes "Tabs" and leaves "KnifeButton"; the second
    // finds no slash and empties the path, ending the loop. An empty path yields the root itself.
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<SceneObject*>(at);
}

std::string UiDriver::PathOf(const SceneObject& o) {
  std::string path = o.Name();
  for (const SceneObject* p = o.Parent(); p; p = p->Parent()) path = p->Name() + "/" + path;
  return path;
}

vec2 UiDriver::ScreenPoint(const SceneObject& o) const {
  return world_->System<UiSystem>().ScreenRect(o).Center();
}

std::string UiDriver::Check(std::string_view path) {
  SceneObject* o = Find(path);
  if (!o) return fmt::format("{}: no such UI object", path);
  for (const SceneObject* p = o; p; p = p->Parent())
    if (!p->ActiveSelf())
      return p == o ? fmt::format("{}: hidden (inactive)", path)
                    : fmt::format("{}: hidden ({} is inactive)", path, PathOf(*p));
  UiSystem& ui = world_->System<UiSystem>();
  ui.Layout();
  const vec2 point = ScreenPoint(*o);
  const World::ScreenSize screen = world_->Screen();
  if (point.x < 0 || point.y < 0 || point.x > static_cast<float>(screen.width) ||
      point.y > static_cast<float>(screen.height))
    return fmt::format("{}: off the screen at ({:.0f}, {:.0f})", path, point.x, point.y);
  SceneObject* target = UiSystem::PointerTarget(o);
  if (target != o)
    return fmt::format("{}: not tappable (no button or pointer handler on it)", path);
  SceneObject* hit = ui.Raycast(point);
  SceneObject* reached = UiSystem::PointerTarget(hit);
  // Compares the handler behind the hit, not the hit itself, since a label on a button may take
  // the ray while the button gets the tap.
  if (reached != o) {
    if (!hit)
      return fmt::format(
          "{}: nothing is hit at ({:.0f}, {:.0f}) (no raycast target there, or a fade group "
          "lets ray casts through or is transparent)",
          path, point.x, point.y);
    return fmt::format("{}: covered by {} at ({:.0f}, {:.0f})", path, PathOf(*hit), point.x,
                       point.y);
  }
  if (const auto* b = o->GetComponent<Button>(); b && (!b->IsInteractable() || !b->Enabled()))
    return fmt::format("{}: not interactable", path);
  return {};
}

std::string UiDriver::Press(std::string_view path) {
  std::string why = Check(path);
  if (!why.empty()) return why;
  // An empty answer from Check means the object exists, so the result of Find can be dereferenced.
  const vec2 point = ScreenPoint(*Find(path));
  Input& input = world_->System<Input>();
  input.PointerDown(0, point);
  input.PointerUp(0, point);
  return {};
}

void UiDriver::Tap(std::string_view path, float frameSeconds) {
  const std::string why = Press(path);
  if (!why.empty()) throw UiDriverError("UI driver: " + why);
  world_->Frame(frameSeconds);  // the press
  world_->Frame(frameSeconds);  // the release: the click
}

void UiDriver::TapScreen(vec2 screenPoint, float frameSeconds) {
  Input& input = world_->System<Input>();
  input.PointerDown(0, screenPoint);
  input.PointerUp(0, screenPoint);
  world_->Frame(frameSeconds);
  world_->Frame(frameSeconds);
}

}  // namespace engine
