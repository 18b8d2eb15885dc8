#include "update/FileCheck.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <utility>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/base/Worker.h"
#include "engine/data/PropertyList.h"
#include "engine/files/FileUtils.h"
#include "engine/graphics/GLView.h"
#include "engine/network/HttpClient.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "platform/ActivityMethods.h"
#include "scripting/MyLua.h"
#include "update/FileCheckDelegate.h"
#include "update/FileList.h"
#include "update/Md5.h"
#include "update/RootServerOverride.h"
#include "update/UpdateTexts.h"
#include "update/UpdateTrust.h"

namespace {

constexpr char kLocalList[] = "localfilelist.plist";
constexpr char kLocalListMd5[] = "filelistmd5.txt";
constexpr char kStaticList[] = "Res/filelist-static.plist";
constexpr char kRootServerScript[] = "/server_zarv_a.php?version=";
constexpr char kCheckKey[] = "check";
constexpr char kRecordKey[] = "record";
constexpr auto kSkipBudget = std::chrono::duration<double, std::micro>(9999.6);
constexpr float kFirstRetryPause = 2;
constexpr float kLastRetryPause = 60;
constexpr char kFileLane[] = "update files";
// File requests started ahead of the index: parallelRequests() of them go out at once, the others
// wait in the lane.
constexpr int kRequestsAhead = 32;
static_assert(kRequestsAhead >= FileCheck::kMostParallelRequests);

// `list` holds a table or none (an optional, or a pointer to one that is shared).
template <typename List>
std::optional<std::string_view> textFor(const List& list, const std::string& name) {
    return list ? list->find(name) : std::nullopt;
}

bool isRegularFile(const std::string& path) {
    return tern::FileUtils::shared()->fileExists(path);
}

// Names taken from a list, with their MD5 texts. Nothing when the list cannot be read.
std::optional<tern::StringTable> readList(const std::string& path) {
    return tern::PropertyList::readStringTable(path);
}

// A list read and parsed on a worker, from a path the main thread found, and handed back with
// the log line of a failed read or parse.
struct ParsedList {
    std::optional<tern::StringTable> table;
    std::string failure;
};

// Lists being stored on workers. init() waits for them, as it waits for a batch of files, so that
// no store of a pass it forgets still writes beside the next one.
std::mutex listStoresMutex;
std::condition_variable listStoresChanged;
int listStoresRunning = 0;

void waitForListStores() {
    std::unique_lock<std::mutex> lock(listStoresMutex);
    listStoresChanged.wait(lock, [] { return listStoresRunning == 0; });
}

// The record and the packaged list as read on a worker; the packaged table is shared with the
// workers that plan a walk.
struct LocalLists {
    ParsedList record;
    ParsedList packagedRead;
    std::shared_ptr<const tern::StringTable> packaged;
};

std::shared_future<std::shared_ptr<const tern::StringTable>> noPackagedList() {
    std::promise<std::shared_ptr<const tern::StringTable>> none;
    none.set_value(nullptr);
    return none.get_future().share();
}

// Nothing for an empty path (a list not there to be read).
ParsedList readAndParse(const std::string& fullPath) {
    ParsedList parsed;
    if (fullPath.empty()) return parsed;
    std::optional<std::string> bytes = tern::PropertyList::readListFile(fullPath, parsed.failure);
    if (bytes) {
        parsed.table = tern::PropertyList::parseStringTable(*bytes, fullPath, parsed.failure);
    }
    return parsed;
}

void logFailure(const ParsedList& list) {
    if (!list.failure.empty()) tern::log("%s", list.failure.c_str());
}

// The launcher's replacement of the build's file requests at once, or the build's.
int configuredParallelRequests() {
    std::string replacement = update::parallelRequestsOverride();
    if (replacement.empty()) return GAME_UPDATE_PARALLEL_REQUESTS;
    char* end = nullptr;
    long requests = std::strtol(replacement.c_str(), &end, 10);
    if (*end != '\0' || requests < 1 || requests > FileCheck::kMostParallelRequests) {
        tern::log(texts::update::kParallelRefused, tern::quoteForLog(replacement).c_str(),
                  FileCheck::kMostParallelRequests, GAME_UPDATE_PARALLEL_REQUESTS);
        return GAME_UPDATE_PARALLEL_REQUESTS;
    }
    tern::log(texts::update::kParallelReplaced, static_cast<int>(requests));
    return static_cast<int>(requests);
}

std::string refusal(const std::string& why) {
    return tern::format(texts::update::kListRefused, why.c_str());
}

}  // namespace

// One file of the check list on its way: its body verified by its MD5 when it is handed over, then
// held, in its temporary file, until the entries before it are done. Released, it cancels its
// transfer and removes what it holds.
class FileCheck::FileRequest : public tern::Object, public URLDownloadDelegate {
  public:
    FileRequest(FileCheck* owner, int position, std::string name, tern::HttpLane lane)
        : owner_(owner), position_(position), name_(std::move(name)), lane_(std::move(lane)) {}
    ~FileRequest() override {
        if (!temporary_.empty()) std::remove(temporary_.c_str());
    }

    void start(const std::string& url, const std::string& directory) {
        download_ = URLDownload::initWithRequest(url, directory, {}, this, FETCH_FILE);
        download_->release();
    }

