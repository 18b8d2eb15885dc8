#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "engine/base/Format.h"

namespace tern {

namespace {
LogCapture capture;
bool printWhileCapturing = false;
// Work off the main thread logs too (a file it cannot store); a hook may itself log.
std::recursive_mutex writing;
}  // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string message = formatArgs(format, args);
    va_end(args);

    std::lock_guard<std::recursive_mutex> hold(writing);
    if (capture) capture(message);
    if (!capture || printWhileCapturing) {
        bool hasLineEnd = !message.empty() && message.back() == '\n';
        std::fprintf(stderr, "%s%s", message.c_str(), hasLineEnd ? "" : "\n");
    }
}

std::string quoteForLog(std::string_view text, size_t limit) {
    if (text.size() <= limit) return std::string(text);
    // Back off over the continuation bytes of the character at the cut (at most three), so that
    // no character is split.
    size_t cut = limit;
    for (int i = 0; i < 3 && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80; ++i)
        --cut;
    return std::string(text.substr(0, cut)) + "\u2026";
}

void setLogCapture(LogCapture hook, bool alsoPrint) {
    std::lock_guard<std::recursive_mutex> hold(writing);
    capture = std::move(hook);
    printWhileCapturing = alsoPrint;
}

}  // namespace tern
