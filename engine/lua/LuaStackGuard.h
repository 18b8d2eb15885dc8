// Debug check that a scope leaves the script stack as high as it promised (calls that must not
// leak or eat values). Compiled out in release builds.
#pragma once

#include <lua.hpp>

#ifndef NDEBUG
#include <cstdio>
#include <cstdlib>
#endif

namespace tern::lua {

// The guard's check as a call, for a scope that a script error may unwind: an unprotected call
// (lua_call) raises through the native frames with the error still on the stack, where a guard's
// destructor would report it, so such a scope checks once the call has returned.
inline void expectStackHeight([[maybe_unused]] lua_State* L, [[maybe_unused]] int expected,
                              [[maybe_unused]] const char* where = __builtin_FUNCTION()) {
#ifndef NDEBUG
    int top = lua_gettop(L);
    if (top != expected) {
        std::fprintf(stderr, "script stack unbalanced in %s: height %d, expected %d\n", where, top,
                     expected);
        std::abort();
    }
#endif
}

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
        expectStackHeight(L_, expected_, where_);
    }

  private:
    lua_State* L_;
    int expected_;
    const char* where_;
#endif
};

}  // namespace tern::lua
