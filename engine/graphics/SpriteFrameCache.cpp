/*
 * Keeps named sprite frames in one process-wide map that holds a reference to each, so a frame
 * lives at least until its name is removed or given to another frame.
 */
#include "engine/graphics/SpriteFrameCache.h"

namespace tern {

SpriteFrameCache* SpriteFrameCache::shared() {
    static SpriteFrameCache* instance = new SpriteFrameCache();
    return instance;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame) frames_[name] = frame;
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    auto found = frames_.find(name);
    return found == frames_.end() ? nullptr : found->second.get();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    frames_.erase(name);
}

void SpriteFrameCache::removeAllSpriteFrames() {
    // Frames are released when this local ends, after the cache is already empty.
    std::map<std::string, Retained<SpriteFrame>> removed;
    removed.swap(frames_);
}

}  // namespace tern
