#pragma once
// Counts the shader variants Mesa's software rasteriser (llvmpipe) builds. It builds one, as an
// LLVM module, whenever a draw meets a program in a state it has not drawn it in before
// (blending, depth, the kind of texture sampled, the vertex layout): milliseconds inside that
// draw call. The count comes from the LLVM call that makes each module, defined here and passed
// on to LLVM's own: the driver's call reaches this definition first, as the executable's dynamic
// symbols come before the libraries', provided the executable exports it (its CMake target links
// with --export-dynamic-symbol=LLVMModuleCreateWithNameInContext). Another GL driver, or one
// built without LLVM, builds nothing this sees: Count() stays 0, and a test then skips.
// It defines that function: include it in one source file of an executable.
//
//   const int before = GlDriverShaderBuilds::Count();
//   ... frames ...
//   EXPECT_EQ(GlDriverShaderBuilds::Count() - before, 0) << GlDriverShaderBuilds::LatestNames();

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

namespace GlDriverShaderBuilds {
namespace detail {
inline std::atomic<int> count{0};
inline std::mutex namesMutex;
inline std::array<std::string, 8> latestNames;  // a ring of the last module names
}  // namespace detail

inline int Count() { return detail::count.load(); }

// The names of the last few modules built (the driver names them after the shader stage and
// variant), newest last.
inline std::string LatestNames() {
    std::lock_guard lock(detail::namesMutex);
    std::string names;
    const int total = Count();
    const int shown = std::min<int>(total, static_cast<int>(detail::latestNames.size()));
    for (int i = total - shown; i < total; ++i) {
        names += (names.empty() ? "" : ", ") + detail::latestNames[static_cast<std::size_t>(i) % detail::latestNames.size()];
    }
    return names;
}

}  // namespace GlDriverShaderBuilds

extern "C" void* LLVMModuleCreateWithNameInContext(const char* moduleName, void* context) {
    using Create = void* (*)(const char*, void*);
    static const Create llvmCreate = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "LLVMModuleCreateWithNameInContext"));
    {
        std::lock_guard lock(GlDriverShaderBuilds::detail::namesMutex);
        const int index = GlDriverShaderBuilds::detail::count.fetch_add(1);
        GlDriverShaderBuilds::detail::latestNames[static_cast<std::size_t>(index) % GlDriverShaderBuilds::detail::latestNames.size()] =
            moduleName != nullptr ? moduleName : "?";
    }
    return llvmCreate != nullptr ? llvmCreate(moduleName, context) : nullptr;
}
