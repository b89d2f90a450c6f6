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

std::shared_ptr<game::Catalogue> MakeCatalogue(const CatalogueData& data, vec3 boardSize);
engine::TemplatePtr MakeBoxTemplate(const BoxLook& look, engine::AudioClipPtr openSound);
std::vector<engine::TemplatePtr> MakeJuiceTemplates(const std::vector<JuiceRecipe>& juice);

}  // namespace content
