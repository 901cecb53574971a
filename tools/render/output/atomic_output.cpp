/*
 * Writes files and folders under temporary names and moves them into place on Commit, with a
 * process-wide registry of the temporaries that exist. AtomicFile and AtomicDirectory register a
 * name when constructed and drop it when committed or destroyed, doing the file system step under
 * the registry's lock. The interrupt thread takes the same lock to delete whatever is still
 * registered before it ends the process. Temporaries that outlive their process are found later by
 * ClearStaleTemporaries, which reads the process number back out of the name, so it and
 * TemporaryPath have to agree on the format.
 */
#include "tools/render/output/atomic_output.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

#include "tools/render/common/render_error.h"

namespace morvex::render {

namespace fs = std::filesystem;

namespace {

// Every temporary that may exist now. A temporary is registered before it
// is created and forgotten after it is renamed or removed, and creating,
// renaming and removing happen under the registry's lock, so the
// interrupt thread, which takes the lock and never gives it back, sees
// every temporary there is and races with none.
class TemporaryRegistry {
public:
    // A function-local static is built on first use, and that is thread-safe, so the worker
    // threads and the interrupt thread share one registry.
    static TemporaryRegistry& Get()
    {
        static TemporaryRegistry registry;
        return registry;
    }
    // Handed out, not locked inside the methods, so that a caller can hold it across both the file
    // system step and the matching Add or Forget.
    std::mutex& mutex() { return mutex_; }
    // Callers hold mutex().
    void Add(const fs::path& p) { paths_.insert(p); }
    void Forget(const fs::path& p) { paths_.erase(p); }
    // Walks the sorted set backwards because a folder sorts before the paths inside it: a
    // temporary within a staging folder goes first, then the folder. Errors are ignored so that
    // one failure does not keep the rest from being removed.
    void RemoveAll()
    {
        std::error_code ignored;
        for (auto it = paths_.rbegin(); it != paths_.rend(); ++it) fs::remove_all(*it, ignored);
        paths_.clear();
    }

private:
    std::mutex mutex_;
    std::set<fs::path> paths_;
};

const char* SignalName(int signal)
{
    switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: return "a signal";
    }
}

// Blocking and waiting use this one set, since sigwait needs the signals it waits for to be
// blocked.
sigset_t CleanupSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

// Takes files, folders and paths that are already gone. Errors are dropped because it runs in
// destructors and while another error is being reported. Callers hold the registry's lock.
void RemoveTemporary(const fs::path& p)
{
    std::error_code ignored;
    fs::remove_all(p, ignored);
}

}  // namespace

// For out/sheet.png in process 4242 this gives out/.sheet.png.tmp-4242. Staying in the same folder
// keeps the rename within one file system. The name depends only on path and process, so two
// outputs for the same path must not be open at once.
fs::path TemporaryPath(const fs::path& path)
{
    return path.parent_path() / ("." + path.filename().string() + ".tmp-" + std::to_string(getpid()));
}

void InstallInterruptCleanup(const char* program, void (*before_exit)())
{
    const sigset_t set = CleanupSignals();
    // Has to come before the thread starts, which inherits the mask. A signal left unblocked in
    // some thread would take its default action and end the process with no cleanup.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread([set, program, before_exit] {
        int signal = 0;
        while (sigwait(&set, &signal) != 0) {
        }
        TemporaryRegistry& registry = TemporaryRegistry::Get();
        registry.mutex().lock();  // held until exit: no temporary is made after this
        registry.RemoveAll();
        // Runs with the registry locked, so it must not create, commit or destroy an output: that
        // would wait for ever.
        before_exit();
        std::fprintf(stderr, "%s: interrupted by %s: unfinished outputs removed\n", program, SignalName(signal));
        std::fflush(stderr);
        // Leaves without running static destructors or exit handlers, as other threads may still
        // be working or waiting for the lock. SIGINT, number 2, gives status 130.
        _exit(128 + signal);
    }).detach();
}

