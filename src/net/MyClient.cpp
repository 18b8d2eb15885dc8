#include "net/MyClient.h"

#include <cstring>

#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "net/NetTexts.h"
#include "scripting/MyLua.h"

MyClient* MyClient::_client = nullptr;

MyClient* MyClient::client() {
    if (!_client) {
        _client = new MyClient();
        _client->autorelease();
        _client->retain();
    }
    return _client;
}

void MyClient::setBaseUrl(const char* url) {
    baseUrl_ = url ? std::string(url) : std::string();
}

const char* MyClient::getBaseUrl() const {
    return baseUrl_ ? baseUrl_->c_str() : nullptr;
}

void MyClient::send(const char* payload) {
    if (!sendBuf_) {
        tern::log("%s", texts::net::kQueueCreated);
        sendBuf_.emplace();
    }
    sendBuf_->emplace_back(payload ? payload : "");
    checkSend();
}

void MyClient::checkSend() {
    if (sending_ || !sendBuf_ || sendBuf_->empty()) return;
    retryCount_ = 0;
    currentPayload_ = std::move(sendBuf_->front());
    sendBuf_->pop_front();
    startSendData(currentPayload_.c_str());
}

void MyClient::startSendData(const char* payload) {
    sending_ = true;
    if (!baseUrl_) {
        // Fails as an unreachable server would: later, from the main thread's queue, so that the
        // script that sent it hears of it after its send returned.
        tern::log(texts::net::kNoBaseUrl, encodePayload(payload).c_str());
        tern::mainthread::post([] { client()->attemptFailed("no base URL", 0); });
        return;
    }
    const std::string url = *baseUrl_ + "?" + encodePayload(payload);
    tern::log(texts::net::kAttempt, url.c_str());
    tern::HttpRequest* request =
        tern::HttpRequest::create(url, &delegate_, static_cast<tern::HttpRequest::Method>(method_));
    request->setSendLimit(maxAttempts_ - retryCount_);
    request->start();
}

void MyClient::setSendingStatus() {
    sending_ = false;
}

std::string MyClient::encodePayload(const std::string& payload) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(payload.size());
    for (unsigned char byte : payload) {
        // Control bytes and '#' too: a URL cannot carry the former, and the latter would cut the
        // rest of the payload off as a fragment that is never sent.
        if (byte >= 0x7F || (byte < 0x20 && byte != '\n' && byte != '\r') || byte == '#') {
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0x0F];
        } else if (byte == ' ' || byte == '\n' || byte == '\r') {
            encoded += "%20";
        } else {
            encoded += static_cast<char>(byte);
        }
    }
    return encoded;
}

void MyClient::attemptFinished(tern::HttpRequest* request) {
    // Whatever the status: the scripts read the server's errors from the body. The body goes to
    // the script up to its first zero byte.
    const std::string& body = request->body();
    MyLua::callGlobal(texts::net::kSuccessCallback, {std::string(body.c_str())});
    setSendingStatus();
    checkSend();
}

void MyClient::attemptFailed(const std::string& reason, int sends) {
    tern::log(texts::net::kAttemptFailed, reason.c_str());
    if (sends > 1) retryCount_ += sends - 1;
    if (retryCount_ < maxAttempts_ - 1) {
        ++retryCount_;
        startSendData(currentPayload_.c_str());
        return;
    }
    MyLua::callGlobal(texts::net::kFailCallback, {currentPayload_});
    setSendingStatus();
    checkSend();
}

void MyClient::MyHTTPRequestDelegate::requestFinished(tern::HttpRequest* request) {
    MyClient::client()->attemptFinished(request);
}

void MyClient::MyHTTPRequestDelegate::requestFailed(tern::HttpRequest* request) {
    MyClient::client()->attemptFailed(request->errorText(), request->requestsSent());
}
