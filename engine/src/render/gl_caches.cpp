// GPU copies of meshes and textures, cached by their CPU objects.

#include "render/internal/gl_state.h"

namespace engine::gl {

// Describes the interleaved vertex to the bound vertex array: position, normal, uv and color start
// at floats 0, 3, 6 and 8, so at bytes 0, 12, 24 and 32 of a 48-byte stride. The vertex buffer
// must be bound to GL_ARRAY_BUFFER first, because each pointer call records that binding.
void SetMeshAttributes() {
  const GLsizei stride = 12 * sizeof(float);
  const int sizes[4] = {3, 3, 2, 4};
  std::size_t offset = 0;
  for (GLuint a = 0; a < 4; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offset * sizeof(float)));
    offset += static_cast<std::size_t>(sizes[a]);
  }
}

// The key is a raw address, which a new mesh can get after an old one is freed; comparing the weak
// source tells them apart, and the old GL names are then refilled. There is no version check, so a
// mesh edited in place after its upload is not sent again.
const GpuMesh& GlRenderer::Upload(const std::shared_ptr<const Mesh>& mesh) {
  GpuMesh& g = s_.meshes[mesh.get()];
  if (g.vao && g.source.lock() == mesh) return g;
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ebo);
  }
  g.source = mesh;
  ++s_.work.meshesUploaded;
  const Mesh& m = *mesh;
  std::vector<float> v;
  v.reserve(m.positions.size() * 12);
  for (std::size_t i = 0; i < m.positions.size(); ++i) {
    const vec3 p = m.positions[i];
    // Attribute arrays may be shorter than positions: the gaps become an upward normal, a zero uv
    // and white.
    const vec3 n = i < m.normals.size() ? m.normals[i] : vec3(0, 1, 0);
    const vec2 uv = i < m.uvs.size() ? m.uvs[i] : vec2(0);
    const vec4 c = i < m.colors.size() ? m.colors[i] : vec4(1);
    v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y, c.x, c.y, c.z, c.w});
  }
  std::vector<std::uint32_t> indices;
  g.subMeshes.clear();
  for (const SubMesh& sm : m.subMeshes) {
    // The byte offset is taken before this part's indices are appended: after a first part of 36
    // indices, the second starts at byte 144.
    g.subMeshes.emplace_back(indices.size() * sizeof(std::uint32_t),
                             static_cast<GLsizei>(sm.indices.size()));
    indices.insert(indices.end(), sm.indices.begin(), sm.indices.end());
  }
  // Bound before the index buffer, since the vertex array records the GL_ELEMENT_ARRAY_BUFFER
  // binding.
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  SetMeshAttributes();
  glBindVertexArray(0);
  return g;
}

// A texture that is null, has no area or holds too few bytes yields the white one. A cache hit
// returns without binding anything, so callers bind the result themselves, while an upload leaves
// the texture bound to the active unit.
GLuint GlRenderer::TextureFor(const std::shared_ptr<const Texture>& tex) {
  if (tex && tex->EnsurePainted()) ++s_.work.texturesPainted;
  if (!tex || tex->width <= 0 || tex->height <= 0 || tex->rgba.size() < tex->ByteSize())
    return s_.white;
  GpuTexture& g = s_.textures[tex.get()];
  const bool same = g.id && g.source.lock() == tex;
  if (same && g.version == tex->version) return g.id;
  const bool alpha = tex->format == TextureFormat::Alpha8;
  const GLenum layout = alpha ? GL_RED : GL_RGBA;
  // Rows are tightly packed; with GL's default alignment of 4, a 5-pixel Alpha8 row would be read
  // as 8 bytes.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (same && g.width == tex->width && g.height == tex->height && g.format == tex->format &&
      g.smooth == tex->smooth) {
    // The storage stays: only the rows changed since the uploaded version go up.
    const RowRange rows = tex->RowsChangedSince(g.version);
    // Only after RowsChangedSince has used the old version, or the changed rows would be lost.
    g.version = tex->version;
    glBindTexture(GL_TEXTURE_2D, g.id);
    if (!rows.Empty()) ++s_.work.texturesUploaded;
    if (!rows.Empty())
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, rows.first, tex->width, rows.end - rows.first, layout,
                      GL_UNSIGNED_BYTE, tex->rgba.data() + tex->Offset(0, rows.first));
    return g.id;
  }
  // An existing name is reused even for another size or format, as glTexImage2D replaces the whole
  // storage.
  if (!g.id) glGenTextures(1, &g.id);
  g.source = tex;
  g.version = tex->version;
  g.width = tex->width;
  g.height = tex->height;
  g.format = tex->format;
  g.smooth = tex->smooth;
  glBindTexture(GL_TEXTURE_2D, g.id);
  ++s_.work.texturesUploaded;
  glTexImage2D(GL_TEXTURE_2D, 0, alpha ? GL_R8 : GL_RGBA8, tex->width, tex->height, 0, layout,
               GL_UNSIGNED_BYTE, tex->rgba.data());
  // Alpha8 samples as (1, 1, 1, a), as its RGBA8 twin would; RGBA8 as it is (set again, since
  // this GL texture may have held the other format).
  const GLint swizzle[4] = {alpha ? GL_ONE : GL_RED, alpha ? GL_ONE : GL_GREEN,
                            alpha ? GL_ONE : GL_BLUE, alpha ? GL_RED : GL_ALPHA};
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, swizzle[0]);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, swizzle[1]);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, swizzle[2]);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, swizzle[3]);
  const GLint filter = tex->smooth ? GL_LINEAR : GL_NEAREST;
  // Only level 0 is uploaded, and GL's default minifying filter expects mipmaps, without which the
  // texture would be incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return g.id;
}

// Deletes the GL copies whose CPU object is gone, or every copy when `all` is set, and returns how
// many went; living objects are uploaded again at their next use. DrawItems point into s_.meshes,
// so this must not run between CollectMeshes and the drawing of its lists.
int GlRenderer::Forget(bool all) {
  int forgotten = 0;
  for (auto it = s_.meshes.begin(); it != s_.meshes.end();) {
    if (all || it->second.source.expired()) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ebo);
      it = s_.meshes.erase(it);
      ++forgotten;
    } else {
      ++it;
    }
  }
  for (auto it = s_.textures.begin(); it != s_.textures.end();) {
    if (all || it->second.source.expired()) {
      glDeleteTextures(1, &it->second.id);
      it = s_.textures.erase(it);
      ++forgotten;
    } else {
      ++it;
    }
  }
  return forgotten;
}

}  // namespace engine::gl
