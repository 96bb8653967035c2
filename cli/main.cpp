// ringblocker-cli: previews and round office blocks for track files, in batch.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "clisupport.h"
#include "platform/commandline.h"
#include "thumbnailcommand.h"

namespace {

const char* const kUsage =
    "usage: ringblocker-cli COMMAND ...\n"
    "       ringblocker-cli --help | --version\n"
    "Commands:\n"
    "  info TRACK                             header, sections and objects of a track\n"
    "  place TRACK PX PY [PX PY ...] -o OUT   place round office blocks, save to OUT\n"
    "  render TRACK OUT                       write the preview as .png or .bmp\n"
    "  render -d OUTDIR TRACK...              the previews of many tracks, in parallel\n"
    "  thumbnail [-s SIZE] TRACK OUT          the preview fitted into SIZE x SIZE, PNG\n"
    "  thumbnail [-s SIZE] -d OUTDIR TRACK... the thumbnails of many tracks\n"
    "  info --json TRACK...                   one JSON object per track\n"
    "TRACK - reads standard input; OUT - writes standard output (render: PNG),\n"
    "never to a terminal. -- ends the options, for names that start with -.\n"
    "Run ringblocker-cli COMMAND --help for the details of one command.\n"
    "Exit status: 0 done, 1 refused (the reason on stderr), 2 usage error.\n";

const char* const kVersion = "ringblocker-cli " RB_VERSION "\n" RB_COPYRIGHT "\n" RB_LICENCE "\n";

// The program's own options stand alone.
int run_alone(const std::vector<std::string>& args, const char* option, const char* text) {
    if (!args.empty()) {
        return rb::cli::usage_error(std::cerr, {}, std::string(option) + " takes nothing after it");
    }
    std::cout << text;
    return rb::cli::kExitOk;
}

int run(int argc, char** argv) {
    std::vector<std::string> args = rb::platform::command_line_arguments(argc, argv);
    if (args.empty()) {
        return rb::cli::usage_error(std::cerr, {}, "no command given");
    }
    const std::string command = args.front();
    args.erase(args.begin());
    try {
        if (command == "--help" || command == "-h" || command == "help") {
            return run_alone(args, command.c_str(), kUsage);
        }
        if (command == "--version") {
            return run_alone(args, "--version", kVersion);
        }
        if (command == "info") {
            return rb::cli::run_info(args, std::cout, std::cerr);
        }
        if (command == "place") {
            return rb::cli::run_place(args, std::cout, std::cerr);
        }
        if (command == "render") {
            return rb::cli::run_render(args, std::cout, std::cerr);
        }
        if (command == "thumbnail") {
            return rb::cli::run_thumbnail(args, std::cout, std::cerr);
        }
    } catch (const std::bad_alloc&) {
        std::cerr << "Problem: not enough memory for the track buffer\n";
        return rb::cli::kExitRefused;
    }
    return rb::cli::usage_error(std::cerr, {}, "unknown command " + command);
}

}  // namespace

// Once a command has finished, its output is safely in its file (written,
// flushed and renamed into place) and only the standard streams may still
// hold bytes: they are written out (a failed write still turns success into
// a refusal), and the process ends without running the global destructors
// and freeing the heap piece by piece, which would only cost time.
int main(int argc, char** argv) {
    const int status = rb::cli::finish_writing(run(argc, argv), std::cout, std::cerr);
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}
