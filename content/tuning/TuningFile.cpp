#include "content/tuning/TuningFile.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <set>
#include <system_error>

#include "content/assets/ConfinedFiles.h"
#include "content/tuning/TuningDocs.h"
#include "engine/core/Log.h"

namespace content::tuning {
namespace {

using Json = nlohmann::json;

// A name or value from the file for a log line: control bytes as '?', cut short on a
// character boundary so that a pasted page cannot flood the line.
std::string Shown(std::string_view text) {
    constexpr std::size_t kShownBytes = 40;
    std::size_t end = text.size();
    bool cut = false;
    if (end > kShownBytes) {
        end = kShownBytes;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;  // not inside a character
        cut = true;
    }
    std::string shown(text.substr(0, end));
    for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    }
    return cut ? shown + "..." : shown;
}

std::string ShownValue(const Json& value) {
    if (value.is_string()) return "the text \"" + Shown(value.get_ref<const std::string&>()) + "\"";
    if (value.is_number() || value.is_boolean() || value.is_null()) return Shown(value.dump());
    return value.is_array() ? "a list" : "an object";
}

// The first pass: the file's shape before anything is built from it. It stops at the first
// syntax error or at a value nested deeper than the limit, so a hostile file costs one scan.
// It also notes the top level's keys in the file's order, for the log lines.
class ShapeCheck final : public nlohmann::json_sax<Json> {
public:
    std::string problem;            // empty while the file is fine
    std::vector<std::string> keys;  // the top-level object's, in order, repeats included

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return Enter(); }
    bool key(string_t& name) override {
        if (depth_ == 1) keys.push_back(name);
        return true;
    }
    bool end_object() override { return Leave(); }
    bool start_array(std::size_t) override { return Enter(); }
    bool end_array() override { return Leave(); }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) override {
        problem = "is not JSON (an error at byte " + std::to_string(position) + ")";
        return false;
    }

private:
    bool Enter() {
        if (++depth_ <= kMaxTuningJsonDepth) return true;
        problem = "nests values deeper than " + std::to_string(kMaxTuningJsonDepth) + " levels";
        return false;
    }
    bool Leave() {
        --depth_;
        return true;
    }
    int depth_ = 0;
};

// Logs at most kMaxTuningProblemLines lines, then how many more there were.
class ProblemLog {
public:
    explicit ProblemLog(std::string_view fileLabel) : fileLabel_(fileLabel) {}
    ~ProblemLog() {
        if (count_ > kMaxTuningProblemLines) {
            engine::Log::Warning("tuning: " + std::to_string(count_ - kMaxTuningProblemLines) + " more problems in " +
                                 fileLabel_ + " are not shown");
        }
    }
    void Add(const std::string& line) {
        if (++count_ <= kMaxTuningProblemLines) engine::Log::Warning("tuning: " + line);
    }

private:
    std::string fileLabel_;
    int count_ = 0;
};

// The value for `key`, or the reason it is refused.
std::optional<TuningValue> Check(const TuningKey& key, const Json& value, std::string& why) {
    const auto inRange = [&](double number) { return number >= key.minimum && number <= key.maximum; };
    const std::string range = RangeText(key);
    switch (key.kind) {
        case TuningKind::WholeNumber:
        case TuningKind::Number: {
            const bool whole = key.kind == TuningKind::WholeNumber;
            if (!value.is_number() || (whole && !value.is_number_integer())) {
                why = std::string(whole ? "wants a whole number" : "wants a number") + " from " + range + ", got " +
                      ShownValue(value);
                return std::nullopt;
            }
            // A 64-bit integer's double is within one rounding step of it; the limits are far
            // below 2^53, so the comparison cannot be fooled.
            const double number = value.get<double>();
            if (!inRange(number)) {
                why = "is " + ShownValue(value) + ", out of its range " + range;
                return std::nullopt;
            }
            return TuningValue{number};
        }
        case TuningKind::Colour: {
            const bool isTriple = value.is_array() && value.size() == 3 &&
                                  value[0].is_number() && value[1].is_number() && value[2].is_number();
            if (!isTriple) {
                why = "wants a colour [red, green, blue], each from " + range + ", got " + ShownValue(value);
                return std::nullopt;
            }
            std::array<float, 3> channels{};
            for (std::size_t i = 0; i < 3; ++i) {
                const double channel = value[i].get<double>();
                if (!inRange(channel)) {
                    why = "has a channel of " + ShownValue(value[i]) + ", out of its range " + range;
                    return std::nullopt;
                }
                channels[i] = static_cast<float>(channel);
            }
            return TuningValue{0.0, engine::Color{channels[0], channels[1], channels[2], 1.0f}};
        }
    }
    return std::nullopt;
}

