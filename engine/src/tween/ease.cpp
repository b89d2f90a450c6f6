/*
 * Wraps the inline easing switch in one ordinary function for outside callers.
 */
#include "tween/internal/ease_inline.h"

namespace engine {

float EaseValue(Ease ease, float t) { return EaseInline(ease, t); }

}  // namespace engine
