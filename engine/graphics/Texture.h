// An image the GPU holds: its file, its pixel size and how its pixels are stored. The pixels are
// decoded and uploaded when the texture is first drawn in a context (never while headless), and
// again in a new context after the old one was lost. A texture made from pixels in memory (a
// rendered label) keeps them for that.
#pragma once

#include <optional>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"
#include "engine/graphics/Image.h"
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
    // Autoreleased; pixels without a file. The image's premultiplication is kept.
    static Texture* createWithImage(Image image);
    ~Texture() override;

    const std::string& path() const { return path_; }  // full path of the image file
    int pixelsWide() const { return header_.width; }
    int pixelsHigh() const { return header_.height; }
    Size pixelSize() const { return {float(header_.width), float(header_.height)}; }
    ImageHeader::Format imageFormat() const { return header_.format; }
    PixelFormat pixelFormat() const { return pixelFormat_; }
    // PNG pixels are premultiplied when loaded; JPEG has no alpha to premultiply.
    bool hasPremultipliedAlpha() const { return premultiplied_; }

    // The GL texture in the current context, uploaded first if needed; 0 while headless or when
    // the pixels cannot be decoded.
    unsigned glName();

    // Takes the image again after the rendering context was lost.
    void reload(const ImageHeader& header);
    unsigned reloadCount() const { return reloadCount_; }

    // The largest width or height of a texture, in pixels: the current context's GL limit, never
    // above kLargestImageSide, which is also the bound while headless. A larger texture is never
    // uploaded.
    static int maxSize();

    // Format given to textures created from now on; RGBA8888 at start.
    static void setDefaultPixelFormat(PixelFormat format);
    static PixelFormat defaultPixelFormat();
    // Whether PVR images are stored with premultiplied alpha; false at start.
    static void setPvrImagesHavePremultipliedAlpha(bool premultiplied);
    static bool pvrImagesHavePremultipliedAlpha();

  private:
    Texture(std::string path, const ImageHeader& header);
    void forgetGLName();

    std::string path_;
    ImageHeader header_;
    PixelFormat pixelFormat_;
    unsigned reloadCount_ = 0;
    bool premultiplied_;
    std::optional<Image> pixels_;  // only for textures without a file
    unsigned glName_ = 0;
    unsigned glGeneration_ = 0;  // of the context that holds glName_
};

}  // namespace tern
