#include "match/json.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <utility>
#include <vector>

namespace twoply {

namespace {

const char* const kIndent = "  ";
// A key longer than this, or one with bytes that do not print, is not quoted
// back in an error.
const std::size_t kMostQuotedKeyBytes = 40;

bool isPrintable(char c) {
    return c >= ' ' && c <= '~';
}

// Reads "N, " or "N: " at `at` of `text` as a whole number, moving past it.
bool readPlace(const std::string& text, std::size_t& at, const std::string& before, int& number) {
    if (text.compare(at, before.size(), before) != 0) {
        return false;
    }
    const char* start = text.c_str() + at + before.size();
    char* end = nullptr;
    const long value = std::strtol(start, &end, 10);
    if (end == start || value < 1 || value > 1000000000 || (*end != ',' && *end != ':') ||
        end[1] != ' ') {
        return false;
    }
    number = static_cast<int>(value);
    at = static_cast<std::size_t>(end + 2 - text.c_str());
    return true;
}

// The library's parse error, "[json.exception...] parse error at line L,
// column C: what", as a fault: its place, and its account as it gave it.
MatchFault syntaxFault(std::size_t byte, const std::string& what) {
    MatchFault fault;
    fault.kind = MatchFaultKind::JsonSyntax;
    fault.byte = byte;
    const std::string kAt = "parse error at ";
    const std::size_t at = what.find(kAt);
    const std::size_t bracket = what.find("] ");
    std::size_t rest = at != std::string::npos ? at + kAt.size() : 0;
    if (at == std::string::npos || !readPlace(what, rest, "line ", fault.line) ||
        !readPlace(what, rest, "column ", fault.column)) {
        fault.line = 0;
        fault.column = 0;
        rest = at != std::string::npos        ? at + kAt.size()
               : bracket != std::string::npos ? bracket + 2
                                              : 0;
    }
    fault.detail = what.substr(rest);
    return fault;
}

// Builds the document from the parser's events (nlohmann's SAX interface),
// refusing a key given twice and nesting past kMostJsonDepth as it goes, so
// that a hostile file stops there. The open containers are kept as
// pointers: each points into its parent, which grows no more until the
// container inside it is closed.
class DocumentBuilder {
public:
    using Number = JsonValue::number_integer_t;
    using Unsigned = JsonValue::number_unsigned_t;
    using Float = JsonValue::number_float_t;
    using String = JsonValue::string_t;

    explicit DocumentBuilder(JsonValue& root) : root(root) {}

    const MatchFault& fault() const { return refusal; }

    bool null() { return place(nullptr) != nullptr; }
    bool boolean(bool value) { return place(value) != nullptr; }
    bool number_integer(Number value) { return place(value) != nullptr; }
    bool number_unsigned(Unsigned value) { return place(value) != nullptr; }
    bool number_float(Float value, const String&) { return place(value) != nullptr; }
    bool string(String& value) {
        // Not JsonValue(value): that constructor is declared noexcept, so
        // running out of memory in it would end the program.
        JsonValue text(JsonValue::value_t::string);
        text.get_ref<String&>() = std::move(value);
        return place(std::move(text)) != nullptr;
    }
    // JSON text holds no binary values; the interface asks for the event.
    bool binary(JsonValue::binary_t&) { return refuse(MatchFaultKind::JsonBinary); }

