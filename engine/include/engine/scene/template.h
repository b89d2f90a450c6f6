#pragma once
// Templates: named recipes that build a fresh object tree. World::Instantiate creates the root,
// names it, runs the recipe on it, and only then wakes the tree's components, so a component's
// Awake sees the whole tree.

#include <functional>
#include <memory>
#include <string>

namespace engine {

class SceneObject;

struct Template {
  std::string name;
  /// Adds components and children to `root` (already named; active unless the recipe says).
  std::function<void(SceneObject& root)> build;
};

using TemplatePtr = std::shared_ptr<const Template>;

}  // namespace engine
