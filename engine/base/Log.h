// The engine's one log output (the Android log on a phone, standard error here).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace tern {

// Writes one formatted message, from any thread (messages never interleave). The text is kept
// exactly as formatted for the capture hook; the standard-error sink adds a line end when the
// message has none.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// How many bytes of outside input (a name, a key, a parser's message) a log line or error report
// quotes: enough to recognise it, short enough that hostile input cannot flood the log.
inline constexpr size_t kLogQuoteLength = 200;

// The text for quoting in a log line: unchanged when it fits in `limit` bytes, else cut at a
// character boundary within them and marked with "…" (which adds three bytes).
std::string quoteForLog(std::string_view text, size_t limit = kLogQuoteLength);

using LogCapture = std::function<void(const std::string& message)>;
// Installs a hook that receives every message (tests); an empty hook removes it. While a hook is
// installed, messages still reach standard error only if `alsoPrint` is true.
void setLogCapture(LogCapture capture, bool alsoPrint = false);

}  // namespace tern
