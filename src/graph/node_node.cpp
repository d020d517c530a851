#include "graph/node_node.h"

#include "graph/FlowChartScene.h"
#include "graph/graph_json.h"
#include "graph/item_retirement.h"
#include "graph/node_edge.h"
#include "graph/node_encoder_source.h"
#include "graph/node_graphics_node.h"
#include "graph/node_graphics_socket.h"
#include "graph/node_ids.h"
#include "graph/node_scene.h"
#include "graph/node_style.h"

#include <QSet>

#include <spdlog/spdlog.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <utility>

quint32 Node::m_count = 0;

namespace {

// What the fixed inputs (the first of the inputs) stand for, in list order.
constexpr int kFixedInputCount = 2;
const char* const kFixedInputTips[kFixedInputCount] = {"急停输入", "暂停输入"};

// Card geometry used when a node has no item.
constexpr double kCardRadius = 10;
constexpr double kCardTitleHeight = 22;
constexpr double kCardTitleInset = 5;

NodeContentFactory& factoryStorage()
{
    static NodeContentFactory factory;
    return factory;
}

// The count a node with `current` sockets of a list works towards when
// `requested` is asked for: never below 0, never grown beyond the limit, so
// a huge count makes no more sockets than the node already has or 10.
int boundedTarget(int requested, int current)
{
    return std::clamp(requested, Node::kMinSocketCount, Node::socketCountLimit(current));
}

// The document hands out the ids of its nodes; a node outside any
// document counts on.
quint32 newNodeId(const std::weak_ptr<Scene>& scene)
{
    if (const std::shared_ptr<Scene> document = scene.lock())
        return document->takeNodeId();
    return ++Node::m_count;
}

QString colorName(const QColor& color)
{
    return color.name();
}

} // namespace

Node::Node(std::weak_ptr<Scene> scene, QString title)
    : m_scene(std::move(scene)), m_title(std::move(title)),
      m_backgroundColor(QColor::fromString("#E3212121")), m_titleColor(QColor::fromString("#FF313131")),
      id(newNodeId(m_scene))
{
    m_content->setObjectTitle(m_title);
}

Node::~Node()
{
    disconnectFromResourceSignals();
    m_grNode = nullptr;
    m_inputs.clear();
    m_outputs.clear();
}

void Node::setContentFactory(NodeContentFactory factory)
{
    factoryStorage() = std::move(factory);
}

const NodeContentFactory& Node::contentFactory()
{
    return factoryStorage();
}

std::shared_ptr<const encoding::EncoderNodeSource> Node::encoderSource() const
{
    return std::make_shared<NodeEncoderSource>(weak_from_this());
}

encoding::EncodableNodePtr INodeContent::viewedNode() const
{
    return contentNode().lock();
}

QString Node::displayTextForType(const QString& type)
{
    if (type == QLatin1String("PAUSE"))
        return QStringLiteral("暂停类型");
    if (type == QLatin1String("EMERGENCY_STOP"))
        return QStringLiteral("急停类型");
    return QStringLiteral("普通类型");
}

std::shared_ptr<Socket> Node::makeSocket(int index, SOCKETPOS position, SOCKETTYPE type)
{
    auto socket = std::make_shared<Socket>(weak_from_this(), index, position, type);
    socket->initUi();
    return socket;
}

SOCKETPOS Node::inputPosition(int index)
{
    return index < kFixedInputCount ? SOCKETPOS::LEFT_TOP : SOCKETPOS::LEFT_BOTTOM;
}

std::shared_ptr<Socket> Node::makeInput(int index)
{
    std::shared_ptr<Socket> socket = makeSocket(index, inputPosition(index), SOCKETTYPE::INPUT);
    if (QDMGraphicsSocket* item = socket->getGrSocket(); item && index < kFixedInputCount)
        item->setToolTip(QString::fromUtf8(kFixedInputTips[index]));
    return socket;
}

