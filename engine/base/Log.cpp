#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace tern {

namespace {
LogCapture capture;
bool printWhileCapturing = false;
}  // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list sizing;
    va_copy(sizing, args);
    int length = std::vsnprintf(nullptr, 0, format, sizing);
    va_end(sizing);
    std::string message;
    if (length > 0) {
        std::vector<char> buffer(static_cast<size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        message.assign(buffer.data(), static_cast<size_t>(length));
    }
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
