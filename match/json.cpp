#include "match/json.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace twoply {

namespace {

const int kMaxDepth = 64;
const char* const kIndent = "  ";

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isIntegerText(const std::string& text) {
    return text.find_first_of(".eE") == std::string::npos;
}

// An array or object with something inside: what keeps its parent from
// going on one line.
bool isFullContainer(const JsonValue& value) {
    return !value.items().empty() || !value.members().empty();
}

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

void writeValue(const JsonValue& value, int depth, std::string& out);

// Whether a container goes on one line: when nothing inside it holds
// anything.
bool isFlat(const JsonValue& value) {
    for (const JsonValue& item : value.items()) {
        if (isFullContainer(item)) {
            return false;
        }
    }
    for (const JsonMember& member : value.members()) {
        if (isFullContainer(member.value)) {
            return false;
        }
    }
    return true;
}

void startEntry(bool first, bool flat, int depth, std::string& out) {
    if (!first) {
        out += ',';
    }
    if (flat) {
        out += first ? "" : " ";
        return;
    }
    out += '\n';
    for (int i = 0; i < depth; ++i) {
        out += kIndent;
    }
}

void closeContainer(bool empty, bool flat, int depth, char close, std::string& out) {
    if (!empty && !flat) {
        out += '\n';
        for (int i = 0; i < depth; ++i) {
            out += kIndent;
        }
    }
    out += close;
}

void writeValue(const JsonValue& value, int depth, std::string& out) {
    std::string text;
    bool flag = false;
    switch (value.getKind()) {
        case JsonValue::Kind::Null:
            out += "null";
            return;
        case JsonValue::Kind::Boolean:
            value.getBoolean(flag);
            out += flag ? "true" : "false";
            return;
        case JsonValue::Kind::Number:
            value.getNumberText(text);
            out += text;
            return;
        case JsonValue::Kind::String:
            value.getString(text);
            writeString(text, out);
            return;
        case JsonValue::Kind::Array: {
            const bool flat = isFlat(value);
            out += '[';
            bool first = true;
            for (const JsonValue& item : value.items()) {
                startEntry(first, flat, depth + 1, out);
                writeValue(item, depth + 1, out);
                first = false;
            }
            closeContainer(value.items().empty(), flat, depth, ']', out);
            return;
        }
        case JsonValue::Kind::Object: {
            const bool flat = isFlat(value);
            out += '{';
            bool first = true;
            for (const JsonMember& member : value.members()) {
                startEntry(first, flat, depth + 1, out);
                writeString(member.key, out);
                out += ": ";
                writeValue(member.value, depth + 1, out);
                first = false;
            }
            closeContainer(value.members().empty(), flat, depth, '}', out);
            return;
        }
    }
}

}  // namespace

// --- reading -----------------------------------------------------------------

// The parser: a recursive descent over the text, which it only borrows.
class JsonReader {
public:
    explicit JsonReader(const std::string& text) : text(text) {}

    bool readDocument(JsonValue& value) {
        skipBlanks();
        if (!readValue(value, 0)) {
            return false;
        }
        skipBlanks();
        return at == text.size() || fail("text after the end of the document");
    }

    // "line L, column C: what" for the fault, where it was found.
    std::string error() const {
        int line = 1;
        std::size_t lineStart = 0;
        for (std::size_t i = 0; i < errorAt && i < text.size(); ++i) {
            if (text[i] == '\n') {
                ++line;
                lineStart = i + 1;
            }
        }
        return "line " + std::to_string(line) + ", column " +
               std::to_string(errorAt - lineStart + 1) + ": " + errorText;
    }

private:
    bool fail(const std::string& what) {
        errorAt = at;
        errorText = what;
        return false;
    }

    void skipBlanks() {
        while (at < text.size() && isBlank(text[at])) {
            ++at;
        }
    }

    bool peekIs(char c) const { return at < text.size() && text[at] == c; }

    bool expect(char c) {
        skipBlanks();
        if (!peekIs(c)) {
            return fail(std::string("expected '") + c + "'");
        }
        ++at;
        return true;
    }

    bool readWord(const char* word, JsonValue value, JsonValue& out) {
        const std::string expected(word);
        if (text.compare(at, expected.size(), expected) != 0) {
            return fail("not a JSON value");
        }
        at += expected.size();
        out = std::move(value);
        return true;
    }

