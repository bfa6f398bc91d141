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

#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
// Declared by hand: GCC's sanitizer headers leave them out, the runtime exports them.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, std::size_t),
                                                         void (*freeHook)(const volatile void*));
extern "C" void __sanitizer_print_stack_trace();
#endif

class CountedAllocations {
public:
    static constexpr int kStacksPrinted = 3;

    static bool IsAvailable() {
#if defined(__SANITIZE_ADDRESS__)
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(Hook, IgnoreFree) != 0;
        return installed;
#else
        return false;
#endif
    }

    CountedAllocations() {
        if (!IsAvailable()) return;
        State().count.store(0);
        State().isCounting.store(true);
    }
    ~CountedAllocations() { State().isCounting.store(false); }
    CountedAllocations(const CountedAllocations&) = delete;
    CountedAllocations& operator=(const CountedAllocations&) = delete;

    int Count() const { return State().count.load(); }

private:
    struct Shared {
        std::atomic<bool> isCounting{false};
        std::atomic<int> count{0};
    };
    static Shared& State() {
        static Shared shared;
        return shared;
    }
    static void Hook(const volatile void*, std::size_t) {
        if (!State().isCounting.load(std::memory_order_relaxed)) return;
        const int made = State().count.fetch_add(1) + 1;
#if defined(__SANITIZE_ADDRESS__)
        if (made <= kStacksPrinted) __sanitizer_print_stack_trace();
#else
        (void)made;
#endif
    }
    static void IgnoreFree(const volatile void*) {}
};
