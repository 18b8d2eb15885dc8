// Checks and converts the JSON values of layout files (internal to the layout reader).
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "engine/layout/PropertyValue.h"

namespace tern {

using LayoutJson = nlohmann::ordered_json;

// Parses the text of a layout file (comments allowed) in time linear in its length. Keys keep the
// order written; a key written twice keeps its first place and takes its last value. An array or
// object inside `maxDepth` others is left out, with all it holds, so no value nests deeper.
// Throws what LayoutJson::parse throws.
LayoutJson parseLayoutJson(const std::string& text, size_t maxDepth);

// Converts the value to the type; false (and `out` untouched) when the file wrote something else.
// Choice values need their options.
bool convertLayoutValue(const LayoutJson& in, PropertyType type, PropertyValue& out,
                        const ChoiceOptions* choices = nullptr);

// "must be ..." text for an error line: the type's description, or the list of choice words.
std::string expectationFor(PropertyType type, const ChoiceOptions* choices = nullptr);

}  // namespace tern
