/*
 * Every recorder adds its label and the call-back's name to one shared list, so a test can compare
 * the full order of events across several components at once.
 */
#pragma once
// A component that records each call-back it receives, for order tests.

#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine::testing {

// An inline function's static is one list for the whole program; it outlives a test, so each
// fixture clears it first.
inline std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

class CallRecorder : public Component {
public:
    explicit CallRecorder(std::string label = "c") : label(std::move(label)) {}
    std::string label;

protected:
    void Awake() override { Calls().push_back(label + ".Awake"); }
    void OnEnable() override { Calls().push_back(label + ".OnEnable"); }
    void Start() override { Calls().push_back(label + ".Start"); }
    void Update() override { Calls().push_back(label + ".Update"); }
    void LateUpdate() override { Calls().push_back(label + ".LateUpdate"); }
    void OnDisable() override { Calls().push_back(label + ".OnDisable"); }
    void OnDestroy() override { Calls().push_back(label + ".OnDestroy"); }
};

}  // namespace engine::testing
