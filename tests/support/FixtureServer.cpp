/*
 * Runs an httplib server on one thread and a hand-written socket loop on another, both answering
 * from tables that tests fill in under one mutex. The httplib side counts a request and copies its
 * route under that lock, then applies faults outside it and either answers or lets the library go
 * on to the mounted directory. The raw loop shares the request counts but sends its stored bytes
 * untouched. Handlers that pause and tests that wait for requests sleep on the same condition
 * variable. Shutdown depends on order: the stop flag comes first, then the calls that free blocked
 * threads, then the joins.
 */
#include "support/FixtureServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <stdexcept>

namespace testing_support {

namespace {

constexpr char host[] = "127.0.0.1";
// Enough requests per connection for every test and benchmark to run on one connection.
constexpr size_t requestsPerConnection = 100000;
constexpr auto startLimit = std::chrono::seconds(10);
// How long the raw port waits for a request's head.
constexpr auto rawRequestLimit = std::chrono::seconds(10);
// Checked before each read, so a request can pass it by one buffer at most: 65536 + 4096 bytes.
constexpr size_t rawRequestMaximum = 64 * 1024;
constexpr char rawNotFound[] = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";

// A socket bound to a free port on the host; -1 when there is none.
int boundSocket() {
    // Close-on-exec keeps child processes from inheriting the socket; a copy there would hold the
    // port after this process closed its own.
    int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Port 0 lets the kernel choose a free port; localPort() reads back which one it took.
    address.sin_port = 0;
    inet_pton(AF_INET, host, &address.sin_addr);
    if (socket >= 0 && ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(socket);
        return -1;
    }
    return socket;
}

// The bound port in host byte order, or -1 for anything but an IPv4 socket. The -1 matters to
// shutDownClientConnections(), which asks about every descriptor of the process, files and pipes
// included.
int localPort(int socket) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) return -1;
    if (address.sin_family != AF_INET) return -1;
    return ntohs(address.sin_port);
}

// The text after the first "?" of a request target, as the client sent it.
std::string queryOf(const std::string& target) {
    // "/a?x=1?y" gives "x=1?y"; a target without a mark, or with one at its very end, gives an
    // empty query.
    const size_t mark = target.find('?');
    return mark == std::string::npos ? std::string() : target.substr(mark + 1);
}

}  // namespace

