#include "support/array_watch.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <utility>

namespace {

ArrayWatch* activeWatch = nullptr;

void* allocateArray(std::size_t size) {
    // malloc(0) may return null; an array of no elements still needs an address.
    void* array = std::malloc(size == 0 ? 1 : size);
    if (array != nullptr && activeWatch != nullptr) {
        activeWatch->noteAllocated(array);
    }
    return array;
}

void releaseArray(void* array) {
    if (array == nullptr) {
        return;
    }
    if (activeWatch != nullptr) {
        activeWatch->noteReleased(array);
    }
    std::free(array);
}

}  // namespace

// The replaceable array forms, all of them, so that every new[] and delete[]
// of the test program goes through the pair above.
void* operator new[](std::size_t size) {
    void* array = allocateArray(size);
    if (array == nullptr) {
        throw std::bad_alloc();
    }
    return array;
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocateArray(size);
}

void operator delete[](void* array) noexcept {
    releaseArray(array);
}

void operator delete[](void* array, std::size_t) noexcept {
    releaseArray(array);
}

void operator delete[](void* array, const std::nothrow_t&) noexcept {
    releaseArray(array);
}

ArrayWatch::ArrayWatch(std::function<void(const std::string& label)> onRelease)
    : onRelease(std::move(onRelease)) {
    if (activeWatch != nullptr) {
        std::fputs("ArrayWatch: a second watch while one is alive\n", stderr);
        std::abort();
    }
    activeWatch = this;
}

ArrayWatch::~ArrayWatch() {
    activeWatch = nullptr;
}

void ArrayWatch::watch(const void* array, const std::string& label) {
    labels[array] = label;
}

bool ArrayWatch::isWatched(const void* array) const {
    return labels.count(array) != 0;
}

int ArrayWatch::outstanding() const {
    return static_cast<int>(labels.size());
}

const void* ArrayWatch::lastAllocated() const {
    return last;
}

void ArrayWatch::noteAllocated(void* array) {
    last = array;
}

void ArrayWatch::noteReleased(void* array) {
    auto found = labels.find(array);
    if (found == labels.end()) {
        return;
    }
    // Forget the array before reporting, so that its address may be reused.
    const std::string label = std::move(found->second);
    labels.erase(found);
    onRelease(label);
}
