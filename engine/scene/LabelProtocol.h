// What every label offers: its text.
#pragma once

#include <string>

namespace tern {

class LabelProtocol {
  public:
    virtual ~LabelProtocol() = default;
    virtual void setString(const std::string& text) = 0;
    virtual const std::string& string() const = 0;
};

}  // namespace tern
