/*
 * Gets a sprite frame by name from the shared cache, or loads a picture file as a texture and
 * wraps the whole of it in a new frame.
 */
#include "engine/layout/LoaderImages.h"

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/graphics/SpriteFrameCache.h"
#include "engine/graphics/TextureCache.h"
#include "engine/layout/LayoutReport.h"
#include "engine/layout/LayoutTexts.h"
#include "engine/scene/Director.h"

namespace tern {

SpriteFrame* frameForImage(const ImageRef& image, const PropertyContext& context) {
    SpriteFrame* frame = nullptr;
    if (image.isFrame()) {
        frame = SpriteFrameCache::shared()->spriteFrameByName(image.frame);
    } else if (Texture* texture = TextureCache::shared()->addImage(image.file)) {
        float scale = Director::shared()->contentScaleFactor();
        // The frame's rectangle is in points, so the pixel size is divided by the content scale:
        // 200 x 100 pixels at a factor of 2 give 100 x 50.
        Size size = texture->pixelSize();
        frame = SpriteFrame::create(texture, Rect(0, 0, size.width / scale, size.height / scale));
    }
    // A frame name not found and a file not loaded both end here.
    if (!frame) {
        std::string name =
            image.isFrame() ? format(texts::layout::kPictureFrame, quoteForLog(image.frame).c_str())
                            : format(texts::layout::kPictureFile, quoteForLog(image.file).c_str());
        context.notice(format(texts::layout::kPictureMissing, name.c_str()));
    }
    return frame;
}

}  // namespace tern
