/*
 * Reads and writes clipboard text through backend callbacks where they are set, otherwise through
 * an in-memory string.
 */
#include "engine/platform/clipboard.h"

namespace engine {

std::optional<std::string> Clipboard::GetText() const {
  if (backend_.get) return backend_.get();
  return memory_;
}

bool Clipboard::SetText(const std::string& text) {
  if (backend_.set) return backend_.set(text);
  memory_ = text;
  return true;
}

}  // namespace engine
