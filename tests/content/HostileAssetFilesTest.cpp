// Drop-in files are outside input: a model or a sound that names files outside the assets
// folder, blocks, claims more than it holds or makes the loader walk forever is refused with one
// "assets:" line, and the generated content is kept.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "content/assets/AssetOverrides.h"
#include "engine/core/Log.h"
#include "tests/content/AssetTestFiles.h"
#include "tests/engine/platform/KeyValueStoreTestSupport.h"

namespace {

namespace fs = std::filesystem;
using content::assets::LoadGltfMesh;
using content::assets::LoadSoundFile;

// The red triangle of WriteTriangleGltf as raw floats: what a .bin buffer holds.
const std::vector<float> kTriangle = {0, 0, 0, 2, 0, 0, 0, 3, 1};

void WriteFloats(const fs::path& file, const std::vector<float>& values) {
    tests::WriteBytes(file, values.data(), values.size() * sizeof(float));
}

// A glTF of one triangle whose buffer is `bufferUri`, with the nodes and images given as JSON.
std::string TriangleGltf(const std::string& bufferUri, const std::string& nodes = R"([{"mesh": 0}])",
                         const std::string& images = "", std::size_t vertexCount = 3) {
    const std::size_t bytes = vertexCount * 12;
    return R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}], "nodes": )" + nodes +
           R"(, "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],
  "buffers": [{"uri": ")" + bufferUri + R"(", "byteLength": )" + std::to_string(bytes) + R"(}],
  "bufferViews": [{"buffer": 0, "byteLength": )" + std::to_string(bytes) + R"(}],
  "accessors": [{"bufferView": 0, "componentType": 5126, "count": )" + std::to_string(vertexCount) +
           R"(, "type": "VEC3"}])" + (images.empty() ? "" : R"(, "images": )" + images) + "}";
}

class HostileAssetFiles : public ::testing::Test {
protected:
    HostileAssetFiles() {
        fs::create_directories(assets);
        fs::create_directories(outside);
        // What an escape would reach: a perfectly good buffer, so that reading it would load.
        WriteFloats(outside / "secret.bin", kTriangle);
        tests::WriteText(outside / "car.gltf", TriangleGltf("secret.bin"));
    }

    // Loads assets/car.gltf; expects it refused with one line naming the file and `reason`.
    void ExpectModelRefused(const std::string& reason, const std::string& file = "car.gltf") {
        engine::LogCapture log;
        EXPECT_EQ(LoadGltfMesh(assets / file, "car"), nullptr);
        ASSERT_EQ(log.Lines().size(), 1u) << "one line per refused file";
        const std::string& line = log.Lines()[0];
        EXPECT_NE(line.find("assets: " + (assets / file).string() + ": "), std::string::npos) << line;
        EXPECT_NE(line.find(reason), std::string::npos) << line;
        EXPECT_NE(line.find("the generated model is kept"), std::string::npos) << line;
    }

    engine::testing::TemporaryFolder folder;
    fs::path assets = folder.File("data") / "assets";
    fs::path outside = folder.File("elsewhere");
};

TEST_F(HostileAssetFiles, AModelReadsFilesInsideItsFolderAndSubfoldersAndLinksThatStayInside) {
    fs::create_directories(assets / "parts");
    WriteFloats(assets / "parts" / "tri.bin", kTriangle);
    fs::create_symlink("parts/tri.bin", assets / "alias.bin");
    for (const char* uri : {"parts/tri.bin", "parts%2Ftri.bin", "alias.bin", "./parts/tri.bin"}) {
        tests::WriteText(assets / "car.gltf", TriangleGltf(uri));
        engine::LogCapture log;
        const auto mesh = LoadGltfMesh(assets / "car.gltf", "car");
        ASSERT_NE(mesh, nullptr) << uri;
        EXPECT_EQ(mesh->Positions().size(), 3u) << uri;
        EXPECT_TRUE(log.Lines().empty()) << uri;
    }
}

