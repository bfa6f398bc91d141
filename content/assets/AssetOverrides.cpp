#include "content/assets/AssetOverrides.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include <tiny_gltf.h>
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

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

// The first of the candidate files that exists, if any.
std::optional<std::filesystem::path> FindFile(const std::string& stem, std::initializer_list<const char*> extensions) {
    for (const char* extension : extensions) {
        std::filesystem::path candidate = AssetsFolder() / (stem + extension);
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error)) return candidate;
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

// --- glTF reading -------------------------------------------------------------------------

// The bytes of element `index` of an accessor, or nullptr when the accessor, its view or its
// buffer do not hold that many elements (a broken or hostile file must not read out of bounds).
const unsigned char* Element(const tinygltf::Model& model, const tinygltf::Accessor& accessor, std::size_t index) {
    if (accessor.bufferView < 0 || static_cast<std::size_t>(accessor.bufferView) >= model.bufferViews.size()) return nullptr;
    const tinygltf::BufferView& view = model.bufferViews[static_cast<std::size_t>(accessor.bufferView)];
    if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= model.buffers.size()) return nullptr;
    const std::vector<unsigned char>& data = model.buffers[static_cast<std::size_t>(view.buffer)].data;
    const int componentBytes = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(accessor.componentType));
    const int components = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(accessor.type));
    if (componentBytes <= 0 || components <= 0) return nullptr;
    const std::size_t elementBytes = static_cast<std::size_t>(componentBytes) * static_cast<std::size_t>(components);
    const std::size_t stride = view.byteStride != 0 ? view.byteStride : elementBytes;
    const std::size_t offset = view.byteOffset + accessor.byteOffset + stride * index;
    if (index >= accessor.count || offset + elementBytes > view.byteOffset + view.byteLength ||
        offset + elementBytes > data.size()) {
        return nullptr;
    }
    return data.data() + offset;
}

float ComponentAsFloat(const unsigned char* bytes, int componentType, bool normalized) {
    switch (componentType) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: {
            float value;
            std::memcpy(&value, bytes, sizeof value);
            return value;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return normalized ? bytes[0] / 255.0f : bytes[0];
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            std::uint16_t value;
            std::memcpy(&value, bytes, sizeof value);
            return normalized ? value / 65535.0f : value;
        }
        default: return 0.0f;
    }
}

// Reads element `index` as up to four floats; false when it is out of the accessor's data.
bool ReadFloats(const tinygltf::Model& model, const tinygltf::Accessor& accessor, std::size_t index, float* out, int wanted) {
    const unsigned char* bytes = Element(model, accessor, index);
    if (bytes == nullptr) return false;
    const int componentBytes = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(accessor.componentType));
    const int components = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(accessor.type));
    for (int c = 0; c < wanted; ++c) {
        out[c] = c < components ? ComponentAsFloat(bytes + c * componentBytes, accessor.componentType, accessor.normalized ||
                                                   accessor.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT)
                                : 1.0f;
    }
    return true;
}

bool ReadIndex(const tinygltf::Model& model, const tinygltf::Accessor& accessor, std::size_t index, std::uint32_t& out) {
    const unsigned char* bytes = Element(model, accessor, index);
    if (bytes == nullptr) return false;
    switch (accessor.componentType) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: out = bytes[0]; return true;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            std::uint16_t value;
            std::memcpy(&value, bytes, sizeof value);
            out = value;
            return true;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: std::memcpy(&out, bytes, sizeof out); return true;
        default: return false;
    }
}

engine::Matrix4 NodeMatrix(const tinygltf::Node& node) {
    if (node.matrix.size() == 16) {
        engine::Matrix4 m;
        for (int i = 0; i < 16; ++i) m[i / 4][i % 4] = static_cast<float>(node.matrix[static_cast<std::size_t>(i)]);
        return m;
    }
    engine::Matrix4 m(1.0f);
    if (node.translation.size() == 3) {
        m = glm::translate(m, engine::Vector3(node.translation[0], node.translation[1], node.translation[2]));
    }
    if (node.rotation.size() == 4) {  // x, y, z, w
        m *= glm::mat4_cast(engine::Quaternion(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                                               static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2])));
    }
    if (node.scale.size() == 3) m = glm::scale(m, engine::Vector3(node.scale[0], node.scale[1], node.scale[2]));
    return m;
}

struct Gathered {
    std::vector<engine::Vector3> positions, normals;
    std::vector<engine::Color> colors;
    std::vector<std::uint32_t> indices;
    bool allHaveNormals = true;
};

