/*
 * Maps full image paths to textures, so names that resolve to the same file share one texture.
 * Adding an image checks its header and size, while the pixels are left to Texture. The map holds
 * a reference to each texture, and removal gives up just that one. After a context loss,
 * reloadAllTextures walks the same map.
 */
#include "engine/graphics/TextureCache.h"

#include <vector>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/graphics/GraphicsTexts.h"

namespace tern {

namespace {

// Reads the whole file but parses only its header. The caller chooses whether the reason for a
// failure is logged here; reloadAllTextures turns that off and writes its own line.
std::optional<ImageHeader> loadHeader(const std::string& fullPath, bool logFailures) {
    std::optional<std::string> bytes = FileUtils::shared()->readFile(fullPath);
    if (!bytes) {
        if (logFailures) log(texts::graphics::kImageMissing, fullPath.c_str());
        return std::nullopt;
    }
    std::optional<ImageHeader> header = readImageHeader(*bytes);
    if (!header && logFailures) log(texts::graphics::kImageUnknown, fullPath.c_str());
    return header;
}

}  // namespace

TextureCache* TextureCache::shared() {
    static TextureCache* instance = new TextureCache();
    return instance;
}

Texture* TextureCache::addImage(const std::string& path) {
    std::string fullPath = FileUtils::shared()->fullPathForFilename(path);
    if (fullPath.empty()) {
        log(texts::graphics::kImageMissing, path.c_str());
        return nullptr;
    }
    auto cached = textures_.find(fullPath);
    if (cached != textures_.end()) return cached->second.get();
    std::optional<ImageHeader> header = loadHeader(fullPath, true);
    if (!header) return nullptr;
    // Texture::glName refuses an image with either side above this limit, so such a texture would
    // keep the name 0. It is rejected before it gets into the map.
    if (header->width > Texture::maxSize() || header->height > Texture::maxSize()) {
        log(texts::graphics::kImageTooLarge, fullPath.c_str(), header->width, header->height,
            Texture::maxSize());
        return nullptr;
    }
    Texture* texture = Texture::create(fullPath, *header);
    textures_.emplace(fullPath, texture);
    return texture;
}

Texture* TextureCache::textureForKey(const std::string& path) const {
    // A name that does not resolve finds nothing, because addImage never stores an empty path.
    auto cached = textures_.find(FileUtils::shared()->fullPathForFilename(path));
    return cached == textures_.end() ? nullptr : cached->second.get();
}

void TextureCache::removeTexture(Texture* texture) {
    // The map is ordered by path, so finding a texture takes a walk. addImage makes a new texture
    // for each path, so the first match is the only one.
    for (auto entry = textures_.begin(); entry != textures_.end(); ++entry) {
        if (entry->second.get() == texture) {
            textures_.erase(entry);
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& path) {
    textures_.erase(FileUtils::shared()->fullPathForFilename(path));
}

void TextureCache::removeAllTextures() {
    // Released after the map is empty, so a destructor that reaches the cache sees it consistent.
    std::map<std::string, Retained<Texture>> removed;
    removed.swap(textures_);
}

void TextureCache::removeUnusedTextures() {
    std::vector<Retained<Texture>> unused;
    for (auto entry = textures_.begin(); entry != textures_.end();) {
        // A count of 1 is the map's own reference. The textures move to the vector so that they
        // are released after the loop, when no iterator into the map is in use.
        if (entry->second->referenceCount() == 1) {
            unused.push_back(std::move(entry->second));
            entry = textures_.erase(entry);
        } else {
            ++entry;
        }
    }
}

void TextureCache::reloadAllTextures() {
    ++reloadCount_;
    for (auto& [fullPath, texture] : textures_) {
        if (std::optional<ImageHeader> header = loadHeader(fullPath, false)) {
            texture->reload(*header);
        } else {
            // A file that fails keeps its entry and its old header, and the loop goes on with the
            // others.
            log(texts::graphics::kReloadFailed, fullPath.c_str());
        }
    }
}

}  // namespace tern
