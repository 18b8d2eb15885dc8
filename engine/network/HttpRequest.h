// One HTTP GET. The transfer runs on the network worker thread; the delegate hears of its end on
// the main thread, from the frame loop. Everything here is for the main thread only. The limits
// on a transfer are set out in docs/http.md.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/Object.h"
#include "engine/network/HttpLane.h"

namespace tern {

class HttpRequest;
struct HttpOutcome;

class HttpRequestDelegate {
  public:
    virtual ~HttpRequestDelegate() = default;
    // The server's answer arrived in full, whatever its status (a 404 or a 500 page is finished).
    virtual void requestFinished(HttpRequest* request) = 0;
    // No complete answer: refused, unreachable, timed out, stalled or too slow, past the bound on
    // the whole transfer, the body was cut short or larger than the request's limit, its length
    // unreadable, or memory ran out.
    virtual void requestFailed(HttpRequest* request) = 0;
};

// Where the body of a request goes instead of memory, for a body too large to hold. `write` runs on
// the network worker thread, once for each piece of body in the order it arrives; false fails the
// request. Whatever the sink gathered is for the main thread to read once the request has ended
// (finished or failed); a cancelled request's sink may still be written on the worker for a moment,
// so the main thread leaves it alone then.
class HttpBodySink {
  public:
    virtual ~HttpBodySink() = default;
    // Before the first piece of a body whose answer announced its length (within the request's
    // body limit), on the network worker: room can be made for it at once.
    virtual void announced(size_t length) { (void)length; }
    virtual bool write(const char* bytes, size_t length) = 0;
};

class HttpRequest : public Object {
  public:
    enum class Method { Get = 0 };
    enum class State { Ready, Running, Finished, Failed, Cancelled };

    // The body limit a request starts with: ample for the game server's answers and the file
    // lists; a download of a larger file sets its own.
    static constexpr size_t kDefaultBodyLimitBytes = size_t{64} * 1024 * 1024;
    // The least average rate of a transfer, measured over a window of its time limit.
    static constexpr unsigned kMinimumAverageBytesPerSecond = 100;

    // Autoreleased. The time limit starts as the process-wide default.
    static HttpRequest* create(std::string url, HttpRequestDelegate* delegate,
                               Method method = Method::Get);

    // Starts the transfer. From here until its completion call has returned the request keeps
    // itself alive, so the caller need not hold it. Only a ready request starts.
    void start();
    // Stops a running transfer; the delegate is not called and the request lets go of itself.
    void cancel();

