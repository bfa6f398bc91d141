#pragma once
// The three C++20 library features the runtime uses that the browser toolchain's libc++ 13
// lacks: <coroutine> (it has <experimental/coroutine>), <memory_resource> and std::bit_cast.
// Include this instead of <coroutine> or <memory_resource>, or where std::bit_cast is used.
// With a complete standard library (every desktop build) this is the standard headers and
// nothing more; with libc++ 13 the missing names are brought into std from what it has, so
// code written against C++20 compiles unchanged.

#include <bit>
#include <version>

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif

#if __has_include(<memory_resource>)
#include <memory_resource>
#else
#include <experimental/memory_resource>
#include <experimental/string>
#include <experimental/unordered_set>

#include <cstddef>
namespace std::pmr {
using namespace std::experimental::pmr;
// libc++ 13 declares no pool resource. This one takes every block from the global heap, so the
// browser build allocates where a desktop pool would have reused a freed block: the same
// behaviour, without the reuse.
class unsynchronized_pool_resource final : public memory_resource {
private:
    void* do_allocate(std::size_t bytes, std::size_t alignment) override {
        return new_delete_resource()->allocate(bytes, alignment);
    }
    void do_deallocate(void* block, std::size_t bytes, std::size_t alignment) override {
        new_delete_resource()->deallocate(block, bytes, alignment);
    }
    bool do_is_equal(const memory_resource& other) const noexcept override { return this == &other; }
};
}  // namespace std::pmr
#endif

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From), "bit_cast needs types of one size");
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
