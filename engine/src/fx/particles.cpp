/*
 * Simulates bursts of particles held in parallel arrays, where one index means the same particle
 * in each. Play only empties the arrays and raises a flag; the next Simulate call emits the burst,
 * then ages, moves, lands or removes particles and sets their size and colour. Those calls come
 * from the registry, so Awake has to register the component first. Removal reorders the arrays, so
 * an index does not identify a particle from one step to the next.
 */
#include "engine/fx/particles.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/random.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "fx/internal/fx_registry.h"

namespace engine {
namespace {

// A direction drawn uniformly from the cone of half angle `spreadDegrees` around `axis`.
vec3 ConeDirection(Random& random, vec3 axis, float spreadDegrees) {
  const float cosMax = std::cos(std::clamp(spreadDegrees, 0.0f, 180.0f) * kDeg2Rad);
  // Drawing the cosine evenly, rather than the angle, gives equal areas of the sphere equal
  // chances. A spread of 90 degrees draws from 0 to 1, a hemisphere; 180 draws from -1 to 1, the
  // whole sphere.
  const float cosTheta = random.Range(cosMax, 1.0f);
  const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
  const float phi = random.Range(0.0f, 2.0f * kPi);
  // The helper must not be nearly parallel to the axis, or the cross product below would shrink
  // towards zero and have no usable direction.
  const vec3 helper = std::abs(axis.y) < 0.9f ? vec3(0, 1, 0) : vec3(1, 0, 0);
  const vec3 u = glm::normalize(glm::cross(helper, axis));
  const vec3 v = glm::cross(axis, u);
  return axis * cosTheta + (u * std::cos(phi) + v * std::sin(phi)) * sinTheta;
}

}  // namespace

void ParticleSystem::Awake() { GetWorld().System<FxRegistry>().Add(*this); }

void ParticleSystem::OnEnable() {
  if (settings.playOnEnable) Play();
}

void ParticleSystem::OnDisable() { Stop(); }

void ParticleSystem::Play() {
  Clear();
  burstPending_ = true;
}

void ParticleSystem::Stop() {
  Clear();
  burstPending_ = false;
}

void ParticleSystem::Clear() {
  positions_.clear();
  velocities_.clear();
  ages_.clear();
  invLifetimes_.clear();
  sizes_.clear();
  colors_.clear();
  landed_.clear();
}

ParticleView ParticleSystem::Particles() const {
  return {positions_.size(), positions_.data(), sizes_.data(), colors_.data()};
}

std::size_t ParticleSystem::LandedCount() const {
  return static_cast<std::size_t>(std::count(landed_.begin(), landed_.end(), 1));
}

void ParticleSystem::SetCollisionPlane(int index, Transform* plane) {
  if (index < 0) return;
  const auto i = static_cast<std::size_t>(index);
  if (planes_.size() <= i) planes_.resize(i + 1);
  // A null plane leaves an empty reference in the slot, so the indices of the other planes do not
  // shift.
  planes_[i] = plane ? Ref<SceneObject>(plane->Owner()) : Ref<SceneObject>();
}

Transform* ParticleSystem::CollisionPlane(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= planes_.size()) return nullptr;
  SceneObject* o = planes_[static_cast<std::size_t>(index)].Get();
  return o ? &o->GetTransform() : nullptr;
}

std::vector<ParticleSystem::Plane> ParticleSystem::ResolvePlanes() const {
  std::vector<Plane> out;
  for (const Ref<SceneObject>& ref : planes_)
    if (SceneObject* o = ref.Get())
      out.push_back({o->GetTransform().Position(), glm::normalize(o->GetTransform().Up())});
  return out;
}

