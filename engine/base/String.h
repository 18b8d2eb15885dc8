// Immutable-by-convention text object for containers and property lists.
#pragma once

#include <string>

#include "engine/base/Object.h"

namespace tern {

class String : public Object {
  public:
    static String* create(std::string text);  // autoreleased

    explicit String(std::string text) : text_(std::move(text)) {}

    const std::string& text() const { return text_; }
    const char* c_str() const { return text_.c_str(); }
    size_t length() const { return text_.size(); }
    void setText(std::string text) { text_ = std::move(text); }

    int intValue() const;
    double doubleValue() const;
    bool boolValue() const;  // "true", "yes" or a non-zero number

  private:
    std::string text_;
};

}  // namespace tern
