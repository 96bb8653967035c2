// The options of the newer command forms (--json, -j N, -s SIZE, -d OUTDIR),
// taken out of a command's arguments before the common parsing reads the
// rest. Only arguments before "--" are options.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "clisupport.h"

namespace rb::cli {

// Removes every name before "--"; true when there was one.
bool take_flag(std::vector<std::string>& args, std::string_view name);

// Removes "name VALUE" before "--" and gives VALUE. A name without a value,
// or given twice, sets problem (when it is empty) and gives none.
std::optional<std::string> take_value(std::vector<std::string>& args, std::string_view name,
                                      std::string& problem);

// A command's arguments with the newer options taken out first and the
// rest read by the common parsing (clisupport.h).
struct TakenArguments {
    std::vector<std::pair<std::string, std::string>> values;  // ("-d", "out"), ...
    std::vector<std::string> flags;                           // "--json", ...
    CommandArguments parsed;
    // The first usage problem, of the taken options or of the rest.
    std::string problem;

    std::optional<std::string> value(std::string_view name) const;
    bool flag(std::string_view name) const;
};

TakenArguments take_arguments(std::vector<std::string> args,
                              std::initializer_list<std::string_view> value_names,
                              std::initializer_list<std::string_view> flag_names = {});

// Whether the argument is one of the many-input forms' outputs or inputs
// that only one job may use: standard input or output.
bool names_standard_stream(const std::vector<std::string>& paths);

}  // namespace rb::cli
