/*
 * Writes one nginx configuration with a server block for each requested port, plain or TLS, all
 * serving the same root. It then starts nginx as a child process and polls until every port
 * accepts connections or the time is up. The destructor asks nginx to quit and waits for it.
 */
#include "support/NginxSite.h"

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

namespace testing_support {

namespace {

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

bool NginxSite::installed() {
    return ::access(kProgram, X_OK) == 0;
}

int NginxSite::freePort() {
    std::random_device seed;
    std::uniform_int_distribution<int> pick(20000, 32000);
    for (;;) {
        int port = pick(seed);
        if (bindsOrConnects(port, false)) return port;
    }
}

bool NginxSite::accepts(int port) {
    // Only connects, without a TLS handshake, so plain and TLS ports are tested alike.
    return bindsOrConnects(port, true);
}

NginxSite::NginxSite(const std::string& home, const std::string& root, std::vector<Server> servers)
    : home_(home), servers_(std::move(servers)) {
    // File names are appended to home_ directly, so the caller has to pass it with a trailing
    // slash: "/tmp/s/" leads to "/tmp/s/nginx.conf".
    std::filesystem::create_directories(home_);
    std::ostringstream config;
    config << "daemon off;\nmaster_process off;\npid " << home_ << "nginx.pid;\n"
           << "error_log " << home_ << "error.log;\n"
           << "events { worker_connections 64; }\n"
           << "http {\n  access_log " << accessLog() << ";\n";
    for (const char* temporary : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"}) {
        config << "  " << temporary << "_temp_path " << home_ << temporary << ";\n";
    }
    for (const Server& server : servers_) {
        // A certificate path alone decides for TLS, and the key path is then written too, so both
        // must be given together.
        bool secure = !server.certificate.empty();
        config << "  server {\n    listen 127.0.0.1:" << server.port << (secure ? " ssl" : "")
               << ";\n    root " << root << ";\n    default_type application/octet-stream;\n";
        if (secure) {
            config << "    ssl_certificate " << server.certificate << ";\n"
                   << "    ssl_certificate_key " << server.key << ";\n";
        }
        // Copied as it is into the server block, so it must consist of complete directives with
        // their own semicolons.
        config << server.more << "  }\n";
    }
    config << "}\n";
    // The stream is a temporary and closes here, before nginx starts and reads the file.
    std::ofstream(home_ + "nginx.conf") << config.str();
    process_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{kProgram, "-p", home_, "-c", home_ + "nginx.conf"});
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!running() && std::chrono::steady_clock::now() < deadline) {
        // Once nginx has ended, no port will open any more, so waiting out the deadline is
        // pointless.
        if (process_->wait(std::chrono::milliseconds(0))) break;
        std::this_thread::yield();
    }
}

NginxSite::~NginxSite() {
    process_->sendSignal(SIGQUIT);
    process_->wait(std::chrono::seconds(10));
}

bool NginxSite::running() const {
    // Asks every port anew on each call and stops at the first that refuses; with no servers it is
    // true at once.
    for (const Server& server : servers_) {
        if (!accepts(server.port)) return false;
    }
    return true;
}

std::string NginxSite::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port()) + "/" + path;
}

}  // namespace testing_support
