#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace twoply {

// JsonValue: one JSON value with everything inside it, the building block of
// the match's results files, which this small reader and writer handle
// without any library beyond the standard one.
//
// A value owns its items and members; copies are deep. Objects keep their
// members in the order they were added or read, so a document writes back in
// the order it was built, and two equal documents write the same text.
// Numbers keep their text: integers of any size (a 64-bit seed) survive a
// round trip exactly, and the getters convert on demand.
struct JsonMember;
class JsonReader;

class JsonValue {
public:
    enum class Kind { Null, Boolean, Number, String, Array, Object };

    JsonValue();  // null
    static JsonValue boolean(bool value);
    static JsonValue number(std::int64_t value);
    static JsonValue number(std::uint64_t value);
    static JsonValue string(std::string value);
    static JsonValue array();
    static JsonValue object();

    Kind getKind() const { return kind; }

    // Arrays: appends an item; items() is empty for any other kind.
    void push(JsonValue item);
    const std::vector<JsonValue>& items() const { return itemList; }

    // Objects: appends a member (the caller keeps the keys distinct); find
    // gives null when there is no such key or this is not an object.
    void add(const std::string& key, JsonValue value);
    const JsonValue* find(const std::string& key) const;
    const std::vector<JsonMember>& members() const { return memberList; }

    // Each is false, and leaves its argument alone, when the value is of
    // another kind or, for the integers, not a whole number in range.
    bool getBoolean(bool& value) const;
    bool getString(std::string& value) const;
    bool getInteger(std::int64_t& value) const;
    bool getUnsigned(std::uint64_t& value) const;
    // A number's digits as written or read, such as "-12" or "2.5e3".
    bool getNumberText(std::string& value) const;

private:
    friend class JsonReader;  // makes numbers from text it has checked

    Kind kind;
    bool flag;
    std::string text;  // a string's contents or a number's digits
    std::vector<JsonValue> itemList;
    std::vector<JsonMember> memberList;
};

struct JsonMember {
    std::string key;
    JsonValue value;
};

// The value as JSON text, two spaces of indent a level; an array or object
// that holds no array or object with something inside is written on one
// line. No final newline.
std::string writeJson(const JsonValue& value);

// Reads one JSON value filling the whole text (blanks around it allowed).
// On a fault returns false and sets `error` to "line L, column C: what";
// `value` is then unspecified. Nesting deeper than 64 levels is refused.
bool parseJson(const std::string& text, JsonValue& value, std::string& error);

}  // namespace twoply
