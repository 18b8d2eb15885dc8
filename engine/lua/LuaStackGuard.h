// Debug check that a scope leaves the script stack as high as it promised (calls that must not
// leak or eat values). Compiled out in release builds.
#pragma once

#include <lua.hpp>

#ifndef NDEBUG
#include <cstdio>
#include <cstdlib>
#endif

namespace tern::lua {

class StackGuard {
  public:
    // `change` is the number of values the scope leaves behind (negative: values it consumes).
    explicit StackGuard(lua_State* L, int change = 0, const char* where = __builtin_FUNCTION())
#ifndef NDEBUG
        : L_(L),
          expected_(lua_gettop(L) + change),
          where_(where)
#endif
    {
    }
    StackGuard(const StackGuard&) = delete;
    StackGuard& operator=(const StackGuard&) = delete;

#ifndef NDEBUG
    ~StackGuard() {
        int top = lua_gettop(L_);
        if (top != expected_) {
            std::fprintf(stderr, "script stack unbalanced in %s: height %d, expected %d\n", where_,
                         top, expected_);
            std::abort();
        }
    }

  private:
    lua_State* L_;
    int expected_;
    const char* where_;
#endif
};

}  // namespace tern::lua
