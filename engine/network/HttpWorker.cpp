#include "engine/network/HttpWorker.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <new>
#include <string_view>
#include <utility>

#include "engine/base/Format.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/NetworkTexts.h"
#include "engine/network/TransferPace.h"

namespace tern {

namespace {

// Longest sleep of the worker; curl wakes it earlier for its own timers and `add` or `cancel` wake
// it at once.
constexpr int pollMilliseconds = 1000;
constexpr long maximumRedirects = 10;
constexpr long sinkBufferBytes = 256 * 1024;
// A transfer whose speed stays below one byte a second for the whole time limit has stalled.
constexpr long stalledBytesPerSecond = 1;

enum class Fault {
    None,
    BodyTooLarge,
    BodyAnnouncedTooLarge,
    ContentLengthNotANumber,
    ContentLengthOverflow,
    TooSlow,
    PastAnnouncedBound,
    BehindBodyPace,
    SendLimitReached,
    OutOfMemory,
    SinkRefused,
    CallbackFailed,
};

// What the callbacks gather while an answer arrives. They run inside libcurl, which is C: nothing
// may be thrown out of them, and they record a fault rather than build its text.
struct Reception {
    explicit Reception(const HttpJob& job)
        : bodyLimit(job.bodyLimitBytes),
          timeLimitSeconds(job.timeLimitSeconds),
          bodyPace(job.bodyPaceBytesPerSecond),
          sendLimit(job.sendLimit),
          sink(job.bodySink.get()),
          started(TransferPace::Clock::now()),
          pace(std::chrono::seconds(job.timeLimitSeconds),
               HttpRequest::kMinimumAverageBytesPerSecond) {}

    // Records the first fault and lets go of the body at once (it may be what used up memory).
    void fail(Fault what) noexcept {
        if (fault == Fault::None) fault = what;
        std::string().swap(body);
    }

    std::string faultText() const {
        switch (fault) {
            case Fault::BodyTooLarge:
                return format(texts::network::kBodyTooLarge, bodyLimit);
            case Fault::BodyAnnouncedTooLarge:
                return format(texts::network::kBodyAnnouncedTooLarge, announcedLength, bodyLimit);
            case Fault::ContentLengthNotANumber:
                return texts::network::kContentLengthNotANumber;
            case Fault::ContentLengthOverflow:
                return texts::network::kContentLengthOverflow;
            case Fault::TooSlow:
                return format(
                    texts::network::kTooSlow,
                    static_cast<unsigned long long>(HttpRequest::kMinimumAverageBytesPerSecond),
                    timeLimitSeconds);
            case Fault::PastAnnouncedBound:
                return format(
                    texts::network::kPastAnnouncedBound,
                    static_cast<unsigned long long>(timeLimitSeconds) + announcedLength / bodyPace,
                    announcedLength);
            case Fault::BehindBodyPace:
                return format(texts::network::kBehindBodyPace,
                              static_cast<unsigned long long>(bodyPace), timeLimitSeconds);
            case Fault::SendLimitReached:
                return format(texts::network::kSendLimitReached, sendLimit);
            case Fault::OutOfMemory:
                return texts::network::kOutOfMemory;
            case Fault::SinkRefused:
                return texts::network::kSinkRefused;
            case Fault::CallbackFailed:
                return texts::network::kCallbackFailed;
            case Fault::None:
                break;
        }
        return {};
    }

