#pragma once
// The station's layout and the knife holder's values from data/station.json.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/math.h"

namespace content {

using engine::vec2;
using engine::vec3;
using engine::vec4;

/// One key of an easing curve: time, value and the tangents on either side.
struct CurveKey {
  float time = 0, value = 0, inTangent = 0, outTangent = 0;
};

struct KnifeValues {
  vec3 upPoint{0.0f}, downPoint{0.0f}, endPoint{0.0f};
  vec3 checkBounds{0.0f};  // half size of the slice check box
  std::vector<std::string> layerMask;
  float maxStep = 0.05f, moveSpeed = 0.35f, sliceSpeed = 0.25f, quickSliceSpeed = 5.0f;
  std::vector<CurveKey> sliceCurve;
  std::string sliceClip;
};

/// The shape of a juice effect; its colour is the fruit's (see game::Fruit::juiceColor).
struct JuiceRecipe {
  std::string name;
  int count = 20;
  float speed = 1, spread = 60, size = 0.01f, lifetime = 1, gravity = 3;
};

struct BoxLook {
  vec3 size{0.3f};
  float lidHeight = 0.06f;
  vec4 color{1.0f}, trim{1.0f}, lock{1.0f};
  float openAngle = 110;  // degrees the lid turns about its hinge
  float clipLength = 1;   // seconds of the "Take 001" clip
  std::string openSound;
};

struct CameraPlacement {
  vec3 position{0.0f}, lookAt{0.0f, 0.0f, 1.0f};
  float fieldOfView = 60;
  vec4 clearColor{0.2f, 0.2f, 0.25f, 1.0f};
};

struct StationData {
  vec3 knifePoint{0.0f}, boardPoint{0.0f}, fruitPoint{0.0f}, preFruitPoint{0.0f},
      afterFruitPoint{0.0f};
  vec3 boardSize{0.6f, 0.05f, 1.4f};
  float beltWidth = 0.5f, beltLength = 4;
  vec3 beltCenter{0.0f};
  vec4 beltColor{0.3f}, railColor{0.5f};
  vec3 counterSize{3, 0.6f, 6};
  float counterTop = -0.03f;
  vec4 counterColor{0.9f};
  KnifeValues knife;
  std::vector<JuiceRecipe> juice;
  BoxLook box;
  CameraPlacement camera;
};

StationData ParseStation(std::string_view text, const std::string& fileName);
StationData LoadStation(const std::filesystem::path& path);

}  // namespace content
