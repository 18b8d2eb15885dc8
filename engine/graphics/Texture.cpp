/*
 * Creates textures from a file path or from pixels in memory and puts off the GL work until a name
 * is asked for. The GL name is stored with the generation of the context that made it, and a name
 * of another generation is replaced by a new upload. File pixels are read and decoded for each
 * upload and then dropped, while pixels given in memory stay with the texture.
 */
#include "engine/graphics/Texture.h"

#include <GLES2/gl2.h>

#include <algorithm>

#include "engine/files/FileUtils.h"
#include "engine/graphics/GLState.h"
#include "engine/graphics/RenderContext.h"

namespace tern {

namespace {
PixelFormat defaultFormat = PixelFormat::RGBA8888;
bool pvrPremultiplied = false;
}  // namespace

Texture* Texture::create(std::string path, const ImageHeader& header) {
    auto* texture = new Texture(std::move(path), header);
    texture->autorelease();
    return texture;
}

Texture* Texture::createWithImage(Image image) {
    auto* texture =
        new Texture(std::string(), {ImageHeader::Format::Png, image.width, image.height});
    // The constructor set this flag from the Png format passed above, so the image's own flag has
    // to replace it.
    texture->premultiplied_ = image.premultiplied;
    texture->pixels_ = std::move(image);
    texture->autorelease();
    return texture;
}

Texture::Texture(std::string path, const ImageHeader& header)
    : path_(std::move(path)),
      header_(header),
      pixelFormat_(defaultFormat),
      premultiplied_(header.format == ImageHeader::Format::Png) {}

Texture::~Texture() {
    forgetGLName();
}

void Texture::forgetGLName() {
    // A name is deleted only in the generation that made it. In a newer context the same number
    // may belong to another texture.
    if (glName_ && RenderContext::current() && glGeneration_ == RenderContext::generation()) {
        glDeleteTextures(1, &glName_);
        // GL unbinds a deleted texture and may give its number out again, so a binding remembered
        // from before no longer holds.
        glstate::invalidateStateCache();
    }
    glName_ = 0;
}

unsigned Texture::glName() {
    if (!RenderContext::current()) return 0;
    if (glName_ && glGeneration_ == RenderContext::generation()) return glName_;
    glName_ = 0;
    std::optional<Image> decoded;
    if (!pixels_) {
        std::optional<std::string> bytes = FileUtils::shared()->readFile(path_);
        if (bytes) decoded = decodeImage(*bytes);
    }
    const Image* image = pixels_ ? &*pixels_ : decoded ? &*decoded : nullptr;
    // Each failure leaves glName_ at 0, so the next call tries again, including the file read.
    if (!image || image->width <= 0 || image->height <= 0) return 0;
    if (image->width > maxSize() || image->height > maxSize()) return 0;
    glGenTextures(1, &glName_);
    glGeneration_ = RenderContext::generation();
    glstate::bindTexture(glName_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // No mipmaps are uploaded, so GL's default minifying filter would leave the texture
    // incomplete. In GLES 2 the default repeat wrapping would do the same for sides that are not
    // powers of two.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image->width, image->height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, image->rgba.data());
    return glName_;
}

void Texture::reload(const ImageHeader& header) {
    header_ = header;
    premultiplied_ = header.format == ImageHeader::Format::Png;
    // The name has to go first, or glName would return the existing one without uploading the new
    // image.
    forgetGLName();
    glName();
    ++reloadCount_;
}

int Texture::maxSize() {
    if (!RenderContext::current()) return kLargestImageSide;
    static unsigned queriedGeneration = 0;
    static int limit = 0;
    // The limit is asked from GL once per context generation and then reused.
    if (queriedGeneration != RenderContext::generation()) {
        GLint glLimit = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &glLimit);
        queriedGeneration = RenderContext::generation();
        limit = glLimit > 0 ? std::min(int(glLimit), kLargestImageSide) : kLargestImageSide;
    }
    return limit;
}

void Texture::setDefaultPixelFormat(PixelFormat format) {
    defaultFormat = format;
}

PixelFormat Texture::defaultPixelFormat() {
    return defaultFormat;
}

void Texture::setPvrImagesHavePremultipliedAlpha(bool premultiplied) {
    pvrPremultiplied = premultiplied;
}

bool Texture::pvrImagesHavePremultipliedAlpha() {
    return pvrPremultiplied;
}

}  // namespace tern
