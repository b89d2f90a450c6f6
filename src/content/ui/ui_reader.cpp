/*
 * Turns layout JSON into NodeSpec trees, checking names against the UI library and the panel test
 * as it goes, so that a bad reference is reported at its place in the file. ReadNode decides where
 * a node comes from: another file ("include"), a copy of a template ("use") or nothing; ReadInto
 * then lays the node's keys over that start and recurses into children and edits. The small
 * readers above them follow the same pattern: they take a spec, change what the keys name and
 * return it. Templates have to be loaded before the files that use them, since a template's name
 * is resolved while the node is read.
 */
#include "content/ui/ui_reader.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include <fmt/format.h>

namespace content::ui {
namespace {

using engine::vec2;
using engine::vec4;

engine::TextAnchor Alignment(const Node& n) {
  using A = engine::TextAnchor;
  return n.Enum<A>({{"upper-left", A::kUpperLeft},
                    {"upper-center", A::kUpperCenter},
                    {"upper-right", A::kUpperRight},
                    {"middle-left", A::kMiddleLeft},
                    {"middle-center", A::kMiddleCenter},
                    {"middle-right", A::kMiddleRight},
                    {"lower-left", A::kLowerLeft},
                    {"lower-center", A::kLowerCenter},
                    {"lower-right", A::kLowerRight}});
}

// Takes two numbers or one of nine words, with y counted upwards: "top-left" is (0, 1). Pivots are
// read with it too.
vec2 AnchorPoint(const Node& n) {
  if (n.Json().is_array()) return n.Vec2();
  return n.Enum<vec2>({{"top-left", {0, 1}},
                       {"top", {0.5f, 1}},
                       {"top-right", {1, 1}},
                       {"left", {0, 0.5f}},
                       {"center", {0.5f, 0.5f}},
                       {"right", {1, 0.5f}},
                       {"bottom-left", {0, 0}},
                       {"bottom", {0.5f, 0}},
                       {"bottom-right", {1, 0}}});
}

vec4 Vec4(const Node& n) {
  std::vector<Node> items = n.Items();
  if (items.size() != 4) n.Fail("expected an array of 4 numbers");
  return {items[0].Float(), items[1].Float(), items[2].Float(), items[3].Float()};
}

// Leaves out untouched when the key is absent, which is how defaults and a template's values
// survive.
template <class T>
void Opt(const Node& n, std::string_view key, T& out, T (Node::*read)() const) {
  if (auto v = n.Optional(key)) out = ((*v).*read)();
}

// The order of the keys in the JSON does not matter, but the order of the steps here does: anchor
// and stretch set several values at once, so pivot, size and pos come after them in order to win.
RectSpec ReadRect(const Node& n, RectSpec r) {
  n.AllowOnly({"anchor", "anchorMin", "anchorMax", "pivot", "size", "pos", "stretch", "inset",
               "scale", "rotation"});
  if (auto a = n.Optional("anchor")) {
    if (n.Has("anchorMin") || n.Has("anchorMax")) a->Fail("give anchor or anchorMin/anchorMax");
    // One anchor also moves the pivot: "top-right" puts both anchors and the pivot at (1, 1), so
    // the rect hangs from its own top right corner.
    r.anchorMin = r.anchorMax = r.pivot = AnchorPoint(*a);
  }
  if (auto a = n.Optional("anchorMin")) r.anchorMin = AnchorPoint(*a);
  if (auto a = n.Optional("anchorMax")) r.anchorMax = AnchorPoint(*a);
  // "stretch": false does nothing; it does not undo a stretch taken over from the base rect.
  if (auto s = n.Optional("stretch"); s && s->Bool()) {
    r.anchorMin = vec2(0.0f);
    r.anchorMax = vec2(1.0f);
    r.pivot = vec2(0.5f);
    r.sizeDelta = vec2(0.0f);
  }
  if (auto p = n.Optional("pivot")) r.pivot = AnchorPoint(*p);
  if (auto s = n.Optional("size")) r.sizeDelta = s->Vec2();
  Opt(n, "pos", r.pos, &Node::Vec2);
  // Looks at the resulting anchors, so a stretch inherited from a template counts as well. It
  // replaces any size and pos read above.
  if (auto i = n.Optional("inset")) {
    if (r.anchorMin != vec2(0.0f) || r.anchorMax != vec2(1.0f)) i->Fail("inset needs stretch");
    const vec4 in = Vec4(*i);  // left, bottom, right, top
    // For the inset [10, 20, 30, 40] sizeDelta becomes (-40, -60) and pos (-10, -10): the rect is
    // 40 narrower than its parent, and its centre moves by half the difference of the margins. The
    // halves fit a pivot in the middle, as stretch sets it.
    r.sizeDelta = -vec2(in.x + in.z, in.y + in.w);
    r.pos = vec2(in.x - in.z, in.y - in.w) * 0.5f;
  }
  Opt(n, "scale", r.scale, &Node::Float);
  Opt(n, "rotation", r.rotation, &Node::Float);
  return r;
}

TextSpec ReadText(const Node& n, const game::UiLibrary& library, TextSpec t) {
  n.AllowOnly({"key", "size", "color", "align", "wrap", "rich", "lineSpacing", "outline",
               "outlineWidth", "shadow", "shadowOffset", "raycast"});
  if (auto k = n.Optional("key")) {
    const std::string key = k->String();
    // The text itself is copied into the spec, so the key is not kept for later lookups.
    const std::string* text = library.FindText(key);
    if (!text) k->Fail("no text \"" + key + "\" in texts.json");
    t.text = *text;
  }
  if (auto s = n.Optional("size")) t.size = s->Int(20, 200);
  Opt(n, "color", t.color, &Node::Color);
  if (auto a = n.Optional("align")) t.align = Alignment(*a);
  Opt(n, "wrap", t.wrap, &Node::Bool);
  Opt(n, "rich", t.rich, &Node::Bool);
  Opt(n, "lineSpacing", t.lineSpacing, &Node::Float);
  if (auto o = n.Optional("outline")) {
    t.outline = o->Color();
    // An outline colour alone would show nothing at width 0, so it brings a width of 2. A width
    // that a template already set stays, and an explicit "outlineWidth", read next, still wins,
    // even 0.
    if (t.outlineWidth == 0.0f) t.outlineWidth = 2.0f;
  }
  if (auto w = n.Optional("outlineWidth")) t.outlineWidth = w->Float(0, 8);
  Opt(n, "shadow", t.shadow, &Node::Color);
  Opt(n, "shadowOffset", t.shadowOffset, &Node::Vec2);
  Opt(n, "raycast", t.raycast, &Node::Bool);
  return t;
}

ImageSpec ReadImage(const Node& n, const game::UiLibrary& library, ImageSpec i) {
  n.AllowOnly({"sprite", "type", "fill", "origin", "amount", "clockwise", "color", "raycast"});
  if (auto s = n.Optional("sprite")) {
    const std::string name = s->String();
    i.sprite = library.FindSprite(name);
    if (!i.sprite) s->Fail("no sprite \"" + name + "\" in the art kit");
  }
  using T = engine::Image::Type;
  using F = engine::Image::FillMethod;
  if (auto t = n.Optional("type"))
    i.type = t->Enum<T>({{"simple", T::kSimple}, {"sliced", T::kSliced}, {"filled", T::kFilled}});
  if (auto f = n.Optional("fill"))
    i.fill = f->Enum<F>(
        {{"horizontal", F::kHorizontal}, {"vertical", F::kVertical}, {"radial", F::kRadial360}});
  if (auto o = n.Optional("origin")) i.origin = o->Int(0, 3);
  if (auto a = n.Optional("amount")) i.amount = a->Float(0, 1);
  Opt(n, "clockwise", i.clockwise, &Node::Bool);
  Opt(n, "color", i.color, &Node::Color);
  Opt(n, "raycast", i.raycast, &Node::Bool);
  // Tests the merged image and not just this node's keys, so a template's sliced type is also
  // checked against a sprite that replaces the template's.
  if (i.type == T::kSliced && i.sprite && i.sprite->border == vec4(0.0f))
    n["type"].Fail("sprite \"" + i.sprite->name + "\" has no borders to slice");
  return i;
}

/// `base`: the arrangement these keys are read over (a landscape one over the node's own, whose
/// type it may keep); without one "type" is required.
LayoutSpec ReadLayout(const Node& n, const std::optional<LayoutSpec>& base = std::nullopt) {
  n.AllowOnly({"type", "spacing", "padding", "cell", "columns", "align", "controlWidth",
               "controlHeight", "controlSize"});
  using K = engine::ChildLayout::Kind;
  LayoutSpec l = base.value_or(LayoutSpec{});
  // Later steps depend on kind, so without a base it has to be given; a landscape layout may leave
  // it out and keep the node's own.
  if (!base || n.Has("type"))
    l.kind = n["type"].Enum<K>(
        {{"vertical", K::kVertical}, {"horizontal", K::kHorizontal}, {"grid", K::kGrid}});
  if (auto s = n.Optional("spacing"))
    l.spacing = s->Json().is_array() ? s->Vec2() : vec2(s->Float());
  if (auto p = n.Optional("padding")) l.padding = Vec4(*p);
  Opt(n, "cell", l.cell, &Node::Vec2);
  if (auto c = n.Optional("columns")) l.columns = c->Int(0, 64);
  if (auto a = n.Optional("align")) l.align = Alignment(*a);
  Opt(n, "controlWidth", l.controlWidth, &Node::Bool);
  Opt(n, "controlHeight", l.controlHeight, &Node::Bool);
  Opt(n, "controlSize", l.controlSize, &Node::Bool);
  // A base that is already a grid has had its cell checked. Going from a vertical base to a grid
  // needs a cell here, because the base was never asked for one.
  if (l.kind == K::kGrid && !n.Has("cell") && !(base && base->kind == K::kGrid))
    n.Fail("a grid needs \"cell\"");
  return l;
}

// Each field is an object with exactly one key, and that key picks the table of PanelFields the
// value goes to. AllowOnly and the size test together ensure that one of the branches below
// matches.
void ReadFields(const Node& n, const game::UiLibrary& library, game::PanelFields& out) {
  for (const auto& [key, value] : n.Json().items()) {
    const Node f = n[key];
    f.AllowOnly({"sprites", "color", "number", "sound"});
    if (f.Json().size() != 1) f.Fail("expected one of sprites, color, number, sound");
    if (auto s = f.Optional("sprites")) {
      std::vector<engine::SpritePtr> sprites;
      for (const Node& item : s->Items(1)) {
        const std::string name = item.String();
        engine::SpritePtr sp = library.FindSprite(name);
        if (!sp) item.Fail("no sprite \"" + name + "\" in the art kit");
        sprites.push_back(std::move(sp));
      }
      out.sprites[key] = std::move(sprites);
    } else if (auto c = f.Optional("color")) {
      out.colors[key] = c->Color();
    } else if (auto x = f.Optional("number")) {
      out.numbers[key] = x->Double();
    } else if (auto snd = f.Optional("sound")) {
      const std::string name = snd->String();
      engine::AudioClipPtr clip = library.FindSound(name);
      if (!clip) snd->Fail("no sound \"" + name + "\"");
      out.sounds[key] = std::move(clip);
    }
  }
}

}  // namespace

// The library is kept by reference and must outlive the reader.
UiReader::UiReader(std::filesystem::path dir, const game::UiLibrary& library,
                   std::function<bool(std::string_view)> isPanel)
    : dir_(std::move(dir)), library_(library), isPanel_(std::move(isPanel)) {}

DataFile UiReader::Open(std::string_view file) {
  // Noted before loading, so Files() also names a file whose reading failed.
  files_.insert(std::string(file) + ".json");
  return DataFile::Load(dir_ / (std::string(file) + ".json"));
}

void UiReader::LoadTemplates(std::string_view file) {
  open_.push_back(Open(file));
  const Node root = open_.back().Root();
  root.AllowOnly({"templates"});
  const Node list = root["templates"];
  if (!list.Json().is_object()) list.Fail("expected an object of templates");
  // Lets ReadNode fetch a template that stands further down in the list. It is cleared after the
  // loop, and from then on an unknown name is simply an error.
  templateList_ = list;
  for (const auto& [name, value] : list.Json().items())
    if (!templates_.contains(name)) LoadTemplate(list, name);
  templateList_.reset();
}

void UiReader::LoadTemplate(const Node& list, const std::string& name) {
  // A name enters templates_ only when its reading is complete, so a use of a half-read template
  // comes back here. If A uses B and B uses A, the second insert of A fails and the cycle is
  // reported instead of recursing without end.
  if (!loading_.insert(name).second) list[name].Fail("template \"" + name + "\" uses itself");
  NodeSpec spec = ReadNode(list[name], {});
  if (!spec.panel.empty()) list[name]["panel"].Fail("a template cannot carry a panel");
  templates_[name] = std::move(spec);
  loading_.erase(name);
}

std::vector<NodeSpec> UiReader::LoadChildren(std::string_view file) {
  open_.push_back(Open(file));
  const Node root = open_.back().Root();
  root.AllowOnly({"children"});
  std::vector<NodeSpec> out;
  // The chain of includes starts with this file, so a child that includes it again is caught.
  for (const Node& c : root["children"].Items()) out.push_back(ReadNode(c, {std::string(file)}));
  return out;
}

NodeSpec UiReader::LoadNode(std::string_view file) {
  open_.push_back(Open(file));
  return ReadNode(open_.back().Root(), {std::string(file)});
}

NodeSpec UiReader::ReadJson(std::string_view json, std::string fileName) {
  // The chain stays empty and Files() gains nothing, since the name only labels the text.
  open_.emplace_back(json, std::move(fileName));
  return ReadNode(open_.back().Root(), {});
}

NodeSpec UiReader::ReadNode(const Node& n, const std::vector<std::string>& including) {
  if (auto inc = n.Optional("include")) {
    // An include stands for the whole node, so no other key may accompany it.
    n.AllowOnly({"include"});
    const std::string file = inc->String();
    // A layout file's name without ".json": letters, digits, '_' and '-' (no path, nothing a
    // file system refuses or a line cannot print).
    constexpr std::size_t kMaxName = 64;
    if (file.empty() || file.size() > kMaxName ||
        !std::all_of(file.begin(), file.end(), [](char c) {
          // The cast is required: isalnum is undefined for negative values, which a char of a
          // non-ASCII letter can have.
          return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
        }))
      inc->Fail(fmt::format(
          "\"{}{}\" is no layout file name (letters, digits, _ and -, at most {})",
          std::string_view(file).substr(0, kMaxName), file.size() > kMaxName ? "…" : "", kMaxName));
    // Only the files on the way down to this node count. Two siblings may include the same file,
    // but a file may not include one that led to it.
    if (std::find(including.begin(), including.end(), file) != including.end())
      inc->Fail("\"" + file + "\" includes itself");
    std::error_code ec;
    // With the error code a failing file system query returns false rather than throwing, and ends
    // as the same error with its path.
    if (!std::filesystem::exists(dir_ / (file + ".json"), ec))
      inc->Fail("no layout file \"" + file + ".json\"");
    open_.push_back(Open(file));
    std::vector<std::string> chain = including;
    chain.push_back(file);
    return ReadNode(open_.back().Root(), chain);
  }
  NodeSpec spec;
  if (auto use = n.Optional("use")) {
    const std::string name = use->String();
    auto it = templates_.find(name);
    // Works only while LoadTemplates runs. The second find is needed because the first one
    // returned end().
    if (it == templates_.end() && templateList_ && templateList_->Has(name)) {
      LoadTemplate(*templateList_, name);
      it = templates_.find(name);
    }
    if (it == templates_.end()) use->Fail("no template \"" + name + "\" in templates.json");
    // A copy, so the keys and edits of this node leave the template unchanged for the next use.
    spec = it->second;
  }
  // The node reports its own place from here on, while children copied from the template keep the
  // file and path where they were written.
  spec.file = n.File();
  spec.path = n.Path();
  ReadInto(n, spec, including, n.Has("use"));
  return spec;
}

namespace {
// Looks at all direct children before going deeper, so a direct "Title" wins over one nested in an
// earlier sibling. Among equals the first in order is taken, and the spec itself is never matched.
NodeSpec* FindSpec(NodeSpec& spec, std::string_view name) {
  for (NodeSpec& c : spec.children)
    if (c.name == name) return &c;
  for (NodeSpec& c : spec.children)
    if (NodeSpec* hit = FindSpec(c, name)) return hit;
  return nullptr;
}
}  // namespace

// Absent keys keep what spec holds. Over a template, rect, image and text are merged key by key,
// whereas button, toggle, group, scroll, layout and fit are replaced whole.
void UiReader::ReadInto(const Node& n, NodeSpec& spec, const std::vector<std::string>& including,
                        bool over) {
  n.AllowOnly({"name", "active", "rect", "image", "text", "button", "toggle", "group", "mask",
               "scroll", "layout", "fit", "canvas", "panel", "fields", "children", "use", "edit",
               "landscape"});
  if (over) {
    if (auto name = n.Optional("name")) spec.name = name->String();
  } else {
    spec.name = n["name"].String();
  }
  // Object paths join names with '/', so a slash inside a name would make it unreachable.
  if (spec.name.empty() || spec.name.find('/') != std::string::npos)
    n.Fail("a name must be non-empty and without '/'");
  Opt(n, "active", spec.active, &Node::Bool);
  if (auto r = n.Optional("rect")) spec.rect = ReadRect(*r, spec.rect.value_or(RectSpec{}));
  if (auto i = n.Optional("image"))
    spec.image = ReadImage(*i, library_, spec.image.value_or(ImageSpec{}));
  if (auto t = n.Optional("text"))
    spec.text = ReadText(*t, library_, spec.text.value_or(TextSpec{}));
  if (auto b = n.Optional("button")) {
    b->AllowOnly({"pressScale", "interactable"});
    // Starts from the defaults: over a template, giving only "interactable" also resets
    // pressScale.
    ButtonSpec bs;
    if (auto p = b->Optional("pressScale")) bs.pressScale = p->Float(0.5f, 1.0f);
    Opt(*b, "interactable", bs.interactable, &Node::Bool);
    spec.button = bs;
  }
  if (auto t = n.Optional("toggle")) {
    t->AllowOnly({"on", "graphic"});
    ToggleSpec ts;
    Opt(*t, "on", ts.on, &Node::Bool);
    if (auto g = t->Optional("graphic")) ts.graphic = g->String();
    spec.toggle = ts;
  }
  if (auto g = n.Optional("group")) {
    g->AllowOnly({"alpha", "interactable", "blocksRaycasts"});
    GroupSpec gs;
    if (auto a = g->Optional("alpha")) gs.alpha = a->Float(0, 1);
    Opt(*g, "interactable", gs.interactable, &Node::Bool);
    Opt(*g, "blocksRaycasts", gs.blocksRaycasts, &Node::Bool);
    spec.group = gs;
  }
  Opt(n, "mask", spec.mask, &Node::Bool);
  if (auto s = n.Optional("scroll")) {
    s->AllowOnly({"content", "vertical", "horizontal"});
    ScrollSpec ss;
    ss.content = (*s)["content"].String();
    Opt(*s, "vertical", ss.vertical, &Node::Bool);
    Opt(*s, "horizontal", ss.horizontal, &Node::Bool);
    spec.scroll = ss;
  }
  if (auto l = n.Optional("layout")) spec.layout = ReadLayout(*l);
  // Comes after rect, text and layout because it builds on them. A landscape rect starts from the
  // template's landscape one if there is one, else from the node's rect, else from the default, so
  // giving just "pos" is enough.
  if (auto land = n.Optional("landscape")) {
    land->AllowOnly({"rect", "layout", "text"});
    if (auto r = land->Optional("rect"))
      spec.landscapeRect =
          ReadRect(*r, spec.landscapeRect.value_or(spec.rect.value_or(DefaultRect())));
    if (auto l = land->Optional("layout")) {
      if (!spec.layout) l->Fail("a landscape layout needs the node's own \"layout\"");
      spec.landscapeLayout = ReadLayout(*l, spec.landscapeLayout.value_or(*spec.layout));
    }
    if (auto t = land->Optional("text")) {
      t->AllowOnly({"size"});
      if (!spec.text) t->Fail("a landscape text size needs the node's own \"text\"");
      // FillNode takes 0 as no landscape size, which the lower bound of 20 keeps apart from a
      // given one.
      spec.landscapeTextSize = (*t)["size"].Int(20, 200);
    }
  }
  if (auto f = n.Optional("fit")) {
    f->AllowOnly({"width", "height"});
    FitSpec fs;
    Opt(*f, "width", fs.width, &Node::Bool);
    Opt(*f, "height", fs.height, &Node::Bool);
    spec.fit = fs;
  }
  if (auto c = n.Optional("canvas")) {
    c->AllowOnly({"sortOrder"});
    // An empty "canvas" object still makes the node a canvas, with sort order 0.
    spec.canvasSortOrder = c->Has("sortOrder") ? (*c)["sortOrder"].Int() : 0;
  }
  if (auto p = n.Optional("panel")) {
    spec.panel = p->String();
    if (!isPanel_(spec.panel)) p->Fail("no panel class \"" + spec.panel + "\" in this build");
  }
  if (auto f = n.Optional("fields")) {
    // Relies on "panel" having been read just above.
    if (spec.panel.empty()) f->Fail("fields belong to a panel (\"panel\" is missing)");
    ReadFields(*f, library_, spec.fields);
  }
  // Over a template, children come after the template's own; "edit" changes a descendant of
  // the template by name with the keys given.
  if (auto c = n.Optional("children")) {
    if (!over) spec.children.clear();
    for (const Node& child : c->Items()) spec.children.push_back(ReadNode(child, including));
  }
  // Runs after the children are appended, so a name can also reach a child this node has just
  // added. The nested call passes over as true, which makes "name" optional there and lets an edit
  // rename its target.
  if (auto e = n.Optional("edit")) {
    if (!n.Has("use")) e->Fail("edit changes the children of a template (\"use\")");
    if (!e->Json().is_object()) e->Fail("expected an object of child name → keys");
    for (const auto& [name, value] : e->Json().items()) {
      NodeSpec* target = FindSpec(spec, name);
      if (!target) (*e)[name].Fail("the template has no child \"" + name + "\"");
      ReadInto((*e)[name], *target, including, true);
    }
  }
  // Checked last, on the final children: an edit that renames the graphic's child fails here
  // rather than leaving the toggle without its graphic. Only direct children count, and an empty
  // name means no graphic.
  if (spec.toggle && !spec.toggle->graphic.empty() &&
      std::none_of(spec.children.begin(), spec.children.end(),
                   [&](const NodeSpec& c) { return c.name == spec.toggle->graphic; }))
    n["toggle"]["graphic"].Fail("no child \"" + spec.toggle->graphic + "\"");
  // The same holds for the scrolled content, except that its name is required.
  if (spec.scroll &&
      std::none_of(spec.children.begin(), spec.children.end(),
                   [&](const NodeSpec& c) { return c.name == spec.scroll->content; }))
    n["scroll"]["content"].Fail("no child \"" + spec.scroll->content + "\"");
}

}  // namespace content::ui
