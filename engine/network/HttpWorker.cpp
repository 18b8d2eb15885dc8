#include "engine/network/HttpWorker.h"

#include <algorithm>

#include "engine/network/NetworkTexts.h"

namespace tern {

namespace {

// Longest sleep of the worker; curl wakes it earlier for its own timers and `add` or `cancel` wake
// it at once.
constexpr int pollMilliseconds = 1000;
constexpr long maximumRedirects = 10;
// A transfer whose speed stays below one byte a second for the whole time limit has stalled.
constexpr long stalledBytesPerSecond = 1;

size_t appendToBody(char* data, size_t size, size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

}  // namespace

struct HttpWorker::Transfer {
    uint64_t id = 0;
    CURL* easy = nullptr;
    std::string body;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

HttpWorker::HttpWorker(Completion completion)
    : completion_(std::move(completion)), multi_(curl_multi_init()) {
    thread_ = std::thread(&HttpWorker::run, this);
}

HttpWorker::~HttpWorker() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    curl_multi_wakeup(multi_);
    thread_.join();
    curl_multi_cleanup(multi_);
}

void HttpWorker::add(HttpJob job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        newJobs_.push_back(std::move(job));
    }
    curl_multi_wakeup(multi_);
}

void HttpWorker::cancel(uint64_t id) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto waiting = std::find_if(newJobs_.begin(), newJobs_.end(),
                                    [id](const HttpJob& job) { return job.id == id; });
        if (waiting != newJobs_.end()) {
            newJobs_.erase(waiting);
            return;
        }
        cancelled_.push_back(id);
    }
    curl_multi_wakeup(multi_);
}

void HttpWorker::run() {
    std::vector<HttpJob> jobs;
    std::vector<uint64_t> cancels;
    bool stop = false;
    for (;;) {
        takeRequests(jobs, cancels, stop);
        if (stop) break;
        for (const HttpJob& job : jobs) begin(job);
        for (uint64_t id : cancels) {
            auto found = std::find_if(transfers_.begin(), transfers_.end(),
                                      [id](const auto& transfer) { return transfer->id == id; });
            if (found != transfers_.end()) remove(found->get());
        }
        jobs.clear();
        cancels.clear();

        int running = 0;
        curl_multi_perform(multi_, &running);
        collectFinished();
        curl_multi_poll(multi_, nullptr, 0, pollMilliseconds, nullptr);
    }
    while (!transfers_.empty()) remove(transfers_.back().get());
}

void HttpWorker::takeRequests(std::vector<HttpJob>& jobs, std::vector<uint64_t>& cancels,
                              bool& stop) {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs.swap(newJobs_);
    cancels.swap(cancelled_);
    stop = stopping_;
}

void HttpWorker::begin(const HttpJob& job) {
    auto transfer = std::make_unique<Transfer>();
    transfer->id = job.id;
    transfer->easy = curl_easy_init();
    if (!transfer->easy) {
        completion_(job.id, HttpOutcome{false, 0, {}, texts::network::kTransferNotCreated});
        return;
    }

    CURL* easy = transfer->easy;
    const long limit = job.timeLimitSeconds;
    CURLcode setup = CURLE_OK;
    auto set = [&setup, easy](CURLoption option, auto value) {
        if (setup == CURLE_OK) setup = curl_easy_setopt(easy, option, value);
    };
    set(CURLOPT_URL, job.url.c_str());
    set(CURLOPT_HTTPGET, 1L);
    set(CURLOPT_NOSIGNAL, 1L);
    // The URL may come from a server's reply: only the web's own protocols, never file: or others.
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, maximumRedirects);
    // The limit bounds connecting and any stall, not the whole transfer: a large file over a slow
    // link keeps going as long as bytes keep arriving.
    set(CURLOPT_CONNECTTIMEOUT, limit);
    set(CURLOPT_LOW_SPEED_LIMIT, stalledBytesPerSecond);
    set(CURLOPT_LOW_SPEED_TIME, limit);
    set(CURLOPT_WRITEFUNCTION, appendToBody);
    set(CURLOPT_WRITEDATA, static_cast<void*>(&transfer->body));
    set(CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    set(CURLOPT_PRIVATE, static_cast<void*>(transfer.get()));
    if (setup != CURLE_OK) {
        curl_easy_cleanup(easy);
        completion_(job.id, HttpOutcome{false, 0, {}, curl_easy_strerror(setup)});
        return;
    }
    if (curl_multi_add_handle(multi_, easy) != CURLM_OK) {
        curl_easy_cleanup(easy);
        completion_(job.id, HttpOutcome{false, 0, {}, texts::network::kTransferNotCreated});
        return;
    }
    transfers_.push_back(std::move(transfer));
}

void HttpWorker::collectFinished() {
    int remaining = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &remaining)) {
        if (message->msg != CURLMSG_DONE) continue;
        CURL* easy = message->easy_handle;
        const CURLcode result = message->data.result;
        char* privateData = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &privateData);
        auto* transfer = reinterpret_cast<Transfer*>(privateData);

        HttpOutcome outcome;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &outcome.statusCode);
        if (result == CURLE_OK) {
            outcome.complete = true;
            outcome.body = std::move(transfer->body);
        } else {
            outcome.errorText =
                transfer->errorBuffer[0] ? transfer->errorBuffer : curl_easy_strerror(result);
        }
        const uint64_t id = transfer->id;
        remove(transfer);
        completion_(id, std::move(outcome));
    }
}

void HttpWorker::remove(Transfer* transfer) {
    curl_multi_remove_handle(multi_, transfer->easy);
    curl_easy_cleanup(transfer->easy);
    transfers_.erase(std::find_if(transfers_.begin(), transfers_.end(),
                                  [transfer](const auto& held) { return held.get() == transfer; }));
}

}  // namespace tern