void Node::dropSockets(const QList<std::shared_ptr<Socket>>& sockets)
{
    QSet<QGraphicsItem*> going;
    for (const std::shared_ptr<Socket>& socket : sockets) {
        if (QDMGraphicsSocket* item = socket->getGrSocket())
            going.insert(item);
        socket->detachGraphics();
    }
    // An item on the canvas is taken off it now and freed on the next event
    // loop pass (a view may be handling it); one that never reached the
    // canvas goes at once.
    const auto release = [](QGraphicsItem* item, QGraphicsScene* canvas) {
        if (canvas)
            itemretirement::retire(item);
        else
            delete item;
    };
    // Qt takes a child off its card at once only when it is the card's last
    // child; any other costs a search through all the card's children, so
    // dropping the surplus of a long list one by one cost the square of its
    // length. The card's children go from the last back to the first that
    // goes, and those among them that stay are put back in their order.
    QList<QGraphicsItem*> staying;
    if (m_grNode && !going.isEmpty()) {
        QGraphicsScene* canvas = m_grNode->scene();
        const QList<QGraphicsItem*> children = m_grNode->childItems();
        for (qsizetype i = children.size() - 1; i >= 0 && !going.isEmpty(); --i) {
            QGraphicsItem* child = children.at(i);
            if (canvas)
                canvas->removeItem(child);
            else
                child->setParentItem(nullptr);
            if (going.remove(child))
                release(child, canvas);
            else
                staying.prepend(child);
        }
    }
    for (QGraphicsItem* child : std::as_const(staying))
        child->setParentItem(m_grNode);
    // Items that were on no card.
    for (QGraphicsItem* item : std::as_const(going)) {
        QGraphicsScene* canvas = item->scene();
        if (canvas)
            canvas->removeItem(item);
        release(item, canvas);
    }
}

void Node::initUi(QList<int> inputs, QList<int> outputs)
{
    if (id > nodeids::kReportedAbove)
        spdlog::critical("警告！节点ID超出上限");
    std::shared_ptr<Scene> scene = m_scene.lock();
    // The card shows the node: its place, size and colours.
    m_grNode = new QDMGraphicsNode(weak_from_this());
    m_grNode->setPos(m_pos);
    applyColorsToItem();
    if (scene) {
        FlowChartScene* canvas = scene->getFcScene();
        if (canvas && !scene->isDeferringCanvasInsertion())
            canvas->placeItem(m_grNode);
        scene->addNode(shared_from_this());
    }

    for (int i = 0; i < kFixedInputCount + inputs.size(); ++i)
        m_inputs.append(makeInput(i));
    for (int j = 0; j < outputs.size(); ++j)
        m_outputs.append(makeSocket(j, SOCKETPOS::RIGHT_TOP, SOCKETTYPE::OUTPUT));

    syncSocketCounts();
    // From here on every edit of the content is an edit of the node; the
    // scene does not pass it on while it loads a document.
    m_content->setChangeHook([weak = weak_from_this()] {
        const std::shared_ptr<Node> node = weak.lock();
        const std::shared_ptr<Scene> scene = node ? node->m_scene.lock() : nullptr;
        if (scene)
            emit scene->nodeChanged(node);
    });
}

void Node::syncSocketCounts()
{
    m_content->setInputSocketCount(getConfigurableInputSocketCount());
    m_content->setOutputSocketCount(int(m_outputs.size()));
    if (INodeContent* view = getContent())
        view->updateSocketCountDisplay();
}

QString Node::getTitle() const
{
    return m_title;
}

void Node::setTitle(const QString& title)
{
    const QString oldTitle = m_title;
    m_title = title;
    // The node tells the scene itself (or its view does), once.
    NodeContent::Silence reported(*m_content);
    m_content->setObjectTitle(title);
    if (m_grNode)
        m_grNode->updateTitle(title);
    std::shared_ptr<Scene> scene = m_scene.lock();
    if (INodeContent* content = getContent())
        content->setObjectTitle(title);
    else if (scene)
        emit scene->nodeChanged(shared_from_this());
    if (scene && title != oldTitle && !oldTitle.isEmpty())
        emit scene->nodeTitleChanged(oldTitle, title, shared_from_this());
}

void Node::updateTitleInternal(const QString& title)
{
    m_title = title;
    NodeContent::Silence reportedByCaller(*m_content);
    m_content->setObjectTitle(title);
    // Setting the card's text lays its title out again; a load sets the
    // title it already shows.
    if (m_grNode && m_grNode->getTitle() != title)
        m_grNode->updateTitle(title);
}

