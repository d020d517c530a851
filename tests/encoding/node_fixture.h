#pragma once

#include "encoding/instruction_encoder.h"
#include "encoding/node_source.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>

// A node as plain data: its content (states, mutexes, actions, trigger
// flags, objects, program) and its place in the graph (owner and connected
// nodes). Tests build one per case and hand it to the encoder.
class FixtureNode : public encoding::EncoderNodeSource {
public:
    bool alive = true;
    QList<QPair<QString, QString>> stateList;
    QMap<QString, QStringList> mutex;
    QMap<QString, QString> actionMap;
    QMap<QString, bool> stateFlags;
    QMap<QString, bool> actionFlags;
    QMap<QString, bool> priorityFlags;
    QMap<QString, QPair<QString, QString>> objectMap;
    QString program;
    bool hasOwner = true;
    encoding::OwningNode owner{1, QStringLiteral("本节点")};
    QList<encoding::ConnectedNode> connections;

    FixtureNode& state(const QString& name, const QString& description = QString())
    {
        stateList.append({name, description});
        return *this;
    }
    FixtureNode& action(const QString& name, const QString& description = QString())
    {
        actionMap.insert(name, description);
        return *this;
    }
    // Connects another node; its states also appear in this node's object map
    // the way the content widget rebuilds it.
    FixtureNode& connect(int id, const QString& title, std::shared_ptr<FixtureNode> content, bool inputSide = true)
    {
        connections.append({inputSide, id, title, content});
        if (content && !title.isEmpty()) {
            objectMap.insert(QStringLiteral("节点::") + title, {inputSide ? QStringLiteral("输入节点")
                                                                           : QStringLiteral("输出节点"),
                                                                 QString()});
            for (const auto& s : content->stateList)
                objectMap.insert(title + QStringLiteral("::状态::") + s.first, {QStringLiteral("状态"), s.second});
        }
        return *this;
    }

    bool isAlive() const override { return alive; }
    QList<QPair<QString, QString>> statesInOrder() const override { return stateList; }
    QMap<QString, QString> states() const override
    {
        QMap<QString, QString> map;
        for (const auto& s : stateList)
            map.insert(s.first, s.second);
        return map;
    }
    QMap<QString, QStringList> stateMutex() const override { return mutex; }
    QMap<QString, QString> actions() const override { return actionMap; }
    QMap<QString, bool> stateTriggered() const override { return stateFlags; }
    QMap<QString, bool> actionTriggered() const override { return actionFlags; }
    QMap<QString, bool> actionPriorityTriggered() const override { return priorityFlags; }
    QMap<QString, QPair<QString, QString>> objects() const override { return objectMap; }
    QString programCode() const override { return program; }
    std::optional<encoding::OwningNode> owningNode() const override
    {
        return hasOwner ? std::optional<encoding::OwningNode>(owner) : std::nullopt;
    }
    QList<encoding::ConnectedNode> connectedNodes() const override { return connections; }
};

inline std::shared_ptr<FixtureNode> makeNode() { return std::make_shared<FixtureNode>(); }

// Flag aliases as a plain table: alias -> index, local entries per node id.
struct FlagTable {
    QMap<QString, int> global;
    QMap<QString, QMap<QString, int>> local;   // node id -> alias -> index

    encoding::FlagAliasResolver resolver() const
    {
        return [table = *this](const QString& alias, const QString& nodeId) -> std::optional<int> {
            if (!nodeId.isEmpty() && table.local.value(nodeId).contains(alias))
                return table.local.value(nodeId).value(alias);
            if (table.global.contains(alias))
                return table.global.value(alias);
            return std::nullopt;
        };
    }
};

// Readable QString values in assertion messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

inline QString hexBytes(const QByteArray& bytes)
{
    QStringList parts;
    for (unsigned char b : bytes)
        parts.append(QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper());
    return parts.join(QLatin1Char(' '));
}

// Encodes one line and checks its code (empty: the line is refused, with a
// reason, the given one unless that is null). Gives what the encoder made
// of a line that is to encode, nothing for one that is to be refused.
inline std::optional<QString> expectLineCode(InstructionEncoder& encoder, const char* line, const char* code,
                                             const char* error)
{
    const QString encoded = encoder.encodeInstructionToNumeric(QString::fromUtf8(line));
    EXPECT_EQ(encoded.toStdString(), code) << line;
    if (*code)
        return encoded;
    EXPECT_FALSE(encoder.lastError().isEmpty()) << line;
    if (error) {
        EXPECT_EQ(encoder.lastError().toStdString(), error) << line;
    }
    return std::nullopt;
}
