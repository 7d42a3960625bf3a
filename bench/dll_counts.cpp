// Counts the shipped DLL's instructions per pass from the emulator's execution log of one
// dll_passes run under Wine (scripts/bench-dll): every instruction executed in the logged ranges
// (bench/execution_log.h), cut into passes by PassMark's instruction.
//   dll_counts WHERE PASSES DLL LOG...           the counts, as markdown rows
//   dll_counts --check WHERE PASSES DLL LOG...   the budgets; exit status 1 when one is broken
// WHERE is `dll_passes --where`'s output, PASSES the run's, DLL the file that was loaded; of the
// LOGs (one per process), the one holding the marks is read.
#include "bench/dll_budgets.h"
#include "bench/execution_log.h"
#include "sim.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Span {
    uint32_t begin = 0, size = 0;
    bool Contains(uint32_t address) const { return address - begin < size; }
};

struct Where {
    Span plugin, marker;
    std::vector<Span> crt;
};

struct Tally {
    uint64_t own = 0, crt = 0;
};

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "dll_counts: %s\n", what.c_str());
    std::exit(2);
}

std::string Line(std::istream& in) {
    std::string line;
    std::getline(in, line);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

Where ReadWhere(const std::string& path) {
    std::ifstream in(path);
    Where where;
    while (in) {
        std::istringstream words(Line(in));
        std::string kind;
        Span span;
        words >> kind >> std::hex >> span.begin >> span.size;
        if (kind == "plugin")
            where.plugin = span;
        else if (kind == "marker")
            where.marker = span;
        else if (kind == "crt")
            where.crt.push_back(span);
    }
    if (where.plugin.size == 0 || where.marker.size == 0)
        Fail(path + " does not say where the DLL and the mark lie");
    return where;
}

// "pass VARIANT|BUILD" lines, in the order the passes ran.
std::vector<std::string> ReadPasses(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> passes;
    while (in) {
        const std::string line = Line(in);
        if (line.rfind("pass ", 0) == 0)
            passes.push_back(line.substr(5));
    }
    if (passes.empty())
        Fail(path + " names no pass");
    return passes;
}

// The DLL's file, to read an instruction by its address in the loaded image.
class DllFile {
  public:
    DllFile(const std::string& path, uint32_t base) : base_(base) {
        std::ifstream in(path, std::ios::binary);
        bytes_.assign(std::istreambuf_iterator<char>(in), {});
        if (bytes_.size() < 0x200)
            Fail(path + " is not a DLL");
    }
    // Whether the instruction there returns (RET, RET n, REP RET).
    bool ReturnsAt(uint32_t address) const {
        const long at = FileOffset(address - base_);
        if (at < 0 || size_t(at) >= bytes_.size())
            return false;
        const uint8_t op = bytes_[at], next = at + 1 < long(bytes_.size()) ? bytes_[at + 1] : 0;
        return op == 0xC3 || op == 0xC2 || (op == 0xF3 && next == 0xC3);
    }

  private:
    uint32_t Word(size_t at, size_t size) const {
        if (at + size > bytes_.size())
            Fail("the DLL's headers run past the end of its file");
        uint32_t value = 0;
        std::memcpy(&value, bytes_.data() + at, size);
        return value;
    }
    // Where the byte at an address relative to the image lies in the file (-1: nowhere).
    long FileOffset(uint32_t rva) const {
        const uint32_t pe = Word(0x3C, 4);
        const uint32_t sections = Word(pe + 6, 2), optionalSize = Word(pe + 20, 2);
        for (uint32_t i = 0; i < sections; ++i) {
            const size_t header = pe + 24 + optionalSize + 40 * i;
            const uint32_t address = Word(header + 12, 4), rawSize = Word(header + 16, 4);
            if (rva - address < rawSize)
                return long(Word(header + 20, 4) + (rva - address));
        }
        return -1;
    }

    uint32_t base_;
    std::vector<uint8_t> bytes_;
};

// Each window between two marks is a pass. A run of msvcrt instructions is the DLL's when the
// last instruction logged before it outside msvcrt was the DLL's and did not return: the DLL
// called it. (Host routines are entered through the host range's stubs, which are logged.)
class Counter {
  public:
    Counter(const Where& where, const DllFile& dll) : where_(where), dll_(dll) {}

    void Take(uint32_t address) {
        if (where_.marker.Contains(address)) {
            inPass_ = !inPass_;
            if (inPass_)
                tallies_.emplace_back();
            lastWasPlugin_ = lastWasCrt_ = false;
        } else if (where_.plugin.Contains(address)) {
            if (inPass_)
                ++tallies_.back().own;
            lastWasPlugin_ = true;
            lastPlugin_ = address;
            lastWasCrt_ = false;
        } else if (InCrt(address)) {
            if (!lastWasCrt_)
                crtIsPlugin_ = lastWasPlugin_ && !dll_.ReturnsAt(lastPlugin_);
            if (inPass_ && crtIsPlugin_)
                ++tallies_.back().crt;
            lastWasCrt_ = true;
        } else {
            lastWasPlugin_ = lastWasCrt_ = false;
        }
    }
    const std::vector<Tally>& Tallies() const { return tallies_; }
    bool Closed() const { return !inPass_; }

  private:
    bool InCrt(uint32_t address) const {
        for (const Span& span : where_.crt)
            if (span.Contains(address))
                return true;
        return false;
    }

    const Where& where_;
    const DllFile& dll_;
    std::vector<Tally> tallies_;
    bool inPass_ = false, lastWasPlugin_ = false, lastWasCrt_ = false, crtIsPlugin_ = false;
    uint32_t lastPlugin_ = 0;
};

// The log holding the marks of every pass: the others are Wine's other processes (or a run that
// Wine's own failure cut short, see pq_wine_step).
std::vector<Tally> CountLogs(const Where& where, const DllFile& dll,
                             const std::vector<std::string>& logs, size_t passes) {
    std::vector<Tally> found;
    std::string unread;
    for (const std::string& path : logs) {
        Counter counter(where, dll);
        std::string error;
        if (!bench::ReplayExecutionLog(
                path, [&](uint32_t address) { counter.Take(address); }, &error)) {
            unread += "\n" + error;
            continue;
        }
        if (counter.Tallies().size() != passes || !counter.Closed())
            continue;
        if (!found.empty())
            Fail("two logs hold every pass: " + path + " and another");
        found = counter.Tallies();
    }
    if (found.empty())
        Fail("no log holds the marks of all " + std::to_string(passes) + " passes" + unread);
    return found;
}

// Counts by variant, then by build ("closed" -> build -> tally).
using Table = std::map<std::string, std::map<int, Tally>>;

Table Arrange(const std::vector<std::string>& passes, const std::vector<Tally>& tallies,
              std::vector<std::string>* order) {
    if (passes.size() != tallies.size())
        Fail(std::to_string(passes.size()) + " passes ran, the log has " +
             std::to_string(tallies.size()));
    Table table;
    for (size_t i = 0; i < passes.size(); ++i) {
        const size_t bar = passes[i].rfind('|');
        const std::string variant = passes[i].substr(0, bar);
        if (!table.count(variant))
            order->push_back(variant);
        table[variant][std::atoi(passes[i].c_str() + bar + 1)] = tallies[i];
    }
    return table;
}

// msvcrt's share: one figure when it is the same in every build counted, else its least and most.
std::string CrtFigure(const std::map<int, Tally>& builds) {
    uint64_t least = UINT64_MAX, most = 0;
    for (const auto& [build, tally] : builds) {
        least = std::min(least, tally.crt);
        most = std::max(most, tally.crt);
    }
    return least == most ? std::to_string(least)
                         : std::to_string(least) + "-" + std::to_string(most);
}

void PrintTable(const Table& table, const std::vector<std::string>& order, bool crt) {
    std::printf("Instructions executed inside the DLL's image (own) and in the msvcrt routines it "
                "calls, per pass,\nfrom the emulator's execution log under Wine.\n\n");
    std::printf("| %-30s |", "pass");
    for (int build = 1; build <= sim::kLastBuild; ++build)
        std::printf(" own, b%d |", build);
    std::printf("     msvcrt |\n|%s|", std::string(32, '-').c_str());
    for (int build = 1; build <= sim::kLastBuild; ++build)
        std::printf("---------|");
    std::printf("------------|\n");
    for (const std::string& variant : order) {
        const auto& builds = table.at(variant);
        std::printf("| %-30s |", variant.c_str());
        for (int build = 1; build <= sim::kLastBuild; ++build) {
            const auto at = builds.find(build);
            if (at == builds.end())
                std::printf(" %7s |", "");
            else
                std::printf(" %7" PRIu64 " |", at->second.own);
        }
        std::printf(" %10s |\n", crt ? CrtFigure(builds).c_str() : "-");
    }
}

bool Report(bool over, const std::string& what, uint64_t figure, uint64_t limit) {
    std::printf("%-4s %-44s %8" PRIu64 " %s %8" PRIu64 "\n",
                figure == 0 ? "NONE"
                : over      ? "OVER"
                            : "ok",
                what.c_str(), figure, over ? ">" : "<=", limit);
    return !over;
}

bool CheckBudgets(const Table& table) {
    bool kept = true;
    for (const bench::DllBudget& budget : bench::kDllBudgets) {
        const auto found = table.find(budget.variant);
        if (found == table.end())
            Fail(std::string("no pass \"") + budget.variant + "\" in the log");
        for (const auto& [build, tally] : found->second) {
            const std::string name =
                std::string(budget.variant) + " build " + std::to_string(build);
            // Nothing counted means the log missed the DLL, not that the console became free.
            kept &= Report(tally.own == 0 || tally.own > budget.own[build - 1], name, tally.own,
                           budget.own[build - 1]);
        }
    }
    // The log's own check: ten closed frames in one window are ten times one.
    const Tally one = table.at("closed").at(1), ten = table.at("closed, 10 frames").at(1);
    const bool exact = ten.own == 10 * one.own && ten.crt == 10 * one.crt;
    std::printf("%-4s ten closed frames: %" PRIu64 " own, %" PRIu64 " msvcrt; one: %" PRIu64
                " and %" PRIu64 "\n",
                exact ? "ok" : "DIFF", ten.own, ten.crt, one.own, one.crt);
    return kept && exact;
}

} // namespace

int main(int argc, char** argv) {
    int first = 1;
    const bool check = argc > 1 && std::strcmp(argv[1], "--check") == 0;
    if (check)
        ++first;
    if (argc - first < 4) {
        std::fprintf(stderr, "usage: dll_counts [--check] WHERE PASSES DLL LOG...\n");
        return 2;
    }
    const Where where = ReadWhere(argv[first]);
    const std::vector<std::string> passes = ReadPasses(argv[first + 1]);
    const DllFile dll(argv[first + 2], where.plugin.begin);
    const std::vector<Tally> tallies = CountLogs(
        where, dll, std::vector<std::string>(argv + first + 3, argv + argc), passes.size());
    std::vector<std::string> order;
    const Table table = Arrange(passes, tallies, &order);
    if (check)
        return CheckBudgets(table) ? 0 : 1;
    PrintTable(table, order, !where.crt.empty());
    return 0;
}
