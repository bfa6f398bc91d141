#pragma once
// Counts heap allocations of any kind (malloc, operator new, the C libraries' own) made on any
// thread while a CountedAllocations is alive, through the sanitizer's allocation hook: only in
// the debug (sanitizer) build. Elsewhere IsAvailable() is false and a test skips.
//
//   CountedAllocations counted;
//   for (int i = 0; i < 600; ++i) engine.RunFrame(1.0 / 60.0);
//   EXPECT_EQ(counted.Count(), 0);  // the first few are printed with their stacks
//
// Scopes do not nest.
//
// On screen the GL driver allocates inside GL calls and on threads of its own, which no engine
// or game change can remove: Scope::ThisThreadOutsideGlDriver counts only the allocations of
// the thread that made the counter whose callers (the first two frames outside the C and C++
// runtimes) lie outside the GL stack (Mesa, its LLVM, the GL / EGL / X client libraries).
//
//   CountedAllocations counted(CountedAllocations::Scope::ThisThreadOutsideGlDriver);
//   ... if (counted.Count() > before) counted.DescribeLatest(counted.Count() - before);

#include <dlfcn.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
// Declared by hand: GCC's sanitizer headers leave them out, the runtime exports them.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, std::size_t),
                                                         void (*freeHook)(const volatile void*));
extern "C" void __sanitizer_print_stack_trace();
extern "C" std::size_t __asan_get_alloc_stack(void* address, void** trace, std::size_t size, int* threadId);
extern "C" void __asan_describe_address(void* address);
#endif

class CountedAllocations {
public:
    static constexpr int kStacksPrinted = 3;
    enum class Scope { AllThreads, ThisThreadOutsideGlDriver };

    static bool IsAvailable() {
#if defined(__SANITIZE_ADDRESS__)
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(Hook, IgnoreFree) != 0;
        return installed;
#else
        return false;
#endif
    }

    explicit CountedAllocations(Scope scope = Scope::AllThreads) {
        if (!IsAvailable()) return;
        State().count.store(0);
        State().thread = pthread_self();
        State().isThisThreadOutsideGlDriver.store(scope == Scope::ThisThreadOutsideGlDriver);
        State().isCounting.store(true);
    }
    ~CountedAllocations() { State().isCounting.store(false); }
    CountedAllocations(const CountedAllocations&) = delete;
    CountedAllocations& operator=(const CountedAllocations&) = delete;

    int Count() const { return State().count.load(); }
    // ThisThreadOutsideGlDriver prints no stack as it counts (the caller may set an allocation
    // apart): this prints where the latest `count` (at most 8) were made, and freed if they were.
    void DescribeLatest(int count) const {
#if defined(__SANITIZE_ADDRESS__)
        const int made = Count();
        for (int i = std::max(made - std::min(count, static_cast<int>(kLatestKept)), 0) + 1; i <= made; ++i) {
            if (const void* memory = State().latest[static_cast<std::size_t>(i) % kLatestKept].load()) {
                __asan_describe_address(const_cast<void*>(memory));
            }
        }
#else
        (void)count;
#endif
    }

private:
    struct Shared {
        std::atomic<bool> isCounting{false};
        std::atomic<bool> isThisThreadOutsideGlDriver{false};
        pthread_t thread{};
        std::atomic<int> count{0};
        std::atomic<const void*> latest[8]{};  // ThisThreadOutsideGlDriver's, by count
    };
    static constexpr std::size_t kLatestKept = 8;
    static Shared& State() {
        static Shared shared;
        return shared;
    }
    static bool NameStartsWith(const char* name, const char* prefix) { return std::strncmp(name, prefix, std::strlen(prefix)) == 0; }
    static const char* FileNameOf(const void* address) {
        Dl_info info{};
        if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) return "";
        const char* slash = std::strrchr(info.dli_fname, '/');
        return slash != nullptr ? slash + 1 : info.dli_fname;
    }
    static bool IsRuntime(const char* name) {
        for (const char* prefix : {"libasan", "libubsan", "libstdc++", "libc.so", "libc-", "libgcc_s", "libm.so"}) {
            if (NameStartsWith(name, prefix)) return true;
        }
        return false;
    }
    static bool IsGlStack(const char* name) {
        for (const char* prefix : {"libGL", "libEGL", "libgallium", "libLLVM", "libglapi", "libdrm", "libgbm", "libxcb",
                                   "libX11", "libXext", "libxshmfence", "libwayland", "libvulkan", "libzstd"}) {
            if (NameStartsWith(name, prefix)) return true;
        }
        return std::strstr(name, "_dri.so") != nullptr;
    }
    // The allocation's recorded stack: frame 0 is the allocator itself.
    static bool IsByTheGlDriver(const volatile void* memory) {
#if defined(__SANITIZE_ADDRESS__)
        void* frames[16];
        int threadId = 0;
        const std::size_t depth = __asan_get_alloc_stack(const_cast<void*>(memory), frames, 16, &threadId);
        // The first two callers outside the runtimes: the driver's own code, or runtime code
        // built into a program (a std::string method) that the driver called.
        int callersSeen = 0;
        for (std::size_t i = 1; i < depth && callersSeen < 2; ++i) {
            // A return address points past its call; one byte back lies inside the caller.
            const char* name = FileNameOf(static_cast<const char*>(frames[i]) - 1);
            if (IsRuntime(name)) continue;
            if (IsGlStack(name)) return true;
            ++callersSeen;
        }
#else
        (void)memory;
#endif
        return false;
    }
    static void Hook(const volatile void* memory, std::size_t) {
        if (!State().isCounting.load(std::memory_order_relaxed)) return;
        if (State().isThisThreadOutsideGlDriver.load(std::memory_order_relaxed) &&
            (pthread_equal(pthread_self(), State().thread) == 0 || IsByTheGlDriver(memory))) {
            return;
        }
        const int made = State().count.fetch_add(1) + 1;
        if (State().isThisThreadOutsideGlDriver.load(std::memory_order_relaxed)) {
            State().latest[static_cast<std::size_t>(made) % kLatestKept].store(const_cast<const void*>(memory));
            return;
        }
#if defined(__SANITIZE_ADDRESS__)
        if (made <= kStacksPrinted) __sanitizer_print_stack_trace();
#endif
    }
    static void IgnoreFree(const volatile void*) {}
};
