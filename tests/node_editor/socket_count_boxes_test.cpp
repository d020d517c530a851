// The socket count boxes of the node edit dialog over nodes read from a
// project file, which may list any number of sockets: looking at a node
// never changes its sockets or edges, and a count the user chooses does.

#include "edit_dialog_fixture.h"
#include "node_editor/node_edit_dialog.h"

#include "graph/node_edge.h"
#include "graph/node_editor_title_bar.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "graph/node_socket.h"
#include "graph/project_loader.h"
#include "support/case_name.h"
#include "support/event_wait.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

// The user input and output sockets of the node under test.
struct Shape {
    int inputs;
    int outputs;
};

void PrintTo(const Shape& s, std::ostream* out)
{
    testsupport::printCaseName(out, s.inputs, "inputs", s.outputs, "outputs");
}

const Shape kShapes[] = {
    {15, 12},   // both above what the boxes offer
    {10, 10},   // both at it
    {3, 2},     // both below
    {0, 14},    // none of its own, outputs above
    {13, 0},    // inputs above, no outputs
};

// A project of three nodes in a row, as a file lists them without any
// socket count in their contents: "源" feeds every input of "主" (the fixed
// ones included), and every output of "主" feeds a user input of "汇".
QByteArray projectText(const Shape& shape)
{
    quint32 nextSocketId = 300001;
    const auto sockets = [&nextSocketId](int count, bool inputs) {
        QJsonArray list;
        for (int i = 0; i < count; ++i)
            list.append(QJsonObject{{S("id"), qint64(nextSocketId++)},
                                    {S("index"), i},
                                    {S("position"), inputs ? (i < 2 ? 1 : 2) : 3},
                                    {S("socket_Type"), inputs ? 1 : 2}});
        return list;
    };
    QJsonArray nodes;
    QList<QJsonArray> inputsOf, outputsOf;
    const struct { const char* title; int inputs; int outputs; } rows[] = {
        {"源", 2, shape.inputs + 2},
        {"主", shape.inputs + 2, shape.outputs},
        {"汇", shape.outputs + 2, 0},
    };
    for (int n = 0; n < 3; ++n) {
        inputsOf << sockets(rows[n].inputs, true);
        outputsOf << sockets(rows[n].outputs, false);
        nodes.append(QJsonObject{{S("id"), n + 1},
                                 {S("title"), S(rows[n].title)},
                                 {S("node_type"), S("FLOWCHART")},
                                 {S("pos_x"), 500.0 * n},
                                 {S("pos_y"), 0.0},
                                 {S("inputs"), inputsOf[n]},
                                 {S("outputs"), outputsOf[n]},
                                 {S("Content"), QJsonObject{{S("object_title"), S(rows[n].title)}}}});
    }
    QJsonArray edges;
    const auto join = [&edges](const QJsonValue& from, const QJsonValue& to) {
        edges.append(QJsonObject{{S("id"), 20001 + edges.size()},
                                 {S("edge_type"), 3},
                                 {S("strat"), from.toObject().value(S("id"))},
                                 {S("end"), to.toObject().value(S("id"))}});
    };
    for (int i = 0; i < shape.inputs + 2; ++i)
        join(outputsOf[0][i], inputsOf[1][i]);
    for (int j = 0; j < shape.outputs; ++j)
        join(outputsOf[1][j], inputsOf[2][j + 2]);
    return QJsonDocument(QJsonObject{{S("id"), 1}, {S("nodes"), nodes}, {S("edges"), edges}}).toJson();
}

QList<quint32> idsOf(const QList<std::shared_ptr<Socket>>& sockets)
{
    QList<quint32> ids;
    for (const auto& socket : sockets)
        ids << socket->id;
    return ids;
}

// Every edge of the project as the ids of the two sockets it joins.
using EdgeEnds = QList<std::pair<quint32, quint32>>;

EdgeEnds edgeEnds(const Scene& scene)
{
    EdgeEnds ends;
    for (const auto& edge : scene.getEdges()) {
        const auto start = edge->getStartSocket().lock();
        const auto end = edge->getEndSocket().lock();
        ends.append({start ? start->id : 0u, end ? end->id : 0u});
    }
    std::sort(ends.begin(), ends.end());
    return ends;
}