    const std::string& name() const { return name_; }
    bool ended() const { return ended_; }
    bool verified() const { return !temporary_.empty(); }
    const std::string& md5() const { return md5_; }
    const std::string& localPath() const { return localPath_; }
    // Hands the verified temporary file over to the store.
    std::string takeTemporary() { return std::exchange(temporary_, {}); }

    bool holdsBodyInMemory(const std::string&) override { return false; }
    // Never asked for: a file's body is streamed, not held.
    void bodyArrived(const std::string&, HeldBody) override { downloadError(); }
    bool acceptsFile(const std::string&, const std::string& md5,
                     const std::string& temporaryPath) override {
        if (!owner_->verifies(name_, md5)) return false;
        md5_ = md5;
        temporary_ = temporaryPath;
        return true;
    }
    void downloadDidFinish(const std::string& localPath) override {
        localPath_ = localPath;
        end();
    }
    void downloadError() override {
        // Whatever was verified before a later fault is not kept.
        if (!temporary_.empty()) std::remove(takeTemporary().c_str());
        end();
    }
    void rootServerLoadOk(const std::string&) override {}
    void versionMd5LoadOk(const std::string&) override {}
    void listSignatureLoadOk(const std::string&) override {}
    void serverUnreachable() override {}
    tern::HttpLane requestLane() const override { return lane_; }

  private:
    void end() {
        // The owner may release this request while it is told.
        tern::Retained<FileRequest> self(this);
        ended_ = true;
        owner_->fileEnded(position_);
    }

    FileCheck* const owner_;
    const int position_;
    const std::string name_;
    const tern::HttpLane lane_;
    tern::Retained<URLDownload> download_;
    bool ended_ = false;
    std::string md5_;
    std::string temporary_;
    std::string localPath_;
};

// A received list as the worker verified it: the table and its walk, or else the log lines that
// say why it was refused, in the order they are written.
struct FileCheck::VerifiedList {
    std::optional<tern::StringTable> table;
    std::vector<CheckEntry> walk;
    std::vector<std::string> refusal;
};

// The server's list as stored earlier, read off the frame: its table and walk, unless the build
// signs its lists and the kept signature does not sign it.
struct FileCheck::StoredList {
    ParsedList list;
    std::vector<CheckEntry> walk;
    bool untrusted = false;
};

std::vector<FileCheck::CheckEntry> FileCheck::planWalk(const tern::StringTable& list,
                                                       const tern::StringTable* packaged) {
    // Planned beside the parse: for a large list it would take the frame's budget many times over.
    std::vector<CheckEntry> walk;
    walk.reserve(list.count());
    // The packaged list is the server's list of an earlier release, most likely in the same order.
    std::optional<tern::StringTable::OrderedLookup> asPackagedIn;
    if (packaged) asPackagedIn.emplace(*packaged);
    for (const tern::StringTable::Entry& entry : list) {
        if (update::isOnDemandName(entry.key)) continue;
        CheckEntry& planned = walk.emplace_back(CheckEntry{std::string(entry.key)});
        if (!update::isFetchableName(planned.name)) {
            planned.known = Known::Refused;
            continue;
        }
        std::optional<std::string_view> asPackaged =
            asPackagedIn ? asPackagedIn->find(entry.key) : std::nullopt;
        if (asPackaged && update::sameMd5(entry.value, *asPackaged))
            planned.known = Known::AsPackaged;
    }
    return walk;
}

FileCheck* FileCheck::_handle = nullptr;

FileCheck* FileCheck::instance() {
    if (!_handle) {
        _handle = new FileCheck();
        _handle->init();
    }
    return _handle;
}

void FileCheck::init() {
    storeAndWait();
    waitForListStores();
    ++inits_;
    toldWhenStored_.clear();
    finishWhenStored_ = false;
    tern::FileUtils::shared()->setFileCheck(this);
    if (scheduler_) scheduler_->unscheduleAllForTarget(this);
    stopWalk();
    delegates_ = std::make_shared<const Listeners>();
    serverFileList_.reset();
    localFileList_.reset();
    staticFileList_.reset();
    currentDownload_.reset();
    cancelFiles();
    waitingRequesters_.clear();
    checkList_.clear();
    heldOnDemand_.clear();
    listKnown_ = finishing_ = false;
    ++generation_;
    scheduler_ = tern::Director::shared()->scheduler();
    index_ = count_ = 0;
    fetchingList_ = false;
    stopListRead();
    stopLocalListsRead();
    packagedRead_ = noPackagedList();
    failedFiles_.clear();
    retryPause_ = kFirstRetryPause;
    setParallelRequests(configuredParallelRequests());

    std::string replacement = update::rootServerOverride();
    if (!replacement.empty()) {
        tern::log(texts::update::kRootServerReplaced, replacement.c_str());
        rootServerUrls_ = {replacement};
    } else {
        rootServerUrls_ = {GAME_ROOT_SERVER_1, GAME_ROOT_SERVER_2, GAME_ROOT_SERVER_3};
    }
    for (std::string& url : rootServerUrls_)
        url += std::string(kRootServerScript) + GAME_APP_VERSION;

    rootLocal_ = getPhonePath();
    tern::log(texts::update::kRootLocal, rootLocal_.c_str());
}

