/*
 * Reads JSON by recursive descent. Reader walks the text by index, and value dispatches on the
 * first non-blank character to an object, array, string, number or literal, nesting at most 64
 * deep. The first failure records a message with its line and column, and later failures keep it.
 * Objects keep names and items in parallel vectors, duplicates included.
 */
#include "game/json_reader.h"

#include <climits>
#include <cstring>

namespace {

constexpr int DEPTH_MAX = 64;

struct Reader {
    const std::string& s;
    size_t at = 0;
    std::string error;

    bool fail(const std::string& what)
    {
        if (error.empty()) {
            int line = 1, column = 1;
            for (size_t i = 0; i < at && i < s.size(); i++) {
                if (s[i] == '\n') {
                    line++;
                    column = 1;
                } else {
                    column++;
                }
            }
            error = "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what;
        }
        return false;
    }

    void blanks()
    {
        // strchr also finds the terminating NUL, so the s[at] test keeps a zero byte from counting
        // as a blank.
        while (at < s.size() && strchr(" \t\r\n", s[at]) && s[at])
            at++;
    }

    bool literal(const char* word)
    {
        size_t n = strlen(word);
        // Compares the word against the text at this point; a shorter remainder such as "tru"
        // differs and fails.
        if (s.compare(at, n, word) != 0)
            return fail("unexpected character");
        at += n;
        return true;
    }

    bool string(std::string& out)
    {
        at++;   // the opening quote
        while (at < s.size() && s[at] != '"') {
            unsigned char c = (unsigned char)s[at];
            if (c < 0x20)
                return fail("a control character in a string");
            if (c != '\\') {
                out += (char)c;
                at++;
                continue;
            }
            // A backslash as the last character ends the loop and then fails as a string without
            // its closing quote.
            if (++at >= s.size())
                break;
            char e = s[at++];
            static const char ESCAPES[] = "\"\\/bfnrt";
            static const char MEANINGS[] = "\"\\/\b\f\n\r\t";
            const char* plain = strchr(ESCAPES, e);
            // e is tested because strchr would also match the NUL after the escape letters.
            if (plain && e) {
                out += MEANINGS[plain - ESCAPES];
                continue;
            }
            if (e != 'u' || at + 4 > s.size())
                return fail("a broken escape in a string");
            unsigned code = 0;
            for (int i = 0; i < 4; i++) {
                char h = s[at++];
                code <<= 4;
                // Hex digits are read in either case: | 0x20 turns A..F into a..f.
                if (h >= '0' && h <= '9')
                    code |= (unsigned)(h - '0');
                else if ((h | 0x20) >= 'a' && (h | 0x20) <= 'f')
                    code |= (unsigned)((h | 0x20) - 'a' + 10);
                else
                    return fail("a broken escape in a string");
            }
            // UTF-8 of the code unit; surrogate halves are kept as they are.
            if (code < 0x80) {
                out += (char)code;
            } else if (code < 0x800) {
                out += (char)(0xc0 | code >> 6);
                out += (char)(0x80 | (code & 0x3f));
            } else {
                out += (char)(0xe0 | code >> 12);
                out += (char)(0x80 | ((code >> 6) & 0x3f));
                out += (char)(0x80 | (code & 0x3f));
            }
        }
        if (at >= s.size())
            return fail("a string without its closing quote");
        at++;
        return true;
    }

    bool number(JsonValue& v)
    {
        size_t start = at;
        // A leading minus must be followed by a digit, so "-" alone fails.
        if (s[at] == '-')
            at++;
        size_t digits = at;
        while (at < s.size() && s[at] >= '0' && s[at] <= '9')
            at++;
        if (at == digits)
            return fail("a number without digits");
        v.kind = JsonValue::NUMBER;
        v.integer = true;
        bool fraction = false;
        if (at < s.size() && s[at] == '.') {
            fraction = true;
            at++;
            while (at < s.size() && s[at] >= '0' && s[at] <= '9')
                at++;
        }
        if (at < s.size() && (s[at] == 'e' || s[at] == 'E')) {
            fraction = true;
            at++;
            if (at < s.size() && (s[at] == '+' || s[at] == '-'))
                at++;
            while (at < s.size() && s[at] >= '0' && s[at] <= '9')
                at++;
        }
        // A fraction or an exponent marks the value as non-integer and leaves v.number unset.
        if (fraction) {
            v.integer = false;
            return true;
        }
        // Exact or not at all: a number past the range is no integer.
        long long n = 0;
        bool negative = s[start] == '-';
        for (size_t i = digits; i < at; i++) {
            int d = s[i] - '0';
            // Stops before n * 10 + d would pass LLONG_MAX. 9223372036854775807 still fits, but
            // for ...808 the last step has n = 922337203685477580, which is above (LLONG_MAX - 8)
            // / 10 = 922337203685477579.
            if (n > (LLONG_MAX - d) / 10) {
                v.integer = false;
                return true;
            }
            n = n * 10 + d;
        }
        v.number = negative ? -n : n;
        return true;
    }

