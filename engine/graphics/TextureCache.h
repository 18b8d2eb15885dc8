// The textures in use, one per image file, shared by every sprite that shows the image.
#pragma once

#include <map>
#include <string>

#include "engine/base/Retained.h"
#include "engine/graphics/Texture.h"

namespace tern {

class TextureCache {
  public:
    static TextureCache* shared();

    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture of an image resource (resolved through FileUtils), loaded on first use. Null and
    // a log line when the file cannot be read or is not a PNG or JPEG image.
    Texture* addImage(const std::string& path);
    // The cached texture of a resource name or full path, or null; never loads.
    Texture* textureForKey(const std::string& path) const;

    // Sprites that still hold a removed texture keep it alive; the cache only forgets it.
    void removeTexture(Texture* texture);
    void removeTextureForKey(const std::string& path);
    void removeAllTextures();
    // Forgets (and so frees, with their GL textures) the textures that nothing but the cache
    // holds, for example after a screen was left.
    void removeUnusedTextures();

    // Loads every cached texture again after the rendering context was lost.
    void reloadAllTextures();
    unsigned reloadCount() const { return reloadCount_; }

    size_t count() const { return textures_.size(); }

  private:
    TextureCache() = default;

    std::map<std::string, Retained<Texture>> textures_;  // by full path
    unsigned reloadCount_ = 0;
};

}  // namespace tern