void FileCheck::startRequest(const std::string& url, const std::string& saveDir,
                             std::vector<std::string> fallbacks, URLFETCH kind) {
    // Held until this call returns, in case the request ending now is the one being replaced.
    tern::Retained<URLDownload> previous = std::move(currentDownload_);
    URLDownload* download =
        URLDownload::initWithRequest(url, saveDir, std::move(fallbacks), this, kind);
    currentDownload_ = download;
    download->release();
}

void FileCheck::check() {
    if (rootServerUrls_.empty()) return;
    if (listKnown_) {
        // Started over an earlier walk: its on-demand names wait for this pass's list.
        for (int i = std::max(index_, 0); i < count_; ++i) {
            const std::string& name = checkList_[i].name;
            if (waitingRequesters_.count(name)) heldOnDemand_.push_back(name);
        }
        stopWalk();
        cancelFiles();
        checkList_.clear();
        index_ = count_ = 0;
        listKnown_ = finishing_ = finishWhenStored_ = false;
        ++generation_;
    }
    // A list being fetched or verified is dropped with its request: this pass asks for its own.
    fetchingList_ = false;
    stopListRead();
    stopLocalListsRead();
    std::vector<std::string> fallbacks(rootServerUrls_.begin() + 1, rootServerUrls_.end());
    startRequest(rootServerUrls_.front(), "", std::move(fallbacks), FETCH_ROOT_SERVER);
}

void FileCheck::stopListRead() {
    ++listRead_;
    storingList_ = false;
}

void FileCheck::stopLocalListsRead() {
    ++localListsRead_;
    readingLocalLists_ = false;
    afterLocalLists_ = nullptr;
}

void FileCheck::whenLocalListsRead(std::function<void()> next) {
    if (readingLocalLists_) {
        afterLocalLists_ = std::move(next);
        return;
    }
    next();
}

void FileCheck::rootServerLoadOk(const std::string& body) {
    serverRootUrl_ = body;
    storeAndWait();
    // The paths are found here, where the lookup lives; the reads and parses, which would hold up
    // the frame for a large list, on a worker, while the version and the list are fetched. Until
    // they are back the earlier lists stay, so the lookup never sees a pass's lists half made.
    std::string record = rootLocal_ + kLocalList;
    if (!isRegularFile(record)) record.clear();
    std::string packagedPath = tern::FileUtils::shared()->fullPathForFilename(kStaticList);
    stopLocalListsRead();
    readingLocalLists_ = true;
    auto packagedTold = std::make_shared<std::promise<std::shared_ptr<const tern::StringTable>>>();
    packagedRead_ = packagedTold->get_future().share();
    const unsigned read = localListsRead_;
    tern::worker::run(
        [record, packagedPath, packagedTold] {
            LocalLists lists{readAndParse(record), readAndParse(packagedPath), nullptr};
            if (lists.packagedRead.table) {
                lists.packaged =
                    std::make_shared<const tern::StringTable>(std::move(*lists.packagedRead.table));
            }
            packagedTold->set_value(lists.packaged);
            return lists;
        },
        [this, read](LocalLists lists) {
            if (read != localListsRead_) return;
            readingLocalLists_ = false;
            logFailure(lists.record);
            logFailure(lists.packagedRead);
            localFileList_ = std::move(lists.record.table);
            if (!localFileList_) localFileList_.emplace();
            staticFileList_ = std::move(lists.packaged);
            removeLeftoverTemporaries();
            if (auto next = std::exchange(afterLocalLists_, nullptr)) next();
        });
    startRequest(serverRootUrl_ + "filelistmd5" + getSuffix() + ".txt", "", {}, FETCH_VERSION_MD5);
}

void FileCheck::versionMd5LoadOk(const std::string& md5) {
    retryPause_ = kFirstRetryPause;
    std::string local;
    if (auto text = tern::FileUtils::shared()->readFile(rootLocal_ + kLocalListMd5)) local = *text;
    if (!update::sameMd5(md5, local)) {
        fetchList(md5);
        return;
    }
    // A build that signs its lists reuses the stored list only while its kept signature signs it.
    std::string path = rootLocal_ + listName();
    if (!isRegularFile(path)) path.clear();
    std::optional<update::ListSignature> kept;
    std::string publicKey;
    if (update::ListTrust::wanted()) {
        kept = update::ListTrust::keptSignature(rootLocal_, listName());
        publicKey = update::updateTrust().listKey;
    }
    stopListRead();
    const unsigned read = listRead_;
    tern::worker::run(
        [path, kept = std::move(kept), publicKey, name = listName(), packaged = packagedRead_] {
            StoredList out;
            std::optional<std::string> bytes;
            if (!path.empty()) bytes = tern::PropertyList::readListFile(path, out.list.failure);
            // Kept MD5, lost or damaged list: reusing the record would silently undo the update.
            if (!bytes) {
                out.untrusted = !publicKey.empty();
                return out;
            }
            if (!publicKey.empty() &&
                !update::ListTrust::storedListTrusted(publicKey, name, kept, *bytes)) {
                out.untrusted = true;
                return out;
            }
            out.list.table = tern::PropertyList::parseStringTable(*bytes, path, out.list.failure);
            std::string refusedKey;
            if (out.list.table && !update::acceptsListEntries(*out.list.table, &refusedKey)) {
                out.list.table.reset();
            }
            if (out.list.table) out.walk = planWalk(*out.list.table, packaged.get().get());
            return out;
        },
        [this, read, md5](StoredList out) {
            if (read != listRead_) return;
            logFailure(out.list);
            if (out.untrusted) {
                tern::log(texts::update::kStoredListUntrusted);
                fetchList(md5);
                return;
            }
            if (!out.list.table) {
                tern::log(texts::update::kStoredListUnreadable);
                fetchList(md5);
                return;
            }
            auto taken = std::make_shared<StoredList>(std::move(out));
            whenLocalListsRead([this, read, taken] {
                if (read != listRead_) return;
                takeServerList(std::move(taken->list.table), std::move(taken->walk));
            });
        });
}

