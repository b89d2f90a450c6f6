#include "game/core/event_component.h"

#include <cstdlib>
#include <deque>
#include <mutex>
#include <unordered_map>

#include <cxxabi.h>

#include "engine/platform/log.h"

namespace game {
namespace detail {
namespace {

struct StringHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

/// The process-wide numbering of event keys and argument lists. Keys are made during static
/// initialisation (the EventID constants) and by string sends, so it is locked; typed sends
/// never reach it.
struct KeyRegistry {
  struct Named {
    std::size_t signature;
    std::size_t id;
  };
  std::mutex mutex;
  std::unordered_map<std::string, std::vector<Named>, StringHash, std::equal_to<>> byName;
  std::deque<std::string_view> names;       // by key id; views of byName's keys (nodes never move)
  std::deque<std::size_t> signatures;       // by key id
  std::vector<std::string (*)()> describe;  // by signature id
};

KeyRegistry& Registry() {
  // Process-wide: the keys are static objects (EventID's), so their ids are the process's, shared
  // by every world's bus. Never destroyed: keys outlive main.
  static KeyRegistry* registry = new KeyRegistry;
  return *registry;
}

}  // namespace

std::size_t NewSignature(std::string (*describe)()) {
  KeyRegistry& r = Registry();
  std::lock_guard lock(r.mutex);
  r.describe.push_back(describe);
  return r.describe.size() - 1;
}

std::string TypeName(const std::type_info& type) {
  int status = 0;
  char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string out = status == 0 && readable ? readable : type.name();
  std::free(readable);
  return out;
}

std::size_t EventKeyId(std::size_t signatureId, std::string_view name) {
  KeyRegistry& r = Registry();
  std::lock_guard lock(r.mutex);
  auto it = r.byName.find(name);
  if (it == r.byName.end())
    it = r.byName.emplace(std::string(name), std::vector<KeyRegistry::Named>{}).first;
  for (const KeyRegistry::Named& k : it->second)
    if (k.signature == signatureId) return k.id;
  const std::size_t id = r.names.size();
  r.names.push_back(it->first);
  r.signatures.push_back(signatureId);
  it->second.push_back({signatureId, id});
  return id;
}

std::string_view EventKeyName(std::size_t id) {
  KeyRegistry& r = Registry();
  std::lock_guard lock(r.mutex);
  return r.names.at(id);
}

namespace {

/// The keys that share key `id`'s name, with their argument lists described.
std::vector<std::pair<std::size_t, std::string>> Siblings(std::size_t id, std::string& name,
                                                          std::string& signature) {
  KeyRegistry& r = Registry();
  std::lock_guard lock(r.mutex);
  name = std::string(r.names.at(id));
  signature = r.describe.at(r.signatures.at(id))();
  std::vector<std::pair<std::size_t, std::string>> out;
  for (const KeyRegistry::Named& k : r.byName.find(name)->second)
    if (k.id != id) out.emplace_back(k.id, r.describe.at(k.signature)());
  return out;
}

}  // namespace
}  // namespace detail

void EventComponent::ReportUnreached(std::size_t id) {
  if (id < reported_.size() && reported_[id]) return;
  std::string name, signature, others;
  for (const auto& [sibling, described] : detail::Siblings(id, name, signature)) {
    if (Count(sibling) == 0) continue;
    if (!others.empty()) others += ", ";
    others += described;
  }
  if (others.empty()) return;  // nobody listens under any argument list: not an error
  if (id >= reported_.size()) reported_.resize(id + 1);
  reported_[id] = true;
  engine::log::Error("event \"{}\" sent with arguments {} reaches no handler; its handlers take {}",
                     name, signature, others);
}

}  // namespace game