    const size_t bodyLimit;
    const int timeLimitSeconds;
    const size_t bodyPace;     // 0: the time limit bounds the whole transfer
    const int sendLimit;       // 0: none
    HttpBodySink* const sink;  // null: the body is gathered in `body`; kept by the transfer
    const TransferPace::Clock::time_point started;
    std::string body;
    size_t bodyReceived = 0;
    TransferPace pace;
    Fault fault = Fault::None;
    // The Content-Length of the answer being received (a redirect's answer is followed by another).
    bool lengthAnnounced = false;
    unsigned long long announcedLength = 0;
    CURL* easy = nullptr;
    int requestsMade = 0;  // redirects' requests included
    int requestsSent = 0;  // the first URL's and its resends only
};

// Runs a callback's work so that no exception crosses into libcurl: memory running out, or anything
// else thrown, fails the transfer, and the callback answers `refusal`, which makes libcurl stop.
template <typename Result, typename Work>
Result guarded(Reception& reception, Result refusal, Work work) noexcept {
    try {
        return work();
    } catch (const std::bad_alloc&) {
        reception.fail(Fault::OutOfMemory);
    } catch (...) {
        reception.fail(Fault::CallbackFailed);
    }
    return refusal;
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        const char c = text[i];
        if ((c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c) != prefix[i]) return false;
    }
    return true;
}

// libcurl passes over a Content-Length it cannot read (a bad number, one beyond 64 bits) and reads
// the body to the connection's end, so a cut answer would pass for a whole one. Such a length fails
// the transfer here instead, and so does one beyond the body limit, before any body arrives.
Fault checkHeader(std::string_view line, Reception& reception) {
    constexpr std::string_view name = "content-length:";
    if (line.rfind("HTTP/", 0) == 0) reception.lengthAnnounced = false;  // the next answer's head
    if (!startsWithIgnoringCase(line, name)) return Fault::None;
    std::string_view value = line.substr(name.size());
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!value.empty() && isSpace(value.front())) value.remove_prefix(1);
    while (!value.empty() && isSpace(value.back())) value.remove_suffix(1);
    if (value.empty()) return Fault::ContentLengthNotANumber;
    constexpr unsigned long long largest = std::numeric_limits<curl_off_t>::max();
    unsigned long long length = 0;
    for (char c : value) {
        if (c < '0' || c > '9') return Fault::ContentLengthNotANumber;
        const unsigned digit = static_cast<unsigned>(c - '0');
        if (length > (largest - digit) / 10) return Fault::ContentLengthOverflow;
        length = length * 10 + digit;
    }
    reception.lengthAnnounced = true;
    reception.announcedLength = length;
    if (length > reception.bodyLimit) return Fault::BodyAnnouncedTooLarge;
    return Fault::None;
}

// With a body pace, the bound on the whole transfer grows with its body: the length announced, or
// without one the body received so far. (Without a pace libcurl's own timeout is the bound.)
Fault checkBound(const Reception& reception, TransferPace::Clock::time_point now) {
    if (reception.bodyPace == 0) return Fault::None;
    const double bytes = reception.lengthAnnounced ? static_cast<double>(reception.announcedLength)
                                                   : static_cast<double>(reception.bodyReceived);
    const std::chrono::duration<double> allowed(reception.timeLimitSeconds +
                                                bytes / static_cast<double>(reception.bodyPace));
    if (now - reception.started <= allowed) return Fault::None;
    return reception.lengthAnnounced ? Fault::PastAnnouncedBound : Fault::BehindBodyPace;
}

// The bound libcurl keeps on the whole transfer: the time limit, or with a body pace, a second past
// the longest the pace can allow, so that checkBound, which runs at libcurl's progress calls (at
// least about once a second), ends such a transfer first.
long totalMilliseconds(const HttpJob& job) {
    constexpr double most = std::numeric_limits<int32_t>::max();
    double seconds = job.timeLimitSeconds;
    if (job.bodyPaceBytesPerSecond > 0) {
        seconds += static_cast<double>(job.bodyLimitBytes) /
                       static_cast<double>(job.bodyPaceBytesPerSecond) +
                   1;
    }
    return static_cast<long>(std::min(seconds * 1000, most));
}

size_t receiveHeader(char* data, size_t size, size_t count, void* state) {
    auto& reception = *static_cast<Reception*>(state);
    const size_t bytes = size * count;
    return guarded(reception, size_t{0}, [&] {
        reception.pace.received(bytes, TransferPace::Clock::now());
        const Fault fault = checkHeader(std::string_view(data, bytes), reception);
        if (fault == Fault::None) return bytes;
        reception.fail(fault);
        return size_t{0};
    });
}

