/*
 * Builds the layout reader's log lines out of the fixed patterns in LayoutTexts.h. The fault
 * methods all end in kFault, which takes the file, the place, the fault and its consequence in
 * that order; notice() uses kNotice, which has no consequence. where() supplies the place, and
 * fileConsequence() tells a nested file, whose node is skipped, from a file read on its own.
 */
#include "engine/layout/LayoutReport.h"

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutTexts.h"

namespace tern {

LayoutReport::LayoutReport(std::string file, std::string nesting)
    : file_(std::move(file)), nesting_(std::move(nesting)) {}

std::string LayoutReport::nestingAt(const std::string& node) const {
    return "\"" + quoteForLog(file_) + "\" at " + node;
}

std::string LayoutReport::where(const std::string& node) const {
    std::string text;
    if (isNested()) text += format(texts::layout::kNestedIn, nesting_.c_str());
    if (!node.empty()) text += format(texts::layout::kAtNode, node.c_str());
    return text;
}

const char* LayoutReport::fileConsequence() const {
    return isNested() ? texts::layout::kNestingNodeSkipped : texts::layout::kNothingLoaded;
}

void LayoutReport::cannotRead() const {
    document(texts::layout::kCannotRead);
}

void LayoutReport::syntax(size_t line, size_t column, const std::string& what) const {
    document(format(texts::layout::kSyntax, line, column, what.c_str()));
}

void LayoutReport::document(const std::string& what) const {
    log(texts::layout::kFault, quoteForLog(file_).c_str(), where({}).c_str(), what.c_str(),
        fileConsequence());
}

// Losing the root loses the whole file, so a root fault takes the file's consequence.
void LayoutReport::node(const std::string& node, const std::string& what, bool isRoot) const {
    log(texts::layout::kFault, quoteForLog(file_).c_str(), where(node).c_str(), what.c_str(),
        isRoot ? fileConsequence() : texts::layout::kNodeSkipped);
}

void LayoutReport::notice(const std::string& node, const std::string& what) const {
    log(texts::layout::kNotice, quoteForLog(file_).c_str(), where(node).c_str(), what.c_str());
}

}  // namespace tern