// Prepares both ports fully before starting a thread: the handler is installed and port_ is known
// before the first request is handled, as shutDownClientConnections() compares against port_.
FixtureServer::FixtureServer(const std::string& directory)
    : server_(std::make_unique<httplib::Server>()) {
    // Bound but never listening: connections to this port are refused, and no one else can take it
    // while the fixture lives.
    refusingSocket_ = boundSocket();
    if (refusingSocket_ < 0)
        throw std::runtime_error("FixtureServer: cannot reserve a port to refuse");
    refusingPort_ = localPort(refusingSocket_);

    rawSocket_ = boundSocket();
    // From listen() on the kernel queues connections, so a client may connect before rawThread_
    // gets to accept it.
    if (rawSocket_ < 0 || ::listen(rawSocket_, SOMAXCONN) != 0 ||
        ::pipe2(rawWakePipe_, O_CLOEXEC) != 0) {
        throw std::runtime_error("FixtureServer: cannot open the port for raw answers");
    }
    rawPort_ = localPort(rawSocket_);

    // Without a directory nothing is mounted, and a path without a programmed answer ends in the
    // library's 404.
    if (!directory.empty() && !server_->set_mount_point("/", directory)) {
        throw std::runtime_error("FixtureServer: no directory " + directory);
    }
    server_->set_keep_alive_max_count(requestsPerConnection);
    // Headers and body go out in separate writes; without this the second one waits for the
    // client's delayed acknowledgement (some 40 ms) on a kept connection.
    server_->set_tcp_nodelay(true);
    // Runs on the library's threads, before it looks for a mounted file. Handled sends what the
    // response holds; Unhandled lets the library go on to the directory.
    server_->set_pre_routing_handler(
        [this](const httplib::Request& request, httplib::Response& response) {
            // A copy of the route, so the delays and callbacks below need no lock and a test may
            // reprogram the path meanwhile; the change then applies from the next request. An
            // unknown path keeps the defaults, with hasAnswer false.
            Route answer;
            int number = 0;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                number = ++requestCounts_[request.path];
                // A set, so several requests over one kept connection, which share a client port,
                // count as one connection.
                clientPorts_.insert(request.remote_port);
                auto found = routes_.find(request.path);
                if (found != routes_.end()) answer = found->second;
                // Raises the current count first and then the peak: with two requests in the
                // handler, a third makes the count 3 and the peak at least 3.
                mostRequestsAtOnce_ = std::max(mostRequestsAtOnce_, ++requestsAnswering_);
            }
            // Wakes waitForRequests(). Handlers inside pause() wake too, but they look only at
            // stopping_ and go back to waiting.
            changed_.notify_all();
            // Its destructor takes the request off the count on every way out, early returns
            // included. The content providers below run after the handler has returned, so time
            // spent sending their bodies is not part of the count.
            struct Answered {
                FixtureServer* server;
                ~Answered() {
                    std::lock_guard<std::mutex> lock(server->mutex_);
                    --server->requestsAnswering_;
                }
            } answered{this};
            const std::string query = queryOf(request.target);
            // The query replaces a programmed body but keeps the programmed status, and the faults
            // below apply to it as to any other answer.
            if (answer.echoQuery) {
                answer.hasAnswer = true;
                answer.body = query;
            }
            // Called without the mutex, so the function may itself ask the server for its counts.
            // It comes before the delay, so a dropped request is not held back first.
            if (answer.dropConnectionWhen && answer.dropConnectionWhen(number, query)) {
                // The answer written below goes nowhere: the connection is already shut.
                shutDownClientConnections(request.remote_port);
                response.status = 503;
                return httplib::Server::HandlerResponse::Handled;
            }
            if (answer.cutShortWhen && answer.cutShortWhen(number, query)) {
                answer.hasAnswer = true;
                answer.cut = true;
                answer.cutAt = 0;
                // The client notices a cut only if more is announced than sent: these 10 bytes are
                // announced and none follow. An empty body would announce 0 and look complete.
                if (answer.body.empty()) answer.body = "never sent";
            }
            // pause() is false only when the server is stopping; the handler then gives up at once
            // so that its thread can end.
            if (answer.delay.count() > 0 && !pause(answer.delay)) {
                response.status = 503;
                return httplib::Server::HandlerResponse::Handled;
            }
            // A route may exist only for its delay or faults. The request then goes on to the
            // directory, after any delay; the cut, trickle and close settings are applied below
            // this line and so affect programmed answers only.
            if (!answer.hasAnswer) return httplib::Server::HandlerResponse::Unhandled;

            response.status = answer.status;
            if (!answer.location.empty()) response.set_header("Location", answer.location);
            if (answer.closeConnection) response.set_header("Connection", "close");
            // Shared with the content providers, which still read the body when this handler and
            // its copy of the route are gone.
            auto body = std::make_shared<std::string>(std::move(answer.body));
            // The first way of sending that is set wins: cut, then trickled, then endless, then
            // the whole body at once.
            if (answer.cut) {
                // With a body of 100 bytes and cutAt 40, 100 are announced and 40 sent. A cutAt
                // beyond the body sends all of it.
                const size_t sent = std::min(answer.cutAt, body->size());
                response.set_content_provider(
                    body->size(), answer.contentType,
                    [body, sent](size_t, size_t, httplib::DataSink& sink) {
                        sink.write(body->data(), sent);
                        return false;  // closes the connection with the body unfinished
                    });
            } else if (answer.chunkSize > 0) {
                const size_t chunk = answer.chunkSize;
                const auto interval = answer.chunkInterval;
                response.set_content_provider(
                    body->size(), answer.contentType,
                    [this, body, chunk, interval](size_t offset, size_t, httplib::DataSink& sink) {
                        // The first piece leaves at once and the interval falls between pieces. A
                        // body of 10 bytes in chunks of 4 goes out as 4, 4 and 2, at offsets 0, 4
                        // and 8.
                        if (offset > 0 && !pause(interval)) return false;
                        return sink.write(body->data() + offset,
                                          std::min(chunk, body->size() - offset));
                    });
            } else if (answer.endlessBlock > 0) {
                auto block = std::make_shared<std::string>(answer.endlessBlock, 'e');
                const auto interval = answer.endlessInterval;
                response.set_chunked_content_provider(
                    answer.contentType, [this, block, interval](size_t, httplib::DataSink& sink) {
                        // Never marks the sink as done, so the library keeps asking for blocks
                        // until a write fails or pause() reports the stop. The interval also
                        // passes before the first block.
                        return pause(interval) && sink.write(block->data(), block->size());
                    });
            } else {
                response.set_content(*body, answer.contentType.c_str());
            }
            return httplib::Server::HandlerResponse::Handled;
        });

    // Binding here rather than on the thread makes port_, and with it url(), valid as soon as the
    // constructor returns.
    port_ = server_->bind_to_any_port(host);
    if (port_ <= 0) throw std::runtime_error("FixtureServer: cannot bind to a free port");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // The socket already accepts connections; stop() needs the loop itself to be running.
    const auto deadline = std::chrono::steady_clock::now() + startLimit;
    while (!server_->is_running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    rawThread_ = std::thread([this] { serveRawAnswers(); });
}

