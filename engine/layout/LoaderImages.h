// Turns the image values of layout files into sprite frames for the loaders.
#pragma once

#include "engine/layout/PropertyTable.h"

namespace tern {

class SpriteFrame;

// The frame of a picture file (the whole picture) or of the sprite-frame cache; null after a
// notice through the context when it cannot be had.
SpriteFrame* frameForImage(const ImageRef& image, const PropertyContext& context);

}  // namespace tern