// The initialisers rely on path_ being declared first: shown_ and temporary_ are derived from it
// after the argument has been moved away.
AtomicFile::AtomicFile(fs::path path, fs::path shown)
    : path_(std::move(path)), shown_(shown.empty() ? path_ : std::move(shown)), temporary_(TemporaryPath(path_))
{
    TemporaryRegistry& registry = TemporaryRegistry::Get();
    std::lock_guard<std::mutex> lock(registry.mutex());
    registry.Add(temporary_);
    stream_ = std::fopen(temporary_.c_str(), "wb");
    if (stream_ == nullptr) {
        // Saved at once, because later calls may change errno. The name is forgotten here since a
        // constructor that throws runs no destructor.
        const int error = errno;
        registry.Forget(temporary_);
        throw RenderError(shown_.string(), "cannot create: " + ErrnoText(error));
    }
}

// An open stream means Commit was not reached. Commit clears stream_ on success and failure alike,
// so nothing is closed or removed twice.
AtomicFile::~AtomicFile()
{
    if (stream_ != nullptr) {
        std::fclose(stream_);
        TemporaryRegistry& registry = TemporaryRegistry::Get();
        std::lock_guard<std::mutex> lock(registry.mutex());
        RemoveTemporary(temporary_);
        registry.Forget(temporary_);
    }
}

// A size of 0 skips fwrite, so data may then be null. The stream is buffered, so a full disk may
// show up only in Commit.
void AtomicFile::Write(const void* data, std::size_t size)
{
    if (size != 0 && std::fwrite(data, 1, size, stream_) != size)
        throw RenderError(shown_.string(), "cannot write: " + ErrnoText(errno));
}

void AtomicFile::Commit()
{
    // Cleared so that a stale value is not reported. The stream's error flag may date from an
    // earlier write, leaving errno at 0; the message then falls back to "write error".
    errno = 0;
    const bool flushed = std::fflush(stream_) == 0 && std::ferror(stream_) == 0;
    const int flush_error = errno;
    errno = 0;
    const bool closed = std::fclose(stream_) == 0;
    const int close_error = errno;
    // The stream is gone even when fclose fails, so the destructor must not see it again.
    stream_ = nullptr;
    TemporaryRegistry& registry = TemporaryRegistry::Get();
    std::lock_guard<std::mutex> lock(registry.mutex());
    if (!flushed || !closed) {
        RemoveTemporary(temporary_);
        registry.Forget(temporary_);
        const int error = !flushed ? flush_error : close_error;
        throw RenderError(shown_.string(), "cannot write: " + (error != 0 ? ErrnoText(error) : std::string("write error")));
    }
    std::error_code error;
    // Replaces an existing file in one step, so a reader finds either the old file or the new one.
    fs::rename(temporary_, path_, error);
    if (error) RemoveTemporary(temporary_);
    registry.Forget(temporary_);
    if (error) throw RenderError(shown_.string(), "cannot rename into place: " + error.message());
}

// The parent folder has to exist, as only one level is created. A leftover from an earlier process
// with the same number is cleared first, and create_directory returning false covers a folder that
// is still there.
AtomicDirectory::AtomicDirectory(fs::path path, bool (*is_ours)(const std::string&))
    : path_(std::move(path)), temporary_(TemporaryPath(path_)), is_ours_(is_ours)
{
    TemporaryRegistry& registry = TemporaryRegistry::Get();
    std::lock_guard<std::mutex> lock(registry.mutex());
    std::error_code error;
    registry.Add(temporary_);
    fs::remove_all(temporary_, error);
    if (!fs::create_directory(temporary_, error) || error) {
        registry.Forget(temporary_);
        throw RenderError(path_.string(), "cannot create folder: " + error.message());
    }
}

// Also cleans up after a Commit that threw: committed_ is still false then, and Commit's lock has
// been released by the unwinding.
AtomicDirectory::~AtomicDirectory()
{
    if (!committed_) {
        TemporaryRegistry& registry = TemporaryRegistry::Get();
        std::lock_guard<std::mutex> lock(registry.mutex());
        RemoveTemporary(temporary_);
        registry.Forget(temporary_);
    }
}

