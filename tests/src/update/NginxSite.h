// Debian's nginx serving a directory on free loopback ports for the update check's tests: each
// server plain http, or https with a certificate and key the test made.
#pragma once

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/ChildProcess.h"

namespace update_testing {

inline constexpr char kNginx[] = "/usr/sbin/nginx";

// A loopback port that nothing listens on right now, below the kernel's range of ephemeral ports
// (32768 and up), so that the servers other tests start on port 0 cannot take it before nginx does.
inline int freePort() {
    std::random_device seed;
    std::uniform_int_distribution<int> pick(20000, 32000);
    for (;;) {
        int port = pick(seed);
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        bool free = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        if (free) return port;
    }
}

inline bool accepts(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

class NginxSite {
  public:
    struct Server {
        // Both empty: plain http.
        std::string certificate;
        std::string key;
        // More of nginx's configuration for this server.
        std::string more;
        int port = freePort();
    };

    // Starts nginx with its files under `home` (a directory ending with '/') serving `root`, and
    // waits (bounded) until every server accepts connections.
    NginxSite(const std::string& home, const std::string& root, std::vector<Server> servers)
        : home_(home), servers_(std::move(servers)) {
        std::ostringstream config;
        config << "daemon off;\nmaster_process off;\npid " << home << "nginx.pid;\n"
               << "error_log " << home << "error.log;\n"
               << "events { worker_connections 64; }\n"
               << "http {\n  access_log " << accessLog() << ";\n";
        for (const char* temporary : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"}) {
            config << "  " << temporary << "_temp_path " << home << temporary << ";\n";
        }
        for (const Server& server : servers_) {
            bool secure = !server.certificate.empty();
            config << "  server {\n    listen 127.0.0.1:" << server.port << (secure ? " ssl" : "")
                   << ";\n    root " << root << ";\n    default_type application/octet-stream;\n";
            if (secure) {
                config << "    ssl_certificate " << server.certificate << ";\n"
                       << "    ssl_certificate_key " << server.key << ";\n";
            }
            config << server.more << "  }\n";
        }
        config << "}\n";
        std::ofstream(home + "nginx.conf") << config.str();
        process_ = std::make_unique<testing_support::ChildProcess>(
            std::vector<std::string>{kNginx, "-p", home, "-c", home + "nginx.conf"});
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!running() && std::chrono::steady_clock::now() < deadline) {
            if (process_->wait(std::chrono::milliseconds(0))) break;
            std::this_thread::yield();
        }
    }

    ~NginxSite() {
        process_->sendSignal(SIGQUIT);
        process_->wait(std::chrono::seconds(10));
    }

    bool running() const {
        for (const Server& server : servers_) {
            if (!accepts(server.port)) return false;
        }
        return true;
    }
    int port(size_t server) const { return servers_.at(server).port; }
    std::string accessLog() const { return home_ + "access.log"; }
    // What nginx said when it would not start.
    std::string errors() const { return process_->errors(); }

  private:
    std::string home_;
    std::vector<Server> servers_;
    std::unique_ptr<testing_support::ChildProcess> process_;
};

}  // namespace update_testing
