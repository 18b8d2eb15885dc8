#include "engine/graphics/Texture.h"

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

Texture::Texture(std::string path, const ImageHeader& header)
    : path_(std::move(path)), header_(header), pixelFormat_(defaultFormat) {}

void Texture::reload(const ImageHeader& header) {
    header_ = header;
    ++reloadCount_;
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
