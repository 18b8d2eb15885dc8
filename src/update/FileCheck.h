// The update checker: compares the resources with the update server's file list, downloads what
// changed into the writable directory, records what it stored, and tells the engine's file lookup
// which names to take from there. One instance per process, never destroyed.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Retained.h"
#include "engine/base/StringTable.h"
#include "engine/files/AbsFileCheck.h"
#include "update/ListSignature.h"
#include "update/RecordStore.h"
#include "update/URLDownload.h"

namespace tern {
class Scheduler;
}
class FileCheckDelegate;

class FileCheck : public tern::AbsFileCheck, public URLDownloadDelegate {
  public:
    static FileCheck* instance();

    // Forgets everything, listeners included, and registers with the engine's file lookup.
    void init();
    // Starts a pass: root server, version, file list, then the files, one at a time or up to
    // parallelRequests() at once.
    void check();
    // One step of the check list; also the walk's queued step.
    void update(float dt);

    void addDelegate(tern::Object* listener);
    void removeDelegate(tern::Object* listener);
    // An on-demand file for a script requester (null for none), told by "callDownloadFinished".
    // Asked for at any moment, it is fetched once or fails once; a failure reaches the listeners
    // as failWithError and leaves nothing waiting, so a later call asks again.
    void downloadWithCB(tern::Object* requester, const char* name);

    const char* serverRoot() const { return serverRootUrl_.c_str(); }
    int getCount() const { return count_; }
    int getIndex() const { return index_; }
    std::string getRootLocalPath() const { return rootLocal_; }
    // 32 upper-case hexadecimal digits, or "" (and a log line) when the file cannot be read.
    static std::string getFileMd5(const std::string& path);

    // The root-server URLs in fallback order (the build's, or the launcher's replacement).
    const std::vector<std::string>& rootServerUrls() const { return rootServerUrls_; }
    void setRootServerUrls(std::vector<std::string> urls) { rootServerUrls_ = std::move(urls); }

    static constexpr int kMostParallelRequests = 16;
    // File requests in flight at once (the build's setting, or the launcher's replacement; init()
    // reads it). Whatever their answers' order, the record and the listeners take the files in
    // list order. Takes effect for files started afterwards; values are kept to 1..16.
    int parallelRequests() const { return parallelRequests_; }
    void setParallelRequests(int requests);

    void rootServerLoadOk(const std::string& body) override;
    void versionMd5LoadOk(const std::string& md5) override;
    void listSignatureLoadOk(const std::string& body) override;
    void serverFilelistDownOK(bool isNew);
    void serverUnreachable() override;
    void downloadDidFinish(const std::string& localPath) override;
    void downloadError() override;
    bool holdsBodyInMemory(const std::string& localPath) override;
    void bodyArrived(const std::string& localPath, HeldBody body) override;
    bool acceptsFile(const std::string& localPath, const std::string& md5,
                     const std::string& temporaryPath) override;

    std::string getSuffix() override;
    bool remoteIsNew(const std::string& name) override;
    std::string getPhonePath() override;

  private:
    class FileRequest;

    FileCheck() = default;

    enum class Step { Skip, Download, Refuse };
    // What the server's list and the packaged one alone tell of a check list entry: a name never
    // fetched, one the app has as listed, or one to judge against the record when it is reached.
    enum class Known : uint8_t { Refused, AsPackaged, ToJudge };
    struct CheckEntry {
        std::string name;
        Known known = Known::ToJudge;
    };
    struct VerifiedList;
    struct StoredList;
    Step stepFor(const CheckEntry& entry) const;
    // The entries a pass walks, in the list's order: every name but the on-demand ones, with what
    // `list` and `packaged` (null when there is none) tell of each.
    static std::vector<CheckEntry> planWalk(const tern::StringTable& list,
                                            const tern::StringTable* packaged);
    // The server's list as stored under rootLocal, when it reads as a valid list.
    std::optional<tern::StringTable> readServerList();
    // The pass's list is known: the check list is made from its entries to walk (`walk`, when
    // they were planned off the frame, else from the list) and the held on-demand names.
    void takeServerList(std::optional<tern::StringTable> list,
                        std::optional<std::vector<CheckEntry>> walk = std::nullopt);
    // A name skipped by the walk: its on-demand requesters get their answer. False when that
    // answer re-initialised the checker or started a new pass.
    bool passOver(const std::string& entry);
    // Clears a waiting entry that could not be answered with a file.
    void onDemandFailed(const std::string& name);
    bool needsDownload(const std::string& name) const;
    // Starts the request for the check list's entry at `position`.
    void startFile(int position);
    // Starts requests for the changed names after the index, until the window is full (a few
    // requests, of which parallelRequests() go out at once and the rest wait in their lane), the
    // list is looked through or the skip budget counted from `start` is spent. False when the
    // budget ran out first, so that the next frame goes on.
    bool fillWindow(std::chrono::steady_clock::time_point start);
    // The end of a walk begun at `start`: the skip budget from then, or the frame's budget
    // (shared with the deliveries) when that ends first.
    std::chrono::steady_clock::time_point walkDeadline(
        std::chrono::steady_clock::time_point start) const;
    // A file request has ended; its result is taken when the index reaches it.
    void fileEnded(int position);
    // Takes the ended request at the index: stored or failed, the index advances and listeners
    // hear of it. False when that re-initialised the checker or started a new pass.
    bool takeEnded();
    // Whether `md5` is what the server's list names for the file `name`.
    bool verifies(const std::string& name, const std::string& md5) const;
    // Cancels every file request, and removes the temporary files they hold.
    void cancelFiles();
    void refuse(const std::string& name);
    void finishPass();
    // The walk goes on in a later step; stopWalk() drops the step waiting.
    void rescheduleUpdate();
    void stopWalk();
    void startRequest(const std::string& url, const std::string& saveDir,
                      std::vector<std::string> fallbacks, URLFETCH kind);
    // The received list verified off the frame and, once accepted, stored off the frame; the
    // pass then takes the table that was verified.
    void storeList(const std::string& localPath, std::shared_ptr<const HeldBody> body,
                   std::shared_ptr<VerifiedList> list);
    // The server's list as named under the base URL and stored under rootLocal.
    std::string listName();
    void fetchList(const std::string& md5);
    // Drops the server's list being read, verified or stored off the frame.
    void stopListRead();
    // Drops the record and the packaged list being read off the frame, and what waits for them.
    void stopLocalListsRead();
    // Runs `next` once the record and the packaged list of the pass are read: at once if they are.
    void whenLocalListsRead(std::function<void()> next);
    // Hands the files verified since the last batch to the store, unless a batch is being stored;
    // once a frame, and again as each batch is done.
    void storeInBackground();
    // Puts every verified file in place and records it before returning: before the record is
    // read or the state dropped, and before a path is looked up that one of them is to hold.
    void storeAndWait();
    // A batch's files that could not be put in place: the names go back to what the record
    // listed before, and the lookup keeps to the copies it trusts.
    void batchSettled(const update::RecordStore::Outcome& outcome);
    // A batch is done: the requesters of its files are told, the next batch starts, and a pass
    // whose end waited for it ends.
    void batchDelivered(const update::RecordStore::Outcome& outcome);
    // A check list entry failed: listeners hear of it, and the lookup keeps to a copy it trusts.
    void fileFailed(const std::string& name);
    // Removes the temporary files that a crash before their rename left in the writable directory.
    void removeLeftoverTemporaries();
    template <typename Call>
    void tellListeners(Call call);