template <typename Param>
class SocketBoxFixture : public EditDialogFixture, public ::testing::WithParamInterface<Param> {
protected:
    // Reads the project of `shape` and gives its node "主".
    std::shared_ptr<Node> loadSubject(const Shape& shape)
    {
        const QString path = dir.filePath(S("sockets.json"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(projectText(shape));
        file.close();
        const projectloader::LoadedProject loaded = projectloader::load(path, scene);
        EXPECT_TRUE(loaded) << loaded.error.toStdString();
        EXPECT_TRUE(scene->loadRepairs().isEmpty()) << scene->loadRepairs().join(S("|")).toStdString();
        for (const auto& node : scene->getNodes())
            if (node->getTitle() == S("主"))
                return node;
        ADD_FAILURE() << "no node 主";
        return nullptr;
    }

    // Waits for the pending auto-save, which the dialog's own slot runs
    // before the spy sees the timer's signal.
    static void waitForAutoSave(NodeEditDialog* dialog)
    {
        ASSERT_TRUE(dialog->autoSaveTimer()->isActive());
        QSignalSpy saved(dialog->autoSaveTimer(), &QTimer::timeout);
        ASSERT_TRUE(saved.wait(testsupport::kEventWaitMs));
    }

    QTemporaryDir dir;
};

// ---- looking at a node changes nothing ------------------------------------

enum class Leave { Cancel, Escape, WindowClose, TitleBarClose, OkUnchanged, AutoSaveAfterOpening, AutoSaveAfterEdit };

void PrintTo(Leave leave, std::ostream* out)
{
    static const char* const kNames[] = {"取消",
                                         "Escape",
                                         "close",
                                         "title bar close",
                                         "OK unchanged",
                                         "auto-save after opening",
                                         "auto-save after an unrelated edit"};
    testsupport::printCaseName(out, kNames[int(leave)]);
}

const Leave kLeaves[] = {Leave::Cancel,      Leave::Escape,      Leave::WindowClose,          Leave::TitleBarClose,
                         Leave::OkUnchanged, Leave::AutoSaveAfterOpening, Leave::AutoSaveAfterEdit};

using LookCase = std::tuple<Shape, Leave>;

class SocketBoxLookTest : public SocketBoxFixture<LookCase> {};

TEST_P(SocketBoxLookTest, KeepsEverySocketAndEdge)
{
    const auto [shape, leave] = GetParam();
    const std::shared_ptr<Node> node = loadSubject(shape);
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->getConfigurableInputSocketCount(), shape.inputs);
    ASSERT_EQ(node->getOutputs().size(), shape.outputs);
    const QList<quint32> inputs = idsOf(node->getInputs());
    const QList<quint32> outputs = idsOf(node->getOutputs());
    const EdgeEnds edges = edgeEnds(*scene);
    ASSERT_EQ(edges.size(), shape.inputs + 2 + shape.outputs);

    NodeEditDialog* dialog = open(node);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->inputCountBox()->value(), shape.inputs);
    EXPECT_EQ(dialog->outputCountBox()->value(), shape.outputs);

    switch (leave) {
    case Leave::Cancel:
        dialog->cancelButton()->click();
        break;
    case Leave::Escape:
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape);
        break;
    case Leave::WindowClose:
        dialog->close();
        break;
    case Leave::TitleBarClose:
        dialog->titleBar()->closeButton()->click();
        break;
    case Leave::OkUnchanged:
        dialog->okButton()->click();
        break;
    case Leave::AutoSaveAfterOpening:
        waitForAutoSave(dialog);
        EXPECT_TRUE(dialog->history().hasApplied());
        break;
    case Leave::AutoSaveAfterEdit:
        waitForAutoSave(dialog);
        dialog->descriptionEdit()->setPlainText(S("进料口"));
        waitForAutoSave(dialog);
        EXPECT_EQ(node->content().description(), S("进料口"));
        break;
    }
    const bool stillShown = leave == Leave::AutoSaveAfterOpening || leave == Leave::AutoSaveAfterEdit;
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->isVisible() == stillShown; }, testsupport::kEventWaitMs));

    EXPECT_EQ(idsOf(node->getInputs()), inputs);
    EXPECT_EQ(idsOf(node->getOutputs()), outputs);
    EXPECT_EQ(edgeEnds(*scene), edges);
    EXPECT_EQ(node->content().getInputSocketCount(), shape.inputs);
    EXPECT_EQ(node->content().getOutputSocketCount(), shape.outputs);
    EXPECT_EQ(dialog->inputCountBox()->value(), shape.inputs);
    EXPECT_EQ(dialog->outputCountBox()->value(), shape.outputs);

    // Opened again, the boxes still show the node's counts.
    if (!stillShown) {
        dialog = open(node);
        EXPECT_EQ(dialog->inputCountBox()->value(), shape.inputs);
        EXPECT_EQ(dialog->outputCountBox()->value(), shape.outputs);
    }
}