void FileCheck::fetchList(const std::string& md5) {
    fetchingList_ = true;
    announcedListMd5_ = md5;
    if (update::ListTrust::wanted()) {
        startRequest(serverRootUrl_ + update::signatureName(listName()), "", {},
                     FETCH_LIST_SIGNATURE);
        return;
    }
    startRequest(serverRootUrl_ + listName(), rootLocal_, {}, FETCH_FILE);
}

void FileCheck::listSignatureLoadOk(const std::string& body) {
    if (!listTrust_.takeSignature(rootLocal_, listName(), body)) {
        downloadError();
        return;
    }
    startRequest(serverRootUrl_ + listName(), rootLocal_, {}, FETCH_FILE);
}

std::string FileCheck::listName() {
    return "filelist" + getSuffix() + ".plist";
}

std::optional<tern::StringTable> FileCheck::readServerList() {
    std::string path = rootLocal_ + listName();
    if (!isRegularFile(path)) return std::nullopt;
    std::optional<tern::StringTable> list = readList(path);
    std::string refusedKey;
    if (!list || !update::acceptsListEntries(*list, &refusedKey)) return std::nullopt;
    return list;
}

void FileCheck::serverFilelistDownOK(bool) {
    // A list just received reaches the pass through storeList, as it was verified; this reads the
    // stored copy.
    takeServerList(readServerList());
}

void FileCheck::takeServerList(std::optional<tern::StringTable> list,
                               std::optional<std::vector<CheckEntry>> walk) {
    serverFileList_ = std::move(list);
    listKnown_ = true;
    checkList_.clear();
    if (walk) {
        checkList_ = std::move(*walk);
    } else if (serverFileList_) {
        checkList_ = planWalk(*serverFileList_, staticFileList_.get());
    }
    for (std::string& name : heldOnDemand_) {
        bool listed = std::any_of(checkList_.begin(), checkList_.end(),
                                  [&](const CheckEntry& entry) { return entry.name == name; });
        if (!listed) checkList_.push_back(CheckEntry{std::move(name)});
    }
    heldOnDemand_.clear();
    count_ = static_cast<int>(checkList_.size());
    index_ = 0;
    update(0);
}

void FileCheck::serverUnreachable() {
    int pause = static_cast<int>(retryPause_);
    tern::log(texts::update::kCheckAgain, pause);
    tellListeners([](FileCheckDelegate* listener) { listener->failWithError(); });
    scheduler_->scheduleOnce(
        this, kCheckKey, [this](float) { check(); }, retryPause_);
    retryPause_ = std::min(retryPause_ * 2, kLastRetryPause);
}

bool FileCheck::needsDownload(const std::string& name) const {
    std::optional<std::string_view> s = textFor(serverFileList_, name);
    // Without a server entry there is nothing to verify a body against: such a name is never
    // fetched.
    if (!s) return false;
    // The packaged copy first: it holds most names of a large list as they are.
    std::optional<std::string_view> t = textFor(staticFileList_, name);
    if (t && update::sameMd5(*s, *t)) return false;
    std::optional<std::string_view> l = textFor(localFileList_, name);
    return !l || !update::sameMd5(*s, *l);
}

FileCheck::Step FileCheck::stepFor(const CheckEntry& entry) const {
    switch (entry.known) {
        case Known::Refused:
            return Step::Refuse;
        case Known::AsPackaged:
            return Step::Skip;
        case Known::ToJudge:
            break;
    }
    if (!update::isFetchableName(entry.name)) return Step::Refuse;
    return needsDownload(entry.name) ? Step::Download : Step::Skip;
}

