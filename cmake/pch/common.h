// The headers precompiled for every own target (cmake/Pch.cmake): the standard library, fmt
// and glm. Marked as a system header, as these are when included directly, so that warnings
// about code inlined from them are judged the same way with and without the precompiled header.
#pragma GCC system_header

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
