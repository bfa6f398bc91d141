#pragma once
// A real window and GL renderer for the back end's tests: SDL's offscreen driver (EGL on Mesa,
// no X server needed) unless SDL_VIDEODRIVER already names another, a 540 x 960 drawable, no
// frame limiter. Each frame's pixels can be grabbed right after the renderer has drawn them.

#include <gtest/gtest.h>
#include <png.h>

#include <SDL.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Mesh.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/gl/GlRenderer.h"

namespace engine::testing {

using Rgba = std::array<int, 4>;

// Added after the renderer, so its Render hook sees the finished frame before it is presented.
class FrameGrabber : public EngineSubsystem {
public:
    explicit FrameGrabber(GlRenderer& renderer) : renderer_(renderer) {}
    void Render() override { pixels = renderer_.ReadPixelsRgba(width, height); }

    Rgba At(int x, int y) const {  // origin bottom-left
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }
    Rgba Centre() const { return At(width / 2, height / 2); }
    // Pixels that differ from `other` by more than `tolerance` in some channel.
    int CountDifferent(const std::vector<std::uint8_t>& other, int tolerance = 1) const {
        int count = 0;
        for (std::size_t i = 0; i + 3 < pixels.size() && i + 3 < other.size(); i += 4) {
            for (std::size_t c = 0; c < 3; ++c) {
                if (std::abs(int(pixels[i + c]) - int(other[i + c])) > tolerance) {
                    ++count;
                    break;
                }
            }
        }
        return count;
    }
    // Writes the frame as a PNG (top row first, as image viewers expect).
    bool SavePng(const std::string& path) const {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = static_cast<png_uint_32>(width);
        image.height = static_cast<png_uint_32>(height);
        image.format = PNG_FORMAT_RGBA;
        // A negative row stride walks the bottom-first rows from the last one.
        const std::ptrdiff_t stride = -static_cast<std::ptrdiff_t>(width) * 4;
        return png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), static_cast<png_int_32>(stride), nullptr) != 0;
    }

    std::vector<std::uint8_t> pixels;
    int width = 0;
    int height = 0;

private:
    GlRenderer& renderer_;
};

class GlTest : public ::testing::Test {
protected:
    static constexpr double kFrameSeconds = 1.0 / 60.0;

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        WindowSettings settings;
        settings.limitFrameRate = false;
        settings.vsync = false;
        std::string error;
        window = Window::Install(engine, settings, &error);
        ASSERT_NE(window, nullptr) << "no GL context could be created, so the GL back end cannot be tested: " << error;
        renderer = &engine.AddSubsystem(std::make_unique<GlRenderer>(*window));
        ASSERT_TRUE(renderer->Ready()) << renderer->Error();
        grabber = &engine.AddSubsystem(std::make_unique<FrameGrabber>(*renderer));
    }

    void RunFrames(int frames) {
        for (int i = 0; i < frames; ++i) engine.RunFrame(kFrameSeconds);
    }

    // A main camera at `position` looking along +z.
    Camera& AddCamera(const Vector3& position = {0.0f, 1.0f, -6.0f}) {
        SceneObject& object = SceneObject::Create("Main Camera");
        object.SetTag(Camera::kMainCameraTag);
        object.GetTransform().SetPosition(position);
        return object.AddComponent<Camera>();
    }

    MeshRenderer& AddBox(const Vector3& position, const std::shared_ptr<Mesh>& mesh,
                         const std::shared_ptr<Material>& material) {
        SceneObject& object = SceneObject::Create("Box");
        object.GetTransform().SetPosition(position);
        auto& renderer = object.AddComponent<MeshRenderer>();
        renderer.SetSharedMesh(mesh);
        renderer.SetSharedMaterial(material);
        return renderer;
    }

    static std::shared_ptr<Mesh> BoxMesh(float size = 1.0f) { return std::make_shared<Mesh>(Mesh::MakeBox(Vector3(size))); }

    Engine engine;
    Window* window = nullptr;
    GlRenderer* renderer = nullptr;
    FrameGrabber* grabber = nullptr;
};

inline bool Dominates(const Rgba& pixel, int channel, int margin = 60) {
    for (int c = 0; c < 3; ++c) {
        if (c != channel && pixel[channel] < pixel[c] + margin) return false;
    }
    return true;
}

inline std::string Describe(const Rgba& pixel) {
    return "(" + std::to_string(pixel[0]) + ", " + std::to_string(pixel[1]) + ", " + std::to_string(pixel[2]) + ")";
}

}  // namespace engine::testing