FixtureServer::~FixtureServer() {
    {
        // Set under the mutex so that a handler in pause() cannot check the flag, miss the
        // notification and then sleep for its full duration.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    server_->stop();
    // Must come before the join: threads blocked on kept connections would otherwise hold up the
    // end of the listening loop.
    shutDownClientConnections();
    thread_.join();
    ::close(refusingSocket_);
    // Nobody reads this byte, so the pipe stays readable and ends both polls of the raw thread,
    // the one for a new connection and the one for a request's head. The write is retried when
    // interrupted, because the first poll has no timeout and the join would wait forever.
    const char wake = 0;
    while (::write(rawWakePipe_[1], &wake, 1) < 0 && errno == EINTR) {
    }
    rawThread_.join();
    ::close(rawSocket_);
    ::close(rawWakePipe_[0]);
    ::close(rawWakePipe_[1]);
}

std::string FixtureServer::url(const std::string& path) const {
    return "http://" + std::string(host) + ":" + std::to_string(port_) + path;
}

std::string FixtureServer::refusedUrl(const std::string& path) const {
    return "http://" + std::string(host) + ":" + std::to_string(refusingPort_) + path;
}

std::string FixtureServer::rawUrl(const std::string& path) const {
    return "http://" + std::string(host) + ":" + std::to_string(rawPort_) + path;
}

// Sets only the answer and leaves faults on the path alone, so serve() and calls such as
// delayAnswer() or cutBodyShort() may come in either order.
void FixtureServer::serve(const std::string& path, std::string body, int status,
                          std::string contentType) {
    std::lock_guard<std::mutex> lock(mutex_);
    Route& answer = routes_[path];
    answer.hasAnswer = true;
    answer.status = status;
    answer.body = std::move(body);
    answer.contentType = std::move(contentType);
}

void FixtureServer::redirect(const std::string& path, std::string location) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A body programmed earlier stays and is sent along with the redirect.
    Route& answer = routes_[path];
    answer.hasAnswer = true;
    answer.status = 302;
    answer.contentType = "text/plain";
    answer.location = std::move(location);
}

void FixtureServer::delayAnswer(const std::string& path, std::chrono::milliseconds delay) {
    std::lock_guard<std::mutex> lock(mutex_);
    routes_[path].delay = delay;
}

void FixtureServer::cutBodyShort(const std::string& path, size_t bytesSent) {
    std::lock_guard<std::mutex> lock(mutex_);
    Route& answer = routes_[path];
    answer.cut = true;
    answer.cutAt = bytesSent;
}

void FixtureServer::trickleBody(const std::string& path, size_t chunkSize,
                                std::chrono::milliseconds interval) {
    std::lock_guard<std::mutex> lock(mutex_);
    Route& answer = routes_[path];
    // A size of 0 turns trickling off again, since the handler tests for a size above 0.
    answer.chunkSize = chunkSize;
    answer.chunkInterval = interval;
}

void FixtureServer::serveEndlessBody(const std::string& path, size_t blockSize,
                                     std::chrono::milliseconds interval) {
    std::lock_guard<std::mutex> lock(mutex_);
    Route& answer = routes_[path];
    answer.hasAnswer = true;
    answer.status = 200;
    answer.contentType = "application/octet-stream";
    // At least 1, because 0 means "not endless" to the handler.
    answer.endlessBlock = std::max<size_t>(blockSize, 1);
    answer.endlessInterval = interval;
}

void FixtureServer::answerRaw(const std::string& path, std::string bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    rawAnswers_[path] = std::move(bytes);
}

void FixtureServer::closeConnectionAfterAnswer(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    routes_[path].closeConnection = true;
}

void FixtureServer::echoQuery(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    Route& answer = routes_[path];
    answer.echoQuery = true;
    // Fills in a missing type only; one set earlier by serve() stays.
    if (answer.contentType.empty()) answer.contentType = "text/plain";
}

void FixtureServer::cutShortWhen(const std::string& path,
                                 std::function<bool(int number, const std::string& query)> fails) {
    std::lock_guard<std::mutex> lock(mutex_);
    routes_[path].cutShortWhen = std::move(fails);
}

void FixtureServer::dropConnectionWhen(
    const std::string& path, std::function<bool(int number, const std::string& query)> drops) {
    std::lock_guard<std::mutex> lock(mutex_);
    routes_[path].dropConnectionWhen = std::move(drops);
}