TEST_F(HostileAssetFiles, AUriThatLeavesTheFolderOrNamesNoRegularFileIsRefusedWithoutReadingIt) {
    fs::create_symlink(outside / "secret.bin", assets / "link-out.bin");
    fs::create_symlink(outside, assets / "folder-link");
    fs::create_directories(assets / "sub");
    ASSERT_EQ(mkfifo((assets / "pipe.bin").c_str(), 0600), 0);
    const std::string absolute = (outside / "secret.bin").string();
    struct Case {
        const char* what;
        std::string bufferUri;
        std::string images;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"climbs out", "../../elsewhere/secret.bin", "", "'..'"},
        // tinygltf decodes the URI before it asks for the file; the check sees the decoded path.
        {"climbs out, percent-encoded", "%2e%2e/%2E%2E/elsewhere/secret.bin", "", "'..'"},
        {"climbs out in the middle", "sub/../../../elsewhere/secret.bin", "", "'..'"},
        {"absolute", absolute, "", "absolute path"},
        {"absolute, percent-encoded", "%2F" + absolute.substr(1), "", "absolute path"},
        {"a link to a file outside", "link-out.bin", "", "link out of the assets folder"},
        {"a file under a linked folder", "folder-link/secret.bin", "", "link out of the assets folder"},
        {"a FIFO, which would block the open forever", "pipe.bin", "", "not a regular file"},
        {"a folder", "sub", "", "not a regular file"},
        {"a NUL byte that would cut the path short", "pipe.bin%00.bin", "", "NUL byte"},
        // Images are never drawn, but a URI that names one outside is a hostile file all the same.
        {"an image outside", "parts.bin", R"([{"uri": "../../elsewhere/secret.bin"}])", "'..'"},
        {"an absolute image", "parts.bin", R"([{"uri": "/dev/zero"}])", "absolute path"},
    };
    WriteFloats(assets / "parts.bin", kTriangle);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tests::WriteText(assets / "car.gltf", TriangleGltf(c.bufferUri, R"([{"mesh": 0}])", c.images));
        ExpectModelRefused(c.reason);
    }
}

TEST_F(HostileAssetFiles, AModelFileThatLinksOutOfTheFolderIsRefused) {
    fs::create_symlink(outside / "car.gltf", assets / "car.gltf");
    ExpectModelRefused("link out of the assets folder");
    // Through the model's name, a FIFO is reported too, not skipped in silence.
    ASSERT_EQ(mkfifo((assets / "pipe.gltf").c_str(), 0600), 0);
    content::assets::SetAssetsFolder(assets);
    engine::LogCapture log;
    const auto generated = std::make_shared<engine::Mesh>("pipe");
    EXPECT_EQ(content::assets::Model("pipe", [&] { return generated; }), generated);
    EXPECT_TRUE(log.Contains("pipe.gltf: 'pipe.gltf' is not a regular file"));
    content::assets::SetAssetsFolder({});
}

TEST_F(HostileAssetFiles, AnImageIsNeverDecoded) {
    // Bytes that no image decoder takes: decoding them would fail the whole model.
    WriteFloats(assets / "tri.bin", kTriangle);
    tests::WriteText(assets / "skin.png", "not a picture at all");
    tests::WriteText(assets / "car.gltf",
                     TriangleGltf("tri.bin", R"([{"mesh": 0}])",
                                  R"([{"uri": "skin.png"}, {"uri": "data:image/png;base64,bm90IGEgcGljdHVyZQ=="}])"));
    engine::LogCapture log;
    const auto mesh = LoadGltfMesh(assets / "car.gltf", "car");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->Positions().size(), 3u);
    EXPECT_TRUE(log.Lines().empty());
}

// Each node names the next one twice: 2^levels paths to the last node, which holds the mesh.
std::string SharedChildren(int levels) {
    std::string nodes = "[";
    for (int i = 0; i < levels; ++i) nodes += R"({"children": [)" + std::to_string(i + 1) + "," + std::to_string(i + 1) + "]},";
    return nodes + R"({"mesh": 0}])";
}

TEST_F(HostileAssetFiles, ANodeGraphWithMorePathsThanItCanWalkIsRefusedQuickly) {
    WriteFloats(assets / "tri.bin", kTriangle);
    for (const int levels : {17, 40}) {
        SCOPED_TRACE(std::to_string(levels) + " levels");
        tests::WriteText(assets / "car.gltf", TriangleGltf("tri.bin", SharedChildren(levels)));
        const auto start = std::chrono::steady_clock::now();
        ExpectModelRefused("node and primitive visits");
        // Walked path by path, 2^40 visits would take hours; the bound stops it in milliseconds.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    }
    // A few levels of sharing, as a model that instances its wheels has, still load.
    tests::WriteText(assets / "car.gltf", TriangleGltf("tri.bin", SharedChildren(3)));
    const auto mesh = LoadGltfMesh(assets / "car.gltf", "car");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->Positions().size(), 3u * 8u);
}

