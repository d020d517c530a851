#pragma once

#include "graph/held_edit.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class Scene;
class SimulationClient;

// What a send to the external simulator did.
struct ExternalSimulatorSend {
    bool sent = false;
    qsizetype bytes = 0;   // the data sent
    // Why nothing was sent, in the user's words, where the project is the
    // cause: its image could not be built, or its headerless form cannot
    // address its modules. Empty otherwise (no connection, no scene: the log
    // tells those).
    QString problem;
    // What open node edit dialogs show and could not write back, which the
    // data sent lacks.
    QList<HeldEdit> held;
};

// Hands the headerless binary form of the project's image to an external
// simulator. Every refusal is one warn-level log line. Interfaces that could
// not be encoded (nullopt, for `interfaceProblem`) fail the build, rather
// than sending an image without its interface module.
ExternalSimulatorSend sendProgramToSimulator(SimulationClient* client, const std::shared_ptr<Scene>& scene,
                                             const std::optional<QByteArray>& commInterfaceEncodings,
                                             const QString& interfaceProblem = QString());
