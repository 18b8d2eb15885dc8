// nginx serving a directory on a loopback port, in a child process of the test, for tests that
// need the web server the update tree is published for rather than the fixture server.
#pragma once

#include <memory>
#include <string>

#include "support/ChildProcess.h"

namespace testing_support {

class NginxServer {
  public:
    static constexpr char kProgram[] = "/usr/sbin/nginx";
    static bool installed();
    // A loopback port that nothing listens on right now, below the kernel's range of ephemeral
    // ports (32768 and up), so that the servers other tests start on port 0 cannot take it first.
    static int freePort();

    // Configures nginx in `workDirectory` (its logs and temporary directories) to serve `root` on
    // `port`, and starts it; ready() tells whether it accepts connections.
    NginxServer(const std::string& root, const std::string& workDirectory, int port);
    // Stops nginx and waits for it, within a bounded time.
    ~NginxServer();
    NginxServer(const NginxServer&) = delete;
    NginxServer& operator=(const NginxServer&) = delete;

    bool ready() const { return ready_; }
    int port() const { return port_; }
    // "http://127.0.0.1:<port>/" followed by `path`.
    std::string url(const std::string& path) const;
    std::string accessLog() const { return work_ + "logs/access.log"; }

  private:
    std::string work_;
    int port_;
    std::unique_ptr<ChildProcess> nginx_;
    bool ready_ = false;
};

}  // namespace testing_support
