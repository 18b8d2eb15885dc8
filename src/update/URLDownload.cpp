#include "update/URLDownload.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>

#include "engine/base/Log.h"
#include "engine/base/Worker.h"
#include "engine/data/PropertyList.h"
#include "engine/files/FileUtils.h"
#include "scripting/MyLua.h"
#include "update/FileList.h"
#include "update/ListSignature.h"
#include "update/Md5.h"
#include "update/UpdateTexts.h"
#include "update/UpdateTrust.h"

namespace {

// Repeats of a failed file-list request, for the whole process; never reset.
int fileListRetryCount = 0;
constexpr int kFileListRetries = 2;
constexpr size_t kVersionLength = 32;

// Makes the files of streamed bodies while the transfers ahead of them run; several at once, as
// making a file and its directory can take most of a millisecond on a busy disk.
tern::worker::TaskQueue& fileMaking() {
    static auto* queue = new tern::worker::TaskQueue(4);
    return *queue;
}

bool isHttpUrl(const std::string& text) {
    return text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0;
}

}  // namespace

// A file body on its way to the disk: written to a temporary file beside its name and hashed, on
// the network worker as it arrives. The file, and the directories on its way, are made ahead of
// the bytes on the file-making queue, or else with the first bytes, so that neither the frame that
// starts a request nor the transfers before it wait on the disk. A body whose file cannot be made
// fails its request.
class URLDownload::StreamedBody : public tern::HttpBodySink {
  public:
    StreamedBody(std::string directory, std::string target)
        : directory_(std::move(directory)), target_(std::move(target)) {}

    bool write(const char* bytes, size_t length) override {
        std::lock_guard<std::mutex> hold(mutex_);
        if (!open() || !file_->write(bytes, length)) return false;
        md5_.add(bytes, length);
        return true;
    }

    // Makes the file ahead of the first bytes, on any thread.
    void prepare() {
        std::lock_guard<std::mutex> hold(mutex_);
        open();
    }

    // Once the worker has let go of the body: its file (made now for an empty body), or null when
    // that could not be made.
    tern::TemporaryFile* finishedFile() {
        std::lock_guard<std::mutex> hold(mutex_);
        return open() ? file_.get() : nullptr;
    }
    std::string md5() { return update::md5Text(md5_); }

    // Removes the file, and keeps a cancelled transfer that is still writing on the worker from
    // making or filling another.
    void discard() {
        std::lock_guard<std::mutex> hold(mutex_);
        discarded_ = true;
        if (file_) file_->remove();
    }

  private:
    bool open() {
        if (discarded_ || cannotOpen_) return false;
        if (file_) return true;
        if (!tern::FileUtils::directoryExists(directory_)) MyLua::CreateDir(directory_.c_str());
        file_ = tern::TemporaryFile::createBeside(target_);
        cannotOpen_ = !file_;
        return file_ != nullptr;
    }

    const std::string directory_;
    const std::string target_;
    std::mutex mutex_;
    std::unique_ptr<tern::TemporaryFile> file_;
    bool discarded_ = false;
    bool cannotOpen_ = false;
    update::DigestStream md5_ = update::DigestStream::md5();
};

// A body kept in memory (the file list, bounded by the request's limit) and hashed on the network
// worker as it arrives, so the frame that receives it does no hashing.
class URLDownload::MemoryBody : public tern::HttpBodySink {
  public:
    explicit MemoryBody(bool sha256) {
        if (sha256) sha256_.emplace(update::DigestStream::sha256());
    }

    // Room for the whole body at once, rather than one copy after another as it grows; what is
    // announced is within the request's limit.
    void announced(size_t length) override { body_.bytes.reserve(length); }

    bool write(const char* bytes, size_t length) override {
        body_.bytes.append(bytes, length);
        md5_.add(bytes, length);
        if (sha256_) sha256_->add(bytes, length);
        return true;
    }

    HeldBody take() {
        body_.md5 = update::md5Text(md5_);
        if (sha256_) body_.sha256 = sha256_->finish();
        return std::move(body_);
    }

  private:
    HeldBody body_;
    update::DigestStream md5_ = update::DigestStream::md5();
    std::optional<update::DigestStream> sha256_;
};

URLDownload* URLDownload::initWithRequest(const std::string& url, const std::string& saveDir,
                                          std::vector<std::string> fallbackUrls,
                                          URLDownloadDelegate* owner, URLFETCH kind) {
    auto* download = new URLDownload();
    download->url_ = url;
    download->fallbackUrls_ = std::move(fallbackUrls);
    download->saveDir_ = saveDir;
    if (!saveDir.empty()) download->localPath_ = update::downloadPath(saveDir, url);
    download->owner_ = owner;
    download->kind_ = kind;
    tern::log(texts::update::kRequestUrl, tern::quoteForLog(url).c_str());
    download->start(url);
    return download;
}

URLDownload::~URLDownload() {
    // A released downloader must not hear of its request again.
    if (request_) request_->cancel();
    discardStreamedBody();
}

