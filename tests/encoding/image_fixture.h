#pragma once

// Small projects for the image builder: plain nodes with plain content in a
// plain project, an empty variable store and device registry, and a CRC-32
// written independently of the code under test.
#include "encoding/global_data_encoder.h"
#include "node_fixture.h"
#include "resources/resource_manager.h"
#include "support/log_capture.h"
#include "variables/typed_variable_manager.h"

#include <QByteArray>
#include <QJsonObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>

namespace imagetest {

// A program text from its lines.
inline QString joinedLines(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* l : list)
        out.append(QString::fromUtf8(l));
    return out.join(QLatin1Char('\n'));
}

// A sequential thread of `stops` stop lines.
inline QString stopThread(int thread, int stops)
{
    QStringList out{QStringLiteral("L%1_T1([段头])-->").arg(thread)};
    for (int i = 1; i <= stops; ++i)
        out.append(QStringLiteral("L%1_%2[停止]-->").arg(thread).arg(i));
    out.append(QStringLiteral("E%1_T1([段尾])").arg(thread));
    return out.join(QLatin1Char('\n'));
}

// Bitwise CRC-32 (reflected 0xEDB88320, init and final XOR all ones), no
// table: deliberately not the builder's routine.
inline uint32_t referenceCrc32(const QByteArray& data)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (char c : data) {
        crc ^= static_cast<uint8_t>(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline QByteArray hex(const char* text) { return QByteArray::fromHex(QByteArray(text)); }

inline QByteArray be32(uint32_t v)
{
    QByteArray out;
    out.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
    return out;
}

// The content of one fixture node as the builder reads it.
// It answers from its fixture node, and the priority flags from its own map.
class FixtureContent : public encoding::EncoderNodeSource {
public:
    std::shared_ptr<FixtureNode> node = makeNode();
    QMap<QString, bool> priority;

    bool isAlive() const override { return node->isAlive(); }
    QList<QPair<QString, QString>> statesInOrder() const override { return node->statesInOrder(); }
    QMap<QString, QString> states() const override { return node->states(); }
    QMap<QString, QStringList> stateMutex() const override { return node->stateMutex(); }
    QMap<QString, QString> actions() const override { return node->actions(); }
    QMap<QString, bool> stateTriggered() const override { return node->stateTriggered(); }
    QMap<QString, bool> actionTriggered() const override { return node->actionTriggered(); }
    QMap<QString, bool> actionPriorityTriggered() const override { return priority; }
    QMap<QString, QPair<QString, QString>> objects() const override { return node->objects(); }
    QString programCode() const override { return node->programCode(); }
    std::optional<encoding::OwningNode> owningNode() const override { return node->owningNode(); }
    QList<encoding::ConnectedNode> connectedNodes() const override { return node->connectedNodes(); }
};

// One node of a fixture project: its id and title, and its content unless
// it has none.
class ProjectNode : public encoding::EncodableNode {
public:
    int id = 0;
    QString title;
    std::shared_ptr<FixtureContent> content;

    int encoderNodeId() const override { return id; }
    QString encoderNodeTitle() const override { return title; }
    std::shared_ptr<const encoding::EncoderNodeSource> encoderSource() const override { return content; }
};

// The project as the builder reads it: nodes in order and the power-on
// restore register.
class ProjectDocument : public encoding::EncodableProject {
public:
    QList<std::shared_ptr<ProjectNode>> nodes;
    int powerOnRestoreM = -1;

    QList<encoding::EncodableNodePtr> encodableNodes() const override
    {
        return QList<encoding::EncodableNodePtr>(nodes.cbegin(), nodes.cend());
    }
    int powerOnRestoreRegister() const override { return powerOnRestoreM; }
};

class Project {
public:
    // A node with the given id and title; without content unless asked.
    std::shared_ptr<FixtureContent> addNode(int id, const QString& title, const QString& program,
                                            bool withContent = true)
    {
        auto node = std::make_shared<ProjectNode>();
        node->id = id;
        node->title = title;
        scene->nodes.append(node);
        if (!withContent)
            return nullptr;
        node->content = std::make_shared<FixtureContent>();
        node->content->node->owner = {id, title};
        node->content->node->program = program;
        return node->content;
    }

    // An encoder over this project, ready to run.
    std::unique_ptr<GlobalDataEncoder> encoder() const
    {
        auto e = std::make_unique<GlobalDataEncoder>();
        e->setScene(scene);
        return e;
    }

    std::shared_ptr<ProjectDocument> scene = std::make_shared<ProjectDocument>();
};

// Every test starts with no variables and no devices.
class ImageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::LogCapture quiet;
        TypedVariableManager* store = TypedVariableManager::getInstance();
        store->deserialize(QJsonObject());
        store->clearAll();
        store->initialize(0x10000);
        ResourceManager::getInstance()->resetForTesting();
    }
    void TearDown() override { ResourceManager::getInstance()->resetForTesting(); }
};

// The 60-byte variable-type mapping of a project without variables.
inline QByteArray emptyModbusMapping()
{
    return hex("470000107530" "5700001088B8" "560000100FA0" "460000101194" "54000010EE48" "43000010EEAC"
               "4B0000102AF8" "4B0000102EE0" "4B00001032C8" "4B00001036B0");
}

// Header + framed parts from the part data, with independently computed CRCs.
inline QByteArray frameImage(const QByteArray& d1, const QByteArray& d2, const QByteArray& d3, const QByteArray& d4)
{
    const QByteArray parts[] = {d1, d2, d3, d4};
    QByteArray header = hex("AA550104");
    uint32_t offset = 0;
    for (const QByteArray& d : parts) {
        header += be32(offset) + be32(uint32_t(d.size() + 10));
        offset += uint32_t(d.size() + 10);
    }
    header += be32(referenceCrc32(header));
    QByteArray image = header;
    for (int n = 0; n < 4; ++n)
        image += hex("FF") + QByteArray(1, char(n + 1)) + be32(uint32_t(parts[n].size())) + parts[n]
               + be32(referenceCrc32(parts[n]));
    return image;
}

} // namespace imagetest