const char* JsonKindName(const Json& value) {
    if (value.is_array()) return "a list";
    if (value.is_string()) return "a text";
    if (value.is_number()) return "a number";
    return "a JSON value that is not an object";
}

}  // namespace

Tuning::Tuning() : values_(TuningKeys().size()) {}

std::optional<TuningValue> Tuning::Find(std::string_view name) const {
    const TuningKey* key = FindTuningKey(name);
    return key != nullptr ? values_[TuningKeyIndex(*key)] : std::nullopt;
}

void Tuning::Set(const TuningKey& key, const TuningValue& value) { values_.at(TuningKeyIndex(key)) = value; }

std::size_t Tuning::SetCount() const {
    std::size_t count = 0;
    for (const auto& value : values_) count += value.has_value() ? 1 : 0;
    return count;
}

Tuning ParseTuning(std::string_view text, std::string_view fileLabel) {
    Tuning tuning;
    const std::string label(fileLabel);
    const auto refuseAll = [&](const std::string& problem) {
        engine::Log::Warning("tuning: " + label + " " + problem + "; every value keeps its default");
        return tuning;
    };
    if (text.size() > kMaxTuningFileBytes) {
        return refuseAll("holds " + std::to_string(text.size()) + " bytes, more than the " +
                         std::to_string(kMaxTuningFileBytes) + " a tuning file may");
    }
    ShapeCheck shape;
    if (!Json::sax_parse(text, &shape) || !shape.problem.empty()) {
        return refuseAll(shape.problem.empty() ? "is not JSON" : shape.problem);
    }
    Json document;
    try {
        document = Json::parse(text);
    } catch (const Json::exception&) {
        return refuseAll("is not JSON");  // the shape check has seen it whole; kept for safety
    }
    if (!document.is_object()) {
        return refuseAll(std::string("holds ") + JsonKindName(document) + ", not an object of keys");
    }
    ProblemLog problems(label);
    std::set<std::string_view> seen;  // a repeated key counts once, with its last value (as parsed)
    for (const std::string& name : shape.keys) {
        if (!seen.insert(name).second) continue;
        const Json& value = document.at(name);
        const TuningKey* key = FindTuningKey(name);
        if (key == nullptr) {
            problems.Add("\"" + Shown(name) + "\" in " + label + " is not a tuning key; it is left out (the README's "
                         "Tuning table lists the keys)");
            continue;
        }
        std::string why;
        if (std::optional<TuningValue> checked = Check(*key, value, why)) {
            tuning.Set(*key, *checked);
        } else {
            problems.Add(std::string(key->name) + " in " + label + " " + why + "; it keeps its default " + DefaultText(*key));
        }
    }
    return tuning;
}

Tuning LoadAssetsTuning(const std::filesystem::path& assetsFolder) {
    std::error_code error;
    if (!std::filesystem::exists(assetsFolder, error)) return Tuning{};
    std::string why;
    const std::optional<assets::ConfinedFolder> folder = assets::ConfinedFolder::Resolve(assetsFolder, why);
    if (!folder) {
        engine::Log::Warning("tuning: " + why + "; every value keeps its default");
        return Tuning{};
    }
    const assets::FileRead read = folder->Read(kTuningFileName, kMaxTuningFileBytes);
    if (read.missing) return Tuning{};
    if (!read.refusal.empty()) {
        engine::Log::Warning("tuning: " + read.refusal + "; every value keeps its default");
        return Tuning{};
    }
    const std::string text(read.bytes.begin(), read.bytes.end());
    return ParseTuning(text, std::string("assets/") + kTuningFileName);
}

std::optional<Tuning> LoadTuningFile(const std::filesystem::path& file, std::string* error) {
    const auto fail = [&](std::string why) {
        if (error != nullptr) *error = file.string() + ": " + std::move(why);
        return std::nullopt;
    };
    std::error_code resolveError;
    // Resolved first, so that a link the player named is followed wherever it leads; the read
    // below then stays in the folder the file really is in.
    const std::filesystem::path resolved = std::filesystem::canonical(file, resolveError);
    if (resolveError) return fail(resolveError == std::errc::no_such_file_or_directory ? "no such file" : resolveError.message());
    std::string why;
    const std::optional<assets::ConfinedFolder> folder = assets::ConfinedFolder::Resolve(resolved.parent_path(), why);
    if (!folder) return fail(why);
    const assets::FileRead read = folder->Read(resolved.filename().string(), kMaxTuningFileBytes);
    if (read.missing) return fail("no such file");
    if (!read.refusal.empty()) return fail(read.refusal);
    const std::string text(read.bytes.begin(), read.bytes.end());
    return ParseTuning(text, file.string());
}

}  // namespace content::tuning
