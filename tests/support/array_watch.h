#pragma once

#include <functional>
#include <map>
#include <string>

// ArrayWatch: sees arrays being released with delete[], without the help of
// the code that releases them.
//
// The searches release their move arrays and a Player its name with delete[],
// and neither reports it. The test program therefore replaces the global array
// forms of operator new and delete (array_watch.cpp); while a watch is alive,
// every array it was told to watch that reaches delete[] is reported to the
// watch's callback with its label, and isWatched / outstanding show which
// watched arrays are still held. A missing release thus fails a test in every
// build, not only under LeakSanitizer; a release with the scalar delete is
// still caught by AddressSanitizer, since the arrays come from malloc.
//
// One watch at a time: a second live watch is a fault of the test and aborts.
// The callback is the caller's and must stay valid while the watch lives; it
// must not allocate arrays itself.
class ArrayWatch {
public:
    explicit ArrayWatch(std::function<void(const std::string& label)> onRelease);
    ~ArrayWatch();
    ArrayWatch(const ArrayWatch&) = delete;
    ArrayWatch& operator=(const ArrayWatch&) = delete;

    // Reports the release of array under label, once.
    void watch(const void* array, const std::string& label);
    // Watched and not yet released.
    bool isWatched(const void* array) const;
    int outstanding() const;
    // The latest array that operator new[] handed out while this watch lives
    // (null before the first), for arrays an object allocates privately.
    const void* lastAllocated() const;

    // Called by the replaced operators; not for tests.
    void noteAllocated(void* array);
    void noteReleased(void* array);

private:
    std::function<void(const std::string&)> onRelease;
    std::map<const void*, std::string> labels;
    const void* last = nullptr;
};