void FileCheck::update(float) {
    // Nothing to walk before the pass's list is known (held on-demand names wait for it).
    if (!listKnown_) return;
    auto start = std::chrono::steady_clock::now();
    for (;;) {
        while (index_ < count_ && stepFor(checkList_[index_]) == Step::Refuse) {
            refuse(checkList_[index_].name);
        }
        if (index_ >= count_) {
            finishPass();
            return;
        }
        auto request = inFlight_.find(index_);
        if (stepFor(checkList_[index_]) == Step::Download) {
            if (request == inFlight_.end()) {
                startFile(index_);
            } else if (request->second->ended()) {
                if (!takeEnded()) return;
                start = std::chrono::steady_clock::now();
                continue;
            }
            stopWalk();
            if (!fillWindow(start)) rescheduleUpdate();
            return;
        }
        // Stored meanwhile by an earlier entry of the same name.
        if (request != inFlight_.end()) inFlight_.erase(request);
        // A run of unchanged names; the one that ends it, if any, is handled at once above. At
        // least one name a step, so that a step after the frame's budget still moves on.
        const auto deadline = walkDeadline(start);
        bool skipping = true;
        for (bool first = true; skipping && (first || std::chrono::steady_clock::now() < deadline);
             first = false) {
            if (!passOver(checkList_[index_].name)) return;
            ++index_;
            if (index_ == count_) {
                finishPass();
                return;
            }
            skipping = stepFor(checkList_[index_]) == Step::Skip;
            if (skipping) {
                tellListeners([](FileCheckDelegate* listener) { listener->checkOneFinish(); });
            }
        }
        if (skipping) break;
    }
    rescheduleUpdate();
}

std::chrono::steady_clock::time_point FileCheck::walkDeadline(
    std::chrono::steady_clock::time_point start) const {
    auto own = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(kSkipBudget);
    return std::min(own, tern::Director::shared()->budgetEnd());
}

void FileCheck::rescheduleUpdate() {
    // Walked on in the main thread's queue, where it shares the frame's budget with the
    // deliveries: between them while transfers are outstanding, else with what remains of it.
    const unsigned walk = ++walk_;
    tern::mainthread::post([this, walk] {
        if (walk == walk_) update(0);
    });
}

void FileCheck::stopWalk() {
    ++walk_;
}

bool FileCheck::passOver(const std::string& entry) {
    if (!waitingRequesters_.count(entry)) return true;
    // A copy: the answer may run scripts that add to the check list.
    const std::string name = entry;
    unsigned generation = generation_;
    tern::FileUtils* files = tern::FileUtils::shared();
    if (!files->fileExists(name)) {
        // Not fetched (not listed, or listed as what the app has) and not there: a failed file.
        onDemandFailed(name);
        tellListeners([](FileCheckDelegate* listener) { listener->failWithError(); });
        return generation == generation_;
    }
    std::vector<tern::Retained<tern::Object>> requesters = std::move(waitingRequesters_[name]);
    waitingRequesters_.erase(name);
    std::string path = files->fullPathForFilename(name);
    for (const auto& requester : requesters) {
        if (requester && generation == generation_) {
            MyLua::fileDownloadOK(requester.get(), path.c_str());
        }
    }
    return generation == generation_;
}

void FileCheck::onDemandFailed(const std::string& name) {
    // Cleared, so that a later request for the name asks again.
    if (!waitingRequesters_.erase(name)) return;
    tern::log(texts::update::kOnDemandFailed, tern::quoteForLog(name).c_str());
}

void FileCheck::finishPass() {
    if (!store_.idle() || storingList_) {
        // checkFinish is told once every file of the pass is in place and recorded, and the list
        // is stored.
        finishWhenStored_ = true;
        if (!store_.idle()) storeInBackground();
        return;
    }
    finishWhenStored_ = false;
    unsigned generation = generation_;
    finishing_ = true;
    tellListeners([](FileCheckDelegate* listener) { listener->checkFinish(); });
    // Re-initialised, or a new pass started meanwhile (its list takes the held names).
    if (generation != generation_) return;
    finishing_ = false;
    cancelFiles();
    checkList_.clear();
    index_ = count_ = 0;
    if (heldOnDemand_.empty()) return;
    // Asked for while the end was told: walked from the next frame, never inside a listener.
    for (std::string& name : heldOnDemand_) checkList_.push_back(CheckEntry{std::move(name)});
    heldOnDemand_.clear();
    count_ = static_cast<int>(checkList_.size());
    rescheduleUpdate();
}

void FileCheck::setParallelRequests(int requests) {
    parallelRequests_ = std::clamp(requests, 1, kMostParallelRequests);
    // One at a time needs no limit; several share as many kept connections.
    tern::HttpClient::shared().setConnectionsPerHost(parallelRequests_ > 1 ? parallelRequests_ : 0);
}

void FileCheck::startFile(int position) {
    stopWalk();
    const std::string& name = checkList_[position].name;
    // The requests ahead wait in one lane, so that each goes out as one before it ends, not a
    // frame later.
    auto* request = new FileRequest(this, position, name, {kFileLane, parallelRequests_});
    inFlight_.emplace(position, request);
    request->release();
    request->start(serverRootUrl_ + update::urlPath(name),
                   update::downloadDirectory(rootLocal_, name));
}

bool FileCheck::fillWindow(std::chrono::steady_clock::time_point start) {
    lookahead_ = std::max(lookahead_, index_ + 1);
    while (static_cast<int>(inFlight_.size()) < kRequestsAhead && lookahead_ < count_) {
        if (std::chrono::steady_clock::now() >= walkDeadline(start)) return false;
        const CheckEntry& entry = checkList_[lookahead_];
        // A name asked for twice is fetched once; its later entry is judged when it is reached.
        if (stepFor(entry) == Step::Download &&
            std::none_of(inFlight_.begin(), inFlight_.end(), [&](const auto& request) {
                return request.second->name() == entry.name;
            })) {
            startFile(lookahead_);
        }
        ++lookahead_;
    }
    return true;
}

