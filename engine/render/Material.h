#pragma once
// How a surface is drawn: a colour that tints it and an optional main texture. Materials are
// shared through std::shared_ptr<Material>: every renderer holding the same material changes
// together when its colour changes (a ground material blending to a new environment colour).
// A renderer that needs a look of its own asks for its material instance
// (MeshRenderer::GetMaterial), a copy that only it draws with.
//
//   auto ground = std::make_shared<Material>("Ground", Color{0.4f, 0.6f, 0.3f, 1.0f});
//   renderer.SetSharedMaterial(ground);
//   ground->SetColor(Color::Lerp(from, to, t));   // every ground piece changes

#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

class Material {
public:
    explicit Material(std::string name = "Material", const Color& color = Color{}) : name_(std::move(name)), color_(color) {}

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const Color& GetColor() const { return color_; }  // the main colour; white by default
    void SetColor(const Color& color) { color_ = color; }
    const std::shared_ptr<Texture>& MainTexture() const { return mainTexture_; }  // may be empty
    void SetMainTexture(std::shared_ptr<Texture> texture) { mainTexture_ = std::move(texture); }

    // A copy named "<name> (Instance)" that shares the texture but nothing else.
    std::shared_ptr<Material> MakeInstance() const;

private:
    std::string name_;
    Color color_;
    std::shared_ptr<Texture> mainTexture_;
};

}  // namespace engine
