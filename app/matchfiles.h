#pragma once

#include <cstddef>
#include <string>

// The files `twoply match` writes as it goes, and the checks made before a
// match starts so that it does not play for nothing.

// The records file: opened and written to at once (its header, or nothing
// more when a resumed match adds to it), so that a path that cannot be
// written stops the match before any game; then one line a game, each
// written through to the file as it comes, so that a stopped or killed
// match keeps every line it wrote.
class RecordsFile {
public:
    RecordsFile() = default;
    ~RecordsFile();
    RecordsFile(const RecordsFile&) = delete;
    RecordsFile& operator=(const RecordsFile&) = delete;

    // Truncates the file and writes `header`, or with `append` adds to what
    // it holds (writing `header` only when it is empty). False, with
    // "PATH: cannot be written (why)" in `error`, on a fault.
    bool open(const std::string& path, bool append, const std::string& header, std::string& error);
    bool isOpen() const { return fd >= 0; }
    bool write(const std::string& text, std::string& error);
    bool close(std::string& error);

private:
    bool failed(std::string& error);

    std::string path;
    int fd = -1;
};

// Whether two paths name the same file: the same file when both exist,
// else the same place once made absolute.
bool samePlace(const std::string& a, const std::string& b);

// Whether `path` names an existing regular file that holds something.
bool holdsSomething(const std::string& path);

// Whether `path` names an existing file that is not a regular one.
bool isSpecialFile(const std::string& path);

// The memory the program may use, in MiB: the machine's, or less when the
// process's address space is limited.
std::size_t usableMiB();
