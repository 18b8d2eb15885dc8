// Writes the layout reader's log lines: one line per fault, naming the file, where a nested file
// is read from, and the faulty node.
#pragma once

#include <string>

namespace tern {

class LayoutReport {
  public:
    // `nesting` tells where a nested file is read from ("\"A.ccbi\" at root.children[2]"); empty
    // for a file read on its own.
    explicit LayoutReport(std::string file, std::string nesting = {});

    const std::string& file() const { return file_; }
    bool isNested() const { return !nesting_.empty(); }
    // The nesting text for a file nested at the node.
    std::string nestingAt(const std::string& node) const;

    // Faults that end the read of the file.
    void cannotRead() const;
    void syntax(size_t line, size_t column, const std::string& what) const;
    void document(const std::string& what) const;
    // A fault that skips the node (the whole read when it is the root).
    void node(const std::string& node, const std::string& what, bool isRoot) const;
    // Something worth knowing that skips nothing.
    void notice(const std::string& node, const std::string& what) const;

  private:
    std::string where(const std::string& node) const;
    const char* fileConsequence() const;

    std::string file_;
    std::string nesting_;
};

}  // namespace tern
