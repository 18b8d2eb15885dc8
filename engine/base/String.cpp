/*
 * Creates pool-owned text objects and reads their text as numbers or flags.
 */
#include "engine/base/String.h"

#include <strings.h>

#include <cstdlib>

namespace tern {

String* String::create(std::string text) {
    auto* object = new String(std::move(text));
    object->autorelease();
    return object;
}

int String::intValue() const {
    return std::atoi(text_.c_str());
}

double String::doubleValue() const {
    return std::atof(text_.c_str());
}

bool String::boolValue() const {
    // Case is ignored for the two words; other text counts by its leading number, so "0.5" is true
    // and "on" is false.
    if (strcasecmp(text_.c_str(), "true") == 0 || strcasecmp(text_.c_str(), "yes") == 0)
        return true;
    return doubleValue() != 0.0;
}

}  // namespace tern
