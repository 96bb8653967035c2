// A random walk over the shell: placing by click and by keyboard, undo,
// redo, saving, loading good, refused and missing tracks, cancelled dialogs
// and closing with each answer to the unsaved-changes question, and bursts
// of arrows, Return and the undo and redo shortcuts interleaved with clicks
// as a stalled tool finds them, checked after every step against a plain
// model: the track's bytes and the base image of every state since the last
// load, which of them was saved, where the disk is, and what the screen
// must show.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <sstream>

#include "preview/colour.h"
#include "scriptedshellplatform.h"
#include "shell/shell.h"
#include "support/trackbuilder.h"
#include "track/bytefields.h"

namespace rb::shell {
namespace {

using testing::RunPair;
using testing::ScriptedShellPlatform;
using testing::TrackBuilder;
using Bytes = std::vector<std::uint8_t>;

constexpr preview::Colour kRed{255, 0, 0};

// A whole map of one terrain code at a scale divisor.
TrackBuilder plain_track(std::uint8_t code, std::uint8_t scale) {
    TrackBuilder b;
    b.scale_divisor = scale;
    b.runs.assign(64, RunPair{code, 4095});
    b.runs.push_back(RunPair{code, 64});
    return b;
}

// The bytes after a block is placed at preview pixel (px, py), worked out
// on their own: 21 office-block records at the end of the object table,
// turned 0, 3, ..., 60, the count 21 up and the info offset 168 on.
Bytes with_block(const Bytes& before, std::size_t table, int px, int py) {
    const int count = read_i16(before, table);
    const std::size_t at = table + 2 + 8 * static_cast<std::size_t>(count);
    Bytes records;
    for (int i = 0; i < 21; ++i) {
        Bytes record(8, 0);
        record[0] = 13;
        write_i16(record, 2, 2 * px);
        write_i16(record, 4, 1024 - 2 * py);
        record[7] = static_cast<std::uint8_t>(3 * i);
        records.insert(records.end(), record.begin(), record.end());
    }
    Bytes after = before;
    after.insert(after.begin() + static_cast<std::ptrdiff_t>(at), records.begin(), records.end());
    write_i16(after, table, count + 21);
    write_u32(after, 4, read_u32(before, 4) + 168);
    return after;
}

bool over_map(ClientPoint p) {
    return p.x - 10 >= 1 && p.x - 10 <= 511 && p.y - 10 >= 1 && p.y - 10 <= 511;
}

class Walk {
public:
    explicit Walk(unsigned seed) : random_(seed) { open(); }

    // A new run of the tool, as after a close.
    void open() {
        platform_ = std::make_unique<ScriptedShellPlatform>();
        shell_ = std::make_unique<Shell>(*platform_, errors_);
        running_ = true;
        loaded_ = false;
        states_.clear();
        at_ = 0;
        saved_.reset();
        questions_ = 0;
        pointer_ = {};
        keyboard_ = {};
        const TrackBuilder a = plain_track(2, 100);  // radius 44
        const TrackBuilder b = plain_track(5, 160);  // radius 27
        files_["/t/a.trk"] = {a.build(), a.object_table_position(), 44};
        files_["/t/b.trk"] = {b.build(), b.object_table_position(), 27};
        for (const auto& [path, track] : files_) {
            platform_->memory_files.files[path].bytes = track.bytes;
        }
        TrackBuilder wrong;
        wrong.version = 262;
        platform_->memory_files.files["/t/wrong.trk"].bytes = wrong.build();
        platform_->memory_files.files["/t/huge.trk"].bytes = Bytes(1'000'001, 5);
        ASSERT_TRUE(shell_->start());
    }

    void run(int steps) {
        for (int step = 0; step < steps; ++step) {
            const std::uint32_t action = pick(100);
            if (action < 30) {
                place();
            } else if (action < 45) {
                undo();
            } else if (action < 55) {
                redo();
            } else if (action < 63) {
                save();
            } else if (action < 80) {
                load();
            } else if (action < 83) {
                close();
            } else if (action < 88) {
                arrow();
            } else if (action < 91) {
                enter();
            } else if (action < 95) {
                burst();
            } else {
                move();
            }
            SCOPED_TRACE("step " + std::to_string(step) + ": " + last_);
            check();
            if (::testing::Test::HasFatalFailure()) {
                return;
            }
            if (!running_) {
                EXPECT_EQ(shell_->shut_down(), Shell::kExitOk);
                open();
            }
        }
        shell_->shut_down();
    }

private:
    struct Track {
        Bytes bytes;
        std::size_t table = 0;
        int radius = 0;
    };
    struct State {
        Bytes bytes;
        preview::Image base;
    };

