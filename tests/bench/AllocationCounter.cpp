// The benchmark binary's own malloc, calloc, realloc, aligned allocators and operator new: each
// call is counted, then handed to glibc's allocator through its __libc_* entry points, so free
// (left as glibc's) releases everything. An executable's definitions take precedence over
// libc's for every shared library, those the GL stack opens later included.
//
// The engine-and-game figure keeps the calls made on the main thread by code outside the GL
// stack. The caller is the return address of the allocating call, looked up in a table of the
// loaded objects' address ranges; the table is read again when an address falls outside it (a
// library opened since). dl_iterate_phdr allocates nothing, so the look-up can run in here.

#include "tests/bench/AllocationCounter.h"

#include <execinfo.h>
#include <link.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* memory, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void* __libc_valloc(std::size_t size);
void* __libc_pvalloc(std::size_t size);
}

namespace {

std::atomic<std::uint64_t> allCalls{0};
std::uint64_t engineAndGameCalls = 0;  // written on the main thread only
// Allocations made before this is set (libraries' start-up) are not the main loop's.
pthread_t mainThread{};
bool mainThreadKnown = false;
[[maybe_unused]] const bool recordedMainThread = [] {
    mainThread = pthread_self();
    mainThreadKnown = true;
    return true;
}();

struct LoadedObject {
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;
    bool isGlStack = false;
};
constexpr int kMaxObjects = 1024;
LoadedObject objects[kMaxObjects];
int objectCount = 0;
int lastHit = 0;

bool StartsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

// Mesa and its compiler, the GL / EGL / GLX dispatch libraries and the X client libraries that
// only the window system's GL path calls per frame.
bool IsGlStackPath(const char* path) {
    const char* slash = std::strrchr(path, '/');
    const char* name = slash != nullptr ? slash + 1 : path;
    static constexpr const char* kPrefixes[] = {"libGL",      "libEGL", "libgallium", "libLLVM", "libglapi",
                                                "libdrm",     "libgbm", "libxcb",     "libX11",  "libXext",
                                                "libxshmfence", "libwayland", "libvulkan"};
    for (const char* prefix : kPrefixes) {
        if (StartsWith(name, prefix)) return true;
    }
    return std::strstr(name, "_dri.so") != nullptr;
}

int AddObject(dl_phdr_info* info, std::size_t, void*) {
    if (objectCount >= kMaxObjects) return 1;
    std::uintptr_t begin = UINTPTR_MAX;
    std::uintptr_t end = 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD) continue;
        begin = std::min<std::uintptr_t>(begin, info->dlpi_addr + segment.p_vaddr);
        end = std::max<std::uintptr_t>(end, info->dlpi_addr + segment.p_vaddr + segment.p_memsz);
    }
    if (begin < end) {
        objects[objectCount++] = {begin, end, info->dlpi_name != nullptr && IsGlStackPath(info->dlpi_name)};
    }
    return 0;
}

int FindObject(std::uintptr_t address) {
    if (lastHit < objectCount && objects[lastHit].begin <= address && address < objects[lastHit].end) return lastHit;
    for (int i = 0; i < objectCount; ++i) {
        if (objects[i].begin <= address && address < objects[i].end) return lastHit = i;
    }
    return -1;
}

bool IsGlStackCaller(const void* caller) {
    const auto address = reinterpret_cast<std::uintptr_t>(caller);
    int found = FindObject(address);
    if (found < 0) {
        objectCount = 0;
        dl_iterate_phdr(AddObject, nullptr);
        found = FindObject(address);
    }
    return found >= 0 && objects[found].isGlStack;
}

// Main thread only, like engineAndGameCalls. backtrace() is called once when armed so that its
// unwinder is loaded then, not from inside an allocation; the guard keeps an allocation made
// while printing from printing again.
int stacksToPrint = 0;
bool isPrintingStack = false;

void PrintStack() {
    isPrintingStack = true;
    void* frames[48];
    const int depth = backtrace(frames, 48);
    static constexpr char kHeader[] = "--- allocation by the engine or game:\n";
    [[maybe_unused]] const ssize_t written = write(2, kHeader, sizeof(kHeader) - 1);
    backtrace_symbols_fd(frames, depth, 2);
    isPrintingStack = false;
}

void Count(const void* caller) {
    allCalls.fetch_add(1, std::memory_order_relaxed);
    if (!mainThreadKnown || pthread_equal(pthread_self(), mainThread) == 0) return;
    if (isPrintingStack || IsGlStackCaller(caller)) return;
    ++engineAndGameCalls;
    if (stacksToPrint > 0) {
        --stacksToPrint;
        PrintStack();
    }
}

void* NewOrThrow(std::size_t size, const void* caller) {
    Count(caller);
    if (void* memory = __libc_malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}

void* NewAlignedOrThrow(std::size_t size, std::align_val_t alignment, const void* caller) {
    Count(caller);
    if (void* memory = __libc_memalign(static_cast<std::size_t>(alignment), size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}

}  // namespace

std::uint64_t bench::AllocationCount() { return engineAndGameCalls; }
std::uint64_t bench::AllAllocationCount() { return allCalls.load(std::memory_order_relaxed); }

void bench::PrintStacksOfNextAllocations(int count) {
    if (count > 0) {
        void* warmUp[1];
        isPrintingStack = true;
        backtrace(warmUp, 1);
        isPrintingStack = false;
    }
    stacksToPrint = std::max(0, count);
}

extern "C" {

void* malloc(std::size_t size) noexcept {
    Count(__builtin_return_address(0));
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) noexcept {
    Count(__builtin_return_address(0));
    return __libc_calloc(count, size);
}

void* realloc(void* memory, std::size_t size) noexcept {
    if (size != 0) Count(__builtin_return_address(0));  // realloc(p, 0) frees
    return __libc_realloc(memory, size);
}

void* reallocarray(void* memory, std::size_t count, std::size_t size) noexcept {
    std::size_t bytes = 0;
    if (__builtin_mul_overflow(count, size, &bytes)) {
        errno = ENOMEM;
        return nullptr;
    }
    if (bytes != 0) Count(__builtin_return_address(0));
    return __libc_realloc(memory, bytes);
}

void* memalign(std::size_t alignment, std::size_t size) noexcept {
    Count(__builtin_return_address(0));
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    Count(__builtin_return_address(0));
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
    Count(__builtin_return_address(0));
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
    void* memory = __libc_memalign(alignment, size);
    if (memory == nullptr) return ENOMEM;
    *out = memory;
    return 0;
}

void* valloc(std::size_t size) noexcept {
    Count(__builtin_return_address(0));
    return __libc_valloc(size);
}

void* pvalloc(std::size_t size) noexcept {
    Count(__builtin_return_address(0));
    return __libc_pvalloc(size);
}

}  // extern "C"

void* operator new(std::size_t size) { return NewOrThrow(size, __builtin_return_address(0)); }
void* operator new[](std::size_t size) { return NewOrThrow(size, __builtin_return_address(0)); }
void* operator new(std::size_t size, std::align_val_t alignment) {
    return NewAlignedOrThrow(size, alignment, __builtin_return_address(0));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return NewAlignedOrThrow(size, alignment, __builtin_return_address(0));
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
