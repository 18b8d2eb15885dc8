/*
 * Turns a text glyph description into metrics, then uses them to size and draw UTF-8 text. The
 * parsed metrics are put in place together with the picture found beside the description. Setting
 * the font or the text recomputes the size, and drawing starts from the top of that size and lays
 * the characters out anew. Measuring and drawing walk the text by the same rules, so a change to
 * one needs the same change in the other.
 */
#include "engine/widgets/BitmapFontLabel.h"

#include <algorithm>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/files/FileUtils.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/TextureCache.h"
#include "engine/widgets/WidgetTexts.h"

namespace tern {

namespace {

// The value of key=value in a line of the glyph file; false when the key is absent.
bool field(const std::string& line, const std::string& key, float& value) {
    std::istringstream words(line);
    std::string word;
    while (words >> word) {
        // The equals sign is part of the comparison, so the key x matches x=12 but not xoffset=12.
        if (word.compare(0, key.size() + 1, key + "=") == 0) {
            std::istringstream number(word.substr(key.size() + 1));
            return static_cast<bool>(number >> value);
        }
    }
    return false;
}

// The quoted value of key="value"; empty when absent.
std::string quoted(const std::string& line, const std::string& key) {
    const std::string start = key + "=\"";
    const size_t at = line.find(start);
    if (at == std::string::npos) return {};
    // In page id=0 file="a.png" the key starts at 10 and the value at 16; the closing quote at 21
    // leaves 21 - 10 - 6 = 5 characters. A missing closing quote counts as no value. Searching the
    // whole line, not its words, keeps spaces in a file name.
    const size_t end = line.find('"', at + start.size());
    return end == std::string::npos ? std::string()
                                    : line.substr(at + start.size(), end - at - start.size());
}

}  // namespace

BitmapFontLabel* BitmapFontLabel::create() {
    auto* label = new BitmapFontLabel();
    label->init();
    label->autorelease();
    return label;
}

BitmapFontLabel* BitmapFontLabel::create(const std::string& text, const std::string& fontFile) {
    BitmapFontLabel* label = create();
    // No release is needed on failure, as create() has already autoreleased the label.
    if (!label->setFontFile(fontFile)) return nullptr;
    label->setString(text);
    return label;
}

BitmapFontLabel::BitmapFontLabel() {
    setAnchorPoint(Point(0.5f, 0.5f));
}

std::shared_ptr<const BitmapFontMetrics> BitmapFontLabel::parseMetrics(const std::string& text) {
    auto metrics = std::make_shared<BitmapFontMetrics>();
    bool common = false;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.compare(0, 7, "common ") == 0) {
            common = field(line, "lineHeight", metrics->lineHeight);
        } else if (line.compare(0, 5, "char ") == 0) {
            float id, advance;
            // The order matters: id is compared only once it has been read. A negative id is
            // skipped because it has no valid conversion to an unsigned code point.
            if (!field(line, "id", id) || !field(line, "xadvance", advance) || id < 0) continue;
            // Stored before the rectangle is looked at, so a character without a picture, such as
            // a space, can still move the pen.
            metrics->advances[static_cast<uint32_t>(id)] = advance;
            BitmapFontMetrics::Glyph glyph;
            float x, y, width, height;
            if (field(line, "x", x) && field(line, "y", y) && field(line, "width", width) &&
                field(line, "height", height)) {
                glyph.rect = Rect(x, y, width, height);
                field(line, "xoffset", glyph.xOffset);
                field(line, "yoffset", glyph.yOffset);
                metrics->glyphs[static_cast<uint32_t>(id)] = glyph;
            }
        } else if (line.compare(0, 5, "page ") == 0 && metrics->page.empty()) {
            // The first page line that gives a name wins, so one picture serves all glyphs.
            metrics->page = quoted(line, "file");
        }
    }
    if (!common) return nullptr;
    return metrics;
}

bool BitmapFontLabel::setFontFile(const std::string& file) {
    auto text = FileUtils::shared()->readFile(file);
    auto metrics = text ? parseMetrics(*text) : nullptr;
    if (!metrics) {
        log(texts::widgets::kFontUnreadable, file.c_str());
        return false;
    }
    fontFile_ = file;
    // Dropped first, so a font that names no picture does not go on drawing from the old one. If
    // the picture is missing the call still succeeds: the label has a size but draws nothing.
    page_.reset();
    if (!metrics->page.empty()) {
        const size_t slash = file.find_last_of('/');
        const std::string folder = slash == std::string::npos ? "" : file.substr(0, slash + 1);
        page_ = TextureCache::shared()->addImage(folder + metrics->page);
    }
    // Moved only after the page name has been used, since the move empties the local pointer, and
    // before updateSize, which measures with the member.
    metrics_ = std::move(metrics);
    updateSize();
    return true;
}

void BitmapFontLabel::draw() {
    if (!render::active() || !metrics_ || !page_) return;
    const ColourF colour =
        render::vertexColour(this->colour(), opacity(), page_->hasPremultipliedAlpha());
    float pen = 0;
    // Coordinates run upwards, so lines start at the full height and go down. With a line height
    // of 32 and two lines, top is 64; a glyph 20 high with yOffset 4 gets its lower edge at 64 - 4
    // - 20 = 40, and at 8 on the second line.
    float top = contentSize().height;
    for (const utf8::Character& character : utf8::characters(text_)) {
        if (character.codePoint == U'\n') {
            pen = 0;
            top -= metrics_->lineHeight;
            continue;
        }
        auto glyph = metrics_->glyphs.find(character.codePoint);
        if (glyph != metrics_->glyphs.end()) {
            const Rect& source = glyph->second.rect;
            render::TexturedRect rect;
            rect.source = source;
            rect.target =
                Rect(pen + glyph->second.xOffset, top - glyph->second.yOffset - source.size.height,
                     source.size.width, source.size.height);
            render::drawTexturedRect(page_.get(), rect, colour, draw::BlendFunc());
        }
        auto advance = metrics_->advances.find(character.codePoint);
        if (advance != metrics_->advances.end()) pen += advance->second;
    }
}

void BitmapFontLabel::setString(const std::string& text) {
    text_ = text;
    updateSize();
}

void BitmapFontLabel::updateSize() {
    if (!metrics_) return;
    float widest = 0, width = 0;
    // Text that is not empty has one line more than it has newlines, so a trailing newline adds an
    // empty line. With advances a=10 and b=12 and a line height of 32, "ab\na" measures 22 by 64.
    int lines = text_.empty() ? 0 : 1;
    for (const utf8::Character& character : utf8::characters(text_)) {
        const char32_t point = character.codePoint;
        if (point == U'\n') {
            ++lines;
            width = 0;
            continue;
        }
        auto found = metrics_->advances.find(point);
        if (found != metrics_->advances.end()) width += found->second;
        widest = std::max(widest, width);
    }
    setContentSize(Size(widest, metrics_->lineHeight * lines));
}

}  // namespace tern