void Node::setNodeType(const QString& type)
{
    if (type != nodeType) {
        nodeType = type;
        // The card shows the kind's style; the node keeps the same colours,
        // so that they are saved and come back after a reload.
        const NodeStyle style = NodeStyleRegistry::instance().getStyle(type);
        if (m_errorHighlighted)
            m_savedColor = style.backgroundColor;
        m_backgroundColor = style.backgroundColor;
        m_titleColor = style.titleColor;
        applyColorsToItem();
    }
    if (INodeContent* content = getContent())
        content->setNodeType(displayTextForType(nodeType));
}

void Node::setupNodeContent(const QString& title, const QString& description, const QString& labelText,
                            const QString& textContent)
{
    m_title = title;
    NodeContent::Silence reported(*m_content);
    m_content->setObjectTitle(title);
    m_content->setDescription(description);
    if (m_grNode)
        m_grNode->updateTitle(title);
    if (INodeContent* content = getContent()) {
        content->setObjectTitle(title);
        content->setDescription(description);
        content->setLabelText(labelText);
        content->setTextContent(textContent);
        content->setNodeType(displayTextForType(nodeType));
    } else if (std::shared_ptr<Scene> scene = m_scene.lock()) {
        emit scene->nodeChanged(shared_from_this());
    }
}

namespace {

const QColor& errorColor()
{
    static const QColor color = QColor::fromString("#E34A1A1A");
    return color;
}

} // namespace

void Node::applyColorsToItem()
{
    if (!m_grNode)
        return;
    m_grNode->setBackgroundColor(m_errorHighlighted ? errorColor() : m_backgroundColor);
    m_grNode->setTitleBackgroundColor(m_titleColor);
}

void Node::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    if (m_grNode)
        m_grNode->setBackgroundColor(color);
}

void Node::setTitleColor(const QColor& color)
{
    m_titleColor = color;
    if (m_grNode)
        m_grNode->setTitleBackgroundColor(color);
}

void Node::setErrorHighlight(bool on)
{
    if (on) {
        if (!m_errorHighlighted) {
            m_savedColor = m_backgroundColor;
            m_errorHighlighted = true;
        }
        if (m_grNode)
            m_grNode->setBackgroundColor(errorColor());
    } else if (m_errorHighlighted) {
        m_errorHighlighted = false;
        if (m_grNode)
            m_grNode->setBackgroundColor(m_savedColor);
    }
}

void Node::setPos(QPointF pos)
{
    m_pos = pos;
    if (m_grNode && m_grNode->pos() != pos)
        m_grNode->setPos(pos);
}

void Node::setPos(double x, double y)
{
    setPos(QPointF(x, y));
}

QPointF Node::getSocketPos(int index, SOCKETPOS position) const
{
    const double w = m_size.width();
    const double h = m_size.height();
    const double r = m_grNode ? m_grNode->edgeSize() : kCardRadius;
    const double t = m_grNode ? m_grNode->titleHeight() : kCardTitleHeight;
    const double inset = m_grNode ? m_grNode->padding() : kCardTitleInset;
    const double s = m_socketSpacing;
    switch (position) {
    case SOCKETPOS::LEFT_TOP:
        return QPointF(0, t + inset + r + index * s);
    case SOCKETPOS::LEFT_BOTTOM:
        return QPointF(0, h - r - std::max(index - 2, 0) * s);
    case SOCKETPOS::RIGHT_BOTTOM:
        return QPointF(w, h - r - index * s);
    case SOCKETPOS::RIGHT_TOP:
    default:
        return QPointF(w, t + inset + r + index * s);
    }
}

QList<std::shared_ptr<Socket>> Node::getInputs() const
{
    return m_inputs;
}

QList<std::shared_ptr<Socket>> Node::getOutputs() const
{
    return m_outputs;
}

int Node::getConfigurableInputSocketCount() const
{
    return std::max(int(m_inputs.size()) - 2, 0);
}

QWidget* Node::getContentWidget() const
{
    if (!m_grNode)
        return nullptr;
    m_grNode->initContent();
    return m_grNode->getContentWidget();
}

INodeContent* Node::getContent() const
{
    return m_grNode ? m_grNode->getContent() : nullptr;
}

