#pragma once

#include <charconv>
#include <string_view>
#include <system_error>

namespace twoply {

// Reads the whole of `text` as one number of type T (an integer in decimal,
// or a floating-point number in std::from_chars' general form), with no
// sign but a leading '-', no spaces and nothing after it. "010" is ten, not
// eight. `value` is left as it was when the text is not such a number or
// the number does not fit T.
template <class T>
bool readWhole(std::string_view text, T& value) {
    T read{};
    const char* end = text.data() + text.size();
    const std::from_chars_result result = std::from_chars(text.data(), end, read);
    if (text.empty() || result.ec != std::errc() || result.ptr != end) {
        return false;
    }
    value = read;
    return true;
}

}  // namespace twoply
