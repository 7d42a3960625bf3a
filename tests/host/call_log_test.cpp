// The host's call log: each routine's arguments and result as data, and the window it keeps.
#include "support/host_only.h"

#include "branch.h"
#include "keys.h"
#include "sim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using namespace pqtest;

// ---- Call log ----------------------------------------------------------------------------------

using Compare = int (*)(const char*, const char*);
using Transform = void (*)(float*, const float*, int, uint32_t);
using Colour = void (*)(const uint8_t*);

// Each entry keeps what the routine saw as typed fields, and prints as the log always has.
TEST(CallLog, KeepsRoutineArgumentsAndResultAsData) {
    const int build = 3;
    BootOrFail(build);
    sim::PassFrame();
    sim::PassFrame();
    HostFunction<Compare>(build, 0x642620)("x", "x");
    sim::ClearCallLog();

    uint32_t player = HostFunction<GetRecord>(build, 0x4BC120)();
    HostFunction<LookupText>(build, 0x584F30)(sim::Translate(build, 0x94B220), "FENWICK");
    HostFunction<Compare>(build, 0x642620)("say \"hi\"\r\n\x01\\", nullptr);
    const float point[3] = {1.5f, -2.0f, 3.0f};
    float moved[3];
    HostFunction<Transform>(build, 0x647160)(moved, point, 1, player + 4);
    const uint8_t colour[4] = {10, 20, 30, 255};
    HostFunction<Colour>(build, 0x550170)(colour);
    sim::PassFrame();
    HostFunction<Colour>(build, 0x550170)(nullptr);

    using Kind = sim::HostValue;
    const std::vector<sim::HostCall> calls = sim::Calls();
    ASSERT_EQ(calls.size(), 6u);
    const std::string printed[] = {
        "GetPlayerCharacter()",
        "LookupText(texttable, \"FENWICK\")",
        "CompareText(\"say \\\"hi\\\"\\r\\n\\x01\\\\\", null)",
        "TransformPoints([1.5, -2, 3], 1, player.part)",
        "SetTextColour(10, 20, 30, 255)",
        "SetTextColour(null)",
    };
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].Print(), printed[i]);
        EXPECT_EQ(sim::CallLog()[i], printed[i]);
        // Numbered on from before the log was cleared; frames counted since Boot.
        EXPECT_EQ(calls[i].sequence, i + 2);
        EXPECT_EQ(calls[i].frame, i < 5 ? 2 : 3) << printed[i];
    }

    EXPECT_EQ(calls[0].routine, "GetPlayerCharacter");
    EXPECT_TRUE(calls[0].arguments.empty());
    ASSERT_TRUE(calls[0].result);
    EXPECT_EQ(calls[0].result->kind, Kind::kObject);
    EXPECT_EQ(calls[0].result->integer, player);
    EXPECT_EQ(calls[0].result->text, "player");

    ASSERT_EQ(calls[1].arguments.size(), 2u);
    EXPECT_EQ(calls[1].arguments[0].kind, Kind::kObject);
    EXPECT_EQ(calls[1].arguments[0].integer, sim::Translate(build, 0x94B220));
    EXPECT_EQ(calls[1].arguments[1].kind, Kind::kText);
    EXPECT_EQ(calls[1].arguments[1].text, "FENWICK");
    ASSERT_TRUE(calls[1].result);
    EXPECT_EQ(calls[1].result->kind, Kind::kWide);
    EXPECT_EQ(calls[1].result->text, "Fenwick Estate");

    ASSERT_EQ(calls[2].arguments.size(), 2u);
    EXPECT_EQ(calls[2].arguments[0].text, "say \"hi\"\r\n\x01\\");
    EXPECT_EQ(calls[2].arguments[1].kind, Kind::kNull);
    ASSERT_TRUE(calls[2].result);
    EXPECT_EQ(calls[2].result->kind, Kind::kInt);
    EXPECT_EQ(calls[2].result->integer, 1);

    ASSERT_EQ(calls[3].arguments.size(), 3u);
    EXPECT_EQ(calls[3].arguments[0].floats, (std::vector<double>{1.5, -2.0, 3.0}));
    EXPECT_EQ(calls[3].arguments[1].integer, 1);
    EXPECT_EQ(calls[3].arguments[2].integer, player + 4);
    EXPECT_FALSE(calls[3].result) << "TransformPoints gives nothing back";

    ASSERT_EQ(calls[4].arguments.size(), 4u);
    EXPECT_EQ(calls[4].arguments[3].integer, 255);
    EXPECT_EQ(sim::CallsNamed("SetTextColour"), (std::vector<std::string>{printed[4], printed[5]}));
}

// Numbers print alike on Linux and Windows, whose C libraries spell a NaN's sign differently.
TEST(CallLog, PrintsNumbersTheSameOnBothHosts) {
    const struct {
        double number;
        const char* printed;
    } kCases[] = {
        {1.5, "1.5"},           {-2, "-2"},        {std::nan(""), "nan"},
        {-std::nan(""), "nan"}, {HUGE_VAL, "inf"}, {-HUGE_VAL, "-inf"},
    };
    for (const auto& c : kCases) {
        sim::HostValue value;
        value.kind = sim::HostValue::kFloat;
        value.number = c.number;
        EXPECT_EQ(value.Print(), c.printed) << c.printed;
    }
}