void Node::removeEdgesOf(const QList<std::shared_ptr<Socket>>& sockets)
{
    for (const std::shared_ptr<Socket>& socket : sockets) {
        for (const std::shared_ptr<Edge>& edge : socket->getAttachedEdges())
            edge->remove();
    }
}

void Node::updateSockets(int inputs, int outputs)
{
    // Counts outside what the node editor offers would remove a fixed input
    // (negative) or build sockets without end (huge).
    const int n = int(m_inputs.size());
    const int m = int(m_outputs.size());
    inputs = boundedTarget(inputs, getConfigurableInputSocketCount());
    outputs = boundedTarget(outputs, m);

    // Only the edges of the sockets that go away are removed.
    const int keepInputs = std::min(n, inputs + 2);
    const int keepOutputs = std::min(m, outputs);
    removeEdgesOf(m_inputs.mid(keepInputs));
    removeEdgesOf(m_outputs.mid(keepOutputs));

    dropSockets(m_inputs.mid(keepInputs) + m_outputs.mid(keepOutputs));
    m_inputs.resize(keepInputs);
    m_outputs.resize(keepOutputs);
    for (int i = n; i < kFixedInputCount + inputs; ++i)
        m_inputs.append(makeInput(i));
    for (int j = m; j < outputs; ++j)
        m_outputs.append(makeSocket(j, SOCKETPOS::RIGHT_TOP, SOCKETTYPE::OUTPUT));

    for (int i = 0; i < m_inputs.size(); ++i)
        m_inputs[i]->updateIndex(i);
    for (int j = 0; j < m_outputs.size(); ++j)
        m_outputs[j]->updateIndex(j);

    syncSocketCounts();
    if (m_grNode) {
        m_grNode->update();
        if (QGraphicsScene* canvas = m_grNode->scene())
            canvas->update();
    }
}

void Node::updateConnectedEdge()
{
    forEachSocket([](const std::shared_ptr<Socket>& socket) {
        for (const std::shared_ptr<Edge>& edge : socket->getAttachedEdges())
            edge->updatePosition();
    });
}

void Node::remove()
{
    if (m_grNode)
        m_grNode->hide();
    // Every edge that touches one of the node's sockets goes, also one that
    // a socket no longer refers to because a later edge took its place.
    removeEdgesOf(m_inputs);
    removeEdgesOf(m_outputs);
    std::shared_ptr<Scene> scene = m_scene.lock();
    // The card stays hidden on the canvas until the retirement sweep of the
    // next event loop pass takes it off with the other retired items.
    QDMGraphicsNode* item = m_grNode;
    if (item) {
        if (auto* canvas = qobject_cast<FlowChartScene*>(item->scene()))
            canvas->untrackItem(item);
    }
    if (scene)
        scene->removeNode(shared_from_this());
    if (item) {
        forEachSocket([](const std::shared_ptr<Socket>& socket) { socket->detachGraphics(); });
        m_grNode = nullptr;
        itemretirement::retire(item);
    }
}

rapidjson::Document Node::serialize()
{
    rapidjson::Document doc;
    writeJson(doc, doc.GetAllocator());
    return doc;
}

void Node::writeJson(rapidjson::Value& out, rapidjson::Document::AllocatorType& allocator)
{
    const QPointF pos = getPos();
    out.SetObject();
    out.AddMember("id", id, allocator);
    out.AddMember("title", graphjson::stringValue(m_title, allocator), allocator);
    out.AddMember("node_type", graphjson::stringValue(nodeType, allocator), allocator);
    out.AddMember("pos_x", pos.x(), allocator);
    out.AddMember("pos_y", pos.y(), allocator);
    out.AddMember("background_color", graphjson::stringValue(colorName(m_backgroundColor), allocator), allocator);
    out.AddMember("title_color", graphjson::stringValue(colorName(m_titleColor), allocator), allocator);
    for (const auto& [key, list] : {std::pair{"inputs", m_inputs}, std::pair{"outputs", m_outputs}}) {
        rapidjson::Value array(rapidjson::kArrayType);
        array.Reserve(rapidjson::SizeType(list.size()), allocator);
        for (const std::shared_ptr<Socket>& socket : list) {
            rapidjson::Value element;
            socket->writeJson(element, allocator);
            array.PushBack(element, allocator);
        }
        out.AddMember(rapidjson::StringRef(key), array, allocator);
    }
    rapidjson::Value content(rapidjson::kObjectType);
    content.CopyFrom(m_content->toJson(), allocator);
    out.AddMember("Content", content, allocator);
    writeResourceReferences(out, allocator);
}