int FixtureServer::mostRequestsAtOnce() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return mostRequestsAtOnce_;
}

int FixtureServer::requestCount(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Looks up without creating an entry. Both ports count into this map, so a path asked for on
    // each has the sum.
    auto found = requestCounts_.find(path);
    return found == requestCounts_.end() ? 0 : found->second;
}

int FixtureServer::connectionCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Counts distinct client port numbers seen by the httplib port; connections to the raw port
    // are not recorded here.
    return static_cast<int>(clientPorts_.size());
}

bool FixtureServer::waitForRequests(const std::string& path, int count,
                                    std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The condition is checked before the first wait, so requests that came in before the call
    // count and may satisfy it at once.
    return changed_.wait_for(lock, timeout, [&] {
        auto found = requestCounts_.find(path);
        return found != requestCounts_.end() && found->second >= count;
    });
}

bool FixtureServer::pause(std::chrono::milliseconds duration) {
    std::unique_lock<std::mutex> lock(mutex_);
    // wait_for() returns the condition's value, true when stopping, hence the negation. The mutex
    // is free during the wait, so other requests are still counted.
    return !changed_.wait_for(lock, duration, [this] { return stopping_; });
}

// A connection the client keeps open for reuse holds one of the server's threads until the
// client lets go or the keep-alive time runs out, and stopping the server waits for that thread.
// Shutting down our end of every accepted connection frees those threads at once.
void FixtureServer::shutDownClientConnections(int clientPort) {
    std::error_code error;
    // Each entry is named after an open descriptor of this process. With the error code given, a
    // directory that cannot be opened yields no entries instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        int descriptor = -1;
        try {
            descriptor = std::stoi(entry.path().filename().string());
        } catch (const std::exception&) {
            continue;
        }
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        // An accepted connection has port_ as its local port and a peer. The listening socket has
        // no peer, and a client's end in this same process has port_ on the far side, so neither
        // matches. The socket is shut down but not closed, as the descriptor still belongs to the
        // library.
        if (localPort(descriptor) == port_ &&
            getpeername(descriptor, reinterpret_cast<sockaddr*>(&peer), &length) == 0 &&
            (clientPort == 0 || ntohs(peer.sin_port) == clientPort)) {
            ::shutdown(descriptor, SHUT_RDWR);
        }
    }
}

// One connection at a time: the raw answers are for single requests of single tests.
void FixtureServer::serveRawAnswers() {
    for (;;) {
        pollfd waiting[] = {{rawSocket_, POLLIN, 0}, {rawWakePipe_[0], POLLIN, 0}};
        if (::poll(waiting, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // Looked at before the listening socket, so stopping wins over a connection that is
        // waiting as well.
        if (waiting[1].revents != 0) return;
        const int client = ::accept4(rawSocket_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        answerRawRequest(client);
        ::close(client);
    }
}

// Reads up to the blank line that ends the head, then counts the request and sends the stored
// bytes. A client that is too slow, sends too much or hangs up early gets no answer and is not
// counted; the caller closes the connection in each case.
void FixtureServer::answerRawRequest(int client) {
    std::string request;
    const auto deadline = std::chrono::steady_clock::now() + rawRequestLimit;
    while (request.find("\r\n\r\n") == std::string::npos) {
        // Worked out anew each round, so a client that sends byte by byte cannot stretch the total
        // time.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || request.size() > rawRequestMaximum) return;
        pollfd waiting[] = {{client, POLLIN, 0}, {rawWakePipe_[0], POLLIN, 0}};
        const int ready = ::poll(waiting, 2, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || waiting[1].revents != 0) return;
        char buffer[4096];
        const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
        if (got <= 0) return;
        request.append(buffer, static_cast<size_t>(got));
    }
    // "GET /path?query HTTP/1.1"
    const size_t start = std::min(request.find(' '), request.size() - 1) + 1;
    // For "GET /a?x=1 HTTP/1.1" the start is 4 and the "?" stands at 6, which gives "/a". Without
    // any space the start is the end of the text and the path is empty, where substr() still does
    // not throw.
    const std::string path = request.substr(start, request.find_first_of(" ?\r", start) - start);
    std::string answer = rawNotFound;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++requestCounts_[path];
        auto found = rawAnswers_.find(path);
        if (found != rawAnswers_.end()) answer = found->second;
    }
    // Comes before sending, so a test released by waitForRequests() may run on while the client is
    // still waiting for its answer.
    changed_.notify_all();
    for (size_t sent = 0; sent < answer.size();) {
        const ssize_t written =
            ::send(client, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        sent += static_cast<size_t>(written);
    }
}

}  // namespace testing_support
