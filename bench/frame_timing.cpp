// Interleaved timing rounds (ABCABC...) over the three steady frames, in nanoseconds per frame,
// with the ratios taken within each round before their spread is summarised.
#include "bench/frame_timing.h"

#include "bench/frame_variants.h"
#include "sim.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace bench {
namespace {

struct Spread {
    double low, median, high; // first quartile, median, third quartile
    double min, max;
};

double Quantile(const std::vector<double>& sorted, double q) {
    const double position = q * static_cast<double>(sorted.size() - 1);
    const size_t below = static_cast<size_t>(position);
    const size_t above = std::min(below + 1, sorted.size() - 1);
    const double part = position - static_cast<double>(below);
    return sorted[below] * (1 - part) + sorted[above] * part;
}

Spread SpreadOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return {Quantile(values, 0.25), Quantile(values, 0.5), Quantile(values, 0.75), values.front(),
            values.back()};
}

double NanosecondsPerFrame(int frames) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i)
        sim::PassFrame();
    const std::chrono::duration<double, std::nano> elapsed =
        std::chrono::steady_clock::now() - start;
    return elapsed.count() / frames;
}

struct Row {
    const char* name;
    FrameState state;
};
const Row kRows[] = {
    {"pass-through hook", FrameState::PassThrough},
    {"closed", FrameState::Closed},
    {"open", FrameState::Open},
};
constexpr int kRowCount = sizeof kRows / sizeof kRows[0];

void PrintLine(const char* name, const Spread& s, const char* format) {
    char cells[5][32];
    const double values[5] = {s.median, s.low, s.high, s.min, s.max};
    for (int i = 0; i < 5; ++i)
        std::snprintf(cells[i], sizeof cells[i], format, values[i]);
    std::printf("| %-30s | %8s | %8s – %-8s | %8s – %-9s |\n", name, cells[0], cells[1], cells[2],
                cells[3], cells[4]);
}

} // namespace

void PrintTimings(const std::string& gameDir, const TimingSettings& settings) {
    BootForTiming(gameDir);
    std::vector<double> times[kRowCount];
    for (int round = 0; round < settings.rounds; ++round) {
        for (int row = 0; row < kRowCount; ++row) {
            EnterState(kRows[row].state);
            // Untimed: rewriting the site makes an emulator translate that code again.
            sim::PassFrame();
            times[row].push_back(NanosecondsPerFrame(settings.framesPerRound));
        }
    }
    sim::UnloadPlugin();

    std::printf("\nTimings, ns per frame: %d interleaved rounds of %d frames per variant "
                "(text routines doing nothing)\n\n",
                settings.rounds, settings.framesPerRound);
    std::printf("| %-30s | %8s | %-19s | %-20s |\n", "frame", "median", "quartiles", "min – max");
    std::printf("|%s|%s|%s|%s|\n", std::string(32, '-').c_str(), std::string(10, '-').c_str(),
                std::string(21, '-').c_str(), std::string(22, '-').c_str());
    for (int row = 0; row < kRowCount; ++row)
        PrintLine(kRows[row].name, SpreadOf(times[row]), "%.0f");
    // Ratios and differences within each round: both sides met the same load.
    for (int row = 1; row < kRowCount; ++row) {
        std::vector<double> ratios, differences;
        for (int round = 0; round < settings.rounds; ++round) {
            ratios.push_back(times[row][round] / times[0][round]);
            differences.push_back(times[row][round] - times[0][round]);
        }
        const std::string name = kRows[row].name;
        PrintLine((name + " / pass-through").c_str(), SpreadOf(ratios), "%.2f");
        PrintLine((name + " - pass-through, ns").c_str(), SpreadOf(differences), "%.0f");
    }
}

} // namespace bench
