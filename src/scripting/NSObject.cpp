/*
 * Gives the scripts' bare engine object its allocation and its out-of-line destructor.
 */
#include "scripting/NSObject.h"

NSObject* NSObject::alloc() {
    return new NSObject();
}

NSObject::~NSObject() = default;