size_t receiveBody(char* data, size_t size, size_t count, void* state) {
    auto& reception = *static_cast<Reception*>(state);
    const size_t bytes = size * count;
    return guarded(reception, size_t{0}, [&] {
        if (bytes > reception.bodyLimit - reception.bodyReceived) {
            reception.fail(Fault::BodyTooLarge);
            return size_t{0};
        }
        if (reception.sink) {
            if (reception.bodyReceived == 0 && reception.lengthAnnounced) {
                reception.sink->announced(static_cast<size_t>(reception.announcedLength));
            }
            if (!reception.sink->write(data, bytes)) {
                reception.fail(Fault::SinkRefused);
                return size_t{0};
            }
        } else {
            reception.body.append(data, bytes);
        }
        reception.bodyReceived += bytes;
        reception.pace.received(bytes, TransferPace::Clock::now());
        return bytes;
    });
}

// Called before each request goes out: the first, a redirect's, and a resend on a new connection
// after a kept one died under the request.
int beforeSending(void* state, char*, char*, int, int) {
    auto& reception = *static_cast<Reception*>(state);
    return guarded(reception, int{CURL_PREREQFUNC_ABORT}, [&] {
        long redirects = 0;
        curl_easy_getinfo(reception.easy, CURLINFO_REDIRECT_COUNT, &redirects);
        const int sends = reception.requestsMade + 1 - static_cast<int>(redirects);
        if (reception.sendLimit > 0 && sends > reception.sendLimit) {
            reception.fail(Fault::SendLimitReached);
            return int{CURL_PREREQFUNC_ABORT};
        }
        ++reception.requestsMade;
        reception.requestsSent = sends;
        return int{CURL_PREREQFUNC_OK};
    });
}

int checkPace(void* state, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto& reception = *static_cast<Reception*>(state);
    return guarded(reception, 1, [&] {
        const TransferPace::Clock::time_point now = TransferPace::Clock::now();
        Fault fault = reception.pace.tooSlow(now) ? Fault::TooSlow : checkBound(reception, now);
        if (fault == Fault::None) return 0;
        reception.fail(fault);
        return 1;
    });
}

}  // namespace

struct HttpWorker::Transfer {
    explicit Transfer(const HttpJob& job)
        : id(job.id), lane(job.lane.name), sink(job.bodySink), reception(job) {}

    const uint64_t id;
    const std::string lane;
    // Kept alive while the transfer may write to it, even past a cancel on the main thread.
    const std::shared_ptr<HttpBodySink> sink;
    CURL* easy = nullptr;
    Reception reception;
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

void HttpWorker::setConnectionsPerHost(long connections) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        connectionsPerHost_ = connections;
        connectionsChanged_ = true;
    }
    curl_multi_wakeup(multi_);
}

void HttpWorker::applyConnectionsPerHost() {
    long connections = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!connectionsChanged_) return;
        connectionsChanged_ = false;
        connections = connectionsPerHost_;
    }
    curl_multi_setopt(multi_, CURLMOPT_MAX_HOST_CONNECTIONS, connections);
}