    bool value(JsonValue& v, int depth)
    {
        blanks();
        if (at >= s.size())
            return fail("the text ends where a value should be");
        // The top value is at depth 0, so 64 nested arrays around a number pass and 65 fail.
        if (depth > DEPTH_MAX)
            return fail("nested deeper than " + std::to_string(DEPTH_MAX));
        char c = s[at];
        if (c == '{') {
            v.kind = JsonValue::OBJECT;
            at++;
            blanks();
            if (at < s.size() && s[at] == '}') {
                at++;
                return true;
            }
            for (;;) {
                blanks();
                // A trailing comma, as in {"a":1,}, fails here because the next character is not a
                // quote.
                if (at >= s.size() || s[at] != '"')
                    return fail("expected a member name in quotes");
                std::string name;
                JsonValue member;
                if (!string(name))
                    return false;
                blanks();
                if (at >= s.size() || s[at] != ':')
                    return fail("expected ':'");
                at++;
                // The member is parsed into a local and pushed only once it is complete.
                if (!value(member, depth + 1))
                    return false;
                v.names.push_back(std::move(name));
                v.items.push_back(std::move(member));
                blanks();
                if (at < s.size() && s[at] == ',') {
                    at++;
                    continue;
                }
                if (at < s.size() && s[at] == '}') {
                    at++;
                    return true;
                }
                return fail("expected ',' or '}'");
            }
        }
        if (c == '[') {
            v.kind = JsonValue::ARRAY;
            at++;
            blanks();
            if (at < s.size() && s[at] == ']') {
                at++;
                return true;
            }
            for (;;) {
                // The item is created first and parsed in place; on failure it stays, but
                // json_parse discards the whole value.
                v.items.emplace_back();
                if (!value(v.items.back(), depth + 1))
                    return false;
                blanks();
                if (at < s.size() && s[at] == ',') {
                    at++;
                    continue;
                }
                if (at < s.size() && s[at] == ']') {
                    at++;
                    return true;
                }
                return fail("expected ',' or ']'");
            }
        }
        if (c == '"') {
            v.kind = JsonValue::STRING;
            return string(v.text);
        }
        if (c == '-' || (c >= '0' && c <= '9'))
            return number(v);
        if (c == 't' || c == 'f') {
            v.kind = JsonValue::BOOLEAN;
            v.flag = c == 't';
            return literal(c == 't' ? "true" : "false");
        }
        // Any other character is tried as null, so [1,] fails with "unexpected character" at the
        // ].
        v.kind = JsonValue::NUL;
        return literal("null");
    }
};

} // namespace

const JsonValue* JsonValue::find(const char* name) const
{
    if (kind != OBJECT)
        return nullptr;
    // A linear scan that returns the first of any duplicate names.
    for (size_t i = 0; i < names.size(); i++)
        if (names[i] == name)
            return &items[i];
    return nullptr;
}

bool json_parse(const std::string& text, JsonValue& out, std::string& error)
{
    Reader r{text};
    // Parsed into a local, so out keeps its old content on any failure.
    JsonValue v;
    if (!r.value(v, 0)) {
        error = r.error;
        return false;
    }
    r.blanks();
    // Only blanks may follow the value, so "1 2" fails at the 2.
    if (r.at != text.size()) {
        r.fail("more text after the value");
        error = r.error;
        return false;
    }
    out = std::move(v);
    return true;
}
