/*
 * Reads a URI list line by line until one entry decides the result. first_dropped_file trims each
 * line, skips those that carry no entry and hands a file: entry to file_uri. That splits off the
 * host, checks it and only then decodes the path, so an escaped slash cannot shift where the host
 * ends. Entries after the deciding one are not read.
 */
#include "droppeduri.h"

#include <optional>

namespace rb::shell {

namespace {

constexpr std::string_view kScheme = "file:";
constexpr std::string_view kAuthority = "//";
constexpr std::string_view kLocalhost = "localhost";
// The carriage return is among the blanks because lines are split at the line feed alone, which
// leaves it at the end of a CR LF line.
constexpr std::string_view kBlanks = " \t\r";

std::string_view trimmed(std::string_view line) {
    const std::size_t first = line.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    // A non-blank character is known to exist here, so find_last_not_of cannot return npos.
    return line.substr(first, line.find_last_not_of(kBlanks) - first + 1);
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// Gives 0 to 15, or -1 for a character that is no hex digit in either case.
int hex_value(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    c = lower(c);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// The decoded bytes; none for an invalid escape or one that gives NUL.
std::optional<std::string> percent_decoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        if (text.size() - i < 3) {
            return std::nullopt;  // % at the end, or with one digit
        }
        const int high = hex_value(text[i + 1]);
        const int low = hex_value(text[i + 2]);
        if (high < 0 || low < 0 || (high == 0 && low == 0)) {
            return std::nullopt;
        }
        // "%C3" becomes 12 * 16 + 3 = 195. The output is not scanned again, so "%2541" gives the
        // text "%41".
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return out;
}

// Requires that uri starts with the scheme in some mix of cases; substr would throw on a text
// shorter than the scheme.
DroppedUri file_uri(std::string_view uri, std::string_view host_name) {
    std::string_view rest = uri.substr(kScheme.size());
    if (rest.substr(0, kAuthority.size()) == kAuthority) {
        rest.remove_prefix(kAuthority.size());
        const std::size_t slash = rest.find('/');
        if (slash == std::string_view::npos) {
            return {DropKind::kRefused, {}};
        }
        const std::string_view host = rest.substr(0, slash);
        const bool local = host.empty() || same_ignoring_case(host, kLocalhost) ||
                           (!host_name.empty() && same_ignoring_case(host, host_name));
        if (!local) {
            return {DropKind::kRefused, {}};
        }
        rest.remove_prefix(slash);
    }
    // file:/path (no authority) names the path as it stands.
    if (rest.empty() || rest[0] != '/') {
        return {DropKind::kRefused, {}};
    }
    std::optional<std::string> path = percent_decoded(rest);
    if (!path) {
        return {DropKind::kRefused, {}};
    }
    return {DropKind::kLocalFile, std::move(*path)};
}

}  // namespace

DroppedUri first_dropped_file(std::string_view uri_list, std::string_view host_name) {
    while (!uri_list.empty()) {
        const std::size_t end = uri_list.find('\n');
        const std::string_view line = trimmed(uri_list.substr(0, end));
        // The list is advanced before the line is judged, so that continue moves on to the next
        // line; without a line feed the rest becomes empty and the loop ends.
        uri_list = end == std::string_view::npos ? std::string_view() : uri_list.substr(end + 1);
        if (line.empty() || line[0] == '#') {
            continue;
        }
        // substr clips a line shorter than the scheme, and the size check then makes the
        // comparison fail.
        if (!same_ignoring_case(line.substr(0, kScheme.size()), kScheme)) {
            return {};
        }
        return file_uri(line, host_name);
    }
    return {};
}

}  // namespace rb::shell
