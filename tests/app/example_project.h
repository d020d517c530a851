#pragma once

// The bundled example project, examples/conveyor.json (the nodes 传送带 and
// 分拣气缸), as a JSON object for tests that open it changed.

#include "support/test_paths.h"

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <gtest/gtest.h>

#include <functional>

inline QJsonObject exampleProject()
{
    QFile example(testsupport::sourceDir() + QStringLiteral("/examples/conveyor.json"));
    EXPECT_TRUE(example.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(example.readAll()).object();
}

// Sets `key` of `object` to the JSON value written in `json`; an empty text
// removes the key.
inline void setMember(QJsonObject& object, const char* key, const char* json)
{
    if (*json)
        object.insert(QLatin1String(key), QJsonDocument::fromJson(QByteArray("[") + json + "]").array().at(0));
    else
        object.remove(QLatin1String(key));
}

// Changes the node at `index` of the project's "nodes" in place.
inline void editNode(QJsonObject& project, qsizetype index, const std::function<void(QJsonObject&)>& edit)
{
    QJsonArray nodes = project.value(QLatin1String("nodes")).toArray();
    QJsonObject node = nodes.at(index).toObject();
    edit(node);
    nodes.replace(index, node);
    project.insert(QLatin1String("nodes"), nodes);
}
