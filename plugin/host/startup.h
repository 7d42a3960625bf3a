// Start-up: what runs when the host loads the library. Nothing else runs at load.
#pragma once

extern "C" void InstallHooks();