void FileCheck::fileEnded(int position) {
    if (position == index_) update(0);
}

void FileCheck::cancelFiles() {
    std::map<int, tern::Retained<FileRequest>> cancelled;
    cancelled.swap(inFlight_);
    lookahead_ = 0;
}

void FileCheck::refuse(const std::string& name) {
    tern::log(texts::update::kRefusedName, tern::quoteForLog(name).c_str());
    fileFailed(name);
    ++index_;
}

void FileCheck::fileFailed(const std::string& name) {
    if (!update::isOnDemandName(name)) failedFiles_.insert(name);
    onDemandFailed(name);
    tellListeners([](FileCheckDelegate* listener) { listener->failWithError(); });
}

bool FileCheck::holdsBodyInMemory(const std::string&) {
    return fetchingList_;
}

void FileCheck::bodyArrived(const std::string& localPath, HeldBody held) {
    // Only the list comes in memory; other files arrive hashed, through requests of their own.
    if (!fetchingList_) {
        downloadError();
        return;
    }
    auto body = std::make_shared<const HeldBody>(std::move(held));
    std::string publicKey = update::ListTrust::wanted() ? update::updateTrust().listKey : "";
    // Digests taken as the body arrived; the parse and the entry check follow on a worker.
    stopListRead();
    const unsigned read = listRead_;
    tern::worker::run(
        [body, publicKey, trust = listTrust_, name = listName(), announced = announcedListMd5_,
         packaged = packagedRead_] {
            auto list = std::make_shared<VerifiedList>();
            if (!publicKey.empty() && !trust.acceptsDigest(publicKey, name, body->sha256)) {
                list->refusal.push_back(refusal(texts::update::kListSignatureWrong));
                return list;
            }
            if (!update::sameMd5(body->md5, announced)) {
                list->refusal.push_back(
                    refusal(tern::format(texts::update::kListMd5Differs, body->md5.c_str(),
                                         tern::quoteForLog(announced).c_str())));
                return list;
            }
            // What is accepted must read back: the stored list is read under the same limit.
            if (body->bytes.size() > tern::PropertyList::kMaxFileBytes) {
                list->refusal.push_back(refusal(
                    tern::format(texts::update::kListTooLarge, tern::PropertyList::kMaxFileBytes)));
                return list;
            }
            std::string failure;
            std::optional<tern::StringTable> table =
                tern::PropertyList::parseStringTable(body->bytes, "filelist", failure);
            if (!table) {
                list->refusal.push_back(failure);
                list->refusal.push_back(refusal(texts::update::kListNotADictionary));
                return list;
            }
            std::string refusedKey;
            if (!update::acceptsListEntries(*table, &refusedKey)) {
                list->refusal.push_back(refusal(tern::format(
                    texts::update::kListBadEntry, tern::quoteForLog(refusedKey).c_str())));
                return list;
            }
            list->walk = planWalk(*table, packaged.get().get());
            list->table = std::move(table);
            return list;
        },
        [this, read, localPath, body](std::shared_ptr<VerifiedList> list) {
            if (read != listRead_) return;
            for (const std::string& line : list->refusal) tern::log("%s", line.c_str());
            if (!list->table) {
                downloadError();
                return;
            }
            // Its temporary file is made once the leftovers of a crash have been removed.
            whenLocalListsRead([this, read, localPath, body, list] {
                if (read == listRead_) storeList(localPath, body, list);
            });
        });
}

void FileCheck::storeList(const std::string& localPath, std::shared_ptr<const HeldBody> body,
                          std::shared_ptr<VerifiedList> list) {
    if (!tern::FileUtils::directoryExists(rootLocal_)) MyLua::CreateDir(rootLocal_.c_str());
    stopListRead();
    const unsigned read = listRead_;
    const std::string url = serverRootUrl_ + listName();
    fetchingList_ = false;
    storingList_ = true;
    {
        std::lock_guard<std::mutex> lock(listStoresMutex);
        ++listStoresRunning;
    }
    struct Stored {
        bool stored = false;
        bool recorded = false;
    };
    tern::worker::run(
        [localPath, body, keepSignature = update::ListTrust::wanted(), trust = listTrust_,
         root = rootLocal_, name = listName()] {
            // One list is stored at a time, whatever pass a store was started for, so that the
            // MD5 that names the list is never another store's.
            static std::mutex storing;
            std::lock_guard<std::mutex> hold(storing);
            Stored out;
            out.stored = tern::FileUtils::writeFileUnsynced(localPath, body->bytes);
            if (out.stored) {
                // The list is on the disk before the MD5 that names it.
                bool synced = tern::FileUtils::syncFiles({localPath});
                // Its signature, and so the release floor, before the MD5 that names the list.
                if (synced && keepSignature) synced = trust.keep(root, name);
                out.recorded =
                    synced && tern::FileUtils::writeFileAtomically(root + kLocalListMd5, body->md5);
            }
            std::lock_guard<std::mutex> lock(listStoresMutex);
            --listStoresRunning;
            listStoresChanged.notify_all();
            return out;
        },
        [this, read, url, localPath](Stored out) {
            if (read != listRead_) return;
            storingList_ = false;
            // The pass goes on with the list it verified; without its MD5 recorded, the next start
            // fetches the list again.
            if (!out.stored) {
                tern::log(texts::update::kNotStored, tern::quoteForLog(url).c_str(),
                          tern::quoteForLog(localPath).c_str());
            } else if (!out.recorded) {
                tern::log(texts::update::kRecordFailed, kLocalListMd5);
            }
            if (finishWhenStored_) update(0);
        });
    // The walk goes on while the list is stored.
    takeServerList(std::move(list->table), std::move(list->walk));
}

