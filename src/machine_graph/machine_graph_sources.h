#pragma once

#include "contracts/machine_program.h"

#include <QList>

class Scene;

// One source node per node of the scene with program code, in the scene's
// order: its title and its (untrimmed) program text, read from the node's
// own content model. Nodes with blank programs are left out.
QList<MgSourceNode> machineGraphSources(const Scene* scene);
