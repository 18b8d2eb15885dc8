#include "engine/layout/LayoutReport.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "engine/base/Log.h"
#include "engine/layout/LayoutTexts.h"

namespace tern {

std::string formatLayoutText(const char* pattern, ...) {
    va_list args;
    va_start(args, pattern);
    va_list sizing;
    va_copy(sizing, args);
    int length = std::vsnprintf(nullptr, 0, pattern, sizing);
    va_end(sizing);
    std::string text;
    if (length > 0) {
        std::vector<char> buffer(static_cast<size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), pattern, args);
        text.assign(buffer.data(), static_cast<size_t>(length));
    }
    va_end(args);
    return text;
}

LayoutReport::LayoutReport(std::string file, std::string nesting)
    : file_(std::move(file)), nesting_(std::move(nesting)) {}

std::string LayoutReport::nestingAt(const std::string& node) const {
    return "\"" + file_ + "\" at " + node;
}

std::string LayoutReport::where(const std::string& node) const {
    std::string text;
    if (isNested()) text += formatLayoutText(layouttext::kNestedIn, nesting_.c_str());
    if (!node.empty()) text += formatLayoutText(layouttext::kAtNode, node.c_str());
    return text;
}

const char* LayoutReport::fileConsequence() const {
    return isNested() ? layouttext::kNestingNodeSkipped : layouttext::kNothingLoaded;
}

void LayoutReport::cannotRead() const {
    document(layouttext::kCannotRead);
}

void LayoutReport::syntax(size_t line, size_t column, const std::string& what) const {
    document(formatLayoutText(layouttext::kSyntax, line, column, what.c_str()));
}

void LayoutReport::document(const std::string& what) const {
    log(layouttext::kFault, file_.c_str(), where({}).c_str(), what.c_str(), fileConsequence());
}

void LayoutReport::node(const std::string& node, const std::string& what, bool isRoot) const {
    log(layouttext::kFault, file_.c_str(), where(node).c_str(), what.c_str(),
        isRoot ? fileConsequence() : layouttext::kNodeSkipped);
}

void LayoutReport::notice(const std::string& node, const std::string& what) const {
    log(layouttext::kNotice, file_.c_str(), where(node).c_str(), what.c_str());
}

}  // namespace tern