bool FileCheck::acceptsFile(const std::string&, const std::string&, const std::string&) {
    // Only the list is asked for here, and it comes in memory; files have requests of their own.
    return false;
}

bool FileCheck::verifies(const std::string& name, const std::string& md5) const {
    std::optional<std::string_view> expected = textFor(serverFileList_, name);
    if (expected && update::sameMd5(md5, *expected)) return true;
    tern::log(texts::update::kBodyMismatch, tern::quoteForLog(name).c_str(), md5.c_str(),
              std::string(expected.value_or("")).c_str());
    return false;
}

void FileCheck::downloadDidFinish(const std::string&) {
    // Nothing reaches here: the list is stored once verified, and files have requests of their own.
}

bool FileCheck::takeEnded() {
    tern::Retained<FileRequest> request = std::move(inFlight_[index_]);
    inFlight_.erase(index_);
    const std::string name = request->name();
    unsigned generation = generation_;
    if (!request->verified()) {
        fileFailed(name);
        if (generation != generation_) return false;
        ++index_;
        return true;
    }
    if (!localFileList_) localFileList_.emplace();
    std::optional<std::string_view> previous = localFileList_->find(name);
    store_.add({name, request->takeTemporary(), request->localPath(),
                previous ? std::optional<std::string>(*previous) : std::nullopt});
    // The pass goes on as if the file were in place; a lookup of it puts it there first.
    localFileList_->set(name, request->md5());
    if (!scheduler_->isScheduled(this, kRecordKey)) {
        scheduler_->scheduleOnce(
            this, kRecordKey, [this](float) { storeInBackground(); }, 0);
    }
    // A requester is told only of a path that holds the file, on the disk: once it is stored.
    auto waiting = waitingRequesters_.find(name);
    if (waiting != waitingRequesters_.end()) {
        auto& told = toldWhenStored_[name];
        for (auto& requester : waiting->second) told.push_back(std::move(requester));
        waitingRequesters_.erase(waiting);
    }
    ++index_;
    tellListeners([](FileCheckDelegate* listener) { listener->checkOneFinish(); });
    return generation == generation_;
}

void FileCheck::downloadError() {
    if (fetchingList_) {
        // The list failed for good: the pass ends, and this run uses the packaged files.
        fetchingList_ = false;
        unsigned generation = generation_;
        tellListeners([](FileCheckDelegate* listener) { listener->failWithError(); });
        // Held on-demand names are answered from what is there; none is listed.
        if (generation == generation_) takeServerList(std::nullopt);
    }
}

void FileCheck::storeInBackground() {
    if (scheduler_) scheduler_->unschedule(this, kRecordKey);
    if (!localFileList_) localFileList_.emplace();
    store_.start(*localFileList_, rootLocal_ + kLocalList);
}

void FileCheck::storeAndWait() {
    store_.wait();
    storeInBackground();
    store_.wait();
}

void FileCheck::batchSettled(const update::RecordStore::Outcome& outcome) {
    if (outcome.recordFailed) tern::log(texts::update::kRecordFailed, kLocalList);
    if (outcome.dropped.empty()) return;
    if (!localFileList_) localFileList_.emplace();
    update::RecordStore::unrecord(*localFileList_, outcome.dropped);
    for (const update::RecordStore::File& file : outcome.dropped) {
        // Not replaced in this pass: the lookup keeps to the copy it trusts.
        if (!update::isOnDemandName(file.name)) failedFiles_.insert(file.name);
    }
}

void FileCheck::batchDelivered(const update::RecordStore::Outcome& outcome) {
    const unsigned inits = inits_;
    storeInBackground();
    auto tell = [&](const update::RecordStore::File& file, bool stored) {
        auto told = toldWhenStored_.find(file.name);
        if (told == toldWhenStored_.end()) return;
        std::vector<tern::Retained<tern::Object>> requesters = std::move(told->second);
        toldWhenStored_.erase(told);
        if (!stored) {
            tern::log(texts::update::kOnDemandFailed, tern::quoteForLog(file.name).c_str());
            tellListeners([](FileCheckDelegate* listener) { listener->failWithError(); });
            return;
        }
        for (const auto& requester : requesters) {
            if (requester && inits == inits_) {
                MyLua::fileDownloadOK(requester.get(), (rootLocal_ + file.name).c_str());
            }
        }
    };
    for (const update::RecordStore::File& file : outcome.stored) {
        if (inits == inits_) tell(file, true);
    }
    for (const update::RecordStore::File& file : outcome.dropped) {
        if (inits == inits_) tell(file, false);
    }
    if (inits == inits_ && finishWhenStored_ && store_.idle() && !storingList_) update(0);
}