TEST_F(HostileAssetFiles, AModelWithMoreVerticesInAllThanTheLimitIsRefused) {
    // 65536 vertices used by 17 nodes: more than a million in all, from a 786 KB buffer.
    const std::size_t vertices = 65536;
    WriteFloats(assets / "many.bin", std::vector<float>(vertices * 3, 0.5f));
    std::string nodes = R"([{"children": [)";
    for (int i = 1; i <= 17; ++i) nodes += std::to_string(i) + (i < 17 ? "," : "]}");
    for (int i = 1; i <= 17; ++i) nodes += R"(, {"mesh": 0})";
    tests::WriteText(assets / "car.gltf", TriangleGltf("many.bin", nodes + "]", "", vertices));
    ExpectModelRefused("vertices in all");
}

TEST_F(HostileAssetFiles, NonFiniteGeometryAndTransformsAreRefused) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        std::vector<float> positions;
        std::string nodes;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"a NaN position", {0, 0, 0, 2, nan, 0, 0, 3, 1}, R"([{"mesh": 0}])", "not finite"},
        {"an infinite position", {0, 0, 0, 2, 0, 0, 0, inf, 1}, R"([{"mesh": 0}])", "not finite"},
        {"a huge position", {0, 0, 0, 2, 0, 0, 0, 3e30f, 1}, R"([{"mesh": 0}])", "units out"},
        {"a 1e308 matrix", kTriangle, R"([{"mesh": 0, "matrix": [1e308,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1]}])", "transform"},
        {"a 1e308 translation", kTriangle, R"([{"mesh": 0, "translation": [1e308, 0, 0]}])", "transform"},
        {"a 1e300 scale", kTriangle, R"([{"mesh": 0, "scale": [1e300, 1, 1]}])", "transform"},
        // Each scale is sane on its own; applied one under another they overflow float.
        {"scales that overflow once chained",
         kTriangle,
         R"([{"children": [1], "scale": [1e6, 1e6, 1e6]}, {"children": [2], "scale": [1e6, 1e6, 1e6]},
             {"children": [3], "scale": [1e6, 1e6, 1e6]}, {"children": [4], "scale": [1e6, 1e6, 1e6]},
             {"children": [5], "scale": [1e6, 1e6, 1e6]}, {"children": [6], "scale": [1e6, 1e6, 1e6]},
             {"children": [7], "scale": [1e6, 1e6, 1e6]}, {"mesh": 0}])",
         "transform"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFloats(assets / "tri.bin", c.positions);
        tests::WriteText(assets / "car.gltf", TriangleGltf("tri.bin", c.nodes));
        ExpectModelRefused(c.reason);
    }
}

// A binary glTF: the JSON chunk (padded with spaces) and, if any, the BIN chunk (padded with zeros).
void WriteGlb(const fs::path& file, std::string json, std::string bin) {
    json.resize((json.size() + 3) / 4 * 4, ' ');
    bin.resize((bin.size() + 3) / 4 * 4, '\0');
    std::string glb;
    const auto put = [&glb](std::uint32_t value) { glb.append(reinterpret_cast<const char*>(&value), 4); };
    glb += "glTF";
    put(2);
    put(static_cast<std::uint32_t>(12 + 8 + json.size() + (bin.empty() ? 0 : 8 + bin.size())));
    put(static_cast<std::uint32_t>(json.size()));
    glb += "JSON" + json;
    if (!bin.empty()) {
        put(static_cast<std::uint32_t>(bin.size()));
        glb += std::string("BIN\0", 4) + bin;
    }
    tests::WriteText(file, glb);
}

