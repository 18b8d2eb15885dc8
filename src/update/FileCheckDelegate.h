// The listener of the update checker's progress. A listener is an engine object that also
// implements this interface; the checker reaches it by a cast from the object.
#pragma once

class FileCheckDelegate {
  public:
    virtual ~FileCheckDelegate() = default;
    // The check list has been worked through; may come more than once for one pass.
    virtual void checkFinish() = 0;
    // One more file is done; the checker's index has already advanced.
    virtual void checkOneFinish() = 0;
    // Never called by the checker.
    virtual void cancelBecauseOf() = 0;
    // A file, the file list or the servers failed.
    virtual void failWithError() = 0;
};
