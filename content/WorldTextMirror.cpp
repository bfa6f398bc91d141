/*
 * Writes the label and the panel only where they differ from the source; a null source leaves both
 * untouched.
 */
#include "content/WorldTextMirror.h"

namespace content {

void WorldTextMirror::LateUpdate() {
    engine::TextMesh* text = source.Get();
    if (text == nullptr) return;
    if (engine::Text* label = target.Get(); label != nullptr && label->text != text->text) label->text = text->text;
    engine::SceneObject* shown = panel.Get();
    // Hiding any parent of the source's object hides the panel too.
    const bool sourceShown = text->Owner().ActiveInHierarchy();
    if (shown != nullptr && shown->ActiveSelf() != sourceShown) shown->SetActive(sourceShown);
}

}  // namespace content
