// The options of the newer command forms (--json, -j N, -s SIZE, -d OUTDIR),
// taken out of a command's arguments before the common parsing reads the
// rest. Only arguments before "--" are options.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rb::cli {

// Removes every name before "--"; true when there was one.
bool take_flag(std::vector<std::string>& args, std::string_view name);

// Removes "name VALUE" before "--" and gives VALUE. A name without a value,
// or given twice, sets problem (when it is empty) and gives none.
std::optional<std::string> take_value(std::vector<std::string>& args, std::string_view name,
                                      std::string& problem);

// Whether the argument is one of the many-input forms' outputs or inputs
// that only one job may use: standard input or output.
bool names_standard_stream(const std::vector<std::string>& paths);

}  // namespace rb::cli
