// Node ids read back as the program wrote them. Past the largest id a file
// keeps as it is (10000; the reader takes 10000 off a larger one), every way
// of adding a node gives it the lowest free id, and with every id held the
// add says why. An id the reader does change is told with the id the file
// has, and the node's local variables follow the node; one it keeps is no
// repair, and one no node may have is given a free id.
#include "example_project.h"
#include "orvanta_run.h"
#include "window_fixture.h"

#include "graph/FlowChartView.h"
#include "graph/canvas_prompts.h"
#include "graph/node_edge.h"
#include "graph/node_graphics_node.h"
#include "graph/node_ids.h"
#include "graph/node_socket.h"
#include "support/case_name.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QSet>
#include <QTemporaryDir>
#include <QToolBar>

#include <algorithm>
#include <functional>

namespace {

// A project file whose nodes (each with its two fixed inputs, titled 节点<id>)
// have the given ids; `variables` is its "variables" object.
QByteArray projectWithIds(const QList<quint32>& ids, const QJsonObject& variables = QJsonObject())
{
    QJsonArray nodes;
    qint64 socket = 300001;
    for (quint32 id : ids) {
        QJsonArray inputs;
        for (int i = 0; i < 2; ++i)
            inputs.append(QJsonObject{{"id", socket++}, {"index", i}, {"position", 1}, {"socket_Type", 1}});
        nodes.append(QJsonObject{{"id", qint64(id)},
                                 {"title", QStringLiteral("节点%1").arg(id)},
                                 {"inputs", inputs},
                                 {"outputs", QJsonArray()}});
    }
    QJsonObject root{{"nodes", nodes}, {"edges", QJsonArray()}};
    if (!variables.isEmpty())
        root.insert("variables", variables);
    return QJsonDocument(root).toJson();
}

// A variable store holding one G variable local to each of the node ids.
QJsonObject localVariables(const QList<std::pair<const char*, quint32>>& namesAndNodes)
{
    QJsonArray entries;
    int index = 1;
    for (const auto& [name, nodeId] : namesAndNodes)
        entries.append(QJsonObject{{"typeCode", "G"},
                                   {"name", name},
                                   {"index", index++},
                                   {"isGlobal", false},
                                   {"nodeId", QString::number(nodeId)}});
    return QJsonObject{{"poolSize", 65536}, {"tables", QJsonObject{{"G", QJsonObject{{"typeCode", "G"}, {"variables", entries}}}}}};
}

// The node id each local variable belongs to, by the variable's name.
QMap<QString, QString> localVariableOwners()
{
    QMap<QString, QString> owners;
    for (const VariableEntry* entry : TypedVariableManager::getInstance()->getAllLocalVariables())
        owners.insert(entry->name, entry->nodeId);
    return owners;
}

// Answers the canvas's messages, recording the warnings.
class CanvasWarnings : public CanvasPrompts {
public:
    QStringList warnings;
    bool question(QWidget*, const QString&, const QString&) override { return true; }
    void information(QWidget*, const QString&, const QString&) override {}
    void warning(QWidget*, const QString& title, const QString& text) override { warnings << title + "|" + text; }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return QString(); }
    QString openFileName(QWidget*, const QString&, const QString&) override { return QString(); }
    void showMenu(QMenu*, const QPoint&) override {}
};

class NodeIdRoundTripTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        canvas = qobject_cast<FlowChartView*>(window->getView());
        ASSERT_NE(canvas, nullptr);
        canvasWarnings = std::make_shared<CanvasWarnings>();
        canvas->setPrompts(canvasWarnings);
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    void openText(const QByteArray& text)
    {
        QFile file(path("start.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        open(path("start.json"));
    }

    void saveAs(const QString& file)
    {
        testsupport::LogCapture quiet;
        dialogs->saveAnswers = {file};
        dialogs->overwriteAnswers = {true};
        window->saveProjectAs();
    }

    // Opens a project of nodes with these ids, each holding a local variable
    // (name, owning node id), and checks that they are read as the file has
    // them, telling nothing, and stay so through a save and a reopen.
    void expectIdsKeptThroughASave(const QList<quint32>& ids,
                                   const QList<std::pair<const char*, quint32>>& variables)
    {
        QMap<QString, QString> owners;
        for (const auto& [name, node] : variables)
            owners.insert(QString::fromUtf8(name), QString::number(node));
        const auto expectKept = [&](const char* when) {
            SCOPED_TRACE(when);
            EXPECT_EQ(dialogs->askedOf("warning"), QStringList());
            EXPECT_FALSE(window->isProjectModified());
            QList<quint32> read;
            for (const auto& node : scene().getNodes())
                read << node->id;
            EXPECT_EQ(read, ids);
            EXPECT_EQ(localVariableOwners(), owners);
        };
        openText(projectWithIds(ids, localVariables(variables)));
        expectKept("opened");
        saveAs(path("saved.json"));
        dialogs->asked.clear();
        open(path("saved.json"));
        expectKept("reopened");
    }

    std::shared_ptr<Node> nodeWithId(quint32 id)
    {
        for (const auto& node : scene().getNodes())
            if (node->id == id)
                return node;
        return nullptr;
    }

    QAction* toolbarAction(const QString& text) const
    {
        for (QToolBar* bar : window->findChildren<QToolBar*>())
            for (QAction* action : bar->actions())
                if (action->text() == text)
                    return action;
        return nullptr;
    }

    // The ways a user adds a node, each run against the open project; the
    // first node of the project is copied for the paste.
    struct EntryPoint { const char* what; std::function<void(NodeIdRoundTripTest&)> add; const char* title; };
    static const QList<EntryPoint>& entryPoints()
    {
        static const QList<EntryPoint> points{
            {"the node toolbar's 添加节点",
             [](NodeIdRoundTripTest& t) { t.toolbarAction(S("添加节点"))->trigger(); }, "通用节点"},
            {"a template", [](NodeIdRoundTripTest& t) { t.window->insertNodeFromTemplate(QJsonObject{{"title", S("夹爪")}}); },
             "夹爪"},
            {"the canvas menu", [](NodeIdRoundTripTest& t) { t.canvas->createBasicNode(); }, "流程图节点"},
            {"a paste",
             [](NodeIdRoundTripTest& t) {
                 t.scene().getFcScene()->clearSelection();
                 t.scene().getNodes().first()->getGrNode()->setSelected(true);
                 t.entry(S("编辑(&E)"), S("复制(&C)"))->trigger();
                 t.entry(S("编辑(&E)"), S("粘贴(&P)"))->trigger();
             },
             "节点1"},
        };
        return points;
    }

    QTemporaryDir dir;
    FlowChartView* canvas = nullptr;
    std::shared_ptr<CanvasWarnings> canvasWarnings;
};

// Nodes 1, 3 and 10000: each way of adding gives the new node id 2, which
// it keeps through a save and a reopen, with its local variable.
TEST_F(NodeIdRoundTripTest, ANodeAddedPastTheLargestIdKeepsItsIdAndVariables)
{
    ASSERT_NE(entry(S("编辑(&E)"), S("粘贴(&P)")), nullptr);
    for (const EntryPoint& point : entryPoints()) {
        openText(projectWithIds({1, 3, 10000}));
        ASSERT_EQ(scene().getNodes().size(), 3) << point.what;
        point.add(*this);
        const std::shared_ptr<Node> added = nodeWithId(2);
        ASSERT_NE(added, nullptr) << point.what;
        EXPECT_EQ(added->getTitle(), S(point.title)) << point.what;
        ASSERT_GE(TypedVariableManager::getInstance()->addVariable("G", "G7", QString(), false, "2", 7), 0) << point.what;

        saveAs(path("saved.json"));
        dialogs->asked.clear();
        open(path("saved.json"));
        EXPECT_EQ(dialogs->askedOf("warning"), QStringList()) << point.what;
        EXPECT_FALSE(window->isProjectModified()) << point.what;
        ASSERT_EQ(scene().getNodes().size(), 4) << point.what;
        ASSERT_NE(nodeWithId(2), nullptr) << point.what;
        EXPECT_EQ(nodeWithId(2)->getTitle(), S(point.title)) << point.what;
        EXPECT_EQ(localVariableOwners(), (QMap<QString, QString>{{"G7", "2"}})) << point.what;
    }
    EXPECT_TRUE(canvasWarnings->warnings.isEmpty());
}

// With one id up to 10000 free, a paste of two nodes is refused and an add
// takes it; with every id held, no way of adding makes a node. Each refusal
// says why, as the window says it of a refused add.
TEST_F(NodeIdRoundTripTest, WithoutAFreeIdAddingSaysWhy)
{
    QList<quint32> allButOne;
    for (quint32 id = 1; id <= nodeids::kLargestKept; ++id)
        if (id != 5000)
            allButOne << id;
    openText(projectWithIds(allButOne));
    const qsizetype held = qsizetype(nodeids::kLargestKept) - 1;
    ASSERT_EQ(scene().getNodes().size(), held);

    dialogs->asked.clear();
    for (int i = 0; i < 2; ++i)
        scene().getNodes().at(i)->getGrNode()->setSelected(true);
    entry(S("编辑(&E)"), S("复制(&C)"))->trigger();
    entry(S("编辑(&E)"), S("粘贴(&P)"))->trigger();
    EXPECT_EQ(dialogs->askedOf("warning"), QStringList{S("warning|错误|节点ID 1 到 10000 中只剩 1 个未占用，无法添加 2 个节点。")});
    EXPECT_EQ(scene().getNodes().size(), held);

    toolbarAction(S("添加节点"))->trigger();
    ASSERT_EQ(scene().getNodes().size(), held + 1);
    EXPECT_EQ(scene().getNodes().last()->id, 5000u);
    window->setProjectModified(false);

    const QString why = S("节点ID 1 到 10000 已全部占用，无法再添加节点。");
    const QMap<QString, QString> told{{"the node toolbar's 添加节点", "warning|错误|" + why},
                                      {"a template", "warning|节点模板库|" + why},
                                      {"the canvas menu", "canvas|错误|" + why},
                                      {"a paste", "warning|错误|" + why}};
    for (const EntryPoint& point : entryPoints()) {
        dialogs->asked.clear();
        canvasWarnings->warnings.clear();
        point.add(*this);
        QStringList shown = dialogs->askedOf("warning");
        for (const QString& warning : canvasWarnings->warnings)
            shown << "canvas|" + warning;
        EXPECT_EQ(shown, QStringList{told.value(point.what)}) << point.what;
        EXPECT_EQ(scene().getNodes().size(), held + 1) << point.what;
        EXPECT_FALSE(window->isProjectModified()) << point.what;
    }
}

// An id past 10000 whose reduced id another node holds is one the program
// numbered past the largest id a file keeps: nodes 1, 2 and 10001 (the
// reader takes 10000 off 10001, and node 1 holds 1) open, save and reopen
// with the ids the file has, telling nothing, and each node's local
// variables stay with it. A node added then takes the lowest free id, 3.
TEST_F(NodeIdRoundTripTest, AnIdPastTheLargestKeptWhoseReducedIdIsHeldReopensAsSaved)
{
    const QList<quint32> ids{1, 2, nodeids::kLargestKept + 1};
    expectIdsKeptThroughASave(ids, {{"G1", nodeids::kLargestKept + 1}, {"G2", 1}});

    toolbarAction(S("添加节点"))->trigger();
    ASSERT_EQ(scene().getNodes().size(), ids.size() + 1);
    EXPECT_EQ(scene().getNodes().last()->id, 3u);
}

struct LargestIdCase {
    const char* what;
    std::function<void(QJsonObject& project)> edit;   // of the bundled example
    bool repaired;   // whether opening it tells a repair (not of its ids)
};

void PrintTo(const LargestIdCase& c, std::ostream* out) { testsupport::printCaseName(out, c.what); }

class LargestIdTest : public NodeIdRoundTripTest, public ::testing::WithParamInterface<LargestIdCase> {
protected:
    // Draws an edge on the canvas from `from` to `to` as the mouse does.
    void drawEdge(const std::shared_ptr<Socket>& from, const std::shared_ptr<Socket>& to)
    {
        const auto at = [](const std::shared_ptr<Socket>& socket) {
            return socket->getNode().lock()->getPos() + socket->getSocketPostion();
        };
        canvas->centerOn((at(from) + at(to)) / 2);
        const auto send = [this](QEvent::Type type, QPointF scenePos, Qt::MouseButton button, Qt::MouseButtons held) {
            const QPoint local = canvas->mapFromScene(scenePos);
            QMouseEvent event(type, QPointF(local), QPointF(canvas->viewport()->mapToGlobal(local)), button, held,
                              Qt::NoModifier);
            QApplication::sendEvent(canvas->viewport(), &event);
        };
        send(QEvent::MouseButtonPress, at(from), Qt::LeftButton, Qt::LeftButton);
        for (int step = 1; step <= 4; ++step)
            send(QEvent::MouseMove, at(from) + (at(to) - at(from)) * (step / 4.0), Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, at(to), Qt::LeftButton, Qt::NoButton);
    }

    QList<quint32> socketIds()
    {
        QList<quint32> ids;
        for (const auto& node : scene().getNodes())
            for (const auto& list : {node->getInputs(), node->getOutputs()})
                for (const auto& socket : list)
                    ids << socket->id;
        return ids;
    }

    QList<quint32> edgeIds()
    {
        QList<quint32> ids;
        for (const auto& edge : scene().getEdges())
            ids << edge->id;
        return ids;
    }

    static void expectUniqueWithin(const QList<quint32>& ids, quint32 largest, const char* what)
    {
        EXPECT_EQ(QSet<quint32>(ids.cbegin(), ids.cend()).size(), ids.size()) << what << ::testing::PrintToString(ids);
        EXPECT_LE(*std::max_element(ids.cbegin(), ids.cend()), largest) << what;
    }
};

// A project holding the largest socket or edge id: the sockets the load
// makes (传送带's inputs, which the file lacks), those of a node added
// afterwards and of both nodes pasted, the edge pasted with them and one
// drawn on the canvas take ids within the limit, none twice, so that the
// project saved reopens quietly, as it was saved.
TEST_P(LargestIdTest, AProjectAtTheLimitReopensQuietly)
{
    const LargestIdCase& c = GetParam();
    QJsonObject root = exampleProject();
    c.edit(root);
    openText(QJsonDocument(root).toJson());
    ASSERT_EQ(scene().getNodes().size(), 2);
    ASSERT_EQ(scene().getEdges().size(), 1);
    EXPECT_EQ(window->isProjectModified(), c.repaired);
    const std::shared_ptr<Node> sorter = scene().getNodes().at(1);

    toolbarAction(S("添加节点"))->trigger();
    ASSERT_EQ(scene().getNodes().size(), 3);
    scene().getFcScene()->clearSelection();
    for (int i = 0; i < 2; ++i)
        scene().getNodes().at(i)->getGrNode()->setSelected(true);
    entry(S("编辑(&E)"), S("复制(&C)"))->trigger();
    entry(S("编辑(&E)"), S("粘贴(&P)"))->trigger();
    ASSERT_EQ(scene().getNodes().size(), 5);
    ASSERT_EQ(scene().getEdges().size(), 2);
    // The paste follows the canvas's order of the selected cards.
    const auto pasted = scene().getNodes().mid(3);
    const auto found = std::find_if(pasted.cbegin(), pasted.cend(),
                                    [](const std::shared_ptr<Node>& node) { return node->getTitle() == S("传送带"); });
    ASSERT_NE(found, pasted.cend());
    const std::shared_ptr<Node> pastedBelt = *found;
    drawEdge(sorter->getOutputs().at(0), pastedBelt->getInputs().at(2));
    ASSERT_EQ(scene().getEdges().size(), 3);
    EXPECT_EQ(scene().getEdges().last()->getStartSocket().lock(), sorter->getOutputs().at(0));

    const QList<quint32> sockets = socketIds();
    const QList<quint32> edges = edgeIds();
    expectUniqueWithin(sockets, Socket::kLargestId, "socket ids");
    expectUniqueWithin(edges, Edge::kLargestId, "edge ids");

    saveAs(path("saved.json"));
    dialogs->asked.clear();
    open(path("saved.json"));
    EXPECT_EQ(dialogs->askedOf("warning"), QStringList());
    EXPECT_FALSE(window->isProjectModified());
    EXPECT_EQ(socketIds(), sockets);
    EXPECT_EQ(edgeIds(), edges);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, LargestIdTest,
    ::testing::Values(LargestIdCase{"the largest socket id",
                                    [](QJsonObject& root) {
                                        editNode(root, 0, [](QJsonObject& belt) { belt.insert("inputs", QJsonArray()); });
                                        editNode(root, 1, [](QJsonObject& sorter) {
                                            QJsonArray outputs = sorter.value("outputs").toArray();
                                            QJsonObject output = outputs.at(0).toObject();
                                            output.insert("id", qint64(Socket::kLargestId));
                                            outputs.replace(0, output);
                                            sorter.insert("outputs", outputs);
                                        });
                                    },
                                    true},
                      LargestIdCase{"the largest edge id",
                                    [](QJsonObject& root) {
                                        QJsonArray edges = root.value("edges").toArray();
                                        QJsonObject edge = edges.at(0).toObject();
                                        edge.insert("id", qint64(Edge::kLargestId));
                                        edges.replace(0, edge);
                                        root.insert("edges", edges);
                                    },
                                    false}));

struct StoredIdCase {
    const char* what;
    QList<quint32> fileIds;
    QList<quint32> readIds;
    const char* told;   // the repair message's list; empty: none
};

void PrintTo(const StoredIdCase& c, std::ostream* out) { testsupport::printCaseName(out, c.what); }

class StoredIdTest : public NodeIdRoundTripTest, public ::testing::WithParamInterface<StoredIdCase> {};

// An id the reader changes is told with the id the file has, and one it
// keeps is no repair; each node's local variable (named after the node's
// file id) follows it, and the saved project reopens as it was saved,
// telling nothing.
TEST_P(StoredIdTest, TellsTheFileIdAndTheVariablesFollow)
{
    const StoredIdCase& c = GetParam();
    QList<QByteArray> names;
    for (int i = 0; i < c.fileIds.size(); ++i)
        names << "G" + QByteArray::number(i + 1);
    QList<std::pair<const char*, quint32>> variables;
    for (int i = 0; i < c.fileIds.size(); ++i)
        variables.append({names[i].constData(), c.fileIds[i]});
    openText(projectWithIds(c.fileIds, localVariables(variables)));

    const QStringList expected = *c.told ? QStringList{repairedProjectWarning(S(c.told))} : QStringList();
    EXPECT_EQ(dialogs->askedOf("warning").join('\n').toStdString(), expected.join('\n').toStdString()) << c.what;
    EXPECT_EQ(window->isProjectModified(), *c.told != 0) << c.what;
    QList<quint32> read;
    QMap<QString, QString> expectedOwners;
    for (int i = 0; i < c.fileIds.size(); ++i) {
        read << scene().getNodes().at(i)->id;
        expectedOwners.insert(QString::fromLatin1(names[i]), QString::number(c.readIds[i]));
    }
    EXPECT_EQ(read, c.readIds) << c.what;
    EXPECT_EQ(localVariableOwners(), expectedOwners) << c.what;

    saveAs(path("saved.json"));
    dialogs->asked.clear();
    open(path("saved.json"));
    EXPECT_EQ(dialogs->askedOf("warning"), QStringList()) << c.what;
    EXPECT_FALSE(window->isProjectModified()) << c.what;
    read.clear();
    for (const auto& node : scene().getNodes())
        read << node->id;
    EXPECT_EQ(read, c.readIds) << c.what;
    EXPECT_EQ(localVariableOwners(), expectedOwners) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Files, StoredIdTest,
    ::testing::Values(
        StoredIdCase{"an id of the older numbering", {10001, 5}, {1, 5},
                     "· 节点「节点10001」的ID 10001 大于 10000，已按旧编号减去 10000，改为 1"},
        StoredIdCase{"the largest stored id", {20000, 3}, {10000, 3},
                     "· 节点「节点20000」的ID 20000 大于 10000，已按旧编号减去 10000，改为 10000"},
        StoredIdCase{"an id out of range", {30000, 5}, {6, 5}, "· 节点「节点30000」的ID 30000 超出上限 20000，已改为 6"},
        // Where taking the offset off gives an id the file gives another
        // node, the stored id is one the program gave, past 10000 kept ids.
        StoredIdCase{"a reduced id that another node holds", {1, 10001}, {1, 10001}, ""},
        StoredIdCase{"an id out of range past 10000 kept ids", {10000, 30000, 4}, {10000, 1, 4},
                     "· 节点「节点30000」的ID 30000 超出上限 20000，已改为 1"},
        StoredIdCase{"a reduced id that a later node holds", {10001, 1}, {10001, 1}, ""},
        StoredIdCase{"only the reduced id another node holds stays", {10002, 2, 10001}, {10002, 2, 1},
                     "· 节点「节点10001」的ID 10001 大于 10000，已按旧编号减去 10000，改为 1"}));

struct DegenerateIdCase {
    const char* what;
    const char* id;     // JSON for 传送带's "id"; empty: no such member
    const char* told;   // the repair message's list; empty: none
};

void PrintTo(const DegenerateIdCase& c, std::ostream* out) { testsupport::printCaseName(out, c.what); }

class DegenerateIdTest : public NodeIdRoundTripTest, public ::testing::WithParamInterface<DegenerateIdCase> {
protected:
    // The bundled example with 传送带's id replaced and 分拣气缸 at id 1,
    // the id the node made first takes, with a variable of its own.
    static QByteArray exampleWithId(const char* id)
    {
        QJsonObject root = exampleProject();
        editNode(root, 0, [&](QJsonObject& belt) {
            EXPECT_EQ(belt.value("title").toString(), S("传送带"));
            setMember(belt, "id", id);
        });
        editNode(root, 1, [](QJsonObject& sorter) { sorter.insert("id", 1); });
        root.insert("variables", localVariables({{"G1", 1}}));
        return QJsonDocument(root).toJson();
    }

    // The ids of 传送带 and 分拣气缸, in this order.
    QList<quint32> nodeIds()
    {
        QList<quint32> ids;
        for (const auto& node : scene().getNodes())
            ids << node->id;
        return ids;
    }
};

// An id no node may have takes a free id, told unless the file has none:
// the other node keeps its id and its variable, the program image is built
// from the file (the dump ends with 0), and the saved project reopens
// telling nothing.
TEST_P(DegenerateIdTest, TakesAFreeIdAndTheProjectCompiles)
{
    const DegenerateIdCase& c = GetParam();
    const QByteArray text = exampleWithId(c.id);
    ASSERT_FALSE(text.isEmpty());
    openText(text);
    const QStringList expected = *c.told ? QStringList{repairedProjectWarning(S(c.told))} : QStringList();
    EXPECT_EQ(dialogs->askedOf("warning").join('\n').toStdString(), expected.join('\n').toStdString());
    EXPECT_EQ(window->isProjectModified(), *c.told != 0);
    EXPECT_EQ(nodeIds(), (QList<quint32>{2, 1}));
    EXPECT_EQ(localVariableOwners(), (QMap<QString, QString>{{"G1", "1"}}));

    const OrvantaRun dump = runOrvanta(dir.path(), {"--dump-raw", path("start.json")});
    EXPECT_TRUE(dump.finished);
    EXPECT_EQ(dump.exitCode, 0) << dump.err.toStdString();
    EXPECT_TRUE(dump.out.startsWith("0XAA, 0X55")) << dump.out.left(200).toStdString();

    saveAs(path("saved.json"));
    dialogs->asked.clear();
    open(path("saved.json"));
    EXPECT_EQ(dialogs->askedOf("warning"), QStringList());
    EXPECT_FALSE(window->isProjectModified());
    EXPECT_EQ(nodeIds(), (QList<quint32>{2, 1}));
    EXPECT_EQ(localVariableOwners(), (QMap<QString, QString>{{"G1", "1"}}));
}

const char* const kNotAnId = "· 节点「传送带」的ID“id”不是非负整数，已改为 2";

INSTANTIATE_TEST_SUITE_P(Ids, DegenerateIdTest,
                         ::testing::Values(DegenerateIdCase{"zero", "0", "· 节点「传送带」的ID 0 小于下限 1，已改为 2"},
                                           DegenerateIdCase{"a negative number", "-1", kNotAnId},
                                           DegenerateIdCase{"the largest 32-bit number", "4294967295",
                                                            "· 节点「传送带」的ID 4294967295 超出上限 20000，已改为 2"},
                                           DegenerateIdCase{"2 to the 32nd", "4294967296",
                                                            "· 节点「传送带」的ID 4294967296 超出上限 20000，已改为 2"},
                                           DegenerateIdCase{"10 to the 20th", "100000000000000000000",
                                                            "· 节点「传送带」的ID 100000000000000000000 超出上限 20000，已改为 2"},
                                           DegenerateIdCase{"a fraction", "1.5", kNotAnId},
                                           DegenerateIdCase{"a string", "\"1\"", kNotAnId},
                                           DegenerateIdCase{"no id", "", ""}));

} // namespace