void Node::deserialize(const rapidjson::Value&)
{
    // Nodes are read in two steps around initUi (deserializePre/Post).
}

graphjson::LazyText Node::repairLabel() const
{
    return graphjson::LazyText([id = id, title = m_title] { return QStringLiteral("#%1「%2」").arg(id).arg(title); });
}

void Node::deserializePre(const rapidjson::Value& value, QStringList* repairs)
{
    // What is told waits for the id and title, which name the node.
    QStringList told;
    // An id that is no node id keeps the one the node was made with; a load
    // gives it a free id once every node is read, and tells it then.
    if (quint32 readId = 0; graphjson::readUint(value, "id", readId))
        id = nodeids::readStoredId(readId);
    if (graphjson::heldOtherwise(value, "title", graphjson::readString(value, "title", m_title)))
        told << QStringLiteral("标题“title”不是字符串，未读取");
    const bool typeRead = graphjson::readString(value, "node_type", nodeType);
    if (typeRead) {
        if (nodeType == QLatin1String("NORMAL"))
            nodeType = QStringLiteral("FLOWCHART");
        else if (nodeType == QLatin1String("STATE_MACHINE"))
            nodeType = QStringLiteral("STATE_DIAGRAM");
    } else if (graphjson::heldOtherwise(value, "node_type", typeRead)) {
        told << QStringLiteral("类型“node_type”不是字符串，已按 %1 读取").arg(nodeType);
    }
    const NodeStyle style = NodeStyleRegistry::instance().getStyle(nodeType);
    m_backgroundColor = style.backgroundColor;
    m_titleColor = style.titleColor;
    struct ColorKey { const char* key; const char* what; QColor* target; };
    for (const ColorKey& entry : {ColorKey{"background_color", "背景色", &m_backgroundColor},
                                  ColorKey{"title_color", "标题栏颜色", &m_titleColor}}) {
        if (!graphjson::member(value, entry.key))
            continue;
        QString text;
        const QColor color = graphjson::readString(value, entry.key, text) ? QColor::fromString(text) : QColor();
        if (color.isValid())
            *entry.target = color;
        else
            told << QStringLiteral("%1“%2”不是有效的颜色，已改用节点类型的颜色")
                        .arg(QString::fromUtf8(entry.what), QString::fromUtf8(entry.key));
    }
    if (repairs) {
        const graphjson::LazyText label = repairLabel();
        *repairs << graphjson::repeatedKeyTexts(value,
                                                graphjson::LazyText([&] { return QStringLiteral("节点 %1").arg(label()); }));
        for (const QString& text : std::as_const(told))
            repairs->append(QStringLiteral("节点 %1的%2").arg(label(), text));
    }
}

namespace {

// A socket member that is there but no integer is read as the socket's
// constructor had it; `outcome` says what that was. `socket` names the
// socket, asked for only when something is told.
struct SocketMember { const char* key; const char* outcome; };

void readSocketMember(const rapidjson::Value& element, const SocketMember& m, int& out, const graphjson::LazyText& socket,
                      const std::function<void(const QString&)>& note)
{
    if (graphjson::heldOtherwise(element, m.key, graphjson::readInt(element, m.key, out)))
        note(QStringLiteral("%1的“%2”不是整数，%3").arg(socket(), QString::fromUtf8(m.key), QString::fromUtf8(m.outcome)));
}

// A socket object's "id" as the reader takes it: the id, or the integer
// too large for an id as the file writes it, so that two such still
// compare; neither where the file gives none. Where the socket cannot keep
// what the file gives, `told` makes the line that tells the user the id it
// gets instead.
struct SocketIdRead {
    std::optional<quint32> id;
    std::optional<QString> beyondRange;
    std::function<QString(quint32)> told;
};

SocketIdRead readSocketId(const rapidjson::Value& element, const graphjson::LazyText& socket)
{
    if (quint32 id = 0; graphjson::readUint(element, "id", id))
        return {id, std::nullopt, {}};
    if (const std::optional<graphjson::BeyondRange> beyond = graphjson::beyondRange<quint32>(element, "id")) {
        return {std::nullopt, beyond->number,
                [number = beyond->number](quint32 given) { return Socket::outOfRangeRepair(number, given); }};
    }
    const QString told = graphjson::member(element, "id") ? socket() + QStringLiteral("的“id”不是非负整数，已改为 ")
                                                         : socket() + QStringLiteral("缺少“id”，已设为 ");
    return {std::nullopt, std::nullopt, [told](quint32 given) { return told + QString::number(given); }};
}

} // namespace

