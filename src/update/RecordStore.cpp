/*
 * Moves verified files from their temporary names into place and keeps the record on disk in step
 * with them. add() queues a file and starts its sync; start() gathers the queue into a batch,
 * which store() works through on a worker. The outcome returns to the main thread through
 * settle(), reached from the worker's delivery or earlier from wait(), whichever comes first. The
 * batch is shared by both threads, with its mutex and `done` guarding the handover of the outcome.
 */
#include "update/RecordStore.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <set>
#include <string_view>
#include <utility>

#include "engine/base/Worker.h"
#include "engine/data/PropertyList.h"
#include "engine/files/FileUtils.h"

namespace update {

// Held by `batch_` and by both callbacks of start(), so it lives on until delivery even after
// settle() has cleared `batch_`.
struct RecordStore::Batch {
    std::vector<File> files;
    std::vector<std::shared_future<bool>> synced;
    tern::StringTable record;
    std::string recordPath;

    std::mutex mutex;
    std::condition_variable doneChanged;
    bool done = false;     // under `mutex`
    Outcome outcome;       // the worker's until `done`
    bool settled = false;  // the main thread's
};

namespace {

// Allocated once and not deleted, so no destructor runs for the queue at exit.
tern::worker::TaskQueue& contentSyncs() {
    static auto* queue = new tern::worker::TaskQueue(4);
    return *queue;
}

// On the worker: puts the files in place and writes the record, in the order that survives a
// crash at any step.
RecordStore::Outcome store(std::vector<RecordStore::File> files,
                           const std::vector<std::shared_future<bool>>& synced,
                           tern::StringTable record, const std::string& recordPath) {
    RecordStore::Outcome outcome;
    std::vector<std::string> paths;
    std::set<std::string_view> names;
    bool replaces = false;
    // The bytes reach the disk before any name points at them.
    bool ready = true;
    // get() stands before `ready`, so each sync is waited for even after one has failed; no sync
    // is still running when the temporary files are renamed or removed.
    for (const std::shared_future<bool>& bytes : synced) ready = bytes.get() && ready;
    for (const RecordStore::File& file : files) {
        paths.push_back(file.path);
        // A view into `files`, so `names` may be used only before the loop below moves the files
        // out.
        names.insert(file.name);
        replaces = replaces || file.previousMd5;
    }
    // A listed file is not replaced while the record on the disk still names its old MD5: the
    // record first drops the name.
    if (ready && replaces) {
        tern::StringTable without;
        for (const tern::StringTable::Entry& entry : record) {
            if (!names.count(entry.key)) without.set(entry.key, entry.value);
        }
        // If this step fails, no rename is tried: the temporary files are removed and the files in
        // place stay as they were.
        ready = tern::PropertyList::write(without, recordPath) &&
                tern::FileUtils::syncDirectoriesOf({recordPath});
    }
    for (RecordStore::File& file : files) {
        // One failed rename does not stop the others; that file goes to `dropped` alone.
        if (ready && tern::FileUtils::renameOver(file.temporary, file.path)) {
            outcome.stored.push_back(std::move(file));
        } else {
            std::remove(file.temporary.c_str());
            outcome.dropped.push_back(std::move(file));
        }
    }
    if (!ready) {
        outcome.recordFailed = true;
        return outcome;
    }
    // Suppose "a" was renamed and "b" was not: the record then lists the new MD5 for "a" and the
    // earlier one for "b", whose old file is still in place. A dropped file without an earlier MD5
    // leaves the record.
    RecordStore::unrecord(record, outcome.dropped);
    // While the new names cannot be synced, the record on the disk does not list them.
    outcome.recordFailed = !tern::FileUtils::syncDirectoriesOf(paths) ||
                           !tern::PropertyList::write(record, recordPath);
    return outcome;
}

}  // namespace

RecordStore::RecordStore(Listener settled, Listener delivered)
    : settled_(std::move(settled)), delivered_(std::move(delivered)) {}

void RecordStore::add(File file) {
    auto synced = std::make_shared<std::promise<bool>>();
    // `waitingSyncs_` and `waiting_` grow together and are handed over together, so a batch waits
    // for the syncs of exactly its own files.
    waitingSyncs_.push_back(synced->get_future().share());
    // The path is copied into the task because `file` is moved away below.
    contentSyncs().post([synced, temporary = file.temporary] {
        synced->set_value(tern::FileUtils::syncFileContents({temporary}));
    });
    waiting_.push_back(std::move(file));
}

bool RecordStore::holds(const std::string& name) const {
    auto named = [&](const File& file) { return file.name == name; };
    return std::any_of(waiting_.begin(), waiting_.end(), named) ||
           (batch_ && std::any_of(batch_->files.begin(), batch_->files.end(), named));
}

// Does nothing while a batch is being stored; the waiting files then stay queued for a later call.
void RecordStore::start(const tern::StringTable& record, const std::string& recordPath) {
    if (storing() || waiting_.empty()) return;
    auto batch = std::make_shared<Batch>();
    batch->files = std::move(waiting_);
    batch->synced = std::move(waitingSyncs_);
    // A moved-from vector has no guaranteed content, so both are emptied before new files are
    // added.
    waiting_.clear();
    waitingSyncs_.clear();
    batch->record = record;
    batch->recordPath = recordPath;
    // Set before the worker starts, so storing() and holds() already count this batch.
    batch_ = batch;
    // The second callback uses `this`, so the store must outlive the delivery of its batches.
    tern::worker::run(
        [batch] {
            Outcome outcome = store(batch->files, batch->synced, batch->record, batch->recordPath);
            std::lock_guard<std::mutex> hold(batch->mutex);
            batch->outcome = std::move(outcome);
            // Set under the mutex after the outcome is in place, so a wait() that sees `done` also
            // sees the finished outcome.
            batch->done = true;
            batch->doneChanged.notify_all();
            return true;
        },
        [this, batch](bool) {
            settle(batch);
            delivered_(batch->outcome);
        });
}

// Settles without waiting for the delivery, which still comes later and then calls `delivered_`
// alone.
void RecordStore::wait() {
    if (!batch_) return;
    std::shared_ptr<Batch> batch = batch_;
    {
        std::unique_lock<std::mutex> hold(batch->mutex);
        batch->doneChanged.wait(hold, [&] { return batch->done; });
    }
    // Outside the block above, so the mutex is free while the listener runs.
    settle(batch);
}

void RecordStore::settle(const std::shared_ptr<Batch>& batch) {
    // Both wait() and the delivery come here for the same batch; the second one must not report it
    // again.
    if (batch->settled) return;
    batch->settled = true;
    // Cleared before the listener is called, so the listener finds storing() false and may start
    // the next batch.
    if (batch_ == batch) batch_.reset();
    settled_(batch->outcome);
}

void RecordStore::unrecord(tern::StringTable& record, const std::vector<File>& files) {
    std::set<std::string_view> unlisted;
    for (const File& file : files) {
        if (file.previousMd5) {
            record.set(file.name, *file.previousMd5);
        } else {
            unlisted.insert(file.name);
        }
    }
    // Removing names means building the table anew; this skips that when earlier values were
    // merely put back.
    if (unlisted.empty()) return;
    tern::StringTable kept;
    for (const tern::StringTable::Entry& entry : record) {
        if (!unlisted.count(entry.key)) kept.set(entry.key, entry.value);
    }
    record = std::move(kept);
}

}  // namespace update
