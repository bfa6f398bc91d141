// Fuzz target for what a client fully controls: the request target. Feeds the bytes to the path
// parser and the unescaper and checks the promises they make: whatever is accepted as a name or
// text is fit to be stored (no bar, line break or control byte, valid UTF-8, within the
// length cap; a name has no outer space and no hidden character), and an accepted entry renders as exactly one pipe line with six fields. The same
// bytes as the path of a web file (swerve-lb --web) must never name anything but a plain
// relative path below the folder.
//
// Built with clang by scripts/fuzz-server.sh; test_server also runs it over seed-corpus/.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "server/protocol/BoardRendering.h"
#include "server/protocol/NameEscaping.h"
#include "server/protocol/NameHygiene.h"
#include "server/protocol/RequestPath.h"
#include "server/static/SitePath.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

void RequireStorable(const std::string& text, std::size_t maxBytes, bool mayBeEmpty) {
    Require(!lb::CheckBoardText(text, "fuzz", maxBytes, mayBeEmpty).has_value());
    Require(text.find_first_of("|\n\r") == std::string::npos);
    Require(lb::IsValidUtf8(text));
}

// A name also has no outer space and nothing that hides it or reorders its neighbours.
void RequireStorableName(const std::string& name, std::size_t maxBytes) {
    RequireStorable(name, maxBytes, false);
    Require(name.front() != ' ' && name.back() != ' ');
    Require(!lb::HoldsHiddenCharacter(name));
}

// No climbing, hidden, empty or absolute segment, and no byte a file name should not hold.
void RequireBelowTheFolder(const std::string& relative) {
    Require(!relative.empty() && relative.front() != '/' && relative.back() != '/');
    Require(relative.find('\\') == std::string::npos && relative.find("//") == std::string::npos);
    Require(relative.front() != '.' && relative.find("/.") == std::string::npos);
    for (const char c : relative) Require(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const lb::PathLimits limits{32, 64};

    Require(lb::UnescapePathSegment(input).size() <= input.size());

    // As a whole target, and as a name segment behind a write prefix.
    for (const std::string& target : {std::string(input), "/lb/code/add/" + std::string(input) + "/7"}) {
        const lb::ParsedTarget parsed = lb::ParseRequestTarget(target, limits);
        Require(!(parsed.command && parsed.error));
        if (!parsed.command) continue;
        if (const auto* add = std::get_if<lb::AddCommand>(&*parsed.command)) {
            RequireStorableName(add->name, limits.maxNameBytes);
            RequireStorable(add->text, limits.maxTextBytes, true);
            lb::BoardEntry entry{add->name, add->score, add->seconds, add->text, 0, 0};
            const std::string line = lb::RenderPipeLine(entry, 0);
            std::size_t bars = 0;
            for (const char c : line) bars += c == '|';
            Require(bars == 5 && line.find('\n') == line.size() - 1);
        } else if (const auto* remove = std::get_if<lb::DeleteCommand>(&*parsed.command)) {
            RequireStorableName(remove->name, limits.maxNameBytes);
        } else if (const auto* get = std::get_if<lb::ReadEntryCommand>(&*parsed.command)) {
            RequireStorableName(get->name, limits.maxNameBytes);
        }
    }

    for (const std::string& target : {std::string(input), "/" + std::string(input)}) {
        if (const auto relative = lb::SiteRelativePath(target)) RequireBelowTheFolder(*relative);
    }
    return 0;
}
