#include "engine/widgets/BitmapFontLabel.h"

#include <algorithm>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/files/FileUtils.h"
#include "engine/widgets/WidgetTexts.h"

namespace tern {

namespace {

// The value of key=value in a line of the glyph file; false when the key is absent.
bool field(const std::string& line, const std::string& key, float& value) {
    std::istringstream words(line);
    std::string word;
    while (words >> word) {
        if (word.compare(0, key.size() + 1, key + "=") == 0) {
            std::istringstream number(word.substr(key.size() + 1));
            return static_cast<bool>(number >> value);
        }
    }
    return false;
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
            if (field(line, "id", id) && field(line, "xadvance", advance) && id >= 0)
                metrics->advances[static_cast<uint32_t>(id)] = advance;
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
    metrics_ = std::move(metrics);
    updateSize();
    return true;
}

void BitmapFontLabel::setString(const std::string& text) {
    text_ = text;
    updateSize();
}

void BitmapFontLabel::updateSize() {
    if (!metrics_) return;
    float widest = 0, width = 0;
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
