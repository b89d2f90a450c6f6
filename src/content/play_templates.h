#pragma once
// The play field's templates, made from the catalogue's and the station's recipes: one per
// fruit, knife and board (the catalogue the play field and the store share), the treasure box
// and the juice effects.
//
// A template builds its meshes, textures and materials on its first instantiation and shares
// them with every later copy (a template costs nothing until it is used; the art of all 71
// entries would take a noticeable moment at start-up).

#include <memory>
#include <vector>

#include "content/catalogue_data.h"
#include "content/station_data.h"
#include "engine/audio/audio.h"
#include "engine/scene/template.h"
#include "game/play/catalogue.h"
#include "game/play/fruit.h"

namespace content {

/// The layer of uncut fruit, which the knife's slice check sees.
inline constexpr const char* kFruitLayer = game::Fruit::kLayer;

/// The direction the play field's light travels, which also pushes the pieces' soft shadows.
inline constexpr vec3 kLightDirection{-0.35f, -0.85f, 0.45f};

/// Where the pieces cast their soft shadows: on the board's top at height `boardTop` (world y),
/// along kLightDirection.
struct PieceShadows {
  float boardTop = 0.0f;
};

std::shared_ptr<game::Catalogue> MakeCatalogue(const CatalogueData& data, vec3 boardSize,
                                               PieceShadows shadows = {});
engine::TemplatePtr MakeBoxTemplate(const BoxLook& look, engine::AudioClipPtr openSound);
std::vector<engine::TemplatePtr> MakeJuiceTemplates(const std::vector<JuiceRecipe>& juice);

}  // namespace content
