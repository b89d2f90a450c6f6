// The scene's passes: opaque meshes, transparent ones back to front, then the particles.

#include <algorithm>

#include "engine/fx/particles.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/scene/scene_object.h"
#include "render/internal/gl_state.h"

namespace engine::gl {

// Fills the two lists that DrawMeshes draws, uploading meshes on the way, and hands back the light
// for it. Without a camera the view is the identity, so depth is then just the negated world z.
void GlRenderer::CollectMeshes(World& world, const Camera* cam, vec3& lightDir, vec3& lightColor) {
  s_.opaque.clear();
  s_.transparent.clear();
  const mat4 view = cam ? cam->View() : mat4(1.0f);
  const Light* light = s_.sceneMeshes.Collect(world, s_.drawn);
  for (const MeshRenderer* mr : s_.drawn) {
    if (!mr->mesh || mr->mesh->positions.empty()) continue;
    // The items keep a pointer to this entry while later turns of the loop may add more, so
    // s_.meshes must not move its elements.
    const GpuMesh& gpu = Upload(mr->mesh);
    const mat4& model = mr->GetTransform().LocalToWorld();
    // Eye space looks along -z, so an origin at eye z -5 has depth 5. The mesh's origin stands for
    // all its submeshes, which therefore tie in the sort below.
    const float depth = -(view * model[3]).z;
    for (std::size_t i = 0; i < mr->mesh->subMeshes.size(); ++i) {
      const Material* mat = mr->mesh->subMeshes[i].material.get();
      DrawItem item{mr, model, &gpu, i, mat, depth};
      (mat && mat->transparent ? s_.transparent : s_.opaque).push_back(item);
    }
  }
  if (light) {
    lightDir = glm::normalize(light->GetTransform().Forward());
    lightColor = light->color * light->intensity;
  } else {
    lightDir = glm::normalize(world.System<RenderSettings>().defaultLightDirection);
    lightColor = vec3(1.0f);
  }
  // Blending needs the farthest first: depths 2, 7, 5 become 7, 5, 2. Equal depths may come out in
  // either order, as std::sort is not stable. The opaque list needs no sorting because the depth
  // test settles it.
  std::sort(s_.transparent.begin(), s_.transparent.end(),
            [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
}

// Sets only what differs per item; the program, camera, light and blend state must already be in
// place from DrawMeshes.
void GlRenderer::DrawItems(const std::vector<DrawItem>& items) {
  static const Material kDefault;
  const auto& m = s_.mesh;
  for (const DrawItem& it : items) {
    const Material& mat = it.material ? *it.material : kDefault;
    // The inverse transpose keeps normals perpendicular under uneven scale: a model scaled by (2,
    // 1, 1) scales its normals by (0.5, 1, 1).
    const mat3 normal = glm::transpose(glm::inverse(mat3(it.model)));
    glUniformMatrix4fv(m.model, 1, GL_FALSE, &it.model[0][0]);
    glUniformMatrix3fv(m.normalMatrix, 1, GL_FALSE, &normal[0][0]);
    glUniform4fv(m.color, 1, &mat.color[0]);
    glUniform1f(m.useTexture, mat.texture ? 1.0f : 0.0f);
    glUniform1f(m.useVertexColor, mat.vertexColors ? 1.0f : 0.0f);
    glUniform1f(m.lit, mat.lit ? 1.0f : 0.0f);
    glUniform3f(m.shine, mat.specular, std::max(1.0f, mat.shininess), mat.reflection);
    // Selected before TextureFor, which may bind a texture to the active unit while uploading.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, TextureFor(mat.texture));
    glBindVertexArray(it.gpu->vao);
    const auto [offset, count] = it.gpu->subMeshes[it.subMesh];
    // With an index buffer in the vertex array, the last argument is a byte offset into it, not an
    // address.
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, reinterpret_cast<void*>(offset));
  }
}

void GlRenderer::DrawMeshes(World& world, const Camera& cam, float aspect, vec3 lightDir,
                            vec3 lightColor) {
  const auto& m = s_.mesh;
  const mat4 vp = cam.Projection(aspect) * cam.View();
  glUseProgram(m.id);
  glUniformMatrix4fv(m.viewProjection, 1, GL_FALSE, &vp[0][0]);
  glUniform3fv(m.lightDirection, 1, &lightDir[0]);
  glUniform3fv(m.lightColor, 1, &lightColor[0]);
  const vec3 ambient = world.System<RenderSettings>().ambient;
  glUniform3fv(m.ambient, 1, &ambient[0]);
  const vec3 eye = cam.GetTransform().Position();
  glUniform3fv(m.cameraPosition, 1, &eye[0]);
  glUniform1i(m.texture, 0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // the camera's mirrored view turns outward faces clockwise
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  DrawItems(s_.opaque);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Transparent surfaces are still tested against the opaque depth but write none, so they can't
  // cut out what is blended after them.
  glDepthMask(GL_FALSE);
  DrawItems(s_.transparent);
  // Particle quads wind counter-clockwise on screen, which GL_CW makes back faces, so culling
  // would drop them.
  glDisable(GL_CULL_FACE);
  DrawParticles(world, cam);
  // Depth clears obey this mask too, so leaving it off would keep a later clear from working.
  glDepthMask(GL_TRUE);
}

// Expands each particle into a camera-facing quad in world space and draws them all in one call
// with the mesh program DrawMeshes left in use. They are not sorted, neither among themselves nor
// against the transparent meshes drawn before them.
void GlRenderer::DrawParticles(World& world, const Camera& cam) {
  auto& v = s_.particleVertices;
  v.clear();
  const Transform& ct = cam.GetTransform();
  const vec3 right = ct.Right(), up = ct.Up(), toCamera = -ct.Forward();
  ParticleSystem::ForEach(world, [&](const ParticleSystem& ps) {
    const ParticleView view = ps.Particles();
    for (std::size_t i = 0; i < view.count; ++i) {
      const vec3 p = view.positions[i];
      // Sizes are full widths: 0.4 gives h = 0.2 and a quad 0.4 across.
      const float h = view.sizes[i] * 0.5f;
      const vec4 c = view.colors[i];
      const vec3 corners[4] = {p + (-right - up) * h, p + (right - up) * h, p + (right + up) * h,
                               p + (-right + up) * h};
      const vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
      // Two triangles share the diagonal from corner 0 to corner 2; the vertices follow the
      // 12-float layout of SetMeshAttributes, 72 floats per particle.
      for (int k : {0, 1, 2, 0, 2, 3})
        v.insert(v.end(), {corners[k].x, corners[k].y, corners[k].z, toCamera.x, toCamera.y,
                           toCamera.z, uvs[k].x, uvs[k].y, c.x, c.y, c.z, c.w});
    }
  });
  if (v.empty()) return;
  const auto& m = s_.mesh;
  const mat4 identity(1.0f);
  const mat3 normal(1.0f);
  const vec4 white(1.0f);
  // The corners are already in world space, so the model matrix must be reset from the last mesh
  // drawn.
  glUniformMatrix4fv(m.model, 1, GL_FALSE, &identity[0][0]);
  glUniformMatrix3fv(m.normalMatrix, 1, GL_FALSE, &normal[0][0]);
  glUniform4fv(m.color, 1, &white[0]);
  glUniform1f(m.useTexture, 1.0f);
  glUniform1f(m.useVertexColor, 1.0f);
  glUniform1f(m.lit, 0.0f);
  glUniform3f(m.shine, 0.0f, 1.0f, 0.0f);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, TextureFor(s_.particleTexture));
  glBindVertexArray(s_.particleVao);
  glBindBuffer(GL_ARRAY_BUFFER, s_.particleVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(),
               GL_STREAM_DRAW);
  // Twelve floats make one vertex: two particles give 144 floats, so 12 vertices.
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size() / 12));
  glBindVertexArray(0);
}

}  // namespace engine::gl
