// The engine's one log output (the Android log on a phone, standard error here).
#pragma once

#include <functional>
#include <string>

namespace tern {

// Writes one formatted message. The text is kept exactly as formatted for the capture hook; the
// standard-error sink adds a line end when the message has none.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

using LogCapture = std::function<void(const std::string& message)>;
// Installs a hook that receives every message (tests); an empty hook removes it. While a hook is
// installed, messages still reach standard error only if `alsoPrint` is true.
void setLogCapture(LogCapture capture, bool alsoPrint = false);

}  // namespace tern
