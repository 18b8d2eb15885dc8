// Sprite frames by name, so layouts and scripts can refer to a region of a texture by its name.
#pragma once

#include <map>
#include <string>

#include "engine/base/Retained.h"
#include "engine/graphics/SpriteFrame.h"

namespace tern {

class SpriteFrameCache {
  public:
    static SpriteFrameCache* shared();

    SpriteFrameCache(const SpriteFrameCache&) = delete;
    SpriteFrameCache& operator=(const SpriteFrameCache&) = delete;

    // Retains the frame; a frame already stored under the name is replaced. Null is ignored.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null when no frame has the name.
    SpriteFrame* spriteFrameByName(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    void removeAllSpriteFrames();
    size_t count() const { return frames_.size(); }

  private:
    SpriteFrameCache() = default;

    std::map<std::string, Retained<SpriteFrame>> frames_;
};

}  // namespace tern
