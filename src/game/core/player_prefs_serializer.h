#pragma once
// Objects stored as one text value of the settings store: the MS-NRBF stream of the object,
// base64-encoded. A type takes part by providing, in its own namespace,
//   nrbf::Graph ToNrbf(const T&);   void FromNrbf(const nrbf::Graph&, T*);

#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/settings_store.h"
#include "game/core/nrbf/base64.h"
#include "game/core/nrbf/nrbf.h"

namespace game {

class PlayerPrefsSerializer {
 public:
  /// Stored values longer than this are refused before anything is decoded.
  static constexpr std::size_t kMaxValueBytes = 1u << 20;

  /// Serialises `obj` and stores the text under `prefKey`; false when the store could not
  /// write its file (the store has logged why).
  template <class T>
  static bool Save(engine::SettingsStore& store, const std::string& prefKey, const T& obj) {
    return store.Set(prefKey, Encode(obj));
  }

  /// The text Save stores for `obj`.
  template <class T>
  static std::string Encode(const T& obj) {
    return nrbf::Base64Encode(nrbf::Write(ToNrbf(obj)));
  }

  /// Empty when nothing is stored under `prefKey`; throws nrbf::FormatError when the stored
  /// value is not a T.
  template <class T>
  static std::optional<T> Load(const engine::SettingsStore& store, std::string_view prefKey) {
    const auto text = store.Get(prefKey);
    if (!text) return std::nullopt;
    return Decode<T>(*text);
  }

  /// A stored text back into a T; throws nrbf::FormatError.
  template <class T>
  static T Decode(std::string_view text) {
    T out;
    FromNrbf(ReadGraph(text), &out);
    return out;
  }

  static nrbf::Graph ReadGraph(std::string_view text);
  /// The stream of a stored text (its size checked first); throws nrbf::FormatError.
  static std::string ReadStream(std::string_view text);
  /// Throws nrbf::FormatError when a stored text is longer than kMaxValueBytes.
  static void CheckSize(std::string_view text);
};

/// General helpers of the same kind, on byte strings.
class SerializeHelper {
 public:
  /// Bytes as UTF-8 text and back (std::string holds either unchanged).
  static std::string ConvertToString(std::string_view data) { return std::string(data); }
  static std::string ConvertToByte(std::string_view str) { return std::string(str); }

  template <class T>
  static std::string SerializeToBinary(const T& obj) {
    return nrbf::Write(ToNrbf(obj));
  }
  static nrbf::Graph DeserializeWithBinary(std::string_view data) { return nrbf::Read(data); }
  /// Throws nrbf::FormatError when `data` is not a T.
  template <class T>
  static T DeserializeWithBinary(std::string_view data) {
    T out;
    FromNrbf(nrbf::Read(data), &out);
    return out;
  }
};

}  // namespace game
