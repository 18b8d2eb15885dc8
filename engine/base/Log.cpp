#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>

#include "engine/base/Format.h"

namespace tern {

namespace {
LogCapture capture;
bool printWhileCapturing = false;
}  // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string message = formatArgs(format, args);
    va_end(args);

    if (capture) capture(message);
    if (!capture || printWhileCapturing) {
        bool hasLineEnd = !message.empty() && message.back() == '\n';
        std::fprintf(stderr, "%s%s", message.c_str(), hasLineEnd ? "" : "\n");
    }
}

void setLogCapture(LogCapture hook, bool alsoPrint) {
    capture = std::move(hook);
    printWhileCapturing = alsoPrint;
}

}  // namespace tern