void ParticleSystem::Emit() {
  const ParticleSettings& s = settings;
  const std::size_t n = static_cast<std::size_t>(std::max(0, s.burstCount));
  Random& random = GetWorld().GetRandom();
  const Transform& t = GetTransform();
  const vec3 origin = t.Position();
  const float len = glm::length(s.direction);
  const vec3 axis = len > 0.0f ? t.TransformDirection(s.direction / len) : t.Up();
  for (std::size_t i = 0; i < n; ++i) {
    // The floor keeps the reciprocal stored below finite even when the settings give a lifetime of
    // zero.
    const float life = std::max(random.Range(s.lifetimeMin, s.lifetimeMax), 1e-4f);
    positions_.push_back(origin);
    velocities_.push_back(ConeDirection(random, axis, s.spreadDegrees) *
                          random.Range(s.speedMin, s.speedMax));
    ages_.push_back(0.0f);
    invLifetimes_.push_back(1.0f / life);
    sizes_.push_back(s.startSize);
    colors_.push_back(s.startColor);
    landed_.push_back(0);
  }
}

void ParticleSystem::Kill(std::size_t i) {
  // The last particle fills the hole, so removal costs the same at any index but does not keep
  // order. Requires i to be below the count, which also rules out an empty system.
  const std::size_t last = positions_.size() - 1;
  positions_[i] = positions_[last];
  velocities_[i] = velocities_[last];
  ages_[i] = ages_[last];
  invLifetimes_[i] = invLifetimes_[last];
  sizes_[i] = sizes_[last];
  colors_[i] = colors_[last];
  landed_[i] = landed_[last];
  positions_.pop_back();
  velocities_.pop_back();
  ages_.pop_back();
  invLifetimes_.pop_back();
  sizes_.pop_back();
  colors_.pop_back();
  landed_.pop_back();
}

void ParticleSystem::Simulate(float seconds) {
  // Negative, infinite or NaN time counts as zero, and a pending burst is still emitted in such a
  // step.
  const float dt = seconds > 0.0f && std::isfinite(seconds) ? seconds : 0.0f;
  if (burstPending_) {
    burstPending_ = false;
    Emit();
  }
  if (positions_.empty()) return;
  const ParticleSettings& s = settings;
  const std::vector<Plane> planes = ResolvePlanes();
  const vec3 dv = s.gravity * dt;
  const bool sizeCurve = !s.sizeOverLife.Empty();
  // The index moves on only at the end of the body: after Kill the slot holds a different particle
  // that has not been stepped yet.
  for (std::size_t i = 0; i < positions_.size();) {
    // New particles age in the step that emits them: with a lifetime of 2 and a dt of 0.5, life is
    // already 0.25 here.
    const float life = (ages_[i] += dt) * invLifetimes_[i];
    if (life >= 1.0f) {
      Kill(i);
      continue;
    }
    if (!landed_[i]) {
      const vec3 before = positions_[i];
      velocities_[i] += dv;
      positions_[i] += velocities_[i] * dt;
      bool died = false;
      for (const Plane& p : planes) {
        const float above = glm::dot(before - p.point, p.normal);
        const float now = glm::dot(positions_[i] - p.point, p.normal);
        // Only a move from the front side, or from the plane itself, to behind it counts. A
        // particle that started behind passes freely. The first plane crossed in slot order wins,
        // even if another was nearer.
        if (above < 0.0f || now >= 0.0f) continue;
        if (s.landing == Landing::kDie) {
          died = true;
          break;
        }
        // The distance is negative here, so at -0.1 the particle moves 0.1 along the normal.
        positions_[i] -= now * p.normal;  // onto the plane
        velocities_[i] = vec3(0.0f);
        landed_[i] = 1;
        break;
      }
      if (died) {
        Kill(i);
        continue;
      }
    }
    const float k = sizeCurve ? s.sizeOverLife.Evaluate(life) : life;
    sizes_[i] = s.startSize + (s.endSize - s.startSize) * k;
    colors_[i] = s.startColor + (s.endColor - s.startColor) * life;
    ++i;
  }
}

void ParticleSystem::ForEach(World& world, const std::function<void(const ParticleSystem&)>& fn) {
  FxRegistry* registry = world.FindSystem<FxRegistry>();
  if (!registry) return;
  registry->ForEachParticleSystem([&](ParticleSystem& p) {
    if (p.IsActiveAndEnabled() && p.LiveCount() > 0) fn(p);
  });
}

}  // namespace engine
