#pragma once

// Template JSON written in the tests with "@node" standing for the key under
// which a template keeps the node it makes, so the library names it once.
#include "project_tree/node_template_library.h"

#include <QByteArray>

inline QByteArray templateJson(const char* json)
{
    return QByteArray(json).replace("@node", NodeTemplateLibrary::kNodeObjectKey);
}
