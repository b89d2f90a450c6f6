/*
 * Fills pixel buffers and lets a caller find out which rows have changed. A texture is filled at
 * once or carries a paint callback, which EnsurePainted runs once. Painting and MarkRowsChanged
 * both raise version, and RowsChangedSince compares the caller's last seen version with the one
 * stamped on each row.
 */
#include "engine/draw/texture.h"

#include <algorithm>

namespace engine {

Texture Texture::Solid(int w, int h, std::uint32_t rgba8) {
  Texture t;
  t.width = w;
  t.height = h;
  t.rgba.resize(static_cast<std::size_t>(w) * h * 4);
  for (std::size_t i = 0; i < t.rgba.size(); i += 4) {
    t.rgba[i] = static_cast<std::uint8_t>(rgba8 >> 24);
    t.rgba[i + 1] = static_cast<std::uint8_t>(rgba8 >> 16);
    t.rgba[i + 2] = static_cast<std::uint8_t>(rgba8 >> 8);
    t.rgba[i + 3] = static_cast<std::uint8_t>(rgba8);
  }
  return t;
}

Texture Texture::Coverage(int w, int h, std::uint8_t alpha) {
  Texture t;
  t.width = w;
  t.height = h;
  t.format = TextureFormat::Alpha8;
  t.rgba.assign(t.ByteSize(), alpha);
  return t;
}

std::shared_ptr<Texture> Texture::WhenDrawn(std::string name, int width, int height,
                                            std::function<void(Texture&)> paint) {
  auto t = std::make_shared<Texture>();
  t->name = std::move(name);
  t->width = width;
  t->height = height;
  t->paint = std::move(paint);
  return t;
}

bool Texture::EnsurePainted() const {
  // Held through the painting, so a second thread waits and then finds nothing left to paint.
  std::lock_guard lock(paintLock_.mutex);
  if (!paint) return false;
  auto& self = const_cast<Texture&>(*this);  // made non-const; painted once, then fixed
  const std::function<void(Texture&)> p = std::move(self.paint);
  self.paint = nullptr;
  p(self);
  ++self.version;
  return true;
}

void Texture::MarkRowsChanged(int first, int end) {
  const auto rows = static_cast<std::size_t>(std::max(height, 0));
  if (recordedVersion_ != version || rowVersions_.size() != rows) {
    // Rows changed before now in ways not recorded: all of them count as changed in the
    // current version, which a renderer holding it already has.
    rowVersions_.assign(rows, version);
  }
  ++version;
  first = std::clamp(first, 0, height);
  end = std::clamp(end, first, height);
  // With version at 3, marking 2 to 5 stamps rows 2, 3 and 4 with 4; RowsChangedSince(3) then
  // gives {2, 5}.
  std::fill(rowVersions_.begin() + first, rowVersions_.begin() + end, version);
  recordedVersion_ = version;
}

RowRange Texture::RowsChangedSince(std::uint32_t since) const {
  if (since == version) return {};
  const RowRange all{0, std::max(height, 0)};
  // After a change without row stamps, such as a paint, the whole height counts as changed.
  if (since > version || recordedVersion_ != version ||
      rowVersions_.size() != static_cast<std::size_t>(all.end))
    return all;
  // One range spans all changes: rows 1 and 9 alone give {1, 10}.
  RowRange changed{all.end, 0};
  for (int y = 0; y < all.end; ++y)
    if (rowVersions_[static_cast<std::size_t>(y)] > since) {
      changed.first = std::min(changed.first, y);
      changed.end = y + 1;
    }
  return changed.Empty() ? RowRange{} : changed;
}

}  // namespace engine
