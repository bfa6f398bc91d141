// LoadGltfMesh: a drop-in glTF model read into one mesh, every read confined to the model's
// folder and every count bounded (AssetOverrides.h says what is refused and why).
// Sections (search for "// ---"): glTF reading | limits on what one model may make the loader do |
// the cost of walking the scene, counted first | tinygltf's file access, confined to the folder.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <tiny_gltf.h>

#include "content/assets/AssetOverrides.h"
#include "content/assets/ConfinedFiles.h"
#include "engine/core/Log.h"

namespace content::assets {
namespace {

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
    // Every offset is the file's word: compared by differences, so that no sum can wrap.
    if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset) return nullptr;
    if (index >= accessor.count || accessor.byteOffset > view.byteLength) return nullptr;
    const std::size_t room = view.byteLength - accessor.byteOffset;
    if (elementBytes > room || index > (room - elementBytes) / stride) return nullptr;
    return data.data() + view.byteOffset + accessor.byteOffset + stride * index;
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

// --- Limits on what one model may make the loader do ------------------------------------------

// Nodes and primitives visited in all: a graph whose nodes share children is walked once per
// path, so a small file can name 2^40 paths; the depth alone does not bound the walk.
constexpr std::size_t kMaxWalkSteps = 100000;
constexpr int kMaxNodeDepth = 64;
constexpr std::size_t kMaxVertices = std::size_t{1} << 20;
constexpr std::size_t kMaxIndices = std::size_t{3} << 20;
// Transform values and model-space coordinates: a car is a few units; a value past this is a
// broken or hostile file, and keeps the products of transforms far from float's range.
constexpr double kMaxTransformValue = 1e6;
constexpr float kMaxCoordinateUnits = 1e6f;
// tinygltf turns "extras" into its own values one nesting level per call: a file of 200000 '['
// overflows the stack. A real model nests a handful of levels.
constexpr int kMaxJsonNesting = 128;

bool Usable(double value) { return std::isfinite(value) && std::abs(value) <= kMaxTransformValue; }

bool Finite(const engine::Matrix4& m) {
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            if (!std::isfinite(m[c][r])) return false;
        }
    }
    return true;
}

