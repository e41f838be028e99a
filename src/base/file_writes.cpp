/*
 * Hands a write to the installed writer, or runs it at once on the caller's thread and calls its
 * done straight after.
 */
#include "base/file_writes.h"

#include <utility>

namespace th {

void FileWrites::write(FileWriter::Work work, FileWriter::Done done)
{
    if (writer_ != nullptr) {
        writer_->write(std::move(work), std::move(done));
        return;
    }
    const WriteResult result = work();
    if (done)
        done(result);
}

bool FileWrites::finish(std::chrono::milliseconds limit)
{
    // Without a writer nothing can be pending, so this is true at once.
    return writer_ == nullptr || writer_->finish(limit);
}

} // namespace th
