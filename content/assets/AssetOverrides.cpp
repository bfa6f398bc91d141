#include "content/assets/AssetOverrides.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include "content/assets/ConfinedFiles.h"
#include "engine/core/Log.h"

namespace content::assets {
namespace {

struct Cache {
    std::filesystem::path folder;
    std::map<std::string, std::shared_ptr<engine::Mesh>, std::less<>> models;
    std::map<std::string, engine::AudioClipRef, std::less<>> sounds;
    // Where each model name's file was found (or that there is none): the distant models ask
    // on every scene build, and the folder is looked at once per name, like the models.
    std::map<std::string, std::optional<std::filesystem::path>, std::less<>> modelFiles;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

// The first of the candidate files that exists, if any. Whatever is there counts (a FIFO, a
// link out, a folder): the loader refuses it with a line that says why, rather than in silence.
std::optional<std::filesystem::path> FindFile(const std::string& stem, std::initializer_list<const char*> extensions) {
    for (const char* extension : extensions) {
        std::filesystem::path candidate = AssetsFolder() / (stem + extension);
        std::error_code error;
        if (std::filesystem::exists(std::filesystem::symlink_status(candidate, error))) return candidate;
    }
    return std::nullopt;
}

const std::optional<std::filesystem::path>& ModelFile(std::string_view name) {
    Cache& cache = TheCache();
    auto found = cache.modelFiles.find(name);
    if (found == cache.modelFiles.end()) {
        found = cache.modelFiles.emplace(std::string(name), FindFile(std::string(name), {".glb", ".gltf"})).first;
    }
    return found->second;
}

}  // namespace

void SetAssetsFolder(std::filesystem::path folder) {
    TheCache().folder = std::move(folder);
    ClearCache();
}

std::filesystem::path AssetsFolder() {
    const Cache& cache = TheCache();
    return cache.folder.empty() ? std::filesystem::path("assets") : cache.folder;
}

void ClearCache() {
    TheCache().models.clear();
    TheCache().sounds.clear();
    TheCache().modelFiles.clear();
}

std::shared_ptr<engine::Mesh> Model(std::string_view name, const MeshFactory& generate) {
    Cache& cache = TheCache();
    if (const auto found = cache.models.find(name); found != cache.models.end()) return found->second;
    std::shared_ptr<engine::Mesh> mesh;
    if (const auto& file = ModelFile(name)) mesh = LoadGltfMesh(*file, std::string(name));
    if (mesh == nullptr) mesh = generate();
    cache.models.emplace(std::string(name), mesh);
    return mesh;
}

bool HasModelFile(std::string_view name) { return ModelFile(name).has_value(); }

engine::AudioClipRef Sound(std::string_view slot, const ClipFactory& generate) {
    Cache& cache = TheCache();
    if (const auto found = cache.sounds.find(slot); found != cache.sounds.end()) return found->second;
    engine::AudioClipRef clip;
    if (const auto file = FindFile("sound_" + std::string(slot), {".wav", ".ogg"})) clip = LoadSoundFile(*file, std::string(slot));
    if (clip == nullptr) clip = generate();
    cache.sounds.emplace(std::string(slot), clip);
    return clip;
}

// As much sound as the largest WAV makes: 64 MiB of 16-bit samples.
constexpr std::size_t kMaxDecodedSoundSamples = static_cast<std::size_t>(engine::AudioClip::kMaxWavFileBytes) / 2;

engine::AudioClipRef LoadSoundFile(const std::filesystem::path& file, std::string name) {
    const auto refuse = [&file](const std::string& reason) {
        engine::Log::Warning("assets: " + file.string() + ": " + reason + "; the generated sound is kept");
        return engine::AudioClipRef();
    };
    std::string why;
    const std::optional<ConfinedFolder> folder = ConfinedFolder::Resolve(file.parent_path(), why);
    if (!folder) return refuse(why);
    FileRead read = folder->Read(file.filename().string(), kMaxAssetFileBytes);
    if (read.missing) return refuse("it is not there");
    if (!read.refusal.empty()) return refuse(read.refusal);
    if (file.extension() == ".wav") {
        engine::AudioClipRef clip = engine::AudioClip::DecodeWav(std::move(name), read.bytes, why);
        return clip != nullptr ? clip : refuse(why);
    }
    // Decoded a piece at a time, so that a small file whose packets each make a long stretch of
    // sound is stopped at the limit instead of filling memory. At most kMaxAssetFileBytes, so the
    // length fits an int.
    int openError = 0;
    stb_vorbis* vorbis = stb_vorbis_open_memory(read.bytes.data(), static_cast<int>(read.bytes.size()), &openError, nullptr);
    if (vorbis == nullptr) return refuse("not decodable as Ogg Vorbis (stb_vorbis error " + std::to_string(openError) + ")");
    const stb_vorbis_info info = stb_vorbis_get_info(vorbis);
    const int rateHz = static_cast<int>(info.sample_rate);
    // Kept as at most two channels, as the mixer plays them; stb_vorbis mixes any others in.
    const int kept = info.channels >= 2 ? 2 : 1;
    std::vector<std::int16_t> samples;
    constexpr std::size_t kPieceSamples = 8192;
    while (true) {
        const std::size_t at = samples.size();
        if (at > kMaxDecodedSoundSamples) {
            stb_vorbis_close(vorbis);
            return refuse("it decodes to more than " + std::to_string(kMaxDecodedSoundSamples) + " samples");
        }
        samples.resize(at + kPieceSamples);
        const int frames = stb_vorbis_get_samples_short_interleaved(vorbis, kept, samples.data() + at, static_cast<int>(kPieceSamples));
        samples.resize(at + static_cast<std::size_t>(std::max(frames, 0)) * static_cast<std::size_t>(kept));
        if (frames <= 0) break;
    }
    stb_vorbis_close(vorbis);
    if (samples.empty()) return refuse("not decodable as Ogg Vorbis (no sound in it)");
    try {
        return engine::AudioClip::FromSamples(std::move(name), rateHz, kept, std::move(samples));
    } catch (const std::invalid_argument& bad) {
        return refuse(bad.what());
    }
}

}  // namespace content::assets
