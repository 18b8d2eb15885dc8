#include "engine/network/HttpRequest.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/base/Log.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpWorker.h"
#include "engine/network/NetworkTexts.h"

namespace tern {

namespace {

int defaultTimeLimit = 20;

int atLeastOneSecond(int seconds) {
    if (seconds >= 1) return seconds;
    log(networktext::timeLimitRaised, seconds);
    return 1;
}

// Writes `data` to a new file with a unique name made from `pattern` (ending in "XXXXXX") and
// flushes it to storage. Returns "" and the file's name in `pattern`, or the reason it failed.
std::string writeNewFile(std::vector<char>& pattern, const std::string& data) {
    const int descriptor = mkstemp(pattern.data());
    if (descriptor < 0) return std::strerror(errno);
    std::string error;
    const char* next = data.data();
    size_t left = data.size();
    while (left > 0 && error.empty()) {
        const ssize_t written = ::write(descriptor, next, left);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) {
            error = std::strerror(errno);
        } else {
            next += written;
            left -= static_cast<size_t>(written);
        }
    }
    // mkstemp makes the file private to its owner; a stored body is an ordinary file.
    if (error.empty() && ::fchmod(descriptor, 0644) != 0) error = std::strerror(errno);
    if (error.empty() && ::fsync(descriptor) != 0) error = std::strerror(errno);
    if (::close(descriptor) != 0 && error.empty()) error = std::strerror(errno);
    if (!error.empty()) ::unlink(pattern.data());
    return error;
}

}  // namespace

HttpRequest* HttpRequest::create(std::string url, HttpRequestDelegate* delegate, Method method) {
    auto* request = new HttpRequest(std::move(url), delegate, method);
    request->autorelease();
    return request;
}

HttpRequest::HttpRequest(std::string url, HttpRequestDelegate* delegate, Method method)
    : url_(std::move(url)),
      delegate_(delegate),
      method_(method),
      timeLimitSeconds_(defaultTimeLimit) {}

void HttpRequest::start() {
    if (state_ != State::Ready) {
        log(networktext::startedTwice, url_.c_str());
        return;
    }
    state_ = State::Running;
    HttpClient::shared().start(this);
}

void HttpRequest::cancel() {
    if (state_ == State::Running) HttpClient::shared().cancel(this);
}

void HttpRequest::setTimeLimitSeconds(int seconds) {
    timeLimitSeconds_ = atLeastOneSecond(seconds);
}

int HttpRequest::defaultTimeLimitSeconds() {
    return defaultTimeLimit;
}

void HttpRequest::setDefaultTimeLimitSeconds(int seconds) {
    defaultTimeLimit = atLeastOneSecond(seconds);
}

bool HttpRequest::saveBodyTo(const std::string& path) const {
    if (state_ != State::Finished) {
        log(networktext::saveUnfinished, path.c_str());
        return false;
    }
    const std::string pattern = path + ".XXXXXX";
    std::vector<char> temporary(pattern.begin(), pattern.end());
    temporary.push_back('\0');
    std::string error = writeNewFile(temporary, body_);
    if (error.empty() && std::rename(temporary.data(), path.c_str()) != 0) {
        error = std::strerror(errno);
        ::unlink(temporary.data());
    }
    if (error.empty()) return true;
    log(networktext::saveFailed, path.c_str(), error.c_str());
    return false;
}

void HttpRequest::complete(HttpOutcome&& outcome) {
    statusCode_ = outcome.statusCode;
    if (outcome.complete) {
        state_ = State::Finished;
        body_ = std::move(outcome.body);
    } else {
        state_ = State::Failed;
        errorText_ = std::move(outcome.errorText);
    }
    if (!delegate_) return;
    if (state_ == State::Finished) {
        delegate_->requestFinished(this);
    } else {
        delegate_->requestFailed(this);
    }
}

}  // namespace tern
