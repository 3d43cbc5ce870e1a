// Just enough JSON for the simulation tool's input files.
#pragma once
#include <string>
#include <utility>
#include <vector>

enum JsonKind { JSON_NULL, JSON_BOOL, JSON_NUMBER, JSON_STRING, JSON_ARRAY, JSON_OBJECT };

struct JsonValue {
    JsonKind kind = JSON_NULL;
    double number = 0;
    bool boolean = false;
    std::string text;
    std::vector<JsonValue> items;                             // array
    std::vector<std::pair<std::string, JsonValue>> members;   // object
};

// Parses a whole document; false with a message (naming the byte offset)
// on malformed input or trailing garbage.
bool json_parse(const std::string& text, JsonValue& out, std::string& error);
// The member of an object, or nullptr.
const JsonValue* json_member(const JsonValue& object, const char* name);
