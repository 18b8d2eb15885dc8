// An HTTP server on 127.0.0.1 (free port) for tests, running in its own thread: it serves a
// directory and programmed answers, injects faults per path and counts what it is asked.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace testing_support {

class FixtureServer {
  public:
    // Serves the files under `directory` (nothing when it is empty) at their relative paths.
    explicit FixtureServer(const std::string& directory = {});
    // Stops in bounded time, also while answers are delayed or clients hold connections open.
    ~FixtureServer();
    FixtureServer(const FixtureServer&) = delete;
    FixtureServer& operator=(const FixtureServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:<port>" followed by `path`.
    std::string url(const std::string& path) const;
    // A URL on 127.0.0.1 where nothing listens, so connecting is refused.
    std::string refusedUrl(const std::string& path) const;

    // Programmed answers and faults, by exact path (without the query). A path without a programmed
    // answer falls through to the directory (404 when the file is not there).
    void serve(const std::string& path, std::string body, int status = 200,
               std::string contentType = "application/octet-stream");
    // Answers with a 302 that sends the client to `location`.
    void redirect(const std::string& path, std::string location);
    // Holds back the answer for `delay` after the request arrives.
    void delayAnswer(const std::string& path, std::chrono::milliseconds delay);
    // Announces the whole programmed body in Content-Length, sends `bytesSent` of it and closes.
    void cutBodyShort(const std::string& path, size_t bytesSent);
    // Sends the programmed body `chunkSize` bytes at a time, `interval` apart.
    void trickleBody(const std::string& path, size_t chunkSize, std::chrono::milliseconds interval);
    // Answers 200 with a chunked body (no Content-Length) that never ends: blocks of `blockSize`
    // bytes, `interval` apart (as fast as the client takes them when it is zero), until the client
    // goes away or the server stops.
    void serveEndlessBody(const std::string& path, size_t blockSize = 64 * 1024,
                          std::chrono::milliseconds interval = std::chrono::milliseconds(0));

    // Answers a request for `path` on a port of its own (rawUrl) with exactly `bytes`, status line
    // and headers included, then closes the connection: for answers no server library would send.
    // Other paths there get an empty 404. Requests there count like the others.
    void answerRaw(const std::string& path, std::string bytes);
    std::string rawUrl(const std::string& path) const;

    // Closes the connection after answering, so the client cannot keep it for the next request.
    void closeConnectionAfterAnswer(const std::string& path);

    // Answers each request for `path` with its own query string (the text after "?") as the body.
    void echoQuery(const std::string& path);
    // Cuts short, before any body byte, every answer for `path` for which `fails(number, query)`
    // holds; `number` counts the path's requests from 1. Runs on the server's threads.
    void cutShortWhen(const std::string& path,
                      std::function<bool(int number, const std::string& query)> fails);

    // Closes the connection, without a byte of answer, on every request for `path` for which
    // `drops(number, query)` holds (numbered as for cutShortWhen): what a client sees of a kept
    // connection that died while its request was on the way.
    void dropConnectionWhen(const std::string& path,
                            std::function<bool(int number, const std::string& query)> drops);

    int requestCount(const std::string& path) const;
    // The most requests that were being answered at the same moment.
    int mostRequestsAtOnce() const;
    // Client connections that have sent at least one request.
    int connectionCount() const;
    // Blocks until `path` has been asked for `count` times in all; false when `timeout` passes.
    bool waitForRequests(const std::string& path, int count, std::chrono::milliseconds timeout);

  private:
    struct Route {
        bool hasAnswer = false;
        int status = 200;
        std::string body;
        std::string contentType;
        std::string location;
        std::chrono::milliseconds delay{0};
        size_t cutAt = 0;
        bool cut = false;
        size_t chunkSize = 0;
        std::chrono::milliseconds chunkInterval{0};
        bool closeConnection = false;
        size_t endlessBlock = 0;
        std::chrono::milliseconds endlessInterval{0};

        bool echoQuery = false;
        std::function<bool(int, const std::string&)> cutShortWhen;
        std::function<bool(int, const std::string&)> dropConnectionWhen;
    };

    // Waits for `duration` unless the server stops first; false when it stops.
    bool pause(std::chrono::milliseconds duration);
    // Shuts down every accepted connection, or only the one from `clientPort`.
    void shutDownClientConnections(int clientPort = 0);
    void serveRawAnswers();
    void answerRawRequest(int client);

    std::unique_ptr<httplib::Server> server_;
    int port_ = 0;
    int refusingSocket_ = -1;
    int refusingPort_ = 0;
    std::thread thread_;
    int rawSocket_ = -1;
    int rawPort_ = 0;
    int rawWakePipe_[2] = {-1, -1};  // written to when the server stops
    std::thread rawThread_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, Route> routes_;
    std::map<std::string, std::string> rawAnswers_;
    std::map<std::string, int> requestCounts_;
    std::set<int> clientPorts_;
    int requestsAnswering_ = 0;
    int mostRequestsAtOnce_ = 0;
    bool stopping_ = false;
};

}  // namespace testing_support