    std::uint32_t pick(std::uint32_t n) { return static_cast<std::uint32_t>(random_() % n); }
    ClientPoint somewhere() {
        switch (pick(8)) {
            case 0:
                return {-1, -1};
            case 1:
                return {static_cast<int>(10 + pick(512)), static_cast<int>(522 + pick(48))};
            case 2:
                return {10, static_cast<int>(10 + pick(512))};  // column 0
            default:                                            // over the map
                return {static_cast<int>(11 + pick(511)), static_cast<int>(11 + pick(511))};
        }
    }
    bool unsaved() const { return loaded_ && saved_ != at_; }
    // One poll with this event, the pointer at pointer by then.
    void tick(PolledEvent event, ClientPoint pointer) {
        platform_->tick(event, pointer);
        pointer_ = pointer;
        running_ = shell_->step();
        follow(pointer);
    }
    // Where the disk goes after a step: the keyboard's point until the
    // pointer moves over the map.
    void follow(ClientPoint pointer) {
        const bool moved = pointer != keyboard_.last_pointer;
        keyboard_.last_pointer = pointer;
        if (keyboard_.active && moved && over_map(pointer)) {
            keyboard_.active = false;
        }
        shown_ = keyboard_.active ? ClientPoint{keyboard_.x + 10, keyboard_.y + 10} : pointer;
    }
    // A new block at preview pixel (px, py) on top of the current state.
    void add_block(int px, int py) {
        State next{with_block(states_[at_].bytes, track_.table, px, py), states_[at_].base};
        next.base.disk(px, py, track_.radius, kRed);
        if (saved_ && *saved_ > at_) {
            saved_.reset();
        }
        states_.resize(at_ + 1);
        states_.push_back(std::move(next));
        ++at_;
    }
    // Whether the close or load may go on, answering the question if it
    // comes as the model says it must, with the save it may run.
    bool answer_question() {
        if (!unsaved()) {
            return true;
        }
        ++questions_;
        const auto answer = static_cast<UnsavedAnswer>(pick(3));
        platform_->unsaved_answers.push_back(answer);
        last_ += " answered " + std::to_string(static_cast<int>(answer));
        if (answer == UnsavedAnswer::kSave) {
            return answer_save_dialog();
        }
        return answer == UnsavedAnswer::kDiscard;
    }
    // Scripts the save dialog's answer; true when it saves.
    bool answer_save_dialog() {
        const bool saves = pick(3) != 0;
        platform_->chooser.answers.push_back(saves ? "/t/out.trk" : "");
        if (saves) {
            saved_ = at_;
        }
        return saves;
    }