// Holds the lock through the whole merge, so an interrupt waits until the files have been moved.
void AtomicDirectory::Commit()
{
    TemporaryRegistry& registry = TemporaryRegistry::Get();
    std::lock_guard<std::mutex> lock(registry.mutex());
    std::error_code error;
    // Does not follow links: a symbolic link at path_ counts as existing and not as a folder, so
    // it is refused below, even if it points to one.
    const fs::file_status existing = fs::symlink_status(path_, error);
    if (!fs::exists(existing)) {
        fs::rename(temporary_, path_, error);
        if (error) throw RenderError(path_.string(), "cannot rename into place: " + error.message());
    } else {
        if (!fs::is_directory(existing))
            throw RenderError(path_.string(), "cannot replace: there is a file of that name, not a folder");
        std::set<std::string> written;
        for (const fs::directory_entry& e : fs::directory_iterator(temporary_, error)) {
            const std::string name = e.path().filename().string();
            fs::rename(e.path(), path_ / name, error);
            if (error) throw RenderError((path_ / name).string(), "cannot rename into place: " + error.message());
            written.insert(name);
        }
        // An iterator that cannot open the folder equals the end iterator, so the loop runs zero
        // times and only this check tells that from an empty folder.
        if (error) throw RenderError(path_.string(), "cannot read the new files: " + error.message());
        // Files of an earlier run that this one did not write again.
        std::vector<fs::path> stale;
        // Collected first and deleted afterwards, so the folder does not change under the
        // iterator. If an earlier run left a.png and b.png and this one wrote a.png, b.png is
        // stale provided is_ours_ accepts it; with no is_ours_ nothing is.
        for (const fs::directory_entry& e : fs::directory_iterator(path_, error)) {
            const std::string name = e.path().filename().string();
            if (is_ours_ != nullptr && is_ours_(name) && written.count(name) == 0) stale.push_back(e.path());
        }
        for (const fs::path& p : stale) fs::remove(p, error);
        RemoveTemporary(temporary_);
    }
    registry.Forget(temporary_);
    committed_ = true;
}

// An existing folder is fine. Creating files in it takes both write and search permission, hence
// the two access flags.
void PrepareOutputFolder(const fs::path& folder)
{
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) throw RenderError(folder.string(), "cannot create the output folder: " + error.message());
    if (!fs::is_directory(folder, error)) throw RenderError(folder.string(), "the output folder is not a folder");
    if (access(folder.c_str(), W_OK | X_OK) != 0)
        throw RenderError(folder.string(), "cannot write to the output folder: " + ErrnoText(errno));
}

}  // namespace morvex::render

namespace morvex::render {

void ClearStaleTemporaries(const fs::path& folder)
{
    std::error_code error;
    fs::directory_iterator entries(folder.empty() ? fs::path(".") : folder, error);
    if (error) return;  // an unreadable folder fails later, with its reason
    std::vector<std::pair<fs::path, long>> stale;
    for (const fs::directory_entry& entry : entries) {
        const std::string name = entry.path().filename().string();
        // The last mark counts, since NAME may contain ".tmp-" itself. In .a.tmp-7 the mark is at
        // 2 and the digits start at 7; a mark below 2 would mean an empty NAME.
        const std::size_t mark = name.rfind(".tmp-");
        if (name.size() < 2 || name[0] != '.' || mark == std::string::npos || mark < 2 || mark + 5 == name.size())
            continue;
        const std::string digits = name.substr(mark + 5);
        // Nine digits at most fit a 32-bit pid, so neither stol nor the cast below can overflow.
        if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
        const long pid = std::stol(digits);
        // A process that exists, or exists under another user, keeps its
        // temporaries.
        if (pid <= 0 || pid == getpid() || kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        // Signal 0 only asked whether the process exists, and ESRCH said it does not. For the
        // current folder the bare name is kept, so messages show no leading "./".
        stale.emplace_back(folder.empty() ? entry.path().filename() : entry.path(), pid);
    }
    // Directory order is unspecified; sorting makes the messages come out in a fixed order.
    std::sort(stale.begin(), stale.end());
    for (const auto& [path, pid] : stale) {
        fs::remove_all(path, error);
        if (error)
            std::fprintf(stderr, "morvex-render: %s: cannot remove this temporary of an ended run: %s\n",
                         path.c_str(), error.message().c_str());
        else
            std::fprintf(stderr, "morvex-render: removed %s, a temporary left by an ended run (process %ld)\n",
                         path.c_str(), pid);
    }
}

}  // namespace morvex::render
