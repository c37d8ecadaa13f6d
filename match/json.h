#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "match/fault.h"

namespace twoply {

// The match's JSON, through nlohmann's JSON for Modern C++: the results
// files (match/results.h) are read into and written from its values. Kept
// inside match/: no public header names these types, so the library's
// consumers need no JSON library.

// A document as it is read: members are found by key, so their order in the
// file does not matter.
using JsonValue = nlohmann::json;
// A document as it is written: members in the order they were added, so that
// the same results always write the same text.
using OrderedJson = nlohmann::ordered_json;

// A string value. Build strings with this rather than by conversion: the
// library declares its converting constructor noexcept, so running out of
// memory there would end the program instead of throwing std::bad_alloc.
OrderedJson jsonString(const std::string& text);

// The deepest nesting read: a results file needs three levels, and a limit
// keeps a hostile file from building a value of unbounded depth.
inline constexpr int kMostJsonDepth = 64;

// Takes a value apart from the leaves up, one entry at a time, leaving it
// empty. The library's own destructor needs memory in proportion to a
// container's size, which may not be there while a fault of memory unwinds,
// and would end the program; a scalar or an empty container goes without
// allocating.
void takeApart(JsonValue& value) noexcept;
void takeApart(OrderedJson& value) noexcept;

// A value that is taken apart (takeApart) when it goes: the root of every
// document read or written here, and everything in it, lives in one.
template <class Json>
class JsonDocument {
public:
    JsonDocument() = default;
    JsonDocument(const JsonDocument&) = delete;
    JsonDocument& operator=(const JsonDocument&) = delete;
    ~JsonDocument() { takeApart(root); }

    Json& value() { return root; }
    const Json& value() const { return root; }

private:
    Json root;
};
using ReadDocument = JsonDocument<JsonValue>;
using WrittenDocument = JsonDocument<OrderedJson>;

// Reads one JSON value filling the whole text (blanks around it allowed),
// refusing nesting deeper than kMostJsonDepth and a key given twice in one
// object. On a fault returns false and fills `fault`: JsonSyntax for text
// that is not JSON, JsonTooDeep, JsonKeyTwice (match/fault.h); the document
// then holds what was read.
bool parseJson(const std::string& text, ReadDocument& document, MatchFault& fault);

// The value as JSON text, two spaces of indent a level; an array or object
// that holds no array or object with something inside is written on one
// line, its entries after ", " and its keys before ": ". Strings are written
// as UTF-8 with '"', '\\', newline and tab escaped as \", \\, \n and \t and
// every other byte below 0x20 as \u00XX; bytes above are written as they are.
// No final newline.
std::string writeJson(const OrderedJson& value);

// The value as a whole number from `low` to `high`, or false when
// it is another kind, a fraction or out of range; `number` is then left alone.
bool wholeNumberOf(const JsonValue& value, std::uint64_t low, std::uint64_t high,
                   std::uint64_t& number);

}  // namespace twoply