// One triangle primitive appended; false (with the reason) when its data is broken.
bool AppendPrimitive(const tinygltf::Model& model, const tinygltf::Primitive& primitive, const engine::Matrix4& toModel,
                     Gathered& out, std::string& why) {
    const auto accessorOf = [&](const char* attribute) -> const tinygltf::Accessor* {
        const auto found = primitive.attributes.find(attribute);
        if (found == primitive.attributes.end() || found->second < 0 ||
            static_cast<std::size_t>(found->second) >= model.accessors.size()) {
            return nullptr;
        }
        return &model.accessors[static_cast<std::size_t>(found->second)];
    };
    const tinygltf::Accessor* positions = accessorOf("POSITION");
    if (positions == nullptr) return true;  // nothing to draw
    const tinygltf::Accessor* normals = accessorOf("NORMAL");
    const tinygltf::Accessor* colors = accessorOf("COLOR_0");
    engine::Color baseColor{};
    if (primitive.material >= 0 && static_cast<std::size_t>(primitive.material) < model.materials.size()) {
        const std::vector<double>& f = model.materials[static_cast<std::size_t>(primitive.material)].pbrMetallicRoughness.baseColorFactor;
        if (f.size() == 4) baseColor = {static_cast<float>(f[0]), static_cast<float>(f[1]), static_cast<float>(f[2]), static_cast<float>(f[3])};
    }
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(toModel)));
    const auto first = static_cast<std::uint32_t>(out.positions.size());
    for (std::size_t i = 0; i < positions->count; ++i) {
        float p[3], n[3] = {0.0f, 1.0f, 0.0f}, c[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        if (!ReadFloats(model, *positions, i, p, 3)) {
            why = "POSITION runs past its buffer";
            return false;
        }
        if (normals != nullptr && !ReadFloats(model, *normals, i, n, 3)) {
            why = "NORMAL runs past its buffer";
            return false;
        }
        if (colors != nullptr && !ReadFloats(model, *colors, i, c, 4)) {
            why = "COLOR_0 runs past its buffer";
            return false;
        }
        const engine::Vector3 position = engine::Vector3(toModel * engine::Vector4(p[0], p[1], p[2], 1.0f));
        const engine::Vector3 normal = glm::normalize(normalMatrix * engine::Vector3(n[0], n[1], n[2]));
        // Mirror x: glTF's right-handed space into the game's left-handed one.
        out.positions.emplace_back(-position.x, position.y, position.z);
        out.normals.emplace_back(-normal.x, normal.y, normal.z);
        out.colors.push_back(colors != nullptr ? engine::Color{c[0] * baseColor.r, c[1] * baseColor.g, c[2] * baseColor.b, c[3] * baseColor.a}
                                               : baseColor);
    }
    out.allHaveNormals = out.allHaveNormals && normals != nullptr;
    const std::size_t firstIndex = out.indices.size();
    if (primitive.indices >= 0) {
        if (static_cast<std::size_t>(primitive.indices) >= model.accessors.size()) {
            why = "indices name a missing accessor";
            return false;
        }
        const tinygltf::Accessor& indices = model.accessors[static_cast<std::size_t>(primitive.indices)];
        for (std::size_t i = 0; i < indices.count; ++i) {
            std::uint32_t index = 0;
            if (!ReadIndex(model, indices, i, index)) {
                why = "indices run past their buffer";
                return false;
            }
            // Out-of-range indices are left to Mesh::SetGeometry, which drops their triangles.
            out.indices.push_back(index >= positions->count ? std::uint32_t{0xffffffffu} : first + index);
        }
        out.indices.resize(out.indices.size() - (indices.count % 3));
    } else {
        for (std::size_t i = 0; i + 2 < positions->count; i += 3) {
            for (std::size_t k = 0; k < 3; ++k) out.indices.push_back(first + static_cast<std::uint32_t>(i + k));
        }
    }
    // The mirror turns every triangle's winding inside out: swap two corners so that the face
    // a viewer saw as the front in the file is the front here too.
    for (std::size_t i = firstIndex; i + 2 < out.indices.size(); i += 3) std::swap(out.indices[i + 1], out.indices[i + 2]);
    return true;
}

