/*
 * Keeps each TextMesh in a render registry from construction to destruction.
 */
#include "engine/ui/TextMesh.h"

#include "engine/render/RenderRegistry.h"

namespace engine {

TextMesh::TextMesh() { RenderRegistry<TextMesh>::Add(*this); }

// A copy is registered on its own; a new field must be added here to be copied.
TextMesh::TextMesh(const TextMesh& other)
    : Component(other),
      text(other.text),
      fontName(other.fontName),
      color(other.color),
      characterSize(other.characterSize),
      anchor(other.anchor) {
    RenderRegistry<TextMesh>::Add(*this);
}

TextMesh::~TextMesh() { RenderRegistry<TextMesh>::Remove(*this); }

}  // namespace engine
