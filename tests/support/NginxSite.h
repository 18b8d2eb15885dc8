// Debian's nginx serving a directory on free loopback ports, in a child process of the test, for
// tests that need the web server an update tree is published for: each server plain http, or
// https with a certificate and key the test made.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/ChildProcess.h"

namespace testing_support {

class NginxSite {
  public:
    static constexpr char kProgram[] = "/usr/sbin/nginx";
    static bool installed();
    // A loopback port that nothing listens on right now, below the kernel's range of ephemeral
    // ports (32768 and up), so that the servers other tests start on port 0 cannot take it first.
    static int freePort();
    // Whether something accepts connections on the loopback port.
    static bool accepts(int port);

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
    NginxSite(const std::string& home, const std::string& root, std::vector<Server> servers);
    // Stops nginx and waits for it, within a bounded time.
    ~NginxSite();
    NginxSite(const NginxSite&) = delete;
    NginxSite& operator=(const NginxSite&) = delete;

    bool running() const;
    int port(size_t server = 0) const { return servers_.at(server).port; }
    // "http://127.0.0.1:<port>/" of the first server, followed by `path`.
    std::string url(const std::string& path) const;
    std::string accessLog() const { return home_ + "access.log"; }
    // What nginx said when it would not start.
    std::string errors() const { return process_->errors(); }

  private:
    std::string home_;
    std::vector<Server> servers_;
    std::unique_ptr<ChildProcess> process_;
};

}  // namespace testing_support
