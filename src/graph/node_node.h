#pragma once

#include "graph/Node_Serializable.h"
#include "graph/node_content_interface.h"
#include "encoding/node_source.h"
#include "graph/node_socket.h"
#include "language/checked_project.h"
#include "node_model/node_content.h"

#include <QColor>
#include <QHash>
#include <QStringList>
#include <QVariant>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <algorithm>
#include <functional>
#include <memory>

class Scene;
class QDMGraphicsNode;
class QWidget;
namespace graphjson { class LazyText; }

class Node : public QObject,
             public std::enable_shared_from_this<Node>,
             public Serializable,
             public linecheck::CheckedNode,
             public encoding::EncodableNode {
    Q_OBJECT

public:
    // Range of user input and output sockets the node editor allows.
    static constexpr int kMinSocketCount = 0;
    static constexpr int kMaxSocketCount = 10;
    // The most sockets of one list a node with `current` of them may have:
    // the editor's maximum, or `current` where it is larger (a node read
    // from a file that lists more keeps them all).
    static constexpr int socketCountLimit(int current) { return std::max(kMaxSocketCount, current); }

    Node(std::weak_ptr<Scene> scene, QString title);
    ~Node() override;

    rapidjson::Document serialize() override;
    // Writes the node object into a value of another document.
    void writeJson(rapidjson::Value& out, rapidjson::Document::AllocatorType& allocator);
    void deserialize(const rapidjson::Value& value) override;  // does nothing
    // Both steps append what they could not read as it stands (a member of
    // another JSON type, a socket that is no object or repeats an input's
    // id, a value brought into range, a repeated key) to `repairs`, when
    // given, one line each in the user's words naming the node.
    // deserializePost puts into `toNumber`, when given, the sockets it made
    // itself (fixed inputs the file lacks and sockets that follow the
    // content's counts) and those whose file gives no id a socket may have
    // (missing, no integer, too large), each of the latter with its line.
    // Their ids come from the counter, which the file's later nodes may
    // hold; the scene gives them others once all are read.
    void deserializePre(const rapidjson::Value& value, QStringList* repairs = nullptr);
    void deserializePost(const rapidjson::Value& value, QStringList* repairs = nullptr,
                         QList<SocketToNumber>* toNumber = nullptr);

    void initUi(QList<int> inputs, QList<int> outputs);

    QString getTitle() const;
    void setTitle(const QString& title);
    void updateTitleInternal(const QString& title);
    void setNodeType(const QString& type);
    void setupNodeContent(const QString& title, const QString& description,
                          const QString& labelText, const QString& textContent);

    void setBackgroundColor(const QColor& color);
    void setTitleColor(const QColor& color);
    QColor getBackgroundColor() const { return m_backgroundColor; }
    QColor getTitleColor() const { return m_titleColor; }
    void setErrorHighlight(bool on);
    bool isErrorHighlighted() const { return m_errorHighlighted; }

    // The node's place on the canvas, held here and saved from here; the
    // card shows it (and tells the node when the user drags the card).
    void setPos(QPointF pos);
    void setPos(double x, double y);
    QPointF getPos() const { return m_pos; }
    // The card moved on the canvas: the node takes the place it shows.
    void followCardPosition(QPointF pos) { m_pos = pos; }
    // The card's size; cards never change it.
    QSizeF getSize() const { return m_size; }
    QPointF getSocketPos(int index, SOCKETPOS position) const;

    QList<std::shared_ptr<Socket>> getInputs() const;
    QList<std::shared_ptr<Socket>> getOutputs() const;
    // Calls `visit` with each socket of the node, the inputs first, each
    // list in its order.
    template <typename Visit>
    void forEachSocket(Visit&& visit) const
    {
        for (const std::shared_ptr<Socket>& socket : m_inputs)
            visit(socket);
        for (const std::shared_ptr<Socket>& socket : m_outputs)
            visit(socket);
    }
    // The same over every socket of `nodes`, node by node in their order
    // (the order in which a document's sockets are numbered and matched).
    template <typename Visit>
    static void forEachSocketOf(const QList<std::shared_ptr<Node>>& nodes, Visit&& visit)
    {
        for (const std::shared_ptr<Node>& node : nodes)
            node->forEachSocket(visit);
    }
    int getConfigurableInputSocketCount() const;

    // What the node holds (states, actions, program, ...) and saves as its
    // "Content" object. Everything below the widgets reads it here.
    NodeContent& content() { return *m_content; }
    const NodeContent& content() const { return *m_content; }

    // What the line checker reads of the node.
    quint32 checkedId() const override { return id; }
    QString checkedTitle() const override { return getTitle(); }
    QString checkedNodeType() const override { return nodeType; }
    const NodeContent& checkedContent() const override { return *m_content; }
    // What the encoder and the image builder read of the node.
    int encoderNodeId() const override { return int(id); }
    QString encoderNodeTitle() const override { return getTitle(); }
    std::shared_ptr<const encoding::EncoderNodeSource> encoderSource() const override;
    // The same model, shared with the view that shows it.
    std::shared_ptr<NodeContent> sharedContent() const { return m_content; }

    // The view of the content, made on this first request when a factory is
    // installed; null without a graphics item, factory or once it is gone.
    QWidget* getContentWidget() const;
    // The view if one was made, without making one.
    INodeContent* getContent() const;
    QDMGraphicsNode* getGrNode() const { return m_grNode; }
    std::weak_ptr<Scene> getScene() const { return m_scene; }

    void updateSockets(int inputs, int outputs);
    void updateConnectedEdge();
    void remove();

    // Display text for a type text: "暂停类型", "急停类型" or "普通类型".
    static QString displayTextForType(const QString& type);

    // Installed by the layer that owns the content view; without a factory a
    // node has its content but no view of it.
    static void setContentFactory(NodeContentFactory factory);
    static const NodeContentFactory& contentFactory();

    static quint32 m_count;

private:
    std::shared_ptr<Socket> makeSocket(int index, SOCKETPOS position, SOCKETTYPE type);
    // A socket of a node object's "inputs" or "outputs", still without its
    // item on the card.
    std::shared_ptr<Socket> readSocket(const rapidjson::Value& element, int index, SOCKETPOS position, SOCKETTYPE type);
    // An input at `index` of the inputs where a new node has it: a fixed
    // input (at the top, with its tooltip) or a user input.
    std::shared_ptr<Socket> makeInput(int index);
    static SOCKETPOS inputPosition(int index);
    // Takes the items of `sockets` off the card (the sockets leave the lists
    // at the caller's hands).
    void dropSockets(const QList<std::shared_ptr<Socket>>& sockets);
    void removeEdgesOf(const QList<std::shared_ptr<Socket>>& sockets);
    // "#id「title」", how the load's repairs name the node as it is now,
    // formatted only for a line that is told.
    graphjson::LazyText repairLabel() const;
    void readContent(const rapidjson::Value* contentValue, QStringList* repairs, const graphjson::LazyText& shown);
    void reconcileSocketCounts(const rapidjson::Value* contentValue, const std::function<void(const QString&)>& tell);
    void syncSocketCounts();
    void applyColorsToItem();

    std::weak_ptr<Scene> m_scene;
    QString m_title;
    QDMGraphicsNode* m_grNode = nullptr;
    double m_socketSpacing = 25.0;
    QPointF m_pos;
    QSizeF m_size{300, 400};
    QColor m_backgroundColor;
    QColor m_titleColor;
    bool m_errorHighlighted = false;
    QColor m_savedColor;
    std::shared_ptr<NodeContent> m_content = std::make_shared<NodeContent>();

public:
    QString nodeType = QStringLiteral("FLOWCHART");

private:
    QList<std::shared_ptr<Socket>> m_inputs;
    QList<std::shared_ptr<Socket>> m_outputs;

public:
    quint32 id;

    // Actuator id -> alias and sensor id -> alias.
    QMap<QString, QString> actuatorReferences;
    QMap<QString, QString> sensorReferences;

    // Devices of the registry the node refers to under its own aliases
    // (node_resource_refs.cpp); saved with the node under
    // "resourceReferences" when it has any.
    bool addActuatorReference(const QString& id, const QString& alias);
    bool addSensorReference(const QString& id, const QString& alias);
    bool removeActuatorReference(const QString& id);
    bool removeSensorReference(const QString& id);
    bool hasActuatorReference(const QString& id) const;
    bool hasSensorReference(const QString& id) const;
    QString getActuatorAlias(const QString& id) const;
    QString getSensorAlias(const QString& id) const;
    void setActuatorAlias(const QString& id, const QString& alias);
    void setSensorAlias(const QString& id, const QString& alias);
    QStringList getReferencedActuators() const;
    QStringList getReferencedSensors() const;
    int getActuatorReferenceCount() const;
    int getSensorReferenceCount() const;
    bool isValidResourceId(const QString& id) const;
    bool executeActuator(const QString& id, const QString& command, const QVariant& params);
    QString getActuatorStatus(const QString& id) const;
    QVariant readSensor(const QString& id);
    QString getSensorStatus(const QString& id) const;
    void startSensorAutoSampling(const QString& id);
    void stopSensorAutoSampling(const QString& id);
    bool validateReferences() const;
    QStringList getMissingResources() const;
    void clearInvalidReferences();
    void connectToResourceSignals();
    void disconnectFromResourceSignals();
    void onActuatorStateChanged(const QString& id);
    void onSensorValueChanged(const QString& id, const QVariant& value);

private:
    void writeResourceReferences(rapidjson::Value& out, rapidjson::Document::AllocatorType& allocator) const;
    void readResourceReferences(const rapidjson::Value& value, const std::function<void(const QString&)>& tell = {});
    void followSensor(const QString& id);
    void refreshConnectedObjects();

    bool m_registrySubscribed = false;
    // One connection per followed sensor id, so a value arrives once.
    QHash<QString, QMetaObject::Connection> m_sensorConnections;
};