void Node::deserializePost(const rapidjson::Value& value, QStringList* repairs, QList<SocketToNumber>* toNumber)
{
    // The node as reading began names it in every line told (the content
    // may give it another title below).
    const graphjson::LazyText shown = repairLabel();
    const std::function<void(const QString&)> note = [repairs](const QString& text) {
        if (repairs)
            repairs->append(text);
    };
    const QStringList mistyped = graphjson::mistypedSections(
        value, {{"inputs", rapidjson::kArrayType, "节点 %1的输入连接点列表“inputs”不是数组，未读取"},
                {"outputs", rapidjson::kArrayType, "节点 %1的输出连接点列表“outputs”不是数组，未读取"},
                {"Content", rapidjson::kObjectType, "节点 %1的内容“Content”不是JSON对象，已按空内容读取"}});
    for (const QString& text : mistyped)
        note(text.arg(shown()));

    double x = 0;
    double y = 0;
    for (const auto& [key, target] : {std::pair{"pos_x", &x}, std::pair{"pos_y", &y}}) {
        if (graphjson::heldOtherwise(value, key, graphjson::readDouble(value, key, *target)))
            note(QStringLiteral("节点 %1的位置“%2”不是数字，已按 0 读取").arg(shown(), QString::fromUtf8(key)));
    }
    setPos(x, y);
    applyColorsToItem();

    dropSockets(m_inputs + m_outputs);
    m_inputs.clear();
    m_outputs.clear();

    const auto listToNumber = [toNumber](const std::shared_ptr<Socket>& socket, SocketIdRead read) {
        if (toNumber)
            toNumber->append({socket, std::move(read.told), read.beyondRange.value_or(QString())});
    };
    const SocketMember indexMember{"index", "未读取"};
    const SocketMember positionMember{"position", "已按 0 读取"};
    const SocketMember typeMember{"socket_Type", "已按 0 读取"};
    const rapidjson::Value* inputs = graphjson::arrayMember(value, "inputs");
    if (inputs) {
        // A socket without an id repeats none.
        QSet<quint32> seen;
        QSet<QString> seenBeyondRange;
        const auto repeats = [](auto& seenIds, const auto& id) {
            if (seenIds.contains(id))
                return true;
            seenIds.insert(id);
            return false;
        };
        int position = 0;
        for (const rapidjson::Value& element : inputs->GetArray()) {
            ++position;
            const graphjson::LazyText socketName(
                [&] { return QStringLiteral("节点 %1的第 %2 个输入连接点").arg(shown(), QString::number(position)); });
            if (!element.IsObject()) {
                note(socketName() + QStringLiteral("不是JSON对象，已丢弃"));
                continue;
            }
            SocketIdRead socketId = readSocketId(element, socketName);
            if (socketId.id ? repeats(seen, *socketId.id)
                            : socketId.beyondRange && repeats(seenBeyondRange, *socketId.beyondRange)) {
                note(QStringLiteral("节点 %1的输入连接点ID %2 重复，已丢弃重复的连接点")
                         .arg(shown(), socketId.id ? QString::number(*socketId.id) : *socketId.beyondRange));
                continue;
            }
            int socketPosition = 0;
            int type = 0;
            int unusedIndex = 0;
            readSocketMember(element, indexMember, unusedIndex, socketName, note);
            readSocketMember(element, positionMember, socketPosition, socketName, note);
            readSocketMember(element, typeMember, type, socketName, note);
            const int index = int(m_inputs.size());
            if (type == int(SOCKETTYPE::INPUT)) {
                // An input's place follows from its place in the list: the
                // two fixed inputs at the top, the user's inputs below.
                const int placed = int(inputPosition(index));
                if (placed != socketPosition && graphjson::member(element, "position"))
                    note(QStringLiteral("%1的位置“position” %2 与它在列表中的次序不符，已改为 %3")
                             .arg(socketName(), QString::number(socketPosition), QString::number(placed)));
                socketPosition = placed;
            }
            auto socket = readSocket(element, index, static_cast<SOCKETPOS>(socketPosition), static_cast<SOCKETTYPE>(type));
            if (type == int(SOCKETTYPE::INPUT))
                socket->setPosition(static_cast<SOCKETPOS>(socketPosition));
            if (socketId.told)
                listToNumber(socket, std::move(socketId));
            m_inputs.append(socket);
        }
    }
    const qsizetype inputsRead = m_inputs.size();
    // A node always has its two fixed inputs; those the file lacks are made
    // where a new node has them. A list that holds fewer is told (a missing
    // list is not, nor one of another type, which is told above).
    QStringList missingFixed;
    for (int i = int(m_inputs.size()); i < kFixedInputCount; ++i) {
        m_inputs.append(makeInput(i));
        missingFixed << QString::fromUtf8(kFixedInputTips[i]);
    }
    if (inputs && !missingFixed.isEmpty())
        note(QStringLiteral("节点 %1缺少固定输入连接点（%2），已补齐").arg(shown(), missingFixed.join(QStringLiteral("、"))));

    if (const rapidjson::Value* outputs = graphjson::arrayMember(value, "outputs")) {
        int position = 0;
        for (const rapidjson::Value& element : outputs->GetArray()) {
            ++position;
            const graphjson::LazyText socketName(
                [&] { return QStringLiteral("节点 %1的第 %2 个输出连接点").arg(shown(), QString::number(position)); });
            if (!element.IsObject()) {
                note(socketName() + QStringLiteral("不是JSON对象，已丢弃"));
                continue;
            }
            SocketIdRead socketId = readSocketId(element, socketName);
            int index = 0;
            int socketPosition = 0;
            int type = 0;
            readSocketMember(element, SocketMember{"index", "已按 0 读取"}, index, socketName, note);
            readSocketMember(element, positionMember, socketPosition, socketName, note);
            readSocketMember(element, typeMember, type, socketName, note);
            auto socket = readSocket(element, index, static_cast<SOCKETPOS>(socketPosition), static_cast<SOCKETTYPE>(type));
            if (socketId.told)
                listToNumber(socket, std::move(socketId));
            m_outputs.append(socket);
        }
    }
    const qsizetype outputsRead = m_outputs.size();

    readContent(graphjson::objectMember(value, "Content"), repairs, shown);
    readResourceReferences(value, [&](const QString& text) { note(QStringLiteral("节点 %1的%2").arg(shown(), text)); });

    // Sockets are made or dropped at the end of their lists only, so the
    // ones read from the file come first.
    for (const auto& made : {m_inputs.mid(inputsRead), m_outputs.mid(outputsRead)}) {
        for (const std::shared_ptr<Socket>& socket : made)
            listToNumber(socket, SocketIdRead{});
    }

    // The sockets the node keeps of those read (readSocket) join the card.
    forEachSocket([](const std::shared_ptr<Socket>& socket) {
        if (!socket->getGrSocket())
            socket->initUi();
    });
    if (m_grNode && m_grNode->scene()) {
        forEachSocket([this](const std::shared_ptr<Socket>& socket) {
            if (QDMGraphicsSocket* item = socket->getGrSocket(); item && !item->parentItem())
                item->setParentItem(m_grNode);
        });
        m_grNode->scene()->update();
    }
}

