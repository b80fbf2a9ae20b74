#include <gtest/gtest.h>

#ifdef ORV_JEMALLOC_HEAP
#include <jemalloc/jemalloc.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// The settings only take effect if the program links them in: jemalloc falls back to its defaults, silently,
// when the symbol it looks for is missing.
TEST(HeapSettingsTest, TheProgramsHeapIsJemallocWithHugePages)
{
    const char* mode = nullptr;
    std::size_t size = sizeof(mode);
    ASSERT_EQ(mallctl("opt.thp", static_cast<void*>(&mode), &size, nullptr, 0), 0) << "the heap is not jemalloc's";
    ASSERT_NE(mode, nullptr);
    // "not supported" on a kernel without transparent huge pages; "default" when the settings were not read.
    EXPECT_NE(std::string(mode), "default");

    // malloc itself is jemalloc's: what this thread is handed out grows by the block.
    std::uint64_t allocated = 0;
    size = sizeof(allocated);
    ASSERT_EQ(mallctl("thread.allocated", static_cast<void*>(&allocated), &size, nullptr, 0), 0);
    void* block = std::malloc(4096);
    ASSERT_NE(block, nullptr);
    *static_cast<volatile char*>(block) = 1;  // used, so the call stays
    std::uint64_t after = 0;
    ASSERT_EQ(mallctl("thread.allocated", static_cast<void*>(&after), &size, nullptr, 0), 0);
    EXPECT_GE(after - allocated, 4096u);
    std::free(block);
}

} // namespace
#endif
