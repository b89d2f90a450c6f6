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
out vec3 vWorld;
void main() {
  vNormal = uNormalMatrix * aNormal;
  vUv = vec2(aUv.x, 1.0 - aUv.y);
  vColor = aColor;
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  gl_Position = uViewProjection * world;
}
)";

const char* const kMeshFragment = R"(
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform float uUseTexture;
uniform float uUseVertexColor;
uniform float uLit;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform vec3 uShine;  // specular strength, shininess, reflection
out vec4 fragColor;
void main() {
  vec4 c = uColor;
  if (uUseTexture > 0.5) c *= texture(uTexture, vUv);
  if (uUseVertexColor > 0.5) c *= vColor;
  if (uLit > 0.5) {
    vec3 n = normalize(vNormal);
    float d = max(dot(n, -uLightDirection), 0.0);
    vec3 base = c.rgb;
    c.rgb *= uAmbient + uLightColor * d;
    if (uShine.x > 0.0 || uShine.z > 0.0) {
      vec3 v = normalize(uCameraPosition - vWorld);
      // The environment: a grey room below with a bright window low in it (what a blade
      // held upright before a camera above sees), a cool bright sky above.
      float up = reflect(-v, n).y;
      vec3 env = mix(vec3(0.6, 0.6, 0.64), vec3(1.05, 1.05, 1.1), smoothstep(-0.4, 0.6, up));
      env += vec3(0.5, 0.5, 0.55) * exp(-(up + 0.65) * (up + 0.65) * 40.0);
      c.rgb = mix(c.rgb, base * env, uShine.z);
      vec3 h = normalize(v - uLightDirection);
      c.rgb += uLightColor * (uShine.x * pow(max(dot(n, h), 0.0), uShine.y));
    }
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
