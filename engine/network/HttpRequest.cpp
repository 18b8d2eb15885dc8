/*
 * Carries one transfer from Ready through Running to Finished or Failed, and cannot be started
 * again. start and cancel go through HttpClient, which calls complete on the main thread with the
 * outcome; the result is stored there before the delegate hears of it.
 */
#include "engine/network/HttpRequest.h"

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpWorker.h"
#include "engine/network/NetworkTexts.h"

namespace tern {

namespace {

// Read when a request is constructed, so a later change leaves existing requests as they are.
int defaultTimeLimit = 20;

int atLeastOneSecond(int seconds) {
    if (seconds >= 1) return seconds;
    log(texts::network::kTimeLimitRaised, seconds);
    return 1;
}

}  // namespace

// The request is autoreleased: a caller that neither starts it soon nor retains it loses it, while
// a running one is held by the client.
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
        log(texts::network::kStartedTwice, url_.c_str());
        return;
    }
    // Set before the client is called, because cancel acts only on a request in the Running state.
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
        log(texts::network::kSaveUnfinished, path.c_str());
        return false;
    }
    return FileUtils::writeFileAtomically(path, body_);
}

// The outcome's `complete` flag alone picks the state, so a fully received 404 reply is Finished
// and its status code is left for the delegate to judge. Status code and send count are kept for
// failures too.
void HttpRequest::complete(HttpOutcome&& outcome) {
    statusCode_ = outcome.statusCode;
    requestsSent_ = outcome.requestsSent;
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
