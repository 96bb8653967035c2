// Where the track document and the preview send their status messages;
// the desktop shell's status log and the CLI's stderr implement it.
#pragma once

#include <string_view>

namespace rb {

class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void add_message(std::string_view message) = 0;
};

}  // namespace rb