TEST_F(HostileAssetFiles, JsonNestedDeeperThanAModelNeedsIsRefusedBeforeItIsParsed) {
    // tinygltf reads "extras" one call per level: 200000 levels would overflow the stack.
    WriteFloats(assets / "tri.bin", kTriangle);
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    std::string gltf = TriangleGltf("tri.bin");
    gltf.insert(gltf.size() - 1, R"(, "extras": )" + deep);
    tests::WriteText(assets / "car.gltf", gltf);
    ExpectModelRefused("nests more than 128 levels");
    // The same in a binary file's JSON chunk; brackets inside strings do not count.
    std::string glbJson = TriangleGltf("", R"([{"mesh": 0, "name": ")" + std::string(1000, '[') + R"("}])");
    const std::string noUri = R"("uri": "", )";
    glbJson.erase(glbJson.find(noUri), noUri.size());
    const std::string bin(reinterpret_cast<const char*>(kTriangle.data()), kTriangle.size() * sizeof(float));
    WriteGlb(assets / "car.glb", glbJson, bin);
    const auto mesh = LoadGltfMesh(assets / "car.glb", "car");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->Positions().size(), 3u);
    glbJson.insert(glbJson.size() - 1, R"(, "extras": )" + deep);
    WriteGlb(assets / "car.glb", glbJson, bin);
    ExpectModelRefused("nests more than 128 levels", "car.glb");
}

// --- Sounds --------------------------------------------------------------------------------------

// A 16-bit mono WAV header at 44.1 kHz whose RIFF and data chunks claim the sizes given,
// followed by `dataBytes` bytes of silence.
std::string WavWithClaims(std::uint32_t riffClaim, std::uint32_t dataClaim, std::size_t dataBytes) {
    std::string wav;
    const auto put = [&wav](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) wav.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    wav += "RIFF";
    put(riffClaim, 4);
    wav += "WAVEfmt ";
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(44100, 4);
    put(88200, 4);
    put(2, 2);
    put(16, 2);
    wav += "data";
    put(dataClaim, 4);
    return wav + std::string(dataBytes, '\0');
}

TEST_F(HostileAssetFiles, ASoundThatCannotBeReadIsOneAssetsLineAndTheGeneratedSoundIsKept) {
    const std::uint32_t anHourBytes = 44100u * 2u * 3600u;
    fs::create_symlink(outside / "secret.bin", assets / "sound_hitCar.wav");
    ASSERT_EQ(mkfifo((assets / "sound_tick.wav").c_str(), 0600), 0);
    struct Case {
        const char* slot;
        std::string bytes;  // empty: the file is made above
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"coin", WavWithClaims(36 + 100, 0xfffffff0u, 100), "'data' chunk claims 4294967280 bytes"},
        {"button", WavWithClaims(0xfffffff0u, 100, 100), "RIFF header claims 4294967280 bytes"},
        // A RIFF size of zero is what an unfinished writer leaves, and is let through; the data is not.
        {"healing", WavWithClaims(0, anHourBytes, 0), "'data' chunk claims 317520000 bytes"},
        {"unlock", WavWithClaims(36, 0, 0), "holds no samples"},
        {"rewarded", "this is not a sound file at all, just text", ""},
        {"hitCar", "", "link out of the assets folder"},
        {"tick", "", "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        const fs::path file = assets / ("sound_" + std::string(c.slot) + ".wav");
        if (!c.bytes.empty()) tests::WriteText(file, c.bytes);
        engine::LogCapture log;
        EXPECT_EQ(LoadSoundFile(file, c.slot), nullptr);
        ASSERT_EQ(log.Lines().size(), 1u);
        const std::string& line = log.Lines()[0];
        EXPECT_NE(line.find("assets: " + file.string() + ": "), std::string::npos) << line;
        EXPECT_NE(line.find(c.reason), std::string::npos) << line;
        EXPECT_NE(line.find("the generated sound is kept"), std::string::npos) << line;
    }
    // Through the slot, the generated sound stands in, and the FIFO is named, not skipped.
    content::assets::SetAssetsFolder(assets);
    const auto generated = engine::AudioClip::Silence("tick", 0.25);
    engine::LogCapture log;
    EXPECT_EQ(content::assets::Sound("tick", [&] { return generated; }), generated);
    EXPECT_TRUE(log.Contains("sound_tick.wav: 'sound_tick.wav' is not a regular file; the generated sound is kept"));
    content::assets::SetAssetsFolder({});
}

TEST_F(HostileAssetFiles, AWholeWavStillLoadsFromTheAssetsFolder) {
    tests::WriteMonoWav(assets / "sound_coin.wav", 22050, 2205, 9000);
    engine::LogCapture log;
    const auto clip = LoadSoundFile(assets / "sound_coin.wav", "coin");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Name(), "coin");
    EXPECT_DOUBLE_EQ(clip->LengthSeconds(), 0.1);
    EXPECT_EQ(clip->Samples()[0], 9000);
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
