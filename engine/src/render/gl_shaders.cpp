// The GLSL sources of the GL backend, kept to the GLES 3.0 subset.

#include "render/internal/gl_state.h"

namespace engine::gl {

const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
  vNormal = uNormalMatrix * aNormal;
  vUv = vec2(aUv.x, 1.0 - aUv.y);
  vColor = aColor;
  gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0);
}
)";

const char* const kMeshFragment = R"(
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform float uUseTexture;
uniform float uUseVertexColor;
uniform float uLit;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 fragColor;
void main() {
  vec4 c = uColor;
  if (uUseTexture > 0.5) c *= texture(uTexture, vUv);
  if (uUseVertexColor > 0.5) c *= vColor;
  if (uLit > 0.5) {
    vec3 n = normalize(vNormal);
    float d = max(dot(n, -uLightDirection), 0.0);
    c.rgb *= uAmbient + uLightColor * d;
  }
  fragColor = c;
}
)";

const char* const kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUv); }
)";

// The frame's last two passes on desktop GL: the multisampled colour averaged into the resolve
// target, then that copied to the window, each a full-screen triangle. They do what
// glBlitFramebuffer does (the same average, in the same order), but software GL compiles its
// own blit shaders afresh in every process, while these come from its shader cache.
const char* const kScreenVertex = R"(
void main() {
  gl_Position = vec4(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1), 0.0, 1.0);
}
)";

const char* const kResolveFragment = R"(
uniform sampler2DMS uColor;
uniform int uSamples;
out vec4 fragColor;
void main() {
  ivec2 p = ivec2(gl_FragCoord.xy);
  vec4 sum = vec4(0.0);
  for (int i = 0; i < uSamples; ++i) sum += texelFetch(uColor, p, i);
  fragColor = sum * (1.0 / float(uSamples));
}
)";

const char* const kCopyFragment = R"(
uniform sampler2D uColor;
out vec4 fragColor;
void main() { fragColor = texelFetch(uColor, ivec2(gl_FragCoord.xy), 0); }
)";

}  // namespace engine::gl
