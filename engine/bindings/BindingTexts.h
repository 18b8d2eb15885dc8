// Fixed texts of the engine's bindings: script errors their functions raise beyond the argument
// checks.
#pragma once

namespace tern::texts::bindings {

inline constexpr char kNotATableSource[] =
    "tern.TableView.create: the handler answers no table view questions";

}  // namespace tern::texts::bindings
