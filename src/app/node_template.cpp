/*
 * Reads a template's JSON node object into a NodeTemplate without ever failing: a key that is
 * missing or has the wrong type falls back to a default. The small readers above fromNodeObject
 * each handle one kind of value, and fromNodeObject applies them key by key, with some defaults
 * taken from values read earlier.
 */
#include "app/node_template.h"

#include "graph/node_node.h"

#include <QJsonArray>

namespace {

QString stringOr(const QJsonObject& object, const char* key, const QString& fallback)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? value.toString() : fallback;
}

// A fractional number such as 2.5 passes the type test, but toInt() reads it as 0, which is then
// clamped like any other count.
int countOr(const QJsonObject& object, const char* key, int fallback)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isDouble())
        return fallback;
    // A node gets no more sockets than its editor allows, whatever the
    // template says.
    return qBound(Node::kMinSocketCount, value.toInt(), Node::kMaxSocketCount);
}

// Each element read as an object; one that is not reads as an empty one.
template <typename Read>
void forEachObject(const QJsonObject& nodeObject, const char* key, Read read)
{
    const QJsonValue value = nodeObject.value(QLatin1String(key));
    // A key that is missing or holds no array leaves the list empty.
    if (!value.isArray())
        return;
    for (const QJsonValue& element : value.toArray())
        read(element.toObject());
}

} // namespace

NodeTemplate NodeTemplate::fromNodeObject(const QJsonObject& nodeObject)
{
    NodeTemplate result;
    const QString templateName = stringOr(nodeObject, "__templateName", QStringLiteral("模板节点"));
    // The title has to be read before the text and the label, which fall back to it. An object
    // with only "__templateName": "A" gets "A" for all three.
    result.title = stringOr(nodeObject, "title", templateName);
    result.inputs = countOr(nodeObject, "inputs", 1);
    result.outputs = countOr(nodeObject, "outputs", 1);
    result.nodeType = stringOr(nodeObject, "nodeType", QStringLiteral("FLOWCHART"));
    result.textContent = stringOr(nodeObject, "textContent", result.title);
    result.labelText = stringOr(nodeObject, "labelText", result.title);
    result.description = stringOr(nodeObject, "description", QString());
    forEachObject(nodeObject, "properties", [&](const QJsonObject& o) {
        result.properties.append(
            {stringOr(o, "name", QString()), stringOr(o, "value", QString()), stringOr(o, "type", QStringLiteral("String"))});
    });
    forEachObject(nodeObject, "states", [&](const QJsonObject& o) {
        result.states.append({stringOr(o, "name", QString()), stringOr(o, "description", QString())});
    });
    forEachObject(nodeObject, "actions", [&](const QJsonObject& o) {
        result.actions.append({stringOr(o, "name", QString()), stringOr(o, "description", QString())});
    });
    return result;
}
