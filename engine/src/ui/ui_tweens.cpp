// Tweens of UI values: a fade group's alpha and an image's fill amount.

#include "engine/tween/tween.h"
#include "engine/ui/ui.h"

namespace engine {

Tween FadeTo(FadeGroup& group, float to, float duration) {
  Ref<FadeGroup> g(group);
  return group.GetWorld().System<TweenSystem>().Value(
      &group, [g] { return g ? g->alpha : 0.0f; },
      [g](float a) {
        if (FadeGroup* p = g.Get()) p->alpha = a;
      },
      to, duration);
}

Tween FillTo(Image& image, float to, float duration) {
  Ref<Image> i(image);
  return image.GetWorld().System<TweenSystem>().Value(
      &image, [i] { return i ? i->FillAmount() : 0.0f; },
      [i](float f) {
        if (Image* p = i.Get()) p->SetFillAmount(f);
      },
      to, duration);
}

}  // namespace engine
