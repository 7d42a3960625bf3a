// Builds the host for one build: the image (probe, site routines, stubs, variables), every
// module's records and settings, and the pages' protection, in the order the game would have them.
#include "host/call_log.h"
#include "host/layout.h"
#include "host/null_returns.h"
#include "host/placement.h"
#include "host/records.h"
#include "host/routines.h"
#include "platform/image.h"

namespace sim {
namespace {

constexpr int kBuildCount = kLastBuild + 1;

int currentBuild = 0;

bool Fail(std::string* error, const std::string& reason) {
    if (error)
        *error = reason;
    return false;
}

} // namespace

bool Boot(int build, const std::string& gameDir, std::string* error) {
    if (build < 0 || build >= kBuildCount)
        return Fail(error, "no host build " + std::to_string(build) + " (builds are 0 to 6)");
    if (!layout::Check(build, error))
        return false;
    // The sites are about to be rewritten, which would leave a loaded plug-in unreachable; the
    // next LoadPlugin starts it afresh instead.
    plugin::Close();
    if (!image::Map(error))
        return false;
    strays::Stop();

    currentBuild = build;
    image::Clear();
    image::Write<uint32_t>(kProbeAddress, kProbeWords[build]);
    sites::Write(build);
    layout::WriteStubs(build);

    log::Reset();
    records::Reset();
    placement::Reset();
    sites::Reset();
    text::Reset(gameDir);
    files::Reset(gameDir);
    screen::Reset();
    world::Reset();
    player::Reset();
    vehicles::Reset();
    missions::Reset();
    nulls::Reset();

    image::Protect(kRangeBegin, image::kCodeEnd, kPageExecuteRead);
    image::Protect(image::kCodeEnd, kRangeEnd, kPageReadWrite);
    image::ResetProtectLog();
    strays::Start();
    return true;
}

int CurrentBuild() {
    return currentBuild;
}

} // namespace sim
