/*
 * A recursive-descent JSON parser that builds a JsonValue tree from text. A Cursor carries the
 * text, the read position and the first error message. Each parse function starts at the character
 * that selected it, moves the position past what it consumes, and returns false at the first
 * problem. json_parse clears the output, parses one value and rejects anything but whitespace
 * after it. json_member looks up a name in a parsed object.
 */
#include "json_value.h"

#include <cstdlib>
#include <cstring>

namespace {

// Nesting deeper than this fails rather than recursing further, which bounds the recursion.
constexpr int MAX_DEPTH = 64;

struct Cursor {
    // A reference to the caller's text, which must outlive the cursor.
    const std::string& text;
    size_t at;
    std::string error;
};

// Only the first message is kept, so the innermost failure is the one reported. It always returns
// false, so callers can write return fail(...).
bool fail(Cursor& c, const char* what)
{
    if (c.error.empty())
        c.error = std::string(what) + " at byte " + std::to_string(c.at);
    return false;
}

void skip_space(Cursor& c)
{
    // strchr matches the string's terminator when given '\0', hence the extra test so that a NUL
    // byte ends the whitespace.
    while (c.at < c.text.size() && strchr(" \t\r\n", c.text[c.at]) && c.text[c.at] != '\0')
        c.at++;
}

bool literal(Cursor& c, const char* word)
{
    size_t n = strlen(word);
    // compare takes only what is left of the text, so "tru" at the end fails. The first letter
    // already chose the word, so "trap" fails here too.
    if (c.text.compare(c.at, n, word) != 0)
        return fail(c, "unknown word");
    c.at += n;
    return true;
}

bool parse_string(Cursor& c, std::string& out)
{
    // The caller has already seen the quote at this position.
    c.at++;   // opening quote
    while (c.at < c.text.size()) {
        char ch = c.text[c.at++];
        if (ch == '"')
            return true;
        if (ch != '\\') {
            out += ch;
            continue;
        }
        if (c.at >= c.text.size())
            break;
        char esc = c.text[c.at++];
        switch (esc) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u':
            // Names in our files are plain ASCII; keep the escape as '?'.
            if (c.at + 4 > c.text.size())
                return fail(c, "short \\u escape");
            c.at += 4;
            out += '?';
            break;
        default: return fail(c, "bad escape");
        }
    }
    return fail(c, "unterminated string");
}

bool parse_number(Cursor& c, double& out)
{
    const char* start = c.text.c_str() + c.at;
    char* end = nullptr;
    // strtod reads from the NUL-terminated buffer and sets end at the first character it cannot
    // use. For "1.5e3," it gives 1500, and the position moves on by 5.
    out = strtod(start, &end);
    if (end == start)
        return fail(c, "bad number");
    c.at += (size_t)(end - start);
    return true;
}

bool parse_value(Cursor& c, JsonValue& v, int depth);

bool parse_array(Cursor& c, JsonValue& v, int depth)
{
    v.kind = JSON_ARRAY;
    c.at++;
    skip_space(c);
    if (c.at < c.text.size() && c.text[c.at] == ']') {
        c.at++;
        return true;
    }
    for (;;) {
        // The element is appended first and then parsed in place.
        v.items.emplace_back();
        if (!parse_value(c, v.items.back(), depth + 1))
            return false;
        skip_space(c);
        if (c.at >= c.text.size())
            return fail(c, "unterminated array");
        char ch = c.text[c.at++];
        if (ch == ']')
            return true;
        // After each element exactly one ',' or ']' must follow. "[1,]" fails in parse_value on
        // the ']' as an unexpected character.
        if (ch != ',')
            return fail(c, "expected ',' or ']'");
    }
}

bool parse_object(Cursor& c, JsonValue& v, int depth)
{
    v.kind = JSON_OBJECT;
    c.at++;
    skip_space(c);
    if (c.at < c.text.size() && c.text[c.at] == '}') {
        c.at++;
        return true;
    }
    for (;;) {
        skip_space(c);
        if (c.at >= c.text.size() || c.text[c.at] != '"')
            return fail(c, "expected a member name");
        std::string name;
        if (!parse_string(c, name))
            return false;
        skip_space(c);
        if (c.at >= c.text.size() || c.text[c.at] != ':')
            return fail(c, "expected ':'");
        c.at++;
        // Duplicate names are all kept in order, and json_member finds the first.
        v.members.emplace_back(name, JsonValue{});
        if (!parse_value(c, v.members.back().second, depth + 1))
            return false;
        skip_space(c);
        if (c.at >= c.text.size())
            return fail(c, "unterminated object");
        char ch = c.text[c.at++];
        if (ch == '}')
            return true;
        if (ch != ',')
            return fail(c, "expected ',' or '}'");
    }
}

bool parse_value(Cursor& c, JsonValue& v, int depth)
{
    // The top value is depth 0 and each nested element adds 1.
    if (depth > MAX_DEPTH)
        return fail(c, "nesting too deep");
    skip_space(c);
    if (c.at >= c.text.size())
        return fail(c, "unexpected end");
    char ch = c.text[c.at];
    switch (ch) {
    case '{': return parse_object(c, v, depth);
    case '[': return parse_array(c, v, depth);
    case '"': v.kind = JSON_STRING; return parse_string(c, v.text);
    case 't': v.kind = JSON_BOOL; v.boolean = true; return literal(c, "true");
    case 'f': v.kind = JSON_BOOL; v.boolean = false; return literal(c, "false");
    case 'n': v.kind = JSON_NULL; return literal(c, "null");
    default:
        // Only '-' or a digit starts a number; '+' or '.' fall through to the failure below.
        if (ch == '-' || (ch >= '0' && ch <= '9')) {
            v.kind = JSON_NUMBER;
            return parse_number(c, v.number);
        }
        return fail(c, "unexpected character");
    }
}

} // namespace

bool json_parse(const std::string& text, JsonValue& out, std::string& error)
{
    Cursor c{text, 0, {}};
    out = JsonValue{};
    bool ok = parse_value(c, out, 0);
    if (ok) {
        skip_space(c);
        // For example, "1 2" parses the 1 and then fails here at byte 2.
        if (c.at != text.size())
            ok = fail(c, "trailing characters");
    }
    // On success the error is empty, since fail was never called.
    error = c.error;
    return ok;
}

const JsonValue* json_member(const JsonValue& object, const char* name)
{
    if (object.kind != JSON_OBJECT)
        return nullptr;
    // It returns null for a non-object or a missing name, and the first member when a name
    // repeats.
    for (const auto& m : object.members)
        if (m.first == name)
            return &m.second;
    return nullptr;
}
