#pragma once

#include <QByteArray>

#include <memory>

class Scene;
class SimulationClient;

// Hands the headerless binary form of the project's image to an external
// simulator. Every refusal is one warn-level log line; false when nothing
// was sent.
bool sendProgramToSimulator(SimulationClient* client, const std::shared_ptr<Scene>& scene,
                            const QByteArray& commInterfaceEncodings);
