#pragma once

// What the encoder benchmarks share: a node as plain data for the encoder,
// the logger switched off once, and the run ended on the first line the
// encoder refuses (a refused program measures nothing).

#include "bench_main.h"

#include "encoding/node_source.h"

#include <benchmark/benchmark.h>

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <string>

namespace benchsupport {

class BenchNode : public encoding::EncoderNodeSource {
public:
    QList<QPair<QString, QString>> stateList;
    QMap<QString, QStringList> mutex;
    QMap<QString, QString> actionMap;
    QMap<QString, QPair<QString, QString>> objectMap;
    QMap<QString, bool> stateFlags;
    QMap<QString, bool> actionFlags;
    QString program;
    encoding::OwningNode owner{1, QStringLiteral("工位")};
    QList<encoding::ConnectedNode> connections;

    bool isAlive() const override { return true; }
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
    QMap<QString, bool> actionPriorityTriggered() const override { return {}; }
    QMap<QString, QPair<QString, QString>> objects() const override { return objectMap; }
    QString programCode() const override { return program; }
    std::optional<encoding::OwningNode> owningNode() const override { return owner; }
    QList<encoding::ConnectedNode> connectedNodes() const override { return connections; }
};

inline void quietLogger()
{
    static const bool once = [] {
        dropLogLines();
        return true;
    }();
    (void)once;
}

// True, with the run marked as failed, when the encoder refused a line.
template <typename Encoding>
bool skippedOnRefusal(benchmark::State& state, const Encoding& result)
{
    if (result.refused.isEmpty())
        return false;
    const std::string why =
        (result.refused.first().text + QStringLiteral(": ") + result.refused.first().reason).toStdString();
    state.SkipWithError(why.c_str());
    return true;
}

} // namespace benchsupport
