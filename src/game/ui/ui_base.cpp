/*
 * Keeps panels in a registry keyed by their dynamic class and gives them default show and hide
 * behaviour plus shared timed transitions. PopIn and SlideIn open a panel and DropOut closes it;
 * all three work on the panel's fade group and on the object that Sliding picks. DropOut hides the
 * panel only when its move has finished, and puts the moved object back first, so the next opening
 * starts from the resting place.
 */
#include "game/ui/ui_base.h"

#include <fmt/format.h>

#include "engine/platform/log.h"
#include "engine/tween/tween.h"
#include "game/core/audio_component.h"
#include "game/core/scene_extensions.h"
#include "game/ui/game_context.h"

namespace game {

// ---- PanelRegistry ----------------------------------------------------------------------------

bool PanelRegistry::Add(UIBase& panel) {
  // typeid on a reference yields the derived class, so a panel handed in as UIBase& is still filed
  // under its own type.
  const std::type_index type(typeid(panel));
  auto it = panels_.find(type);
  // An entry whose panel has been destroyed counts as free, and insert_or_assign then overwrites
  // it where a plain insert would keep the dead one.
  if (it != panels_.end() && it->second) {
    engine::log::Info("已存在{}", panel.ClassName());
    return false;
  }
  panels_.insert_or_assign(type, engine::Ref<UIBase>(panel));
  return true;
}

UIBase* PanelRegistry::Peek(const std::type_info& type) const {
  auto it = panels_.find(std::type_index(type));
  return it == panels_.end() ? nullptr : it->second.Get();
}

UIBase* PanelRegistry::Find(const std::type_info& type, std::string_view className) const {
  UIBase* p = Peek(type);
  if (!p) engine::log::Info("找不到UI:{}", className);
  return p;
}

std::string FormatText(std::string_view pattern, std::initializer_list<std::string> args) {
  std::string out(pattern);
  std::size_t i = 0;
  for (const std::string& a : args) {
    // The doubled braces print literal ones, so the first key is "{0}". The search resumes after
    // the inserted text, which keeps an argument that contains its own key from being replaced
    // forever.
    const std::string key = fmt::format("{{{}}}", i++);
    for (std::size_t at = out.find(key); at != std::string::npos; at = out.find(key, at + a.size()))
      out.replace(at, key.size(), a);
  }
  return out;
}

// ---- UIBase -----------------------------------------------------------------------------------

void UIBase::OnInit() { Owner().SetActive(false); }
void UIBase::OnShow(const UiArg&) { Owner().SetActive(true); }
void UIBase::OnShowing() { Owner().SetActive(true); }
void UIBase::OnClose() { Owner().SetActive(false); }
void UIBase::OnClosing() { Owner().SetActive(false); }

void UIBase::Add(UIBase& panel) {
  // A refused panel keeps its present parent.
  if (!uis.Add(panel)) return;
  SceneExtensions::SetParent(panel.Owner(), &Owner(), false);
}

engine::FadeGroup& UIBase::Group() {
  if (auto* g = Owner().GetComponent<engine::FadeGroup>()) return *g;
  return Owner().AddComponent<engine::FadeGroup>();
}

namespace {
constexpr float kTransitionSeconds = 0.5f;
constexpr float kDropDistance = 20.0f;  // world units: off the screen
}  // namespace

void UIBase::PopIn(bool withSound) {
  // The qualified call matters: a derived OnShow calls PopIn, and a virtual call here would come
  // straight back to it.
  UIBase::OnShow({});
  if (AudioComponent* audio = GameContext::Of(GetWorld()).Audio(); audio && withSound)
    audio->OpenUISound();
  engine::FadeGroup& group = Group();
  auto& tweens = GetWorld().System<engine::TweenSystem>();
  // An unfinished fade from a closing would go on writing alpha against the new one.
  tweens.StopAll(group);
  group.alpha = 0.0f;
  group.blocksRaycasts = true;
  engine::FadeTo(group, 1.0f, kTransitionSeconds);
  // The card pops; a dim layer only fades, where it lies.
  engine::SceneObject& popping = Sliding();
  popping.GetTransform().SetLocalScale(engine::vec3(1.2f));
  tweens.Scale(popping, 1.0f, kTransitionSeconds);
}

void UIBase::DropOut(std::function<void()> done, bool withSound) {
  if (AudioComponent* audio = GameContext::Of(GetWorld()).Audio(); audio && withSound)
    audio->CloseUISound();
  auto& tweens = GetWorld().System<engine::TweenSystem>();
  // A closing dialog takes no more taps: what lies under its fading dim layer is reachable at
  // once, and its buttons cannot be pressed a second time on the way out.
  engine::FadeGroup& group = Group();
  tweens.StopAll(group);
  group.blocksRaycasts = false;
  engine::FadeTo(group, 0.0f, kTransitionSeconds);
  // The card drops; a dim layer fades where it lies.
  engine::SceneObject& dropping = Sliding();
  // The panel, the card or the group may be destroyed during the half second, so the callback
  // checks each reference before use.
  engine::Ref<engine::SceneObject> self(Owner());
  engine::Ref<engine::SceneObject> moved(dropping);
  engine::Ref<engine::FadeGroup> fade(group);
  const float y = dropping.GetTransform().Position().y;
  // A card at height 3 travels to -17, and the rewind at the end returns it to 3.
  tweens.MoveY(dropping, y - kDropDistance, kTransitionSeconds)
      .OnComplete([self, moved, fade, done = std::move(done)] {
        engine::SceneObject* o = self.Get();
        if (!o) return;
        if (engine::SceneObject* m = moved.Get())
          m->GetWorld().System<engine::TweenSystem>().RewindAll(*m);
        if (engine::FadeGroup* g = fade.Get()) {
          g->alpha = 1.0f;
          g->blocksRaycasts = true;
        }
        // Hiding comes before the callback, so a callback that shows this panel again is not
        // undone.
        o->SetActive(false);
        if (done) done();
      });
}

// Looks at direct children only. A "Card" without a "Dim" beside it does not count, and the whole
// panel moves.
engine::SceneObject& UIBase::Sliding() {
  engine::SceneObject* card = nullptr;
  bool dim = false;
  for (engine::Transform* c : Owner().GetTransform().Children()) {
    if (c->Owner().Name() == "Card") card = &c->Owner();
    if (c->Owner().Name() == "Dim") dim = true;
  }
  return dim && card ? *card : Owner();
}

void UIBase::SlideIn() {
  Owner().SetActive(true);
  engine::FadeGroup& group = Group();
  GetWorld().System<engine::TweenSystem>().StopAll(group);
  group.alpha = 0.0f;
  group.blocksRaycasts = true;
  engine::FadeTo(group, 1.0f, kTransitionSeconds);
  engine::SceneObject& moving = Sliding();
  engine::Transform& t = moving.GetTransform();
  const engine::vec3 p = t.Position();
  // Starts low and climbs to the height read beforehand: a panel resting at 0 is set to -20 and
  // moves back to 0.
  t.SetPosition({p.x, p.y - kDropDistance, p.z});
  GetWorld().System<engine::TweenSystem>().MoveY(moving, p.y, kTransitionSeconds);
}

}  // namespace game