    const std::string& url() const { return url_; }
    Method method() const { return method_; }
    State state() const { return state_; }
    // Not owned: a delegate that goes away while the request runs must cancel it or clear the
    // delegate first, or the completion would reach a dead object.
    HttpRequestDelegate* delegate() const { return delegate_; }
    void setDelegate(HttpRequestDelegate* delegate) { delegate_ = delegate; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // Seconds allowed for connecting and for any stall of the transfer (no byte arriving). From
    // the answer's first byte on, the same span is the window of the average-rate rule: the request
    // fails when fewer than kMinimumAverageBytesPerSecond times the limit bytes (headers and body)
    // arrived over the last window, so a trickle that only keeps the link from stalling does not
    // last. Without a body pace it is also the bound on the whole transfer, from its start to its
    // last byte. Read when the request starts; at least 1.
    int timeLimitSeconds() const { return timeLimitSeconds_; }
    void setTimeLimitSeconds(int seconds);
    static int defaultTimeLimitSeconds();
    static void setDefaultTimeLimitSeconds(int seconds);

    // The slowest pace a large body may arrive at, for a request whose body may take longer than
    // the time limit (0, the default: none). The whole transfer may then take the time limit plus
    // one second for every `bytesPerSecond` bytes of body the answer's Content-Length announces;
    // an answer without a length fails once the time since the start passes the time limit plus
    // one second for every `bytesPerSecond` bytes of body received so far. So no transfer outlasts
    // the time limit plus the body limit divided by the pace. Read when the request starts.
    size_t bodyPaceBytesPerSecond() const { return bodyPaceBytesPerSecond_; }
    void setBodyPaceBytesPerSecond(size_t bytesPerSecond) {
        bodyPaceBytesPerSecond_ = bytesPerSecond;
    }

    // The most bytes of body the request takes. An answer whose Content-Length announces more
    // fails before its body arrives; one without a length fails as soon as it passes the limit;
    // the body is held in memory until then, unless it goes to a body sink. Starts as
    // kDefaultBodyLimitBytes; read when the request starts. A Content-Length that is not a number,
    // or beyond 2^63 - 1, fails the request whatever the limit.
    size_t bodyLimitBytes() const { return bodyLimitBytes_; }
    void setBodyLimitBytes(size_t bytes) { bodyLimitBytes_ = bytes; }

    // Sends the body to `sink` instead of memory: body() stays empty. Null (the default) keeps
    // the body in memory. The request shares the sink with the worker until the transfer is over.
    // Read when the request starts.
    const std::shared_ptr<HttpBodySink>& bodySink() const { return bodySink_; }
    void setBodySink(std::shared_ptr<HttpBodySink> sink) { bodySink_ = std::move(sink); }

    // The most times the request may go out (0, the default: as often as the transfer needs). A
    // kept connection can turn out dead only once the request is on it, and the transfer then sends
    // the request again on a new connection by itself; a sending past the limit is not made and
    // fails the request instead. The request of a redirect is not counted. Read when the request
    // starts.
    int sendLimit() const { return sendLimit_; }
    void setSendLimit(int sends) { sendLimit_ = sends; }
    // How many times the request went out, once it has ended (a redirect's request not counted):
    // 0 when no connection was made, 2 when a kept connection died under it and it went out again.
    int requestsSent() const { return requestsSent_; }

    // The certificates an https server must chain to, as a PEM file in place of the system's
    // store ("", the default: the system's store). Either way the certificate and the host name
    // are verified, and a server that fails is a failed request. Read when the request starts.
    const std::string& caFile() const { return caFile_; }
    void setCaFile(std::string path) { caFile_ = std::move(path); }

    // The lane the request waits in (the default: none). Read when the request starts; requests
    // of one lane are expected to give it one width.
    const HttpLane& lane() const { return lane_; }
    void setLane(HttpLane lane) { lane_ = std::move(lane); }

    // The answer: the status of the last response received (0 when none came) and, once finished,
    // the whole body (empty when it went to a body sink).
    long statusCode() const { return statusCode_; }
    const std::string& body() const { return body_; }
    const unsigned char* bodyBytes() const {
        return reinterpret_cast<const unsigned char*>(body_.data());
    }
    size_t bodyLength() const { return body_.size(); }
    // Writes the body of a finished request under a temporary name beside `path`, then renames it,
    // so `path` never holds part of a body. False (and a log line) when it cannot.
    bool saveBodyTo(const std::string& path) const;
    // Why a failed request failed.
    const std::string& errorText() const { return errorText_; }

  private:
    friend class HttpClient;

    HttpRequest(std::string url, HttpRequestDelegate* delegate, Method method);
    // Records the outcome and tells the delegate; called by the client on the main thread.
    void complete(HttpOutcome&& outcome);
    void markCancelled() { state_ = State::Cancelled; }

    std::string url_;
    HttpRequestDelegate* delegate_;
    Method method_;
    State state_ = State::Ready;
    int tag_ = 0;
    int timeLimitSeconds_;
    size_t bodyLimitBytes_ = kDefaultBodyLimitBytes;
    size_t bodyPaceBytesPerSecond_ = 0;
    int sendLimit_ = 0;
    std::shared_ptr<HttpBodySink> bodySink_;
    std::string caFile_;
    HttpLane lane_;
    int requestsSent_ = 0;
    uint64_t transferId_ = 0;
    long statusCode_ = 0;
    std::string body_;
    std::string errorText_;
};

}  // namespace tern
