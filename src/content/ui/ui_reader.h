#pragma once
// Reads data/ui/*.json strictly into node specs: an unknown key, a sprite, text, template,
// sound, panel class or file that does not exist, or a missing or mistyped field is a
// DataError naming the file and the path in it. Internal to content's UI loader.

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "content/data_reader.h"
#include "content/ui/ui_spec.h"
#include "game/ui/ui_library.h"

namespace content::ui {

class UiReader {
 public:
  /// `isPanel` tells whether a class name is a panel the build knows.
  UiReader(std::filesystem::path dir, const game::UiLibrary& library,
           std::function<bool(std::string_view)> isPanel);

  /// templates.json: {"templates": {"Name": node, …}}; later templates may use earlier ones.
  void LoadTemplates(std::string_view file);
  /// A file whose top level is {"children": [nodes]} (root.json).
  std::vector<NodeSpec> LoadChildren(std::string_view file);
  /// A file holding one node (a panel).
  NodeSpec LoadNode(std::string_view file);
  /// One node from text, as if read from a file called `fileName`.
  NodeSpec ReadJson(std::string_view json, std::string fileName);

  const std::map<std::string, NodeSpec, std::less<>>& Templates() const { return templates_; }
  /// Every file read so far (names without the directory).
  const std::set<std::string>& Files() const { return files_; }

 private:
  DataFile Open(std::string_view file);
  NodeSpec ReadNode(const Node& n, const std::vector<std::string>& including);
  /// `over`: the keys change an existing spec (a template's), so "name" is optional.
  void ReadInto(const Node& n, NodeSpec& spec, const std::vector<std::string>& including,
                bool over);

  std::filesystem::path dir_;
  const game::UiLibrary& library_;
  std::function<bool(std::string_view)> isPanel_;
  void LoadTemplate(const Node& list, const std::string& name);

  std::map<std::string, NodeSpec, std::less<>> templates_;
  // While templates.json is read: its list, and the templates being read (a use of a later
  // template reads that one first; a cycle is an error).
  std::optional<Node> templateList_;
  std::set<std::string> loading_;
  std::set<std::string> files_;
  std::vector<DataFile> open_;  // keeps the JSON of every file alive while reading
};

}  // namespace content::ui