std::shared_ptr<Socket> Node::readSocket(const rapidjson::Value& element, int index, SOCKETPOS position, SOCKETTYPE type)
{
    // A socket of the file gets its item on the card only once the node
    // knows it keeps it (at the end of deserializePost): the card searches
    // its children for each one it drops, so dropping the surplus of a long
    // "inputs" list item by item would cost the square of its length.
    auto socket = std::make_shared<Socket>(weak_from_this(), index, position, type);
    socket->deserialize(element);
    return socket;
}

void Node::readContent(const rapidjson::Value* contentValue, QStringList* repairs, const graphjson::LazyText& shown)
{
    if (contentValue) {
        QStringList told;
        m_content->fromJson(*contentValue, repairs ? &told : nullptr);
        if (repairs) {
            *repairs << graphjson::repeatedKeyTexts(
                *contentValue, graphjson::LazyText([&] { return QStringLiteral("节点 %1的内容“Content”").arg(shown()); }));
            for (const QString& text : std::as_const(told))
                repairs->append(QStringLiteral("节点 %1的%2").arg(shown(), text));
        }
    }
    // The object title of the content, when it names one, is the node's
    // title; a node saved without one (or with an empty one) keeps the title
    // it was read with, so that the next save still holds it.
    QString objectTitle;
    if (contentValue && graphjson::readString(*contentValue, "object_title", objectTitle) && !objectTitle.isEmpty())
        updateTitleInternal(objectTitle);
    else
        m_content->setObjectTitle(m_title);

    // The sockets follow the content's counts once a content layer is
    // installed (the application); the graph alone keeps them as read.
    if (contentFactory()) {
        std::function<void(const QString&)> tell;
        if (repairs)
            tell = [&](const QString& text) { repairs->append(QStringLiteral("节点 %1的%2").arg(shown(), text)); };
        reconcileSocketCounts(contentValue, tell);
    }
    if (INodeContent* view = getContent()) {
        view->reloadFromModel();
        view->updateSocketCountDisplay();
    }
}

