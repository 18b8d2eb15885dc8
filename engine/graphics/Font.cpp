/*
 * Resolves a font name to a file, opens it with FreeType and draws lines of text into
 * premultiplied images. Font::get() is the way in: it tries the file from fileFor(), then the
 * fallback file, and caches one Font per name and size. Measuring and drawing both load characters
 * into the face's single glyph slot, so each load replaces the glyph before it. render() places
 * the lines, and composite() blends each glyph bitmap into the image.
 */
#include "engine/graphics/Font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "engine/base/Utf8.h"
#include "engine/files/FileUtils.h"

namespace tern {

namespace {

constexpr char kFallbackFile[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// One FreeType instance serves all faces and is created on first use; get() checks it for null
// before opening a face.
FT_Library library() {
    static FT_Library instance = [] {
        FT_Library made = nullptr;
        FT_Init_FreeType(&made);
        return made;
    }();
    return instance;
}

bool endsWith(const std::string& text, const char* suffix) {
    const std::string end(suffix);
    // The length test comes first because the subtraction below would wrap round for a text
    // shorter than the suffix. The comparison is case-sensitive.
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The installed fonts as fontconfig knows them, loaded on first use and given back at exit.
FcConfig* fontconfig() {
    static std::unique_ptr<FcConfig, void (*)(FcConfig*)> config(FcInitLoadConfigAndFonts(),
                                                                 FcConfigDestroy);
    return config.get();
}

std::string fontconfigFile(const std::string& name) {
    FcConfig* config = fontconfig();
    if (!config) return {};
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str()));
    if (!pattern) return {};
    // FcFontMatch() expects a pattern that has been through both substitutions: the
    // configuration's rules, which add aliases and substitute families, and then the defaults for
    // whatever is still unset.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    std::string file;
    FcChar8* path = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
        // The path points into the match, so it is copied before the match is destroyed.
        file = reinterpret_cast<const char*>(path);
    }
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return file;
}

// Draws a coverage bitmap in one colour over premultiplied pixels, its top left at (left, top).
void composite(Image& image, const FT_Bitmap& bitmap, int left, int top, const Rgb& colour) {
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        const int y = top + int(row);
        // Glyphs may reach past the image, for instance when a line is wider than it; pixels
        // outside are skipped one by one.
        if (y < 0 || y >= image.height) continue;
        for (unsigned column = 0; column < bitmap.width; ++column) {
            const int x = left + int(column);
            if (x < 0 || x >= image.width) continue;
            // Rows are pitch bytes apart, which can differ from the width.
            const unsigned coverage = bitmap.buffer[long(row) * bitmap.pitch + long(column)];
            if (coverage == 0) continue;
            uint8_t* p = &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
            // Source-over blending: coverage acts as the alpha of the new colour, and the old
            // pixel keeps the rest. Adding 127 before dividing by 255 rounds to the nearest value.
            // Colour 255 at coverage 128 over an empty pixel gives (32640 + 0 + 127) / 255 = 128,
            // with alpha 128 as well, so the result stays premultiplied.
            const unsigned keep = 255 - coverage;
            p[0] = uint8_t((colour.r * coverage + p[0] * keep + 127) / 255);
            p[1] = uint8_t((colour.g * coverage + p[1] * keep + 127) / 255);
            p[2] = uint8_t((colour.b * coverage + p[2] * keep + 127) / 255);
            p[3] = uint8_t((255 * coverage + p[3] * keep + 127) / 255);
        }
    }
}

}  // namespace

struct Font::Face {
    FT_Face face = nullptr;
    std::string bytes;  // FreeType reads the face from memory it does not own
    // The destructor body runs before the members are destroyed, so the face is closed while the
    // bytes it reads are still there.
    ~Face() {
        if (face) FT_Done_Face(face);
    }
};

std::string Font::fileFor(const std::string& name) {
    if (endsWith(name, ".ttf") || endsWith(name, ".otf")) {
        std::string path = FileUtils::shared()->fullPathForFilename(name);
        // A font file name that is not found falls through and is looked up by fontconfig like any
        // other name.
        if (!path.empty()) return path;
    }
    std::string file = fontconfigFile(name);
    return file.empty() ? kFallbackFile : file;
}

Font* Font::get(const std::string& name, float pixelSize) {
    // Fonts live as long as the process: labels come and go with a handful of names and sizes.
    static std::map<std::pair<std::string, float>, std::unique_ptr<Font>> fonts;
    // The size is compared exactly, so 24 and 24.5 are two fonts with a face each.
    auto key = std::make_pair(name, pixelSize);
    auto found = fonts.find(key);
    if (found != fonts.end()) return found->second.get();
    auto face = std::make_unique<Face>();
    for (const std::string& file : {fileFor(name), std::string(kFallbackFile)}) {
        std::optional<std::string> bytes = FileUtils::shared()->readFile(file);
        if (!bytes || !library()) continue;
        // The bytes must be in their final place before the face is opened, since FreeType keeps
        // pointing into them.
        face->bytes = std::move(*bytes);
        if (FT_New_Memory_Face(library(), reinterpret_cast<const FT_Byte*>(face->bytes.data()),
                               FT_Long(face->bytes.size()), 0, &face->face) == 0) {
            break;
        }
        face->face = nullptr;
    }
    // A failure is not cached, so the next call for this name and size tries the files again.
    // Fonts that load stay owned by the map, and callers get a plain pointer they must not delete.
    if (!face->face) return nullptr;
    Font* font = new Font(std::move(face), pixelSize);
    fonts.emplace(key, font);
    return font;
}