    std::optional<tern::StringTable> serverFileList_;
    // Never changed once read, so that workers planning a walk can read it too.
    std::shared_ptr<const tern::StringTable> staticFileList_;
    std::optional<tern::StringTable> localFileList_;
    std::map<std::string, std::vector<tern::Retained<tern::Object>>> waitingRequesters_;
    int index_ = 0;
    int count_ = 0;
    std::vector<CheckEntry> checkList_;
    std::string rootLocal_;
    std::string serverRootUrl_;
    // A listener as added, and the interface it is told through (null for an object that is not a
    // FileCheckDelegate: held, never told).
    struct Listener {
        tern::Retained<tern::Object> object;
        FileCheckDelegate* delegate;
    };
    using Listeners = std::vector<Listener>;
    // Replaced, never changed in place: a call tells the listeners it started with, whoever is
    // added or removed meanwhile, and the walk tells them of each name it passes without a copy.
    std::shared_ptr<const Listeners> delegates_ = std::make_shared<const Listeners>();
    std::vector<std::string> rootServerUrls_;
    tern::Scheduler* scheduler_ = nullptr;
    // The root-server, version or list request in flight; files have requests of their own.
    tern::Retained<URLDownload> currentDownload_;

    // On-demand names asked for while the pass's list is not known yet or while the end of a pass
    // is being told: they join the check list once that is over, so none is lost or nested.
    std::vector<std::string> heldOnDemand_;
    bool listKnown_ = false;
    bool finishing_ = false;
    // Counts init() calls and passes started over a walk, so that code resumed after a callback
    // can tell that the state it worked on is gone.
    unsigned generation_ = 0;

    // The list request in flight and the MD5 its version reply announced.
    bool fetchingList_ = false;
    std::string announcedListMd5_;
    // In a build that signs its lists: the signature of the list being fetched.
    update::ListTrust listTrust_;
    // Regular files that failed in this pass; the lookup serves them from a trusted copy.
    std::set<std::string> failedFiles_;
    float retryPause_ = 0;
    // File requests by their position in the check list: from the index on, running or ended
    // and waiting for the entries before them.
    std::map<int, tern::Retained<FileRequest>> inFlight_;
    // Positions before this one have been looked at for a request of their own.
    int lookahead_ = 0;
    int parallelRequests_ = 1;
    // Verified files not yet in place, in the order they arrived.
    update::RecordStore store_{[this](const auto& outcome) { batchSettled(outcome); },
                               [this](const auto& outcome) { batchDelivered(outcome); }};
    // On-demand requesters of files taken but not yet in place, told once their batch is done.
    std::map<std::string, std::vector<tern::Retained<tern::Object>>> toldWhenStored_;
    // The pass's last entry is done and checkFinish waits for the store.
    bool finishWhenStored_ = false;
    // Counts init() calls, so that code resumed after a callback can tell that everything it
    // worked on was forgotten.
    unsigned inits_ = 0;
    // Counts the walk's queued steps; only the last one queued runs.
    unsigned walk_ = 0;
    // Lists are parsed, and a received one verified and stored, on a worker; a result is taken
    // only while its read is the current one.
    unsigned listRead_ = 0;
    // The record and the packaged list are read on a worker while the version and the list are
    // fetched; what needs them waits, and the workers that plan the walk take the packaged list
    // from packagedRead_ once it is there.
    unsigned localListsRead_ = 0;
    bool readingLocalLists_ = false;
    std::function<void()> afterLocalLists_;
    std::shared_future<std::shared_ptr<const tern::StringTable>> packagedRead_;
    // The received list is being stored while its pass goes on; the pass's end waits for it.
    bool storingList_ = false;

    static FileCheck* _handle;
};
