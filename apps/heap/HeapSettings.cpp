// The heap of the game, its tests and its benchmarks is jemalloc's, set here: jemalloc reads this before
// its first allocation.
//
// Its memory is mapped with transparent huge pages. A battle frame walks thousands of small objects spread
// over the heap (scene objects, transforms, widgets, bodies), and with 4 KiB pages a good part of the
// frame went on address translation rather than on the game's work.

#include <jemalloc/jemalloc.h>

extern "C" {
const char* malloc_conf = "thp:always,metadata_thp:always";
}
