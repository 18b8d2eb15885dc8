// The thread that carries out HTTP transfers: one libcurl multi handle for every transfer, so
// connections to a host are kept and reused. Internal to the network module.
#pragma once

#include <curl/curl.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/network/HttpLane.h"

namespace tern {

class HttpBodySink;

struct HttpJob {
    uint64_t id = 0;
    std::string url;
    int timeLimitSeconds = 0;
    size_t bodyLimitBytes = 0;
    size_t bodyPaceBytesPerSecond = 0;
    int sendLimit = 0;
    std::shared_ptr<HttpBodySink> bodySink;  // null: the body is gathered in memory
    std::string caFile;
    HttpLane lane;
};

// What became of a transfer. `complete` is true when the server's answer arrived in full, whatever
// its status.
struct HttpOutcome {
    bool complete = false;
    long statusCode = 0;
    std::string body;
    std::string errorText;
    int requestsSent = 0;
};

class HttpWorker {
  public:
    // Called on the worker thread once per job that ran to its end (not for cancelled jobs).
    using Completion = std::function<void(uint64_t id, HttpOutcome outcome)>;

    explicit HttpWorker(Completion completion);
    // Abandons every transfer (no completion is called for them) and joins the thread.
    ~HttpWorker();
    HttpWorker(const HttpWorker&) = delete;
    HttpWorker& operator=(const HttpWorker&) = delete;

    void add(HttpJob job);
    void cancel(uint64_t id);
    // At most this many connections to one host (0: no limit); further transfers to it wait for
    // one of them.
    void setConnectionsPerHost(long connections);

  private:
    struct Transfer;

    void run();
    void takeRequests(std::vector<HttpJob>& jobs, std::vector<uint64_t>& cancels, bool& stop);
    void applyConnectionsPerHost();
    // Starts the job, or queues it behind the transfers of its lane.
    void begin(HttpJob job);
    // False when the transfer could not be made, and its completion was told so.
    bool startTransfer(const HttpJob& job);
    // A transfer of the lane `name` has ended: jobs queued in it start while it has room.
    void startNextInLane(const std::string& name);
    void collectFinished();
    void remove(Transfer* transfer);

    Completion completion_;
    CURLM* multi_;
    std::vector<std::unique_ptr<Transfer>> transfers_;  // worker thread only
    struct Lane {
        int running = 0;
        std::deque<HttpJob> queued;
    };
    // Lanes with a transfer running, and the jobs queued behind; worker thread only.
    std::map<std::string, Lane> lanes_;

    std::mutex mutex_;  // guards the requests below
    std::vector<HttpJob> newJobs_;
    std::vector<uint64_t> cancelled_;
    bool stopping_ = false;
    long connectionsPerHost_ = 0;
    bool connectionsChanged_ = false;

    std::thread thread_;
};

}  // namespace tern
