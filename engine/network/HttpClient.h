// The transfer service behind every HttpRequest: it keeps the running requests, hands their jobs to
// one worker thread (started when the first request starts) and brings each outcome back to the
// main thread, where the frame loop delivers it. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

#include "engine/base/Retained.h"
#include "engine/network/HttpRequest.h"

namespace tern {

class HttpWorker;

class HttpClient {
  public:
    static HttpClient& shared();

    // Cancels every running request without telling its delegate, then stops and joins the worker.
    // A request started afterwards starts the worker again. Also done when the process exits.
    void shutdown();
    // At most this many connections to one host, kept and reused (0, the default: no limit).
    void setConnectionsPerHost(long connections);
    // Requests started and not yet completed or cancelled.
    size_t runningCount() const { return running_.size(); }
    // Requests started since the process began, ended or not.
    uint64_t startedCount() const { return lastId_; }

  private:
    friend class HttpRequest;

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    void start(HttpRequest* request);
    void cancel(HttpRequest* request);
    void deliver(uint64_t id, HttpOutcome&& outcome);

    // Each running request is held here until its completion call has returned.
    std::map<uint64_t, Retained<HttpRequest>> running_;
    uint64_t lastId_ = 0;
    long connectionsPerHost_ = 0;
    std::unique_ptr<HttpWorker> worker_;
};

}  // namespace tern