void Node::reconcileSocketCounts(const rapidjson::Value* contentValue, const std::function<void(const QString&)>& tell)
{
    // A count the content did not read from the file stays what the sockets
    // say; a count it read is bounded as the node editor's counts are: up to
    // 10, or up to the sockets the file lists where it lists more, which is
    // what the program itself writes for such a node. So is a count that is
    // an integer beyond an int, which the content leaves to the node.
    NodeContent* content = m_content.get();
    struct Count {
        const char* key;
        const char* what;
        const char* list;
        int stored;    // as the content read it
        int current;   // the sockets the node has
    };
    const Count counts[] = {
        {"input_socket_count", "输入连接点数“input_socket_count”", "输入连接点列表“inputs”中的用户输入连接点",
         content->getInputSocketCount(), getConfigurableInputSocketCount()},
        {"output_socket_count", "输出连接点数“output_socket_count”", "输出连接点列表“outputs”中的连接点",
         content->getOutputSocketCount(), int(m_outputs.size())},
    };
    int wanted[2] = {};
    for (int i = 0; i < 2; ++i) {
        const Count& count = counts[i];
        int requested = count.stored;
        int unused = 0;
        const bool taken = contentValue && graphjson::readInt(*contentValue, count.key, unused);
        const std::optional<graphjson::BeyondRange> beyond =
            contentValue && !taken ? graphjson::beyondRange<int>(*contentValue, count.key) : std::nullopt;
        if (beyond)
            requested = beyond->below ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
        const bool read = taken || beyond;
        wanted[i] = read ? boundedTarget(requested, count.current) : count.current;
        // Both changes differ from the file: a count brought into range, and
        // sockets made or dropped to follow the count.
        if (!tell || !read)
            continue;
        const QString what = QString::fromUtf8(count.what);
        if (beyond || count.stored != wanted[i])
            tell(QStringLiteral("%1 %2 超出 %3 到 %4，已改为 %5")
                     .arg(what, beyond ? beyond->number : QString::number(count.stored))
                     .arg(kMinSocketCount)
                     .arg(socketCountLimit(count.current))
                     .arg(wanted[i]));
        if (wanted[i] != count.current)
            tell(QStringLiteral("%1 %2 与%3（%4 个）不符，已按 %2 %5连接点")
                     .arg(what)
                     .arg(wanted[i])
                     .arg(QString::fromUtf8(count.list))
                     .arg(count.current)
                     .arg(wanted[i] > count.current ? QStringLiteral("补齐") : QStringLiteral("去掉多余的")));
    }
    if (content->getInputSocketCount() != wanted[0])
        content->setInputSocketCount(wanted[0]);
    if (content->getOutputSocketCount() != wanted[1])
        content->setOutputSocketCount(wanted[1]);
    if (wanted[0] != counts[0].current || wanted[1] != counts[1].current)
        updateSockets(wanted[0], wanted[1]);
}
