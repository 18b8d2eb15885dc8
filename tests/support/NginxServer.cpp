/*
 * Writes an nginx configuration into a work directory, starts nginx on it as a child process and
 * polls the port until it accepts a connection. The port is chosen beforehand, for instance by
 * freePort(), and ready_ keeps the result of the last connection attempt. The destructor asks
 * nginx to quit and waits for it.
 */
#include "support/NginxServer.h"

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

namespace testing_support {

namespace {

// Tries the port with a socket that is closed again either way, so a successful bind shows the
// port free only at that moment.
bool bindsOrConnects(int port, bool connect) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    auto* raw = reinterpret_cast<sockaddr*>(&address);
    bool ok = (connect ? ::connect(fd, raw, sizeof address) : ::bind(fd, raw, sizeof address)) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

bool NginxServer::installed() {
    return ::access(kProgram, X_OK) == 0;
}

int NginxServer::freePort() {
    std::random_device seed;
    std::uniform_int_distribution<int> pick(20000, 32000);
    for (;;) {
        int port = pick(seed);
        if (bindsOrConnects(port, false)) return port;
    }
}

NginxServer::NginxServer(const std::string& root, const std::string& workDirectory, int port)
    : work_(workDirectory), port_(port) {
    // Paths below are made by plain appending: "/tmp/w" has to become "/tmp/w/" for "/tmp/w/logs"
    // to come out.
    if (!work_.empty() && work_.back() != '/') work_ += '/';
    std::filesystem::create_directories(work_ + "logs");
    const std::string config = work_ + "nginx.conf";
    // Staying in the foreground as a single process keeps nginx the direct child, which the signal
    // and the wait are meant for. The temporary stream closes at the end of the statement, so the
    // file is complete before nginx reads it.
    std::ofstream(config) << "daemon off;\nmaster_process off;\npid " << work_ << "nginx.pid;\n"
                          << "error_log " << work_ << "logs/error.log;\n"
                          << "events { worker_connections 64; }\n"
                          << "http {\n  access_log " << accessLog() << ";\n"
                          << "  client_body_temp_path " << work_ << "body;\n"
                          << "  proxy_temp_path " << work_ << "proxy;\n"
                          << "  fastcgi_temp_path " << work_ << "fastcgi;\n"
                          << "  uwsgi_temp_path " << work_ << "uwsgi;\n"
                          << "  scgi_temp_path " << work_ << "scgi;\n"
                          << "  server {\n    listen 127.0.0.1:" << port_ << ";\n    root " << root
                          << ";\n    default_type application/octet-stream;\n  }\n}\n";
    nginx_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{kProgram, "-p", work_, "-c", config});
    using namespace std::chrono_literals;
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!(ready_ = bindsOrConnects(port_, true)) &&
           std::chrono::steady_clock::now() < deadline) {
        // An nginx that has ended will not open the port any more, so the loop stops early with
        // ready_ false.
        if (nginx_->wait(0ms)) break;
        std::this_thread::yield();
    }
}

NginxServer::~NginxServer() {
    // SIGQUIT is nginx's graceful shutdown: it finishes open requests before it exits.
    nginx_->sendSignal(SIGQUIT);
    nginx_->wait(std::chrono::seconds(10));
}

std::string NginxServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/" + path;
}

}  // namespace testing_support