void HttpWorker::run() {
    std::vector<HttpJob> jobs;
    std::vector<uint64_t> cancels;
    bool stop = false;
    for (;;) {
        takeRequests(jobs, cancels, stop);
        if (stop) break;
        applyConnectionsPerHost();
        for (HttpJob& job : jobs) begin(std::move(job));
        for (uint64_t id : cancels) {
            auto found = std::find_if(transfers_.begin(), transfers_.end(),
                                      [id](const auto& transfer) { return transfer->id == id; });
            if (found != transfers_.end()) {
                const std::string lane = (*found)->lane;
                remove(found->get());
                startNextInLane(lane);
                continue;
            }
            for (auto& [name, lane] : lanes_) {
                lane.queued.erase(std::remove_if(lane.queued.begin(), lane.queued.end(),
                                                 [id](const HttpJob& job) { return job.id == id; }),
                                  lane.queued.end());
            }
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

void HttpWorker::begin(HttpJob job) {
    if (!job.lane.name.empty()) {
        Lane& lane = lanes_[job.lane.name];
        if (lane.running >= std::max(job.lane.width, 1)) {
            lane.queued.push_back(std::move(job));
            return;
        }
        ++lane.running;
    }
    if (!startTransfer(job)) startNextInLane(job.lane.name);
}

void HttpWorker::startNextInLane(const std::string& name) {
    auto found = lanes_.find(name);
    if (found == lanes_.end()) return;
    Lane& lane = found->second;
    --lane.running;
    while (!lane.queued.empty() && lane.running < std::max(lane.queued.front().lane.width, 1)) {
        HttpJob next = std::move(lane.queued.front());
        lane.queued.pop_front();
        ++lane.running;
        if (!startTransfer(next)) --lane.running;
    }
    if (lane.running == 0 && lane.queued.empty()) lanes_.erase(found);
}

bool HttpWorker::startTransfer(const HttpJob& job) {
    auto transfer = std::make_unique<Transfer>(job);
    transfer->easy = curl_easy_init();
    if (!transfer->easy) {
        completion_(job.id, HttpOutcome{false, 0, {}, texts::network::kTransferNotCreated});
        return false;
    }

    CURL* easy = transfer->easy;
    transfer->reception.easy = easy;
    const long limit = job.timeLimitSeconds;
    CURLcode setup = CURLE_OK;
    auto set = [&setup, easy](CURLoption option, auto value) {
        if (setup == CURLE_OK) setup = curl_easy_setopt(easy, option, value);
    };
    set(CURLOPT_URL, job.url.c_str());
    set(CURLOPT_HTTPGET, 1L);
    set(CURLOPT_NOSIGNAL, 1L);
    // A body that goes to a sink may be large: taken in larger pieces, it costs fewer calls to
    // the sink and fewer writes to its file.
    if (job.bodySink) set(CURLOPT_BUFFERSIZE, sinkBufferBytes);
    // The URL may come from a server's reply: only the web's own protocols, never file: or others;
    // and an https request is never redirected to plain http.
    const bool secure = startsWithIgnoringCase(job.url, "https://");
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    // Certificates and host names are always verified; a pinned file replaces the system's store.
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    if (!job.caFile.empty()) {
        set(CURLOPT_CAINFO, job.caFile.c_str());
        set(CURLOPT_CAPATH, static_cast<const char*>(nullptr));
    }
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, maximumRedirects);
    // The limit bounds connecting, any stall and the average rate (checkPace), and the whole
    // transfer, which a body pace lengthens for a large body over a slow link (checkBound).
    set(CURLOPT_CONNECTTIMEOUT, limit);
    set(CURLOPT_TIMEOUT_MS, totalMilliseconds(job));
    set(CURLOPT_LOW_SPEED_LIMIT, stalledBytesPerSecond);
    set(CURLOPT_LOW_SPEED_TIME, limit);
    void* reception = &transfer->reception;
    set(CURLOPT_HEADERFUNCTION, receiveHeader);
    set(CURLOPT_HEADERDATA, reception);
    set(CURLOPT_WRITEFUNCTION, receiveBody);
    set(CURLOPT_WRITEDATA, reception);
    set(CURLOPT_NOPROGRESS, 0L);
    set(CURLOPT_XFERINFOFUNCTION, checkPace);
    set(CURLOPT_XFERINFODATA, reception);
    set(CURLOPT_PREREQFUNCTION, beforeSending);
    set(CURLOPT_PREREQDATA, reception);
    set(CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    set(CURLOPT_PRIVATE, static_cast<void*>(transfer.get()));
    if (setup != CURLE_OK) {
        curl_easy_cleanup(easy);
        completion_(job.id, HttpOutcome{false, 0, {}, curl_easy_strerror(setup)});
        return false;
    }
    if (curl_multi_add_handle(multi_, easy) != CURLM_OK) {
        curl_easy_cleanup(easy);
        completion_(job.id, HttpOutcome{false, 0, {}, texts::network::kTransferNotCreated});
        return false;
    }
    transfers_.push_back(std::move(transfer));
    return true;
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
        const Reception& reception = transfer->reception;
        outcome.requestsSent = reception.requestsSent;
        if (reception.fault != Fault::None) {
            outcome.errorText = reception.faultText();
        } else if (result == CURLE_OK) {
            outcome.complete = true;
            outcome.body = std::move(transfer->reception.body);
        } else {
            outcome.errorText =
                transfer->errorBuffer[0] ? transfer->errorBuffer : curl_easy_strerror(result);
        }
        const uint64_t id = transfer->id;
        const std::string lane = transfer->lane;
        remove(transfer);
        // The lane's next request goes out before this one's end is told.
        startNextInLane(lane);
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
