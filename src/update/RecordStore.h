// The verified files of a pass on their way into place, and the record that lists them
// ("localfilelist.plist"). Each file's bytes are synced as it comes; the files are stored in
// batches, on a worker and one batch at a time, in an order that a crash at any moment cannot
// break: the files' bytes synced, the record written
// without the names they replace (when there are any), the renames, the directories synced, then
// the record with them.
#pragma once

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/StringTable.h"

namespace update {

class RecordStore {
  public:
    // A verified file waiting in its temporary file.
    struct File {
        std::string name;
        std::string temporary;
        std::string path;
        std::optional<std::string> previousMd5;  // what the record listed for the name before
    };
    // What became of a batch: the files put in place and recorded, and the ones that could not be
    // (their temporary files removed).
    struct Outcome {
        std::vector<File> stored;
        std::vector<File> dropped;
        bool recordFailed = false;
    };
    using Listener = std::function<void(const Outcome&)>;

    // On the main thread, `settled` hears of each batch's outcome once: when a wait() ends, or
    // else when the worker's result is delivered. `delivered` hears of it at that delivery, always
    // after `settled`, in the order the batches were started.
    RecordStore(Listener settled, Listener delivered);

    // Starts syncing the file's bytes, beside the transfers still running, so that its batch waits
    // only for the renames, the directories and the record.
    void add(File file);
    // Whether `name` is waiting or in the batch being stored.
    bool holds(const std::string& name) const;
    bool storing() const { return batch_ != nullptr; }
    // Nothing waiting and nothing being stored.
    bool idle() const { return waiting_.empty() && !storing(); }

    // Hands the waiting files over to the worker as one batch, unless one is being stored.
    // `record` is the table as the record is to read once they are in place, written to
    // `recordPath`.
    void start(const tern::StringTable& record, const std::string& recordPath);
    // Waits for the batch being stored, if any, and settles it.
    void wait();

    // The table without the names of files that were not put in place, or with what it listed
    // for them before.
    static void unrecord(tern::StringTable& record, const std::vector<File>& files);

  private:
    struct Batch;
    void settle(const std::shared_ptr<Batch>& batch);

    Listener settled_;
    Listener delivered_;
    std::vector<File> waiting_;
    // Whether each waiting file's bytes reached the disk, once its sync has run.
    std::vector<std::shared_future<bool>> waitingSyncs_;
    std::shared_ptr<Batch> batch_;
};

}  // namespace update
