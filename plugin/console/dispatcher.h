// The command table and the dispatcher that runs a submitted line: split into words, find the row
// by its leading keywords, run its handler with the rest of the line.
#pragma once

constexpr int MaxKeywords = 9;
constexpr int CommandCount = 42;

using CommandHandler = void (*)(const char* argument);

struct CommandEntry {
    const char* keywords[MaxKeywords]; // unused slots are null
    CommandHandler handler;
};

extern const CommandEntry CommandTable[CommandCount];

void DispatchLine(const char* line);