bool AppendNode(const tinygltf::Model& model, int nodeIndex, const engine::Matrix4& parent, Gathered& out, std::string& why,
                int depth) {
    if (nodeIndex < 0 || static_cast<std::size_t>(nodeIndex) >= model.nodes.size() || depth > 64) {
        why = "a node reference is broken or the hierarchy is too deep";
        return false;
    }
    const tinygltf::Node& node = model.nodes[static_cast<std::size_t>(nodeIndex)];
    const engine::Matrix4 toModel = parent * NodeMatrix(node);
    if (node.mesh >= 0) {
        if (static_cast<std::size_t>(node.mesh) >= model.meshes.size()) {
            why = "a node names a missing mesh";
            return false;
        }
        for (const tinygltf::Primitive& primitive : model.meshes[static_cast<std::size_t>(node.mesh)].primitives) {
            if (primitive.mode != TINYGLTF_MODE_TRIANGLES && primitive.mode != -1) continue;  // lines and points: not drawn
            if (!AppendPrimitive(model, primitive, toModel, out, why)) return false;
        }
    }
    for (const int child : node.children) {
        if (!AppendNode(model, child, toModel, out, why, depth + 1)) return false;
    }
    return true;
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

std::shared_ptr<engine::Mesh> LoadGltfMesh(const std::filesystem::path& file, std::string name) {
    tinygltf::TinyGLTF loader;
    tinygltf::Model model;
    std::string error, warning;
    const bool binary = file.extension() == ".glb";
    const bool read = binary ? loader.LoadBinaryFromFile(&model, &error, &warning, file.string())
                             : loader.LoadASCIIFromFile(&model, &error, &warning, file.string());
    if (!read) {
        engine::Log::Warning("assets: cannot read " + file.string() + " (" + error + "); the generated model is used");
        return nullptr;
    }
    Gathered gathered;
    std::string why;
    const int sceneIndex = model.defaultScene >= 0 ? model.defaultScene : 0;
    bool ok = true;
    if (static_cast<std::size_t>(sceneIndex) < model.scenes.size()) {
        for (const int node : model.scenes[static_cast<std::size_t>(sceneIndex)].nodes) {
            if (!(ok = AppendNode(model, node, engine::Matrix4(1.0f), gathered, why, 0))) break;
        }
    } else {  // no scene: every node that is nobody's child
        std::vector<bool> isChild(model.nodes.size(), false);
        for (const tinygltf::Node& node : model.nodes) {
            for (const int child : node.children) {
                if (child >= 0 && static_cast<std::size_t>(child) < isChild.size()) isChild[static_cast<std::size_t>(child)] = true;
            }
        }
        for (std::size_t i = 0; i < model.nodes.size() && ok; ++i) {
            if (!isChild[i]) ok = AppendNode(model, static_cast<int>(i), engine::Matrix4(1.0f), gathered, why, 0);
        }
    }
    if (!ok || gathered.indices.empty()) {
        engine::Log::Warning("assets: " + file.string() + " has no usable triangles" + (why.empty() ? "" : " (" + why + ")") +
                             "; the generated model is used");
        return nullptr;
    }
    auto mesh = std::make_shared<engine::Mesh>(std::move(name));
    mesh->SetGeometry(std::move(gathered.positions), std::move(gathered.indices));
    mesh->SetColors(std::move(gathered.colors));
    if (gathered.allHaveNormals) {
        mesh->SetNormals(std::move(gathered.normals));
    } else {
        mesh->RecalculateNormals();
    }
    return mesh;
}

engine::AudioClipRef LoadSoundFile(const std::filesystem::path& file, std::string name) {
    if (file.extension() == ".wav") {
        engine::AudioClipRef loaded = engine::AudioClip::LoadWav(file);
        if (loaded == nullptr) return nullptr;  // LoadWav has said why
        std::vector<std::int16_t> samples(loaded->Samples().begin(), loaded->Samples().end());
        return engine::AudioClip::FromSamples(std::move(name), loaded->SampleRateHz(), loaded->Channels(), std::move(samples));
    }
    int channels = 0, rateHz = 0;
    short* decoded = nullptr;
    const int frames = stb_vorbis_decode_filename(file.string().c_str(), &channels, &rateHz, &decoded);
    if (frames <= 0 || decoded == nullptr || channels <= 0) {
        std::free(decoded);
        engine::Log::Warning("assets: cannot decode " + file.string() + " as Ogg Vorbis; the generated sound is used");
        return nullptr;
    }
    // Keep at most two channels, as the mixer does.
    const int kept = channels >= 2 ? 2 : 1;
    std::vector<std::int16_t> samples(static_cast<std::size_t>(frames) * static_cast<std::size_t>(kept));
    for (std::size_t frame = 0; frame < static_cast<std::size_t>(frames); ++frame) {
        for (int c = 0; c < kept; ++c) {
            samples[frame * static_cast<std::size_t>(kept) + static_cast<std::size_t>(c)] =
                decoded[frame * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
        }
    }
    std::free(decoded);
    try {
        return engine::AudioClip::FromSamples(std::move(name), rateHz, kept, std::move(samples));
    } catch (const std::invalid_argument& bad) {
        engine::Log::Warning("assets: " + file.string() + ": " + bad.what() + "; the generated sound is used");
        return nullptr;
    }
}

}  // namespace content::assets
