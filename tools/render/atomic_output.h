// Outputs that appear whole or not at all: each is written under a hidden
// temporary name in the destination folder and renamed into place once
// complete. An output that is destroyed before Commit() removes its
// temporary, so a failed run leaves nothing half-written behind.
#ifndef MORVEX_RENDER_ATOMIC_OUTPUT_H
#define MORVEX_RENDER_ATOMIC_OUTPUT_H

#include <cstdio>
#include <filesystem>
#include <string>

namespace morvex::render {

// The hidden temporary beside `path`: ".NAME.tmp-PID".
std::filesystem::path TemporaryPath(const std::filesystem::path& path);

class AtomicFile {
public:
    // Opens the temporary for writing. Throws RenderError naming `path`.
    explicit AtomicFile(std::filesystem::path path);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    std::FILE* stream() { return stream_; }
    const std::filesystem::path& path() const { return path_; }
    // Writes all `size` bytes or throws.
    void Write(const void* data, std::size_t size);
    // Closes and renames the temporary to `path`, replacing any file there.
    void Commit();

private:
    std::filesystem::path path_;
    std::filesystem::path temporary_;
    std::FILE* stream_ = nullptr;
};

// A folder filled file by file and then renamed into place as a whole,
// replacing an earlier folder of the same name and everything in it.
class AtomicDirectory {
public:
    explicit AtomicDirectory(std::filesystem::path path);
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
    bool committed_ = false;
};

// Creates `folder` (and its parents) if needed and checks that files can be
// created in it. Throws RenderError naming the folder.
void PrepareOutputFolder(const std::filesystem::path& folder);

}  // namespace morvex::render

#endif