// The node's local transform; nullopt when one of its values is not finite or absurdly large
// (checked before the cast: a double beyond float's range does not convert).
std::optional<engine::Matrix4> NodeMatrix(const tinygltf::Node& node) {
    for (const std::vector<double>* values : {&node.matrix, &node.translation, &node.rotation, &node.scale}) {
        if (!std::all_of(values->begin(), values->end(), Usable)) return std::nullopt;
    }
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

bool FiniteValues(const float* values, int count) { return std::all_of(values, values + count, [](float v) { return std::isfinite(v); }); }

bool WithinModelSpace(const engine::Vector3& p) {
    return std::abs(p.x) <= kMaxCoordinateUnits && std::abs(p.y) <= kMaxCoordinateUnits && std::abs(p.z) <= kMaxCoordinateUnits;
}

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
        if (f.size() == 4) {
            if (!std::all_of(f.begin(), f.end(), [](double v) { return std::isfinite(v); })) {
                why = "a material's base colour is not finite";
                return false;
            }
            // glTF's factors lie in [0, 1]; clamped before the cast, which a huge double would break.
            const auto channel = [&](std::size_t i) { return static_cast<float>(std::clamp(f[i], 0.0, 1.0)); };
            baseColor = {channel(0), channel(1), channel(2), channel(3)};
        }
    }
    if (positions->count > kMaxVertices - out.positions.size()) {
        why = "it has more than " + std::to_string(kMaxVertices) + " vertices in all";
        return false;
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
        if (!FiniteValues(p, 3) || !FiniteValues(n, 3) || !FiniteValues(c, 4)) {
            why = "a vertex's position, normal or colour is not finite";
            return false;
        }
        const engine::Vector3 position = engine::Vector3(toModel * engine::Vector4(p[0], p[1], p[2], 1.0f));
        if (!WithinModelSpace(position)) {
            why = "a vertex lies more than " + std::to_string(static_cast<long>(kMaxCoordinateUnits)) +
                  " units out once its node transforms are applied";
            return false;
        }
        const engine::Vector3 normal = glm::normalize(normalMatrix * engine::Vector3(n[0], n[1], n[2]));
        // A zero normal, or a node scaled to nothing, has no direction: the mesh's own normals
        // are worked out from its triangles instead.
        if (!FiniteValues(&normal.x, 3)) out.allHaveNormals = false;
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
        if (indices.count > kMaxIndices - out.indices.size()) {
            why = "it has more than " + std::to_string(kMaxIndices) + " indices in all";
            return false;
        }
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
        if (positions->count > kMaxIndices - out.indices.size()) {
            why = "it has more than " + std::to_string(kMaxIndices) + " indices in all";
            return false;
        }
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
    if (nodeIndex < 0 || static_cast<std::size_t>(nodeIndex) >= model.nodes.size() || depth > kMaxNodeDepth) {
        why = "a node reference is broken or the hierarchy is too deep";
        return false;
    }
    const tinygltf::Node& node = model.nodes[static_cast<std::size_t>(nodeIndex)];
    const std::optional<engine::Matrix4> local = NodeMatrix(node);
    const engine::Matrix4 toModel = parent * local.value_or(engine::Matrix4(1.0f));
    if (!local || !Finite(toModel)) {
        why = "a node's transform is not finite, or too large to apply";
        return false;
    }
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

// --- What walking the scene would cost, counted before it is walked --------------------------

// Visits (nodes and primitives) and vertices of the walk from a node down, each node counted
// once however many parents share it: linear in the file, where the walk itself is linear in
// the number of paths. Sums saturate, so 2^40 paths stay 2^40 and never wrap.
struct WalkCost {
    std::uint64_t visits = 0;
    std::uint64_t vertices = 0;

    static constexpr std::uint64_t kSaturated = std::uint64_t{1} << 62;

    void Add(const WalkCost& other) {
        visits = std::min(visits + other.visits, kSaturated);
        vertices = std::min(vertices + other.vertices, kSaturated);
    }
};

class WalkCounter {
public:
    explicit WalkCounter(const tinygltf::Model& model) : model_(model), costs_(model.nodes.size()), state_(model.nodes.size(), kUnseen) {}

    // The cost of the walk from `nodeIndex`; nullopt for what the walk would refuse anyway
    // (a broken reference, a cycle, more than kMaxNodeDepth levels).
    std::optional<WalkCost> From(int nodeIndex, int depth = 0) {
        if (nodeIndex < 0 || static_cast<std::size_t>(nodeIndex) >= model_.nodes.size() || depth > kMaxNodeDepth) return std::nullopt;
        const auto index = static_cast<std::size_t>(nodeIndex);
        if (state_[index] == kCounted) return costs_[index];
        if (state_[index] == kOnPath) return std::nullopt;  // its own ancestor
        state_[index] = kOnPath;
        const tinygltf::Node& node = model_.nodes[index];
        WalkCost cost{1, 0};
        if (node.mesh >= 0 && static_cast<std::size_t>(node.mesh) < model_.meshes.size()) {
            for (const tinygltf::Primitive& primitive : model_.meshes[static_cast<std::size_t>(node.mesh)].primitives) {
                WalkCost own{1, 0};
                const auto position = primitive.attributes.find("POSITION");
                if (position != primitive.attributes.end() && position->second >= 0 &&
                    static_cast<std::size_t>(position->second) < model_.accessors.size()) {
                    own.vertices = std::min<std::uint64_t>(model_.accessors[static_cast<std::size_t>(position->second)].count,
                                                           WalkCost::kSaturated);
                }
                cost.Add(own);
            }
        }
        for (const int child : node.children) {
            const std::optional<WalkCost> below = From(child, depth + 1);
            if (!below) return std::nullopt;
            cost.Add(*below);
        }
        state_[index] = kCounted;
        costs_[index] = cost;
        return cost;
    }

private:
    enum State : std::uint8_t { kUnseen, kOnPath, kCounted };
    const tinygltf::Model& model_;
    std::vector<WalkCost> costs_;
    std::vector<State> state_;
};

// Why walking from these roots would cost too much, or empty.
std::string WalkTooCostly(const tinygltf::Model& model, const std::vector<int>& roots) {
    WalkCounter counter(model);
    WalkCost total;
    for (const int root : roots) {
        const std::optional<WalkCost> cost = counter.From(root);
        if (!cost) return "a node reference is broken, loops back or the hierarchy is too deep";
        total.Add(*cost);
        if (total.visits > kMaxWalkSteps) {
            return "its scene takes more than " + std::to_string(kMaxWalkSteps) +
                   " node and primitive visits to walk (nodes shared by many parents)";
        }
        if (total.vertices > kMaxVertices) return "it has more than " + std::to_string(kMaxVertices) + " vertices in all";
    }
    return {};
}

// --- tinygltf's file access, confined to the model's folder ------------------------------------

// What tinygltf may read while it loads one model. It asks for the model file itself and for
// each buffer and image URI, percent-decoded and joined to the model's (canonical) folder, and
// then once more joined to ".", the working folder, which is never allowed.
struct GltfFileAccess {
    explicit GltfFileAccess(const ConfinedFolder& confinedTo) : folder(&confinedTo) {}

    const ConfinedFolder* folder;
    std::size_t bytesLeft = 2 * kMaxAssetFileBytes;  // all reads of one model together
    std::string refusal;                            // the first one, for the log line

    // The path inside the folder that tinygltf's joined path names, or nullopt for the fallback.
    std::optional<std::string_view> Relative(const std::string& joined) const {
        const std::string prefix = folder->Path().string() + "/";
        if (!joined.starts_with(prefix)) return std::nullopt;
        return std::string_view(joined).substr(prefix.size());
    }
    void Refuse(const std::string& reason) {
        if (refusal.empty()) refusal = reason;
    }
};

GltfFileAccess& AccessOf(void* userData) { return *static_cast<GltfFileAccess*>(userData); }

bool FileExistsInFolder(const std::string& joined, void* userData) {
    GltfFileAccess& access = AccessOf(userData);
    const auto relative = access.Relative(joined);
    if (!relative) return false;
    std::filesystem::path resolved;
    const FileRead checked = access.folder->Check(*relative, resolved);
    if (!checked.refusal.empty()) access.Refuse(checked.refusal);
    return !checked.missing && checked.refusal.empty();
}

std::string PathAsGiven(const std::string& path, void*) { return path; }  // no ~ or $VAR expansion

bool ReadFileInFolder(std::vector<unsigned char>* out, std::string* error, const std::string& joined, void* userData) {
    GltfFileAccess& access = AccessOf(userData);
    const auto relative = access.Relative(joined);
    if (!relative) {
        if (error != nullptr) *error = "outside the assets folder";
        return false;
    }
    FileRead read = access.folder->Read(*relative, std::min(kMaxAssetFileBytes, access.bytesLeft));
    if (read.missing) read.refusal = "'" + std::string(*relative) + "' is not there";
    if (!read.refusal.empty()) {
        access.Refuse(read.refusal);
        if (error != nullptr) *error = read.refusal;
        return false;
    }
    access.bytesLeft -= read.bytes.size();
    out->assign(read.bytes.begin(), read.bytes.end());
    return true;
}

// The game draws vertex and base colours only: images are kept undecoded (a small PNG can
// claim 16384 x 16384 pixels, a gigabyte once decoded).
bool KeepImageUndecoded(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
    return true;
}

// Whether the JSON text nests arrays and objects deeper than kMaxJsonNesting (strings skipped).
bool NestsTooDeep(std::span<const std::uint8_t> json) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (const std::uint8_t byte : json) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (byte == '\\') {
                escaped = true;
            } else if (byte == '"') {
                inString = false;
            }
        } else if (byte == '"') {
            inString = true;
        } else if (byte == '[' || byte == '{') {
            if (++depth > kMaxJsonNesting) return true;
        } else if (byte == ']' || byte == '}') {
            --depth;
        }
    }
    return false;
}

