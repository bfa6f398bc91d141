#pragma once
// Reading a tuning file: a JSON object of keys from TuningKeys.h, each overriding one editor
// value of the scene. The file is outside input (studios and players pass skins around), so it
// may hold at most kMaxTuningFileBytes, nest at most kMaxTuningJsonDepth levels, and every
// value is checked against its key's kind and range.
//
//   Tuning tuning = LoadAssetsTuning(dataFolder / "assets");   // tuning.json, if it is there
//   if (auto value = tuning.Find("carSpeed")) ...               // what the file set, if it did
//
// Each problem is one "tuning: ..." log line naming the key (an unknown key, a wrong type, a
// value out of range), and that key keeps its default; a file that is not JSON, not an object,
// too large or too deep is one line and every key keeps its default. A file with many problems
// logs the first kMaxTuningProblemLines and one line counting the rest.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/tuning/TuningKeys.h"

namespace content::tuning {

inline constexpr const char* kTuningFileName = "tuning.json";
inline constexpr std::size_t kMaxTuningFileBytes = 64 * 1024;  // the full list takes under 2 KiB
inline constexpr int kMaxTuningJsonDepth = 4;                 // the file's object, a colour's array, and slack
inline constexpr int kMaxTuningProblemLines = 20;

// The values a file set, by key; a key the file left out (or got wrong) has none.
class Tuning {
public:
    Tuning();
    const std::optional<TuningValue>& Value(std::size_t keyIndex) const { return values_.at(keyIndex); }
    std::optional<TuningValue> Find(std::string_view name) const;  // nullopt: unset or not a key
    void Set(const TuningKey& key, const TuningValue& value);
    std::size_t SetCount() const;

private:
    std::vector<std::optional<TuningValue>> values_;  // one per key of TuningKeys()
};

// The keys of `text`, a tuning file's contents; `fileLabel` names the file in the log lines.
Tuning ParseTuning(std::string_view text, std::string_view fileLabel);

// tuning.json in the assets folder. No folder or no file: nothing set, and nothing logged; a
// file that cannot be read (not a regular file, a link out of the folder, too large) is one line.
Tuning LoadAssetsTuning(const std::filesystem::path& assetsFolder);

// A file named by the player (swerve --tuning FILE), links followed. nullopt, with *error
// saying why, when it is missing or cannot be read; a file that is read is parsed as above.
std::optional<Tuning> LoadTuningFile(const std::filesystem::path& file, std::string* error);

}  // namespace content::tuning
