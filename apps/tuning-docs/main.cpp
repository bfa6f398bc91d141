// swerve-tuning-docs: writes the tuning keys (content/tuning/TuningKeys.cpp) where people read
// them: the table between the README's two tuning markers, and the example file of defaults.
//
//   swerve-tuning-docs README.md docs/tuning.example.json

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "content/tuning/TuningDocs.h"

namespace {

bool ReadText(const char* path, std::string& text) {
    // Binary mode, here and in WriteText, stops the streams translating line endings.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    // An empty file sets failbit on buffer, not on in, so the result is empty text and true.
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

bool WriteText(const char* path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushing first brings buffered write errors into the stream state; a failed open also ends
    // up false here.
    return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: swerve-tuning-docs README.md docs/tuning.example.json\n");
        return 2;
    }
    std::string readme;
    if (!ReadText(argv[1], readme)) {
        std::fprintf(stderr, "swerve-tuning-docs: cannot read %s\n", argv[1]);
        return 1;
    }
    std::string why;
    // The new README is built in memory before any file is opened for writing, so a failure here
    // leaves both files untouched.
    const auto updated = content::tuning::WithTuningTable(readme, &why);
    if (!updated) {
        std::fprintf(stderr, "swerve-tuning-docs: %s: %s\n", argv[1], why.c_str());
        return 1;
    }
    // The README goes first: if it fails, the example is not attempted; if only the example fails,
    // the README is already updated.
    if (!WriteText(argv[1], *updated) || !WriteText(argv[2], content::tuning::TuningExampleJson())) {
        std::fprintf(stderr, "swerve-tuning-docs: cannot write %s or %s\n", argv[1], argv[2]);
        return 1;
    }
    std::printf("swerve-tuning-docs: wrote the table into %s and the defaults into %s\n", argv[1], argv[2]);
    return 0;
}
