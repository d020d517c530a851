#pragma once

#include <QByteArray>

#include <memory>
#include <optional>

class Scene;
class SimulationClient;

// Hands the headerless binary form of the project's image to an external
// simulator. Every refusal is one warn-level log line; false when nothing
// was sent. Interfaces that could not be encoded (nullopt) fail the build,
// rather than sending an image without its interface module.
bool sendProgramToSimulator(SimulationClient* client, const std::shared_ptr<Scene>& scene,
                            const std::optional<QByteArray>& commInterfaceEncodings);
