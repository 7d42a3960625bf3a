// Tests of pqsim's own parts: the step parser (what is a step, what is an error) and the JSON
// writer's escaping and number format. The host behaviour itself is tested elsewhere.
#include "json.h"
#include "script.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

int failures = 0;

void Check(bool condition, const char* what, int line) {
    if (!condition) {
        std::fprintf(stderr, "pqsim_test.cpp:%d: failed: %s\n", line, what);
        ++failures;
    }
}

#define CHECK(condition) Check((condition), #condition, __LINE__)

pqsim::LineResult Parse(const std::string& line, pqsim::Step* step = nullptr) {
    pqsim::Step scratch;
    std::string error;
    return pqsim::ParseLine(line, step != nullptr ? step : &scratch, &error);
}

bool Accepted(const std::string& line) {
    return Parse(line) == pqsim::LineResult::kStep;
}
bool Refused(const std::string& line) {
    return Parse(line) == pqsim::LineResult::kError;
}

void TestCommentsAndBlanks() {
    CHECK(Parse("") == pqsim::LineResult::kNothing);
    CHECK(Parse("   \t ") == pqsim::LineResult::kNothing);
    CHECK(Parse("# a comment") == pqsim::LineResult::kNothing);
    CHECK(Parse("   # indented comment") == pqsim::LineResult::kNothing);
    CHECK(Parse("\r") == pqsim::LineResult::kNothing);
}

void TestEveryStepAccepted() {
    const char* const good[] = {"frame",
                                "frame 0",
                                "frame 1000000",
                                "key 96",
                                "key -5",
                                "start",
                                "clock 0",
                                "clock 4294967295",
                                "type hello",
                                "type",
                                "enter",
                                "toggle",
                                "say TIME GET",
                                "screen 640 448",
                                "set player.x -12.5",
                                "set player.present 0",
                                "set world.hour 300",
                                "up",
                                "down",
                                "backspace",
                                "  frame 2\r"};
    for (const char* line : good) {
        if (!Accepted(line)) {
            std::fprintf(stderr, "refused good step: '%s'\n", line);
            ++failures;
        }
    }
}

void TestBadStepsRefused() {
    const char* const bad[] = {"jump",
                               "Frame",
                               "frame x",
                               "frame -1",
                               "frame 1000001",
                               "frame 1 2",
                               "frame 1.5",
                               "key",
                               "key 4294967296",
                               "key 1e3",
                               "clock -1",
                               "clock 4294967296",
                               "start now",
                               "enter 1",
                               "screen 640",
                               "screen 640 x",
                               "set",
                               "set player.x",
                               "set nosuch 1",
                               "set player.x nan",
                               "set player.x inf",
                               "set player.present 2",
                               "set world.hour 1.5",
                               "up 1"};
    for (const char* line : bad) {
        if (!Refused(line)) {
            std::fprintf(stderr, "accepted bad step: '%s'\n", line);
            ++failures;
        }
    }
}

void TestTypedTextKeepsBlanks() {
    pqsim::Step step;
    CHECK(Parse("type  two  blanks ", &step) == pqsim::LineResult::kStep);
    CHECK(step.text == " two  blanks ");
    CHECK(Parse("say TP home\r\n", &step) == pqsim::LineResult::kStep);
    CHECK(step.text == "TP home");
    CHECK(Parse("frame", &step) == pqsim::LineResult::kStep);
    CHECK(step.numbers.size() == 1 && step.numbers[0] == 1);
}

void TestScriptLineNumbers() {
    std::vector<pqsim::Step> steps;
    std::string error;
    CHECK(pqsim::ParseScript("# demo\nframe 2\n\nstart\n", "line", &steps, &error));
    CHECK(steps.size() == 2);
    steps.clear();
    CHECK(!pqsim::ParseScript("frame\n# note\n\njump 3\nframe\n", "line", &steps, &error));
    CHECK(error.rfind("line 4: ", 0) == 0);
    CHECK(error.find("jump") != std::string::npos);
}

void TestJsonQuote() {
    CHECK(pqsim::JsonQuote("plain") == "\"plain\"");
    CHECK(pqsim::JsonQuote("a\"b\\c") == "\"a\\\"b\\\\c\"");
    CHECK(pqsim::JsonQuote("\n\t\r\b\f") == "\"\\n\\t\\r\\b\\f\"");
    CHECK(pqsim::JsonQuote(std::string("\x01\x1f\x7f", 3)) == "\"\\u0001\\u001f\\u007f\"");
    CHECK(pqsim::JsonQuote(std::string("\0", 1)) == "\"\\u0000\"");
    CHECK(pqsim::JsonQuote("\xe9\xff") == "\"\\u00e9\\u00ff\"");
    CHECK(pqsim::JsonQuote("/|`") == "\"/|`\"");
}

void TestJsonNumbersAndNesting() {
    CHECK(pqsim::JsonFixed(399.4286) == "399.429");
    CHECK(pqsim::JsonFixed(-0.5) == "-0.500");
    CHECK(pqsim::JsonFixed(1.0 / 0.0) == "null");
    CHECK(pqsim::HexText(0x4A64E4) == "0x4a64e4");
    pqsim::JsonWriter out;
    out.BeginObject();
    out.Key("a");
    out.BeginArray();
    out.Int(1);
    out.Fixed(2);
    out.String("x");
    out.EndArray();
    out.Key("b");
    out.Null();
    out.Key("c");
    out.BeginObject();
    out.EndObject();
    out.Key("d");
    out.Bool(true);
    out.EndObject();
    CHECK(out.Text() == "{\"a\":[1,2.000,\"x\"],\"b\":null,\"c\":{},\"d\":true}");
}

} // namespace

int main() {
    TestCommentsAndBlanks();
    TestEveryStepAccepted();
    TestBadStepsRefused();
    TestTypedTextKeepsBlanks();
    TestScriptLineNumbers();
    TestJsonQuote();
    TestJsonNumbersAndNesting();
    if (failures != 0) {
        std::fprintf(stderr, "%d check(s) failed\n", failures);
        return 1;
    }
    std::printf("pqsim_test: all checks passed\n");
    return 0;
}
