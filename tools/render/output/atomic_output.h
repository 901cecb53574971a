// Outputs that appear whole or not at all: each is written under a hidden
// temporary name in the destination folder and renamed into place once
// complete. An output that is destroyed before Commit() removes its
// temporary, so a failed run leaves nothing half-written behind; and once
// InstallInterruptCleanup() has run, SIGINT, SIGTERM and SIGHUP remove
// every temporary that exists and end the program with status 128 + the
// signal's number.
#ifndef MORVEX_RENDER_ATOMIC_OUTPUT_H
#define MORVEX_RENDER_ATOMIC_OUTPUT_H

#include <cstdio>
#include <filesystem>
#include <string>

namespace morvex::render {

// The hidden temporary beside `path`: ".NAME.tmp-PID".
std::filesystem::path TemporaryPath(const std::filesystem::path& path);

// Blocks SIGINT, SIGTERM and SIGHUP in the calling thread, and so in every
// thread it starts later, and starts a thread that waits for them: on one,
// it removes every temporary of this file's classes that exists, says so in
// one line on standard error, and exits with 128 + the signal. Call it
// first thing in main, before any thread is started. `program` prefixes
// the line.
// `before_exit` runs first (it erases the progress line).
void InstallInterruptCleanup(const char* program, void (*before_exit)());

class AtomicFile {
public:
    // Opens the temporary for writing. Errors name `shown` (a file's final
    // place when `path` is inside a staging folder), else `path`. Throws
    // RenderError.
    explicit AtomicFile(std::filesystem::path path, std::filesystem::path shown = {});
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    std::FILE* stream() { return stream_; }
    const std::filesystem::path& path() const { return path_; }
    // The name errors give.
    const std::filesystem::path& shown() const { return shown_; }
    // Writes all `size` bytes or throws.
    void Write(const void* data, std::size_t size);
    // Closes and renames the temporary to `path`, replacing any file there.
    // Throws RenderError naming `path` and the system's reason.
    void Commit();

private:
    std::filesystem::path path_;
    std::filesystem::path shown_;
    std::filesystem::path temporary_;
    std::FILE* stream_ = nullptr;
};

// A folder of the tool's files, filled under a temporary name and then
// merged into place: every file of the new set replaces the file of that
// name, files the tool wrote on an earlier run that this run did not write
// again (as `is_ours` tells) are removed, and anything else in the folder
// is left alone. A folder that did not exist is simply renamed into place.
class AtomicDirectory {
public:
    // Throws RenderError naming `path`.
    AtomicDirectory(std::filesystem::path path, bool (*is_ours)(const std::string& file_name));
    ~AtomicDirectory();
    AtomicDirectory(const AtomicDirectory&) = delete;
    AtomicDirectory& operator=(const AtomicDirectory&) = delete;

    // Where to write the folder's files until Commit().
    const std::filesystem::path& staging() const { return temporary_; }
    const std::filesystem::path& path() const { return path_; }
    void Commit();

private:
    std::filesystem::path path_;
    std::filesystem::path temporary_;
    bool (*is_ours_)(const std::string&);
    bool committed_ = false;
};

// Removes from `folder` the temporaries (".NAME.tmp-PID", files or
// folders) of processes that no longer exist, killed before they could
// clean up, and says so in a line each on standard error. Temporaries of
// running processes are left alone.
void ClearStaleTemporaries(const std::filesystem::path& folder);

// Creates `folder` (and its parents) if needed and checks that files can be
// created in it. Throws RenderError naming the folder.
void PrepareOutputFolder(const std::filesystem::path& folder);

}  // namespace morvex::render

#endif