    bool readValue(JsonValue& value, int depth) {
        skipBlanks();
        if (depth > kMaxDepth) {
            return fail("nested too deeply");
        }
        if (at == text.size()) {
            return fail("the document ends where a value should be");
        }
        const char c = text[at];
        if (c == '{') {
            return readObject(value, depth);
        }
        if (c == '[') {
            return readArray(value, depth);
        }
        if (c == '"') {
            std::string contents;
            if (!readString(contents)) {
                return false;
            }
            value = JsonValue::string(std::move(contents));
            return true;
        }
        if (c == '-' || isDigit(c)) {
            return readNumber(value);
        }
        if (c == 't') {
            return readWord("true", JsonValue::boolean(true), value);
        }
        if (c == 'f') {
            return readWord("false", JsonValue::boolean(false), value);
        }
        if (c == 'n') {
            return readWord("null", JsonValue(), value);
        }
        return fail("not a JSON value");
    }

    bool readObject(JsonValue& value, int depth) {
        ++at;  // '{'
        value = JsonValue::object();
        skipBlanks();
        if (peekIs('}')) {
            ++at;
            return true;
        }
        for (;;) {
            skipBlanks();
            std::string key;
            if (!peekIs('"')) {
                return fail("expected a member name in quotes");
            }
            if (!readString(key)) {
                return false;
            }
            if (value.find(key) != nullptr) {
                return fail("the member \"" + key + "\" appears twice");
            }
            if (!expect(':')) {
                return false;
            }
            JsonValue member;
            if (!readValue(member, depth + 1)) {
                return false;
            }
            value.add(key, std::move(member));
            skipBlanks();
            if (peekIs('}')) {
                ++at;
                return true;
            }
            if (!expect(',')) {
                return fail("expected ',' or '}'");
            }
        }
    }

    bool readArray(JsonValue& value, int depth) {
        ++at;  // '['
        value = JsonValue::array();
        skipBlanks();
        if (peekIs(']')) {
            ++at;
            return true;
        }
        for (;;) {
            JsonValue item;
            if (!readValue(item, depth + 1)) {
                return false;
            }
            value.push(std::move(item));
            skipBlanks();
            if (peekIs(']')) {
                ++at;
                return true;
            }
            if (!expect(',')) {
                return fail("expected ',' or ']'");
            }
        }
    }

    // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
    bool readNumber(JsonValue& value) {
        const std::size_t start = at;
        auto digits = [this] {
            const std::size_t first = at;
            while (at < text.size() && isDigit(text[at])) {
                ++at;
            }
            return at > first;
        };
        if (peekIs('-')) {
            ++at;
        }
        if (peekIs('0')) {
            ++at;
        } else if (!digits()) {
            return fail("a number needs a digit here");
        }
        if (peekIs('.')) {
            ++at;
            if (!digits()) {
                return fail("a number needs a digit after its point");
            }
        }
        if (peekIs('e') || peekIs('E')) {
            ++at;
            if (peekIs('+') || peekIs('-')) {
                ++at;
            }
            if (!digits()) {
                return fail("a number needs a digit in its exponent");
            }
        }
        value = JsonValue();
        value.kind = JsonValue::Kind::Number;
        value.text = text.substr(start, at - start);
        return true;
    }

    bool readHex4(unsigned& code) {
        code = 0;
        for (int i = 0; i < 4; ++i, ++at) {
            if (at == text.size()) {
                return fail("the document ends inside a \\u escape");
            }
            const char c = text[at];
            const int digit = isDigit(c)               ? c - '0'
                              : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                              : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                       : -1;
            if (digit < 0) {
                return fail("a \\u escape needs four hexadecimal digits");
            }
            code = code * 16 + static_cast<unsigned>(digit);
        }
        return true;
    }

