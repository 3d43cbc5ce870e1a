// A small reader of JSON text, enough for replay files: the browser page
// carries every byte of code it runs, and a general JSON library would
// weigh more than the rest of the replay code many times over.
#pragma once
#include <string>
#include <vector>

struct JsonValue {
    enum Kind { NUL, BOOLEAN, NUMBER, STRING, ARRAY, OBJECT } kind = NUL;
    bool flag = false;
    bool integer = false;   // a number without fraction or exponent that fits a long long
    long long number = 0;
    std::string text;
    std::vector<JsonValue> items;
    // An object's members, in order: names[i] names items[i]. (A vector of
    // pairs would hold the type inside itself before it is complete.)
    std::vector<std::string> names;

    // The member `name` of an object, or null.
    const JsonValue* find(const char* name) const;
};

// Parses the whole text; false with a message naming the line and column.
// Nesting deeper than 64 is refused.
bool json_parse(const std::string& text, JsonValue& out, std::string& error);
