// A small JSON writer for the CLI's machine-readable output: objects,
// arrays, strings, integers, booleans and null, written compactly into one
// string. Strings are escaped as JSON requires; bytes that are not UTF-8
// (a Linux file name may hold any) become U+FFFD, so the output is always
// valid JSON. The caller nests the calls correctly; the writer does not
// check the grammar.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rb::cli {

// text as a JSON string literal, quotes included.
std::string json_string(std::string_view text);

class JsonWriter {
public:
    void begin_object() { open('{'); }
    void end_object() { close('}'); }
    void begin_array() { open('['); }
    void end_array() { close(']'); }
    // The name of the next member of the open object.
    void key(std::string_view name);
    void string(std::string_view text);
    void number(std::int64_t value);
    void boolean(bool value);
    void null();

    const std::string& text() const { return out_; }

private:
    void before_value();
    void open(char bracket);
    void close(char bracket);

    std::string out_;
    // Per open object or array: whether a member or element is in it yet.
    std::vector<bool> has_items_;
    bool after_key_ = false;
};

}  // namespace rb::cli
