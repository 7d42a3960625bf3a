// Heap allocations made from the plug-in's own code: this program's malloc and operator new count
// every call whose caller lies in the plug-in's image, while counting is on.
#pragma once

namespace bench {

void StartCountingPluginAllocations(); // the plug-in must be loaded
long StopCountingPluginAllocations();  // the number counted since the start

} // namespace bench
