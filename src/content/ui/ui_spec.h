#pragma once
// The parsed form of data/ui/*.json: a tree of node specs, checked when read, built into scene
// objects by BuildNode. Internal to content's UI loader.
//
// A node (every key but "name" optional; any other key is an error):
//   "name"      the object's name (panels bind children by it)
//   "active"    false: built inactive
//   "rect"      {"anchor": [x, y] | "top-left" … "bottom-right" | "center",
//                "anchorMin", "anchorMax", "pivot" (default: the anchor), "size": [w, h],
//                "pos": [x, y], "stretch": true, "inset": [left, bottom, right, top],
//                "scale": s, "rotation": degrees}
//   "image"     {"sprite": name, "type": "simple"|"sliced"|"filled",
//                "fill": "horizontal"|"vertical"|"radial", "origin": 0…3, "amount": 0…1,
//                "clockwise": bool, "color": "#RRGGBB[AA]", "raycast": bool}
//   "text"      {"key": texts.json key, "size": px, "color", "align": "upper-left" …
//                "lower-right", "wrap", "rich", "lineSpacing", "outline": colour,
//                "outlineWidth": px, "shadow": colour, "shadowOffset": [x, y], "raycast": bool}
//   "button"    {"pressScale": 0.94, "interactable": bool}
//   "toggle"    {"on": bool, "graphic": child name}
//   "group"     {"alpha", "interactable", "blocksRaycasts"}   (a fade group)
//   "mask"      true
//   "scroll"    {"content": child name, "vertical": bool, "horizontal": bool}
//   "layout"    {"type": "vertical"|"horizontal"|"grid", "spacing": n | [x, y],
//                "padding": [left, right, top, bottom], "cell": [w, h], "columns": n,
//                "align": "upper-left" …, "controlWidth": bool, "controlHeight": bool,
//                "controlSize": bool (a grid's cells size their children; default true)}
//   "fit"       {"width": bool, "height": bool}   (size to the content)
//   "canvas"    {"sortOrder": n}
//   "panel"     a panel class ("UIMain"); with "fields": values the panel binds by name:
//                {"name": {"sprites": [names]} | {"color": "#…"} | {"number": n} |
//                 {"sound": clip name}}
//   "children"  [nodes]
//   "use"       a template of templates.json: its tree, with this node's keys over it (its
//               "children" come after the template's own; "edit": {"ChildName": {keys}}
//               changes a descendant of the template by name)
//   "landscape" {"rect": {keys}, "layout": {keys}, "text": {"size": px}}: the place, the
//               arrangement of its layout group and the text size in a window wider than tall,
//               each read over the node's own ("rect" keys over its rect, and so on)
//   "include"   another file of data/ui/ (without ".json"): its tree (no other key allowed)

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/ui.h"
#include "game/ui/binder.h"

namespace content::ui {

struct RectSpec {
  engine::vec2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f};
  engine::vec2 sizeDelta{100.0f}, pos{0.0f};
  float scale = 1.0f, rotation = 0.0f;
};

/// A node without "rect" fills its parent.
inline RectSpec DefaultRect() { return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}; }

struct ImageSpec {
  engine::SpritePtr sprite;
  engine::Image::Type type = engine::Image::Type::kSimple;
  engine::Image::FillMethod fill = engine::Image::FillMethod::kHorizontal;
  int origin = 0;
  float amount = 1.0f;
  bool clockwise = true;
  engine::vec4 color{1.0f};
  bool raycast = true;
};

struct TextSpec {
  std::string text;
  int size = 28;
  engine::vec4 color{1.0f};
  engine::TextAnchor align = engine::TextAnchor::kMiddleCenter;
  bool wrap = true, rich = true;
  float lineSpacing = 1.0f;
  engine::vec4 outline{0, 0, 0, 1};
  float outlineWidth = 0.0f;
  engine::vec4 shadow{0.0f};
  engine::vec2 shadowOffset{0.0f, -3.0f};
  bool raycast = false;
};

struct ButtonSpec {
  float pressScale = 0.94f;
  bool interactable = true;
};
struct ToggleSpec {
  bool on = true;
  std::string graphic;
};
struct GroupSpec {
  float alpha = 1.0f;
  bool interactable = true, blocksRaycasts = true;
};
struct ScrollSpec {
  std::string content;
  bool vertical = true, horizontal = false;
};
struct LayoutSpec {
  engine::ChildLayout::Kind kind = engine::ChildLayout::Kind::kVertical;
  engine::vec2 spacing{0.0f};
  engine::vec4 padding{0.0f};
  engine::vec2 cell{100.0f};
  int columns = 0;
  engine::TextAnchor align = engine::TextAnchor::kUpperLeft;
  bool controlWidth = false, controlHeight = false;
  bool controlSize = true;
};
struct FitSpec {
  bool width = false, height = false;
};

struct NodeSpec {
  std::string name;
  std::string file, path;  // where it was read: for errors
  bool active = true;
  std::optional<RectSpec> rect;
  std::optional<ImageSpec> image;
  std::optional<TextSpec> text;
  std::optional<ButtonSpec> button;
  std::optional<ToggleSpec> toggle;
  std::optional<GroupSpec> group;
  bool mask = false;
  std::optional<ScrollSpec> scroll;
  std::optional<LayoutSpec> layout;
  std::optional<FitSpec> fit;
  // The landscape pose; set when the node or its template says "landscape".
  std::optional<RectSpec> landscapeRect;
  std::optional<LayoutSpec> landscapeLayout;
  int landscapeTextSize = 0;
  std::optional<int> canvasSortOrder;
  std::string panel;
  game::PanelFields fields;
  std::vector<NodeSpec> children;
};

}  // namespace content::ui
