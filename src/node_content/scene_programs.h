#pragma once

#include <QList>

#include "language/instruction_search.h"

class Scene;

namespace instructionsearch {

// The programs of a scene's nodes in the scene's order; an open edit
// dialog's text counts over the stored text.
QList<NodeProgram> programsOf(const Scene& scene);

}  // namespace instructionsearch