void FileCheck::addDelegate(tern::Object* listener) {
    if (!listener) return;
    auto listeners = std::make_shared<Listeners>(*delegates_);
    listeners->push_back({listener, dynamic_cast<FileCheckDelegate*>(listener)});
    delegates_ = std::move(listeners);
}

void FileCheck::removeDelegate(tern::Object* listener) {
    auto found = std::find_if(delegates_->begin(), delegates_->end(),
                              [&](const Listener& held) { return held.object.get() == listener; });
    if (found == delegates_->end()) return;
    auto listeners = std::make_shared<Listeners>(*delegates_);
    listeners->erase(listeners->begin() + (found - delegates_->begin()));
    delegates_ = std::move(listeners);
}

template <typename Call>
void FileCheck::tellListeners(Call call) {
    // Held, as a listener may remove itself, or others, while it is told.
    std::shared_ptr<const Listeners> listeners = delegates_;
    for (const Listener& listener : *listeners) {
        if (listener.delegate) call(listener.delegate);
    }
}

void FileCheck::downloadWithCB(tern::Object* requester, const char* name) {
    if (!name) return;
    std::string key = name;
    std::string suffix = getSuffix();
    size_t dot = key.rfind('.');
    if (!suffix.empty() && dot != std::string::npos) {
        std::string extension = key.substr(dot);
        size_t slash = key.find_last_of("/\\");
        size_t base = slash == std::string::npos ? 0 : slash + 1;
        bool image = extension.find("png") != std::string::npos ||
                     extension.find("jpg") != std::string::npos ||
                     extension.find("bmp") != std::string::npos;
        if (image && base <= dot &&
            key.substr(base, dot - base).find(suffix) == std::string::npos) {
            key.insert(dot, suffix);
        }
    }
    tern::FileUtils* files = tern::FileUtils::shared();
    if (!files->fileExists(key)) {
        auto waiting = waitingRequesters_.find(key);
        if (waiting != waitingRequesters_.end()) {
            if (requester) waiting->second.emplace_back(requester);
            return;
        }
        auto& requesters = waitingRequesters_[key];
        if (requester) requesters.emplace_back(requester);
        if (!listKnown_ || finishing_) {
            heldOnDemand_.push_back(key);
            return;
        }
        bool start = checkList_.empty();
        if (start) index_ = 0;
        checkList_.push_back(CheckEntry{key});
        count_ = static_cast<int>(checkList_.size());
        if (start) update(0);
        return;
    }
    if (requester) MyLua::fileDownloadOK(requester, files->fullPathForFilename(name).c_str());
}

std::string FileCheck::getFileMd5(const std::string& path) {
    std::string md5 = update::fileMd5Text(path);
    if (md5.empty()) tern::log(texts::update::kFileMissing, path.c_str());
    return md5;
}

std::string FileCheck::getSuffix() {
    return static_cast<int>(tern::GLView::shared()->frameSize().height) > 480 ? "-hd" : "";
}

bool FileCheck::remoteIsNew(const std::string& name) {
    // A verified file still waiting for its rename is put in place before its path is given out.
    if (store_.holds(name)) storeAndWait();
    std::optional<std::string_view> s = textFor(serverFileList_, name);
    if (!s) return false;
    std::optional<std::string_view> t = textFor(staticFileList_, name);
    bool differs = !t || !update::sameMd5(*s, *t);
    if (update::isOnDemandName(name) || !differs) return differs;
    std::string stored = rootLocal_ + name;
    std::optional<std::string_view> l = textFor(localFileList_, name);
    if (failedFiles_.count(name)) {
        // Not replaced in this pass: the packaged copy, or else the last one verified and stored.
        return !t && l && ::access(stored.c_str(), F_OK) == 0;
    }
    if ((!l || !update::sameMd5(*l, *s)) && tern::FileUtils::isConfinedName(name)) {
        ::unlink(stored.c_str());
    }
    return true;
}

std::string FileCheck::getPhonePath() {
    return javaactivity::callForString(activitymethod::kGetPhonePath);
}

void FileCheck::removeLeftoverTemporaries() {
    if (rootLocal_.empty() || !tern::FileUtils::directoryExists(rootLocal_)) return;
    namespace fs = std::filesystem;
    std::error_code error;
    // Links are neither followed nor removed: only what lies inside the writable directory goes.
    fs::recursive_directory_iterator walk(rootLocal_, fs::directory_options::skip_permission_denied,
                                          error);
    int removed = 0;
    for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
        const fs::directory_entry& entry = *walk;
        std::error_code kind;
        if (!entry.is_regular_file(kind) || entry.is_symlink(kind)) continue;
        std::string fileName = entry.path().filename().string();
        if (!tern::FileUtils::isTemporaryName(fileName)) continue;
        // A listed file may carry such a name; what the record holds is kept.
        std::string name = fs::relative(entry.path(), rootLocal_, kind).generic_string();
        if (kind || (localFileList_ && localFileList_->find(name))) continue;
        removed += fs::remove(entry.path(), kind) ? 1 : 0;
    }
    if (removed > 0) tern::log(texts::update::kLeftoverRemoved, removed);
}