using PrintText = void (*)(float, float, const uint16_t*);

// The log holds one call, whose argument at `index` is a text of `kind` reading `expected`; a
// difference is shown cut, as either may be 4,096 bytes long.
void ExpectOneCallWithText(size_t index, sim::HostValue::Kind kind, const std::string& expected) {
    const std::vector<sim::HostCall> calls = sim::Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].arguments[index].kind, kind);
    const std::string& logged = calls[0].arguments[index].text;
    EXPECT_EQ(logged.size(), expected.size()) << expected.substr(0, 16);
    EXPECT_TRUE(logged == expected) << logged.substr(0, 16) << " for " << expected.substr(0, 16);
}

// A text is read up to its terminator or 4,096 units, whichever comes first, and never further; a
// 16-bit unit above 0xFF has no byte and is logged as '?'.
TEST(CallLog, ReadsEachTextToItsEndOrTheBound) {
    BootOrFail(1);
    const std::vector<char> unended(4096, 'a'); // no terminator anywhere
    const struct {
        const char* text;
        size_t length; // of text, which need not end in a terminator
        std::string logged;
    } kTexts[] = {
        {"FENWICK", 8, "FENWICK"},
        {"", 1, ""},
        {"ab\0cd", 6, "ab"},
        {unended.data(), unended.size(), std::string(4096, 'a')},
    };
    for (const auto& c : kTexts) {
        const std::vector<char> text(c.text, c.text + c.length); // exactly that long, on the heap
        sim::ClearCallLog();
        HostFunction<Compare>(1, 0x642620)(text.data(), "x");
        ExpectOneCallWithText(0, sim::HostValue::kText, c.logged);
    }

    const struct {
        std::vector<uint16_t> text;
        std::string logged;
    } kWide[] = {
        {{'A', 'b', 0}, "Ab"},
        {{0xFF, 0x100, 'z', 0}, "\xFF?z"},
        {{0x416, 0}, "?"},
        {{0}, ""},
        {std::vector<uint16_t>(4096, 'w'), std::string(4096, 'w')},
    };
    for (const auto& c : kWide) {
        sim::ClearCallLog();
        HostFunction<PrintText>(1, 0x551040)(0, 0, c.text.data());
        ExpectOneCallWithText(2, sim::HostValue::kWide, c.logged);
    }
    sim::ClearCallLog();
    HostFunction<PrintText>(1, 0x551040)(0, 0, nullptr);
    EXPECT_EQ(sim::CallLog(), std::vector<std::string>{"PrintTextAt(0, 0, null)"});
}

// A run of any length keeps the newest entries; the rest go to the overflow in the order a trace
// prints them: every call once, in sequence, and each host event right after the call it followed.
TEST(CallLog, KeepsTheNewestWindowAndHandsTheOlderOverInOrder) {
    const int build = 3;
    BootOrFail(build);
    struct Entry {
        bool event;
        uint64_t number; // a call's sequence, an event's after
    };
    std::vector<Entry> merged;
    int resets = 0;
    sim::LogOverflow overflow;
    overflow.call = [&](const sim::HostCall& call) { merged.push_back({false, call.sequence}); };
    overflow.event = [&](const sim::HostEvent& event) { merged.push_back({true, event.after}); };
    overflow.reset = [&] { ++resets; };
    sim::SetLogOverflow(overflow);

    const size_t calls = sim::kCallLogWindow + 5000;
    for (size_t i = 0; i < calls; ++i) {
        HostFunction<Compare>(build, 0x642620)("a", "b");
        if (i % 7 == 0)
            sim::PassFrame(); // a host event: the frame site's host target
    }
    const sim::LogDropped dropped = sim::DroppedFromLog();
    const std::vector<sim::HostCall> kept = sim::Calls();
    const std::vector<sim::HostEvent> keptEvents = sim::HostEvents();
    EXPECT_EQ(kept.size() + keptEvents.size(), sim::kCallLogWindow);
    EXPECT_EQ(dropped.calls + kept.size(), calls);
    EXPECT_EQ(merged.size(), dropped.calls + dropped.hostEvents);
    EXPECT_GT(dropped.hostEvents, 0u);

    // The window in trace order after what was handed over: one sequence without gaps or repeats.
    size_t event = 0;
    for (const sim::HostCall& call : kept) {
        for (; event < keptEvents.size() && keptEvents[event].after < call.sequence; ++event)
            merged.push_back({true, keptEvents[event].after});
        merged.push_back({false, call.sequence});
    }
    for (; event < keptEvents.size(); ++event)
        merged.push_back({true, keptEvents[event].after});
    uint64_t lastCall = 0;
    size_t events = 0;
    for (const Entry& entry : merged) {
        if (entry.event) {
            ++events;
            ASSERT_EQ(entry.number, lastCall) << "a host event away from the call it followed";
        } else {
            ASSERT_EQ(entry.number, lastCall + 1) << "a call missing, repeated or out of order";
            lastCall = entry.number;
        }
    }
    EXPECT_EQ(lastCall, calls);
    EXPECT_EQ(events, (calls + 6) / 7);

    sim::ClearCallLog();
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(sim::DroppedFromLog().calls, 0u);
    sim::SetLogOverflow({});
}

} // namespace