    static void appendUtf8(unsigned code, std::string& out) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xc0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3f));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xe0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (code & 0x3f));
        } else {
            out += static_cast<char>(0xf0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3f));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (code & 0x3f));
        }
    }

    // A \u escape, at the 'u'; a high surrogate must be followed by its low half.
    bool readUnicodeEscape(std::string& out) {
        ++at;  // 'u'
        unsigned code = 0;
        if (!readHex4(code)) {
            return false;
        }
        if (code >= 0xdc00 && code <= 0xdfff) {
            return fail("a lone low surrogate in a \\u escape");
        }
        if (code >= 0xd800 && code <= 0xdbff) {
            unsigned low = 0;
            if (text.compare(at, 2, "\\u") != 0) {
                return fail("a high surrogate without its low half");
            }
            at += 2;
            if (!readHex4(low)) {
                return false;
            }
            if (low < 0xdc00 || low > 0xdfff) {
                return fail("a high surrogate without its low half");
            }
            code = 0x10000 + ((code - 0xd800) << 10) + (low - 0xdc00);
        }
        appendUtf8(code, out);
        return true;
    }

    bool readString(std::string& out) {
        ++at;  // '"'
        for (;;) {
            if (at == text.size()) {
                return fail("the document ends inside a string");
            }
            const char c = text[at];
            if (c == '"') {
                ++at;
                return true;
            }
            if (static_cast<unsigned char>(c) < 0x20) {
                return fail("a control character inside a string");
            }
            if (c != '\\') {
                out += c;
                ++at;
                continue;
            }
            ++at;
            if (at == text.size()) {
                return fail("the document ends inside a string");
            }
            const char escaped = text[at];
            const std::string simple = "\"\\/bfnrt";
            const std::string meaning = "\"\\/\b\f\n\r\t";
            const std::size_t which = simple.find(escaped);
            if (escaped == 'u') {
                if (!readUnicodeEscape(out)) {
                    return false;
                }
            } else if (which != std::string::npos) {
                out += meaning[which];
                ++at;
            } else {
                return fail("an unknown escape in a string");
            }
        }
    }

    const std::string& text;
    std::size_t at = 0;
    std::size_t errorAt = 0;
    std::string errorText;
};

JsonValue::JsonValue() : kind(Kind::Null), flag(false) {}

JsonValue JsonValue::boolean(bool value) {
    JsonValue made;
    made.kind = Kind::Boolean;
    made.flag = value;
    return made;
}

JsonValue JsonValue::number(std::int64_t value) {
    JsonValue made;
    made.kind = Kind::Number;
    made.text = std::to_string(value);
    return made;
}

JsonValue JsonValue::number(std::uint64_t value) {
    JsonValue made;
    made.kind = Kind::Number;
    made.text = std::to_string(value);
    return made;
}

JsonValue JsonValue::string(std::string value) {
    JsonValue made;
    made.kind = Kind::String;
    made.text = std::move(value);
    return made;
}

JsonValue JsonValue::array() {
    JsonValue made;
    made.kind = Kind::Array;
    return made;
}

JsonValue JsonValue::object() {
    JsonValue made;
    made.kind = Kind::Object;
    return made;
}

void JsonValue::push(JsonValue item) {
    itemList.push_back(std::move(item));
}

void JsonValue::add(const std::string& key, JsonValue value) {
    memberList.push_back(JsonMember{key, std::move(value)});
}

const JsonValue* JsonValue::find(const std::string& key) const {
    for (const JsonMember& member : memberList) {
        if (member.key == key) {
            return &member.value;
        }
    }
    return nullptr;
}

bool JsonValue::getBoolean(bool& value) const {
    if (kind != Kind::Boolean) {
        return false;
    }
    value = flag;
    return true;
}

bool JsonValue::getString(std::string& value) const {
    if (kind != Kind::String) {
        return false;
    }
    value = text;
    return true;
}

bool JsonValue::getInteger(std::int64_t& value) const {
    if (kind != Kind::Number || !isIntegerText(text)) {
        return false;
    }
    errno = 0;
    const long long read = std::strtoll(text.c_str(), nullptr, 10);
    if (errno != 0) {
        return false;
    }
    value = static_cast<std::int64_t>(read);
    return true;
}

bool JsonValue::getUnsigned(std::uint64_t& value) const {
    // strtoull would wrap a minus sign around instead of refusing it.
    if (kind != Kind::Number || !isIntegerText(text) || text[0] == '-') {
        return false;
    }
    errno = 0;
    const unsigned long long read = std::strtoull(text.c_str(), nullptr, 10);
    if (errno != 0) {
        return false;
    }
    value = static_cast<std::uint64_t>(read);
    return true;
}

bool JsonValue::getNumberText(std::string& value) const {
    if (kind != Kind::Number) {
        return false;
    }
    value = text;
    return true;
}

std::string writeJson(const JsonValue& value) {
    std::string out;
    writeValue(value, 0, out);
    return out;
}

bool parseJson(const std::string& text, JsonValue& value, std::string& error) {
    JsonReader reader(text);
    if (!reader.readDocument(value)) {
        error = reader.error();
        return false;
    }
    return true;
}

}  // namespace twoply
