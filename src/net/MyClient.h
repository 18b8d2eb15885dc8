// The game-server client: carries the scripts' requests to the game server one at a time, in the
// order they were sent, and hands every answer to the script callback "callHttpSuccessResponse",
// or, after three failed attempts, the request text to "callHttpFailResponse". It never looks
// inside a request or an answer. Main thread only.
//
// Every time a request goes out is an attempt: when a kept connection dies under an attempt, the
// transfer sends it once more on a new connection by itself, and that sending counts too, so the
// server receives a payload at most three times. An attempt that never reached the server (refused,
// no base URL) counts once.
#pragma once

#include <deque>
#include <optional>
#include <string>

#include "engine/base/Object.h"
#include "engine/network/HttpRequest.h"

class MyClient : public tern::Object {
  public:
    // Receives the engine request's completion and passes it to the client.
    class MyHTTPRequestDelegate : public tern::HttpRequestDelegate {
      public:
        void requestFinished(tern::HttpRequest* request) override;
        void requestFailed(tern::HttpRequest* request) override;
    };

    // The one client, created on first use; it lives until the process ends.
    static MyClient* client();

    // Prefix of every request URL from the next attempt on.
    void setBaseUrl(const char* url);
    // Null until the first setBaseUrl.
    const char* getBaseUrl() const;

    // Queues a request text (the whole query, in the server's form) and starts it when idle.
    void send(const char* payload);
    // Starts the next queued request unless one is in flight.
    void checkSend();
    // One attempt: base URL + "?" + the encoded payload, as an HTTP GET.
    void startSendData(const char* payload);
    void setSendingStatus();

    bool isSending() const { return sending_; }
    size_t queuedCount() const { return sendBuf_ ? sendBuf_->size() : 0; }

    // The payload as it goes into the URL: bytes 0x80-0xFF, 0x7F, the other control bytes and '#'
    // as upper-case %XX, space, line feed and carriage return as %20, every other byte unchanged
    // (the script's own %XX escapes among them).
    static std::string encodePayload(const std::string& payload);

  private:
    MyClient() = default;

    void attemptFinished(tern::HttpRequest* request);
    // `sends`: how many times the failed attempt went out.
    void attemptFailed(const std::string& reason, int sends);

    std::optional<std::string> baseUrl_;
    std::string currentPayload_;
    std::optional<std::deque<std::string>> sendBuf_;
    bool sending_ = false;
    int method_ = 0;
    int maxAttempts_ = 3;
    int retryCount_ = 0;
    MyHTTPRequestDelegate delegate_;

    static MyClient* _client;
};
