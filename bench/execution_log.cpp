// The log's two kinds of entry: a listing, written when a block is translated and before its first
// execution ("IN: symbol", then "0xADDRESS:  bytes  instruction" lines, a long instruction's
// further bytes on a line of their own, then a blank line), and a
// "Trace N: 0xHOST [CS_BASE/PC/FLAGS/CFLAGS] symbol" line per execution. The host address names
// the translated block: the first execution after a listing of the same PC gives the name to the
// listing; a block translated again afresh (after the emulator flushed its cache, or the code
// changed) gets a new listing before it runs.
#include "bench/execution_log.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unordered_map>
#include <vector>

namespace bench {
namespace {

using Block = std::vector<uint32_t>; // the addresses of its instructions

// "Trace N: 0xHOST [CS_BASE/PC/FLAGS/CFLAGS]": the host address, the PC and the block's
// translation flags.
bool ParseTrace(const std::string& line, std::string* host, uint32_t* pc, uint32_t* cflags) {
    const size_t colon = line.find(": "), open = line.find(" [");
    if (colon == std::string::npos || open == std::string::npos || open < colon)
        return false;
    const size_t slash = line.find('/', open), last = line.rfind('/');
    if (slash == std::string::npos || last == slash)
        return false;
    *host = line.substr(colon + 2, open - colon - 2);
    *pc = static_cast<uint32_t>(std::strtoul(line.c_str() + slash + 1, nullptr, 16));
    *cflags = static_cast<uint32_t>(std::strtoul(line.c_str() + last + 1, nullptr, 16));
    return true;
}

// In a process of several threads the emulator runs an atomic instruction that it cannot do
// atomically on the machine (an XCHG with an unaligned word: the plug-in writing a call site's
// displacement) by stopping the block at it and running it alone, as a block of that one
// instruction (its translation flags' count, the low 9 bits, is 1). The block it stopped ran
// only up to it.
constexpr uint32_t kInstructionCount = 0x1ff;

bool RunsAloneAfterAStop(uint32_t cflags, uint32_t pc, const Block& previous) {
    return (cflags & kInstructionCount) == 1 &&
           std::find(previous.begin(), previous.end(), pc) != previous.end();
}

// A listing line starts an instruction unless it only carries on the bytes of a long one:
// "0x6ddc52c7:  f2 0f 10 84 24 24 02 00  movsd ..." is followed by "0x6ddc52cf:  00".
bool StartsInstruction(const std::string& line) {
    std::istringstream words(line.substr(line.find(':') + 1));
    for (std::string word; words >> word;) {
        if (word.size() != 2 || word.find_first_not_of("0123456789abcdef") != std::string::npos)
            return true;
    }
    return false;
}

} // namespace

bool ReplayExecutionLog(const std::string& path, const std::function<void(uint32_t)>& take,
                        std::string* error) {
    std::ifstream in(path);
    if (!in) {
        *error = "cannot read " + path;
        return false;
    }
    std::unordered_map<std::string, Block> blocks;
    Block listing; // the last listing not yet named by an execution
    bool listingOpen = false;
    std::string host;
    uint32_t pc = 0, cflags = 0;
    // The last block run is taken once the next one shows whether it was stopped.
    Block previous;
    auto takePrevious = [&] {
        for (uint32_t address : previous)
            take(address);
    };
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("IN:", 0) == 0) {
            listing.clear();
            listingOpen = true;
        } else if (listingOpen && line.rfind("0x", 0) == 0) {
            if (!StartsInstruction(line))
                continue;
            listing.push_back(static_cast<uint32_t>(std::strtoul(line.c_str(), nullptr, 16)));
        } else if (line.rfind("Trace ", 0) == 0 && ParseTrace(line, &host, &pc, &cflags)) {
            listingOpen = false;
            if (!listing.empty() && listing.front() == pc) {
                blocks[host] = listing;
                listing.clear();
            }
            const auto block = blocks.find(host);
            if (block == blocks.end() || block->second.front() != pc) {
                *error = path + ": a block runs at 0x" + line.substr(line.find('/') + 1, 8) +
                         " without its listing";
                return false;
            }
            if (RunsAloneAfterAStop(cflags, pc, previous))
                previous.erase(std::find(previous.begin(), previous.end(), pc), previous.end());
            takePrevious();
            previous = block->second;
        } else {
            listingOpen = listingOpen && !line.empty();
        }
    }
    takePrevious();
    return true;
}

} // namespace bench