// The JSON part of a model file: all of a .gltf, the first chunk of a .glb (if it has one; a
// broken one is left to tinygltf to report).
std::span<const std::uint8_t> JsonPart(std::span<const std::uint8_t> file, bool binary) {
    if (!binary) return file;
    constexpr std::size_t kJsonChunkStart = 20;  // 12-byte header, then the chunk's length and type
    if (file.size() < kJsonChunkStart) return {};
    std::uint32_t chunkBytes = 0;
    std::memcpy(&chunkBytes, file.data() + 12, sizeof chunkBytes);  // little-endian, as glTF is
    return file.subspan(kJsonChunkStart, std::min<std::size_t>(chunkBytes, file.size() - kJsonChunkStart));
}

// tinygltf's messages, one per line, as one line of the log.
std::string OneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace

std::shared_ptr<engine::Mesh> LoadGltfMesh(const std::filesystem::path& file, std::string name) {
    const auto refuse = [&file](const std::string& reason) {
        engine::Log::Warning("assets: " + file.string() + ": " + reason + "; the generated model is kept");
        return std::shared_ptr<engine::Mesh>();
    };
    std::string why;
    const std::optional<ConfinedFolder> folder = ConfinedFolder::Resolve(file.parent_path(), why);
    if (!folder) return refuse(why);
    GltfFileAccess access(*folder);
    tinygltf::TinyGLTF loader;
    loader.SetFsCallbacks({&FileExistsInFolder, &PathAsGiven, &ReadFileInFolder, nullptr, &access});
    loader.SetImageLoader(&KeepImageUndecoded, nullptr);
    // The model file is read here, once, and handed over from memory; tinygltf reads its
    // buffers and images through the callbacks, beside the folder's canonical path.
    const FileRead modelFile = folder->Read(file.filename().string(), kMaxAssetFileBytes);
    if (modelFile.missing) return refuse("it is not there");
    if (!modelFile.refusal.empty()) return refuse(modelFile.refusal);
    access.bytesLeft -= modelFile.bytes.size();
    const bool binary = file.extension() == ".glb";
    if (NestsTooDeep(JsonPart(modelFile.bytes, binary))) {
        return refuse("its JSON nests more than " + std::to_string(kMaxJsonNesting) + " levels deep");
    }
    tinygltf::Model model;
    std::string error, warning;
    const std::string baseFolder = folder->Path().string();
    // At most kMaxAssetFileBytes, so the length fits tinygltf's unsigned int.
    const auto length = static_cast<unsigned int>(modelFile.bytes.size());
    const bool read =
        binary ? loader.LoadBinaryFromMemory(&model, &error, &warning, modelFile.bytes.data(), length, baseFolder)
               : loader.LoadASCIIFromString(&model, &error, &warning, reinterpret_cast<const char*>(modelFile.bytes.data()), length,
                                            baseFolder);
    // A refused image URI is only a warning to tinygltf; here it refuses the model all the same.
    if (!access.refusal.empty()) return refuse(access.refusal);
    if (!read) return refuse("not readable as glTF (" + OneLine(error) + ")");
    std::vector<int> roots;
    const int sceneIndex = model.defaultScene >= 0 ? model.defaultScene : 0;
    if (static_cast<std::size_t>(sceneIndex) < model.scenes.size()) {
        roots = model.scenes[static_cast<std::size_t>(sceneIndex)].nodes;
    } else {  // no scene: every node that is nobody's child
        std::vector<bool> isChild(model.nodes.size(), false);
        for (const tinygltf::Node& node : model.nodes) {
            for (const int child : node.children) {
                if (child >= 0 && static_cast<std::size_t>(child) < isChild.size()) isChild[static_cast<std::size_t>(child)] = true;
            }
        }
        for (std::size_t i = 0; i < model.nodes.size(); ++i) {
            if (!isChild[i]) roots.push_back(static_cast<int>(i));
        }
    }
    if (std::string tooCostly = WalkTooCostly(model, roots); !tooCostly.empty()) return refuse(tooCostly);
    Gathered gathered;
    for (const int root : roots) {
        if (!AppendNode(model, root, engine::Matrix4(1.0f), gathered, why, 0)) return refuse(why);
    }
    if (gathered.indices.empty()) return refuse("it has no triangles to draw");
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

}  // namespace content::assets
