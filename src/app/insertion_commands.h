#pragma once

#include <functional>
#include <memory>

class Scene;

// Installs what the instruction editor's insertion commands need of the
// application: the module instruction wizard and the instruction-line
// checker for lines composed from free text, over the scene `currentScene`
// returns (null while no project is open).
void installInsertionCommands(std::function<std::shared_ptr<Scene>()> currentScene);
