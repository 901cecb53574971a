/*
 * Output is built under a hidden temporary name beside its destination and renamed into place by
 * Commit, so an unfinished result never appears under the final name. An object destroyed without
 * a successful Commit removes its temporary. Failures are thrown as RenderError carrying the final
 * path, not the temporary one, while errors during cleanup are ignored.
 */
#include "tools/render/atomic_output.h"

#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "tools/render/render_error.h"

namespace morvex::render {

namespace fs = std::filesystem;

// For out/a.png in process 42 this gives out/.a.png.tmp-42. Staying in the same folder keeps the
// later rename within one file system.
fs::path TemporaryPath(const fs::path& path)
{
    return path.parent_path() / ("." + path.filename().string() + ".tmp-" + std::to_string(getpid()));
}

// The temporary name is derived from the member path_, since the parameter has been moved from;
// path_ must therefore be declared before temporary_.
AtomicFile::AtomicFile(fs::path path) : path_(std::move(path)), temporary_(TemporaryPath(path_))
{
    stream_ = std::fopen(temporary_.c_str(), "wb");
    if (stream_ == nullptr) throw RenderError(path_.string(), "cannot create: " + ErrnoText(errno));
}

AtomicFile::~AtomicFile()
{
    if (stream_ != nullptr) {
        std::fclose(stream_);
        std::error_code ignored;
        fs::remove(temporary_, ignored);
    }
}

void AtomicFile::Write(const void* data, std::size_t size)
{
    if (size != 0 && std::fwrite(data, 1, size, stream_) != size)
        throw RenderError(path_.string(), "cannot write: " + ErrnoText(errno));
}

void AtomicFile::Commit()
{
    const bool flushed = std::fflush(stream_) == 0 && std::ferror(stream_) == 0;
    // Saved because fclose may overwrite errno.
    const int flush_error = errno;
    const bool closed = std::fclose(stream_) == 0;
    // fclose ends the stream even when it fails, so this must be cleared before any throw or the
    // destructor would close it again.
    stream_ = nullptr;
    std::error_code error;
    if (!flushed || !closed) {
        fs::remove(temporary_, error);
        throw RenderError(path_.string(), "cannot write: " + ErrnoText(flushed ? errno : flush_error));
    }
    fs::rename(temporary_, path_, error);
    if (error) {
        std::error_code ignored;
        fs::remove(temporary_, ignored);
        throw RenderError(path_.string(), "cannot rename into place: " + error.message());
    }
}

AtomicDirectory::AtomicDirectory(fs::path path) : path_(std::move(path)), temporary_(TemporaryPath(path_))
{
    std::error_code error;
    fs::remove_all(temporary_, error);
    // create_directory returns false without an error if the folder already exists, hence both
    // tests.
    if (!fs::create_directory(temporary_, error) || error)
        throw RenderError(path_.string(), "cannot create folder: " + error.message());
}

AtomicDirectory::~AtomicDirectory()
{
    if (!committed_) {
        std::error_code ignored;
        fs::remove_all(temporary_, ignored);
    }
}

void AtomicDirectory::Commit()
{
    std::error_code error;
    // An earlier folder is moved aside first: rename cannot replace a
    // folder that has files in it.
    const fs::path old = path_.parent_path() / ("." + path_.filename().string() + ".old-" + std::to_string(getpid()));
    const bool had_old = fs::is_directory(fs::symlink_status(path_, error));
    if (had_old) {
        fs::remove_all(old, error);
        fs::rename(path_, old, error);
        if (error) throw RenderError(path_.string(), "cannot replace the earlier folder: " + error.message());
    }
    fs::rename(temporary_, path_, error);
    if (error) throw RenderError(path_.string(), "cannot rename into place: " + error.message());
    // Set only after the rename, so that a throw above still lets the destructor remove the
    // temporary folder.
    committed_ = true;
    if (had_old) fs::remove_all(old, error);
}

void PrepareOutputFolder(const fs::path& folder)
{
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) throw RenderError(folder.string(), "cannot create the output folder: " + error.message());
    if (!fs::is_directory(folder, error)) throw RenderError(folder.string(), "the output folder is not a folder");
    // Creating entries in a folder needs both write and search permission.
    if (access(folder.c_str(), W_OK | X_OK) != 0)
        throw RenderError(folder.string(), "cannot write to the output folder: " + ErrnoText(errno));
}

}  // namespace morvex::render
