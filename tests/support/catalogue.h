#pragma once
// The checkout's catalogue, read once per test program and shared by its tests.

#include "content/catalogue_data.h"
#include "content/data_reader.h"

namespace testing_support {

inline const content::CatalogueData& Catalogue() {
  static const auto c = content::LoadCatalogue(content::DataDir() / "catalogue.json");
  return c;
}

}  // namespace testing_support