INSTANTIATE_TEST_SUITE_P(Closings, SocketBoxLookTest,
                         ::testing::Combine(::testing::ValuesIn(kShapes), ::testing::ValuesIn(kLeaves)));

// ---- a count the user chooses ---------------------------------------------

struct ChoiceCase {
    const char* what;
    Shape shape;
    // The counts put into the boxes, one pair after another, each written
    // back by the auto-save before the next (a box that cannot take a
    // count keeps its value, and nothing is pending).
    QList<Shape> asked;
    Shape shown;   // what the boxes show at the end, and the node has
};

void PrintTo(const ChoiceCase& c, std::ostream* out) { testsupport::printCaseName(out, c.what); }

const ChoiceCase kChoices[] = {
    {"fewer of both on a node above the range", {15, 12}, {{12, 5}}, {12, 5}},
    {"down to none", {15, 12}, {{0, 0}}, {0, 0}},
    {"more than a node above the range has", {15, 12}, {{20, 20}}, {15, 12}},
    {"one less, then back up", {15, 12}, {{14, 11}, {15, 12}}, {14, 11}},
    {"into the range, then above it", {13, 0}, {{9, 3}, {12, 12}}, {10, 10}},
    {"above the range on a node at it", {10, 10}, {{11, 11}}, {10, 10}},
    {"more on a node below the range", {3, 2}, {{6, 4}}, {6, 4}},
    {"fewer on a node below the range", {3, 2}, {{1, 0}}, {1, 0}},
};

class SocketBoxChoiceTest : public SocketBoxFixture<ChoiceCase> {};

TEST_P(SocketBoxChoiceTest, RebuildsTheSocketsToTheCountChosen)
{
    const ChoiceCase& c = GetParam();
    const std::shared_ptr<Node> node = loadSubject(c.shape);
    ASSERT_NE(node, nullptr);
    const QList<quint32> inputs = idsOf(node->getInputs());
    const QList<quint32> outputs = idsOf(node->getOutputs());
    const EdgeEnds edges = edgeEnds(*scene);

    NodeEditDialog* dialog = open(node);
    ASSERT_NE(dialog, nullptr);
    // The fewest sockets the node had on the way: those beyond went, and
    // any made again later are new ones.
    Shape fewest = c.shape;
    for (const Shape& asked : c.asked) {
        dialog->inputCountBox()->setValue(asked.inputs);
        dialog->outputCountBox()->setValue(asked.outputs);
        if (dialog->autoSaveTimer()->isActive())
            waitForAutoSave(dialog);
        fewest.inputs = std::min(fewest.inputs, node->getConfigurableInputSocketCount());
        fewest.outputs = std::min(fewest.outputs, int(node->getOutputs().size()));
    }
    EXPECT_EQ(dialog->inputCountBox()->value(), c.shown.inputs);
    EXPECT_EQ(dialog->outputCountBox()->value(), c.shown.outputs);
    dialog->okButton()->click();

    // The sockets kept are the first ones, with their edges; those made
    // anew carry none.
    const int keptInputs = 2 + std::min(fewest.inputs, c.shown.inputs);
    const int keptOutputs = std::min(fewest.outputs, c.shown.outputs);
    EXPECT_EQ(node->getConfigurableInputSocketCount(), c.shown.inputs);
    EXPECT_EQ(node->getOutputs().size(), c.shown.outputs);
    EXPECT_EQ(idsOf(node->getInputs()).mid(0, keptInputs), inputs.mid(0, keptInputs));
    EXPECT_EQ(idsOf(node->getOutputs()).mid(0, keptOutputs), outputs.mid(0, keptOutputs));
    const QList<quint32> kept = inputs.mid(0, keptInputs) + outputs.mid(0, keptOutputs);
    EdgeEnds keptEdges;
    for (const auto& edge : edges)
        if (kept.contains(edge.first) || kept.contains(edge.second))
            keptEdges.append(edge);
    EXPECT_EQ(edgeEnds(*scene), keptEdges);
    EXPECT_EQ(node->content().getInputSocketCount(), c.shown.inputs);
    EXPECT_EQ(node->content().getOutputSocketCount(), c.shown.outputs);

    dialog = open(node);
    EXPECT_EQ(dialog->inputCountBox()->value(), c.shown.inputs);
    EXPECT_EQ(dialog->outputCountBox()->value(), c.shown.outputs);
}

INSTANTIATE_TEST_SUITE_P(Choices, SocketBoxChoiceTest, ::testing::ValuesIn(kChoices));

} // namespace