void URLDownload::discardStreamedBody() {
    if (!streamed_) return;
    streamed_->discard();
    streamed_.reset();
}

int URLDownload::fileListRetries() {
    return fileListRetryCount;
}

bool URLDownload::isFileList() const {
    return kind_ == FETCH_FILE && localPath_.find("filelist") != std::string::npos;
}

void URLDownload::start(const std::string& url) {
    if (request_) request_->cancel();
    discardStreamedBody();
    held_.reset();
    request_ = tern::HttpRequest::create(url, this);
    request_->setCaFile(update::updateTrust().caFile);
    switch (kind_) {
        case FETCH_ROOT_SERVER:
            request_->setBodyLimitBytes(kRootReplyLimitBytes);
            break;
        case FETCH_VERSION_MD5:
            request_->setBodyLimitBytes(kVersionReplyLimitBytes);
            break;
        case FETCH_FILE:
            request_->setBodyLimitBytes(isFileList() ? tern::PropertyList::kMaxFileBytes
                                                     : kFileLimitBytes);
            request_->setBodyPaceBytesPerSecond(kSlowestFileBytesPerSecond);
            request_->setLane(owner_->requestLane());
            if (owner_->holdsBodyInMemory(localPath_)) {
                held_ = std::make_shared<MemoryBody>(update::ListTrust::wanted());
                request_->setBodySink(held_);
            } else {
                streamed_ = std::make_shared<StreamedBody>(saveDir_, localPath_);
                fileMaking().post([body = streamed_] { body->prepare(); });
                request_->setBodySink(streamed_);
            }
            break;
        case FETCH_LIST_SIGNATURE:
            request_->setBodyLimitBytes(update::kListSignatureLimitBytes);
            break;
    }
    request_->start();
}

void URLDownload::requestFinished(tern::HttpRequest* request) {
    // The owner may release this downloader from inside the calls below.
    tern::Retained<URLDownload> self(this);
    long status = request->statusCode();
    if (status < 200 || status > 299) {
        tern::log(texts::update::kBadStatus, tern::quoteForLog(url_).c_str(), status);
        requestFailed(request);
        return;
    }
    switch (kind_) {
        case FETCH_ROOT_SERVER:
            if (!isHttpUrl(request->body())) {
                tern::log(texts::update::kNotAnUrl, tern::quoteForLog(url_).c_str());
                requestFailed(request);
                return;
            }
            owner_->rootServerLoadOk(request->body());
            break;
        case FETCH_VERSION_MD5: {
            const std::string& body = request->body();
            size_t length = std::min(body.size(), kVersionLength);
            length = std::min(length, std::strlen(body.c_str()));
            owner_->versionMd5LoadOk(body.substr(0, length));
            break;
        }
        case FETCH_FILE:
            if (streamed_) {
                finishStreamedFile();
                return;
            }
            if (held_) {
                // The transfer is over: the worker has let go of the body.
                std::shared_ptr<MemoryBody> body = std::move(held_);
                localPath_ = update::downloadPath(saveDir_, url_);
                owner_->bodyArrived(localPath_, body->take());
                return;
            }
            owner_->downloadError();
            break;
        case FETCH_LIST_SIGNATURE:
            owner_->listSignatureLoadOk(request->body());
            break;
    }
}

void URLDownload::finishStreamedFile() {
    // The transfer is over: the worker has let go of the body, which is the main thread's now.
    std::shared_ptr<StreamedBody> body = std::move(streamed_);
    tern::TemporaryFile* file = body->finishedFile();
    if (!file || !file->close(false)) {
        if (file) file->remove();
        tern::log(texts::update::kNotStored, tern::quoteForLog(url_).c_str(),
                  tern::quoteForLog(localPath_).c_str());
        owner_->downloadError();
        return;
    }
    // A refused body is not asked for again in this pass.
    if (!owner_->acceptsFile(localPath_, body->md5(), file->path())) {
        file->remove();
        owner_->downloadError();
        return;
    }
    owner_->downloadDidFinish(localPath_);
}

void URLDownload::requestFailed(tern::HttpRequest*) {
    tern::Retained<URLDownload> self(this);
    tern::log(texts::update::kRequestFailed, tern::quoteForLog(url_).c_str());
    fail();
}

void URLDownload::fail() {
    discardStreamedBody();
    held_.reset();
    if (kind_ == FETCH_FILE || kind_ == FETCH_LIST_SIGNATURE) {
        bool ofList = isFileList() || kind_ == FETCH_LIST_SIGNATURE;
        if (ofList && fileListRetryCount < kFileListRetries) {
            ++fileListRetryCount;
            start(url_);
            return;
        }
        if (kind_ == FETCH_LIST_SIGNATURE) {
            tern::log(texts::update::kListRefused, texts::update::kListSignatureMissing);
        }
        owner_->downloadError();
        return;
    }
    if (!fallbackUrls_.empty()) {
        std::string next = fallbackUrls_.front();
        fallbackUrls_.erase(fallbackUrls_.begin());
        start(next);
        return;
    }
    owner_->serverUnreachable();
}