Font::Font(std::unique_ptr<Face> face, float pixelSize)
    : face_(std::move(face)), pixelSize_(pixelSize) {
    // FreeType takes sizes in 64ths of a point, and at 72 dpi a point is one pixel: size 24 is
    // passed as 1536. A width of 0 means the same as the height. The metrics come back in 64ths of
    // a pixel and are rounded up to whole pixels.
    FT_Set_Char_Size(face_->face, 0, FT_F26Dot6(std::lround(pixelSize * 64)), 72, 72);
    const FT_Size_Metrics& metrics = face_->face->size->metrics;
    lineHeight_ = std::ceil(float(metrics.height) / 64);
    ascender_ = std::ceil(float(metrics.ascender) / 64);
}

// Defined here because the unique_ptr needs the complete Face to delete it, and the header only
// declares that type.
Font::~Font() = default;

float Font::advance(char32_t codePoint) {
    // A character that cannot be loaded counts as zero wide, which matches render(), where it is
    // skipped without moving the pen.
    if (FT_Load_Char(face_->face, codePoint, FT_LOAD_DEFAULT) != 0) return 0;
    return float(face_->face->glyph->advance.x) / 64;
}

float Font::lineWidth(const std::string& line) {
    float width = 0;
    for (const utf8::Character& c : utf8::characters(line)) width += advance(c.codePoint);
    return width;
}

Image Font::render(const std::vector<std::string>& lines, int width, int height, float hAlign,
                   float vAlign, float margin, const Style& style) {
    Image image(std::max(width, 0), std::max(height, 0));
    image.premultiplied = true;
    if (image.width == 0 || image.height == 0) return image;
    FT_Stroker stroker = nullptr;
    if (style.outline && style.outlineWidth > 0) {
        FT_Stroker_New(library(), &stroker);
        // The stroker's radius is in 64ths of a pixel too, so an outline width of 2 becomes 128
        // and reaches 2 pixels out from the glyph's edge.
        FT_Stroker_Set(stroker, FT_Fixed(std::lround(style.outlineWidth * 64)),
                       FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
    }
    const float inner = float(image.height) - 2 * margin;
    const float block = lineHeight_ * float(lines.size());
    // The free height is shared out by vAlign. In a 100 pixel image with margin 10, two lines of
    // 20 leave 80 - 40 = 40, so 0.5 puts the top at 10 + 20 = 30. A block taller than the space
    // gets a negative share and starts above the margin.
    float top = margin + (inner - block) * vAlign;
    for (const std::string& line : lines) {
        const float innerWidth = float(image.width) - 2 * margin;
        // lineWidth() loads each character into the shared glyph slot, so the line is measured
        // before any of its glyphs is fetched for drawing.
        float pen = margin + (innerWidth - lineWidth(line)) * hAlign;
        const int baseline = int(std::lround(top + ascender_));
        for (const utf8::Character& c : utf8::characters(line)) {
            if (FT_Load_Char(face_->face, c.codePoint, FT_LOAD_DEFAULT) != 0) continue;
            FT_Glyph glyph = nullptr;
            if (FT_Get_Glyph(face_->face->glyph, &glyph) != 0) continue;
            // The pen's fraction goes into the rasteriser and its whole part into the bitmap
            // position: at pen 10.25 the glyph is shifted by 16/64 of a pixel and placed from
            // column 10. This keeps the spacing even without rounding each advance.
            const FT_Vector origin{FT_Pos(std::lround((pen - std::floor(pen)) * 64)), 0};
            const int penX = int(std::floor(pen));
            // The outline goes under the fill, so the fill keeps its full shape.
            if (stroker) {
                FT_Glyph border = nullptr;
                if (FT_Glyph_Copy(glyph, &border) == 0) {
                    // Both calls replace the glyph they are given when they succeed and leave it
                    // in place when they fail, so border is valid either way and is released once
                    // below.
                    if (FT_Glyph_StrokeBorder(&border, stroker, 0, 1) == 0 &&
                        FT_Glyph_To_Bitmap(&border, FT_RENDER_MODE_NORMAL, &origin, 1) == 0) {
                        auto* bitmap = reinterpret_cast<FT_BitmapGlyph>(border);
                        composite(image, bitmap->bitmap, penX + bitmap->left,
                                  baseline - bitmap->top, style.outlineColour);
                    }
                    FT_Done_Glyph(border);
                }
            }
            if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, &origin, 1) == 0) {
                auto* bitmap = reinterpret_cast<FT_BitmapGlyph>(glyph);
                composite(image, bitmap->bitmap, penX + bitmap->left, baseline - bitmap->top,
                          style.fill);
            }
            FT_Done_Glyph(glyph);
            // The slot still holds this character, since the outline and fill worked on copies;
            // its advance is the one lineWidth() added up.
            pen += float(face_->face->glyph->advance.x) / 64;
        }
        top += lineHeight_;
    }
    if (stroker) FT_Stroker_Done(stroker);
    return image;
}

}  // namespace tern