    void place() {
        const ClientPoint press = somewhere();
        const ClientPoint pointer = pick(2) ? press : somewhere();
        last_ = "press at " + std::to_string(press.x) + ", " + std::to_string(press.y) +
                ", pointer at " + std::to_string(pointer.x) + ", " + std::to_string(pointer.y);
        if (loaded_ && over_map(press)) {
            add_block(press.x - 10, press.y - 10);
        }
        tick({kEventControl, kPreviewControl, kTypeClick, press.x - 10, press.y - 10}, pointer);
    }
    // An arrow, with Shift or without; the pointer stays where it was, as
    // while the user types.
    void arrow() {
        const int key = static_cast<int>(kKeyLeft + pick(4));
        const bool shift = pick(2) != 0;
        last_ = "arrow " + std::to_string(key) + (shift ? " with shift" : "");
        if (loaded_) {
            if (!keyboard_.active) {
                keyboard_ = {true, 256, 256, keyboard_.last_pointer};
            }
            const int step = shift ? 10 : 1;
            keyboard_.x += key == kKeyLeft ? -step : key == kKeyRight ? step : 0;
            keyboard_.y += key == kKeyUp ? -step : key == kKeyDown ? step : 0;
            keyboard_.x = std::clamp(keyboard_.x, 1, 511);
            keyboard_.y = std::clamp(keyboard_.y, 1, 511);
        }
        tick({kEventKey, 0, key, -1, -1, shift}, pointer_);
    }
    // Return: a block where the last step showed the disk.
    void enter() {
        last_ = "return";
        if (loaded_ && over_map(shown_)) {
            add_block(shown_.x - 10, shown_.y - 10);
        }
        tick({kEventKey, 0, kKeyReturn}, pointer_);
    }
    // What a stalled tool finds queued: keys, shortcuts and clicks in any
    // order, each handled in its turn, the screen checked at the end.
    void burst() {
        const std::size_t length = 2 + pick(6);
        std::string what = "burst:";
        for (std::size_t i = 0; i < length; ++i) {
            switch (pick(5)) {
                case 0:
                    arrow();
                    break;
                case 1:
                    enter();
                    break;
                case 2:
                    undo();
                    break;
                case 3:
                    redo();
                    break;
                default:
                    place();
                    break;
            }
            what += " " + last_ + ";";
            if (!running_) {
                break;
            }
        }
        last_ = what;
    }
    void undo() {
        last_ = "undo";
        if (loaded_ && at_ > 0) {
            --at_;
        }
        tick({kEventUndo}, pick(2) ? pointer_ : somewhere());
    }
    void redo() {
        last_ = "redo";
        if (loaded_ && at_ + 1 < states_.size()) {
            ++at_;
        }
        tick({kEventRedo}, pick(2) ? pointer_ : somewhere());
    }
    void save() {
        last_ = "save";
        bool saves = false;
        if (loaded_) {
            saves = answer_save_dialog();
        }
        tick({kEventControl, kSaveButton, kTypeClick}, pointer_);
        if (saves) {
            EXPECT_EQ(platform_->memory_files.files["/t/out.trk"].bytes, states_[at_].bytes);
        }
    }
    void load() {
        static const char* const kAnswers[] = {"/t/a.trk",    "/t/b.trk",       "/t/wrong.trk",
                                               "/t/huge.trk", "/t/nothere.trk", ""};
        const std::string chosen = kAnswers[pick(6)];
        last_ = "load " + chosen;
        const bool goes_on = answer_question();
        if (goes_on) {
            platform_->chooser.answers.push_back(chosen);
        }
        const ClientPoint pointer = somewhere();
        tick({kEventControl, kLoadButton, kTypeClick}, pointer);
        if (goes_on && files_.count(chosen)) {
            // A new track: the next arrow starts from the centre again,
            // from the step of the load on.
            keyboard_.active = false;
            shown_ = pointer;
            loaded_ = true;
            track_ = files_[chosen];
            states_ = {State{track_.bytes, *shell_->preview().base_image}};
            at_ = 0;
            saved_ = 0;
            path_ = chosen;
        }
    }
    void close() {
        last_ = "close";
        const bool ends = answer_question();
        tick({kEventCloseRequest}, pointer_);
        EXPECT_EQ(running_, !ends);
    }
    void move() {
        last_ = "move";
        tick({}, somewhere());
    }

    void check() {
        ASSERT_EQ(platform_->questions.size(), questions_);
        EXPECT_EQ(shell_->has_unsaved_changes(), unsaved());
        if (!loaded_) {
            EXPECT_FALSE(shell_->document().has_track());
            EXPECT_FALSE(shell_->preview().base_image.has_value());
            return;
        }
        ASSERT_TRUE(shell_->preview().base_image.has_value());
        const TrackDocument& doc = shell_->document();
        ASSERT_TRUE(std::equal(doc.document().begin(), doc.document().end(),
                               states_[at_].bytes.begin(), states_[at_].bytes.end()))
            << "the track's bytes";
        EXPECT_EQ(doc.loaded_path(), path_);
        ASSERT_TRUE(*shell_->preview().base_image == states_[at_].base) << "the base image";
        // What the screen shows: the base image, with the disk under a
        // pointer over the map.
        preview::Image expected = states_[at_].base;
        if (over_map(shown_)) {
            expected.disk(shown_.x - 10, shown_.y - 10, track_.radius, kRed);
        }
        ASSERT_FALSE(platform_->shown_pixels.empty());
        ASSERT_TRUE(platform_->shown_pixels.back().has_value());
        EXPECT_TRUE(*platform_->shown_pixels.back() == expected) << "the screen";
        // Only the last show matters from here on.
        platform_->shown_pixels.erase(platform_->shown_pixels.begin(),
                                      platform_->shown_pixels.end() - 1);
    }

    std::mt19937 random_;
    std::unique_ptr<ScriptedShellPlatform> platform_;
    std::ostringstream errors_;
    std::unique_ptr<Shell> shell_;
    std::map<std::string, Track> files_;
    bool running_ = true;
    bool loaded_ = false;
    Track track_;
    std::string path_;
    std::vector<State> states_;
    std::size_t at_ = 0;
    std::optional<std::size_t> saved_;
    std::size_t questions_ = 0;
    ClientPoint pointer_;
    // The keyboard's disk, and the point the last step tracked.
    struct Keyboard {
        bool active = false;
        int x = 256;
        int y = 256;
        ClientPoint last_pointer;
    } keyboard_;
    ClientPoint shown_;
    std::string last_;
};

TEST(ShellWalk, EveryStepLeavesTheBytesTheImageAndTheScreenTheModelSays) {
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Walk walk(seed);
        walk.run(400);
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
    }
}

}  // namespace
}  // namespace rb::shell
