// An image the GPU would hold: its file, its pixel size and how its pixels are stored. The view is
// headless, so a texture keeps what drawing needs to know and no pixels.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"
#include "engine/graphics/ImageHeader.h"

namespace tern {

// The values are those the scripts and the launch settings use.
enum class PixelFormat {
    RGBA8888 = 0,
    RGB888 = 1,
    RGB565 = 2,
    A8 = 3,
    I8 = 4,
    AI88 = 5,
    RGBA4444 = 6,
    RGB5A1 = 7,
};

class Texture : public Object {
  public:
    // Autoreleased; takes the current default pixel format.
    static Texture* create(std::string path, const ImageHeader& header);

    const std::string& path() const { return path_; }  // full path of the image file
    int pixelsWide() const { return header_.width; }
    int pixelsHigh() const { return header_.height; }
    Size pixelSize() const { return {float(header_.width), float(header_.height)}; }
    ImageHeader::Format imageFormat() const { return header_.format; }
    PixelFormat pixelFormat() const { return pixelFormat_; }
    // PNG pixels are premultiplied when loaded; JPEG has no alpha to premultiply.
    bool hasPremultipliedAlpha() const { return header_.format == ImageHeader::Format::Png; }

    // Takes the image again after the rendering context was lost.
    void reload(const ImageHeader& header);
    unsigned reloadCount() const { return reloadCount_; }

    // Format given to textures created from now on; RGBA8888 at start.
    static void setDefaultPixelFormat(PixelFormat format);
    static PixelFormat defaultPixelFormat();
    // Whether PVR images are stored with premultiplied alpha; false at start.
    static void setPvrImagesHavePremultipliedAlpha(bool premultiplied);
    static bool pvrImagesHavePremultipliedAlpha();

  private:
    Texture(std::string path, const ImageHeader& header);

    std::string path_;
    ImageHeader header_;
    PixelFormat pixelFormat_;
    unsigned reloadCount_ = 0;
};

}  // namespace tern
