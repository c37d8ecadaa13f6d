#pragma once

#include <cstddef>
#include <string>

#include "match/results.h"
#include "play/gameloop.h"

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

// The results file of a run, rewritten into place as games finish (at most
// once a second, and at the end), so that a killed match leaves a valid
// file to resume. A file that is not a regular one (a device, a pipe) is
// written once, at the end. Each write that fails says why in `error`, in
// the terminal's words.
class ResultsWriter {
public:
    ResultsWriter(std::string path, twoply::MatchResults results)
        : path(std::move(path)), results(std::move(results)), inPlace(isSpecialFile(this->path)) {}

    void add(const twoply::FinishedGame& game) {
        results.results.push_back({game.game.index, game.result});
    }
    // The first write, before any game: the write test.
    bool start(std::string& error) { return inPlace || write(error); }
    // After a game, when a second has passed since the last write.
    bool update(double now, std::string& error) {
        const double kInterval = 1.0;
        if (inPlace || now - lastWrite < kInterval) {
            return true;
        }
        lastWrite = now;
        return write(error);
    }
    bool finish(std::string& error) { return write(error); }

private:
    // The results sorted by index, written over the file; none without a
    // path.
    bool write(std::string& error);

    std::string path;
    twoply::MatchResults results;
    bool inPlace;
    double lastWrite = 0;
};
