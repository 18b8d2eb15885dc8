// One request of the update checker: a GET whose reply goes to the checker (root server, version)
// or is stored as a file (files, the file list), with the root servers' fallbacks and the file
// list's repeats.
//
// Each kind of reply is bounded by what it can be: the root server's by the length of a URL, the
// version's by an MD5 with room for a line end or a file name after it (as md5sum prints it), the
// file list's by what the property-list reader takes back, every other file's by a limit far above
// any resource of the game. A reply past its bound fails as soon as the bound is passed, as any
// failed request of its kind does.
//
// Every file but the list (the owner says which) is streamed to a temporary file beside its name
// and hashed while it arrives, on the network worker: it is never held whole in memory. A body
// refused or cut short, or a request released before its end, leaves no temporary file behind; an
// accepted one goes to the owner, which renames it into place. The list is held in memory and
// hashed while it arrives, on the network worker too; the owner verifies and stores it.
//
// Every transfer ends in bounded time. The root-server and version requests have the engine's time
// limit (20 s) for the whole transfer. A file body may be large on a slow link, so its transfer
// may take the time limit plus one second for every kSlowestFileBytesPerSecond bytes its
// Content-Length announces; a body without a length must keep up that pace on average once the
// time limit has passed. Connecting, stalls and the engine's average-rate rule bound every kind.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Object.h"
#include "engine/base/Retained.h"
#include "engine/network/HttpRequest.h"

// FETCH_LIST_SIGNATURE: the signature file of the file list, asked for before the list by a build
// that signs its lists; it shares the list's repeats, and its failure is the list's.
enum URLFETCH {
    FETCH_ROOT_SERVER = 0,
    FETCH_VERSION_MD5 = 1,
    FETCH_FILE = 2,
    FETCH_LIST_SIGNATURE = 3
};

// A body held in memory, with the digests taken on the network worker while it arrived.
struct HeldBody {
    std::string bytes;
    std::string md5;     // as an MD5 text
    std::string sha256;  // its 32 bytes, in a build that signs its lists; else empty
};

class URLDownloadDelegate {
  public:
    virtual ~URLDownloadDelegate() = default;
    // A file request has been verified and stored whole: a body held in memory at `localPath`, a
    // streamed one in the temporary file its acceptsFile took over.
    virtual void downloadDidFinish(const std::string& localPath) = 0;
    // A file request failed for good.
    virtual void downloadError() = 0;
    // Whether a file request's body is to be held in memory (the file list, which is parsed) rather
    // than streamed to the disk; asked when each attempt starts.
    virtual bool holdsBodyInMemory(const std::string& localPath) = 0;
    // A body held in memory has arrived whole. The owner verifies it and stores it at `localPath`
    // in its own time; a refused body, or one that cannot be stored, is a failed download that is
    // not repeated.
    virtual void bodyArrived(const std::string& localPath, HeldBody body) = 0;
    // The same for any other file, whose body has the MD5 `md5` and lies whole at `temporaryPath`
    // beside `localPath`. True hands that file over: the owner renames it over localPath or
    // removes it. A refused one is removed at once.
    virtual bool acceptsFile(const std::string& localPath, const std::string& md5,
                             const std::string& temporaryPath) = 0;
    // The reply of a root-server or version request.
    virtual void rootServerLoadOk(const std::string& body) = 0;
    virtual void versionMd5LoadOk(const std::string& md5) = 0;
    virtual void listSignatureLoadOk(const std::string& body) = 0;
    // A root-server request ran out of fallbacks, or a version request failed.
    virtual void serverUnreachable() = 0;
    // The lane a file request's attempts go out in (tern::HttpRequest::setLane); none by default.
    virtual tern::HttpLane requestLane() const { return {}; }
};

class URLDownload : public tern::Object, public tern::HttpRequestDelegate {
  public:
    static constexpr size_t kRootReplyLimitBytes = 4096;
    static constexpr size_t kVersionReplyLimitBytes = 64;
    // Every file but the list. Its body is on the disk, not in memory, so the bound is only there
    // to stop a server from filling the disk without end (a full disk fails the transfer too).
    static constexpr size_t kFileLimitBytes = size_t{1} << 31;
    // Half the pace of the slowest mobile data links.
    static constexpr size_t kSlowestFileBytesPerSecond = 2048;

    // Starts the first attempt; the caller owns the result (not autoreleased). `saveDir` ends
    // with '/' for file requests and is "" for the others.
    static URLDownload* initWithRequest(const std::string& url, const std::string& saveDir,
                                        std::vector<std::string> fallbackUrls,
                                        URLDownloadDelegate* owner, URLFETCH kind);
    ~URLDownload() override;

    void requestFinished(tern::HttpRequest* request) override;
    void requestFailed(tern::HttpRequest* request) override;

    const std::string& localPath() const { return localPath_; }
    // File-list attempts repeated so far in this process (at most two).
    static int fileListRetries();

  private:
    class StreamedBody;
    class MemoryBody;

    URLDownload() = default;
    void start(const std::string& url);
    void fail();
    bool isFileList() const;
    // Removes the temporary file of the body being received, if any.
    void discardStreamedBody();
    void finishStreamedFile();

    URLDownloadDelegate* owner_ = nullptr;
    std::string saveDir_;
    std::string localPath_;
    std::string url_;
    std::vector<std::string> fallbackUrls_;
    URLFETCH kind_ = FETCH_FILE;
    tern::Retained<tern::HttpRequest> request_;
    // Shared with the network worker while the request runs.
    std::shared_ptr<StreamedBody> streamed_;
    std::shared_ptr<MemoryBody> held_;
};
