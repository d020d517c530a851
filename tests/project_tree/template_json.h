#pragma once

// Template JSON written in the tests with "@node" standing for the key under
// which a template keeps the node it makes and "@earlier" for the key older
// files carry, so the library names them once.
#include "project_tree/node_template_library.h"

#include <QByteArray>

inline QByteArray templateJson(const char* json)
{
    return QByteArray(json)
        .replace("@earlier", NodeTemplateLibrary::kEarlierNodeObjectKey)
        .replace("@node", NodeTemplateLibrary::kNodeObjectKey);
}
