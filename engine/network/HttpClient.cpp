/*
 * Tracks running requests by transfer id and passes their jobs to the worker. An outcome returns
 * through a post to the main thread, where deliver looks the id up again, so a request removed in
 * the meantime is simply not found. Each change to running_ is followed by setAwaited, which keeps
 * the awaited count equal to the map's size.
 */
#include "engine/network/HttpClient.h"

#include <curl/curl.h>

#include "engine/base/MainThread.h"
#include "engine/network/HttpWorker.h"

namespace tern {

HttpClient& HttpClient::shared() {
    static HttpClient client;
    return client;
}

HttpClient::HttpClient() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

HttpClient::~HttpClient() {
    // The worker has to be gone before curl's global state is cleaned up.
    shutdown();
    curl_global_cleanup();
}

void HttpClient::start(HttpRequest* request) {
    if (!worker_) {
        worker_ = std::make_unique<HttpWorker>([this](uint64_t id, HttpOutcome outcome) {
            // The shared pointer lets the posted closure be copied without copying the outcome.
            auto carried = std::make_shared<HttpOutcome>(std::move(outcome));
            mainthread::post([this, id, carried] { deliver(id, std::move(*carried)); });
        });
        if (connectionsPerHost_ > 0) worker_->setConnectionsPerHost(connectionsPerHost_);
    }
    // Ids go on rising even after a shutdown, so a late outcome can never match a newer request.
    const uint64_t id = ++lastId_;
    request->transferId_ = id;
    running_.emplace(id, request);
    mainthread::setAwaited(running_.size());
    worker_->add(HttpJob{id, request->url(), request->timeLimitSeconds(), request->bodyLimitBytes(),
                         request->bodyPaceBytesPerSecond(), request->sendLimit(),
                         request->bodySink(), request->caFile(), request->lane()});
}

void HttpClient::cancel(HttpRequest* request) {
    auto found = running_.find(request->transferId_);
    if (found == running_.end()) return;
    // Takes over the map's reference before the erase, which could otherwise destroy the request
    // while it is still used below.
    Retained<HttpRequest> held = std::move(found->second);
    running_.erase(found);
    mainthread::setAwaited(running_.size());
    held->markCancelled();
    if (worker_) worker_->cancel(held->transferId_);
}

void HttpClient::setConnectionsPerHost(long connections) {
    if (connections == connectionsPerHost_) return;
    connectionsPerHost_ = connections;
    if (worker_) worker_->setConnectionsPerHost(connections);
}

void HttpClient::shutdown() {
    // Stopping the worker first means that no further outcome is posted while the requests are
    // being cleared.
    worker_.reset();
    // Outcomes already on their way to the main thread find nothing to deliver to.
    std::map<uint64_t, Retained<HttpRequest>> stopped;
    stopped.swap(running_);
    mainthread::setAwaited(0);
    for (auto& entry : stopped) entry.second->markCancelled();
}

void HttpClient::deliver(uint64_t id, HttpOutcome&& outcome) {
    auto found = running_.find(id);
    if (found == running_.end()) return;  // cancelled meanwhile
    // Removed before completion, so the delegate already sees the lower running count, while the
    // local reference keeps the request alive until complete returns.
    Retained<HttpRequest> request = std::move(found->second);
    running_.erase(found);
    mainthread::setAwaited(running_.size());
    request->complete(std::move(outcome));
}

}  // namespace tern
