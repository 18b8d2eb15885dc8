// An engine object that exists only for the scripts: they create, initialise and delete it.
#pragma once

#include "engine/base/Object.h"

class NSObject : public tern::Object {
  public:
    // A new object with reference count 1, not autoreleased.
    static NSObject* alloc();
    NSObject* init() { return this; }

    ~NSObject() override;
};