    bool start_object(std::size_t) { return open(JsonValue::object()); }
    bool start_array(std::size_t) { return open(JsonValue::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(String& key) {
        JsonValue& object = *containers.back();
        if (object.contains(key)) {
            refuse(MatchFaultKind::JsonKeyTwice);
            refusal.key = quotable(key) ? key : std::string();
            return false;
        }
        member = &object[key];
        return true;
    }

    bool parse_error(std::size_t byte, const std::string&,
                     const nlohmann::detail::exception& fault) {
        refusal = syntaxFault(byte, fault.what());
        return false;
    }

private:
    static bool quotable(const std::string& key) {
        for (char c : key) {
            if (!isPrintable(c)) {
                return false;
            }
        }
        return key.size() <= kMostQuotedKeyBytes;
    }

    // Puts a value where the next one goes: the root, the end of the open
    // array or the member whose key came last.
    JsonValue* place(JsonValue value) {
        if (containers.empty()) {
            root = std::move(value);
            return &root;
        }
        JsonValue& parent = *containers.back();
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return &parent.back();
        }
        *member = std::move(value);
        return member;
    }

    bool open(JsonValue container) {
        if (containers.size() == static_cast<std::size_t>(kMostJsonDepth)) {
            refuse(MatchFaultKind::JsonTooDeep);
            refusal.limit = kMostJsonDepth;
            return false;
        }
        containers.push_back(place(std::move(container)));
        return true;
    }

    bool close() {
        containers.pop_back();
        return true;
    }

    bool refuse(MatchFaultKind kind) {
        refusal = MatchFault();
        refusal.kind = kind;
        return false;
    }

    JsonValue& root;
    std::vector<JsonValue*> containers;
    JsonValue* member = nullptr;
    MatchFault refusal;
};

// --- writing -----------------------------------------------------------------

void writeString(const std::string& text, std::string& out) {
    out += '"';
    for (char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    out += '"';
}

bool isFullContainer(const OrderedJson& value) {
    return value.is_structured() && !value.empty();
}

// Whether a container goes on one line: when nothing inside it holds
// anything.
bool isFlat(const OrderedJson& value) {
    for (const OrderedJson& item : value) {
        if (isFullContainer(item)) {
            return false;
        }
    }
    return true;
}

void newLine(int depth, std::string& out) {
    out += '\n';
    for (int i = 0; i < depth; ++i) {
        out += kIndent;
    }
}

void writeValue(const OrderedJson& value, int depth, std::string& out);

// An array's items or an object's members, between its brackets.
void writeContainer(const OrderedJson& value, int depth, std::string& out) {
    const bool object = value.is_object();
    const bool flat = isFlat(value);
    out += object ? '{' : '[';
    bool first = true;
    for (auto entry = value.begin(); entry != value.end(); ++entry) {
        out += first ? "" : flat ? ", " : ",";
        if (!flat) {
            newLine(depth + 1, out);
        }
        if (object) {
            writeString(entry.key(), out);
            out += ": ";
        }
        writeValue(entry.value(), depth + 1, out);
        first = false;
    }
    if (!flat && !value.empty()) {
        newLine(depth, out);
    }
    out += object ? '}' : ']';
}

void writeValue(const OrderedJson& value, int depth, std::string& out) {
    if (value.is_structured()) {
        writeContainer(value, depth, out);
    } else if (value.is_string()) {
        writeString(value.get_ref<const OrderedJson::string_t&>(), out);
    } else {
        out += value.dump();  // null, true, false or a number
    }
}

template <class Json>
void takeApartValue(Json& value) noexcept {
    while (value.is_structured() && !value.empty()) {
        // Down to the last entry that holds nothing, then off with it.
        Json* parent = &value;
        for (;;) {
            Json& last = parent->is_array() ? parent->back() : std::prev(parent->end()).value();
            if (!last.is_structured() || last.empty()) {
                break;
            }
            parent = &last;
        }
        if (parent->is_array()) {
            parent->template get_ref<typename Json::array_t&>().pop_back();
        } else {
            auto& members = parent->template get_ref<typename Json::object_t&>();
            members.erase(std::prev(members.end()));
        }
    }
}

}  // namespace

void takeApart(JsonValue& value) noexcept {
    takeApartValue(value);
}

void takeApart(OrderedJson& value) noexcept {
    takeApartValue(value);
}

OrderedJson jsonString(const std::string& text) {
    OrderedJson value(OrderedJson::value_t::string);
    value.get_ref<OrderedJson::string_t&>() = text;
    return value;
}

bool parseJson(const std::string& text, ReadDocument& document, MatchFault& fault) {
    JsonValue& value = document.value();
    value = JsonValue();
    DocumentBuilder builder(value);
    if (!JsonValue::sax_parse(text.begin(), text.end(), &builder)) {
        fault = builder.fault();
        return false;
    }
    return true;
}

std::string writeJson(const OrderedJson& value) {
    std::string out;
    writeValue(value, 0, out);
    return out;
}

bool wholeNumberOf(const JsonValue& value, std::uint64_t low, std::uint64_t high,
                   std::uint64_t& number) {
    std::uint64_t read = 0;
    if (value.is_number_unsigned()) {
        read = value.get<std::uint64_t>();
    } else if (value.is_number_integer() && value.get<std::int64_t>() >= 0) {
        read = static_cast<std::uint64_t>(value.get<std::int64_t>());
    } else {
        return false;
    }
    if (read < low || read > high) {
        return false;
    }
    number = read;
    return true;
}

}  // namespace twoply
