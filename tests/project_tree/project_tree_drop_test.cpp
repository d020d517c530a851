// Rows of the project tree dragged and dropped: a row moves among its
// siblings only, and the tree goes on holding exactly the rows the scene
// has, whatever is done with the nodes afterwards.
#include "tree_fixture.h"

#include "support/case_name.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QSet>

#include <tuple>

using namespace treetest;

namespace {

// Offscreen runs no drag, so the view never sees a drag of its own rows,
// the only drag its internal-move mode takes. In drag-and-drop mode it
// judges each place by the same rules; a drop it takes comes here, and the
// dragged row moves to the place the view chose, as the drop of its own
// rows moves it: taken out first, then put in where the place has shifted to.
class DroppingTree : public QTreeWidget {
protected:
    bool dropMimeData(QTreeWidgetItem* parent, int index, const QMimeData*, Qt::DropAction) override
    {
        QTreeWidgetItem* row = currentItem();
        if (!row)
            return false;
        QTreeWidgetItem* into = parent ? parent : invisibleRootItem();
        const QPersistentModelIndex place = model()->index(index, 0, indexFromItem(parent));
        QTreeWidgetItem* from = row->parent() ? row->parent() : invisibleRootItem();
        from->takeChild(from->indexOfChild(row));
        into->insertChild(qMin(place.isValid() ? place.row() : index, into->childCount()), row);
        return true;
    }
};

enum class Row { NodeA, NodeB, ListOfA, ListOfB, EdgeAB, EdgeBA, TableA, NodeGroup, ConnectionGroup, Empty };
enum class Spot { Top, Middle };

struct DropCase {
    const char* what;
    Row dragged;
    Row onto;
    Spot spot;
    bool dropped;   // the view took the drop
    QStringList nodes, connections, tables;   // the groups afterwards
};

void PrintTo(const DropCase& c, std::ostream* out)
{
    testsupport::printCaseName(out, c.what);
}

const QStringList kNodes = {"A", "B"};
const QStringList kConnections = {"A → B", "B → A"};
const QStringList kTables = {"📋 A - 变量", "📋 B - 变量"};

const DropCase kDrops[] = {
    // Onto a node's row: beside it, in the node group.
    {"a node onto the middle of another node's row", Row::NodeA, Row::NodeB, Spot::Middle, true, {"B", "A"},
     kConnections, kTables},
    {"a node onto the top of another node's row", Row::NodeB, Row::NodeA, Spot::Top, true, {"B", "A"}, kConnections,
     kTables},
    {"a node onto its own group's row", Row::NodeA, Row::NodeGroup, Spot::Middle, true, {"B", "A"}, kConnections,
     kTables},
    {"a connection beside the other", Row::EdgeBA, Row::EdgeAB, Spot::Top, true, kNodes, {"B → A", "A → B"}, kTables},
    // Under another row or into another group: refused.
    {"a node onto another node's list", Row::NodeA, Row::ListOfB, Spot::Middle, false, kNodes, kConnections, kTables},
    {"a node onto a connection", Row::NodeB, Row::EdgeAB, Spot::Middle, false, kNodes, kConnections, kTables},
    {"a node onto the connection group's row", Row::NodeB, Row::ConnectionGroup, Spot::Middle, false, kNodes,
     kConnections, kTables},
    {"a node onto a variable table", Row::NodeB, Row::TableA, Spot::Top, false, kNodes, kConnections, kTables},
    {"a node onto the empty part of the view", Row::NodeB, Row::Empty, Spot::Middle, false, kNodes, kConnections,
     kTables},
    {"a node's list onto another node's row", Row::ListOfA, Row::NodeB, Spot::Middle, false, kNodes, kConnections,
     kTables},
    {"a connection onto a node", Row::EdgeAB, Row::NodeA, Spot::Top, false, kNodes, kConnections, kTables},
    {"a variable table onto a node", Row::TableA, Row::NodeB, Spot::Middle, false, kNodes, kConnections, kTables},
};

class TreeDropTest : public TreeTest, public ::testing::WithParamInterface<std::tuple<DropCase, const char*>> {
protected:
    void SetUp() override
    {
        TreeTest::SetUp();
        manager.reset();
        tree = std::make_unique<DroppingTree>();
        manager = std::make_unique<ProjectManager>(tree.get());
        manager->setUserDialogs(dialogs);
        tree->setDragDropMode(QAbstractItemView::DragDrop);
        tree->resize(300, 700);
        tree->show();
        follow();
        a = makeNode("A");
        b = makeNode("B");
        a->content().addState("就绪", "等待");
        b->content().addState("运行", "运行中");
        connect(a, b);
        connect(b, a);
        manager->findItemByNode(a)->setExpanded(true);
        manager->findItemByNode(b)->setExpanded(true);
        QCoreApplication::processEvents();
    }

    QTreeWidgetItem* rowOf(Row row) const
    {
        switch (row) {
        case Row::NodeA: return manager->findItemByNode(a);
        case Row::NodeB: return manager->findItemByNode(b);
        case Row::ListOfA: return manager->findItemByNode(a)->child(0);
        case Row::ListOfB: return manager->findItemByNode(b)->child(0);
        case Row::EdgeAB: return manager->findItemByConnection(scene->getEdges().at(0));
        case Row::EdgeBA: return manager->findItemByConnection(scene->getEdges().at(1));
        case Row::TableA: return manager->findVariableTableItem(a);
        case Row::NodeGroup: return manager->getNodeGroup();
        case Row::ConnectionGroup: return manager->getConnectionGroup();
        case Row::Empty: return nullptr;
        }
        return nullptr;
    }

    // Drags `row` over `onto` and lets it go there, as the user does: the
    // view judges the place as the drag enters and moves, and the drag
    // drops only where the view took the last move; elsewhere it ends
    // without a drop.
    bool drag(QTreeWidgetItem* row, QTreeWidgetItem* onto, Spot spot)
    {
        tree->setCurrentItem(row);
        QPoint point(40, tree->viewport()->height() - 4);
        if (onto) {
            const QRect line = tree->visualItemRect(onto);
            point = spot == Spot::Top ? QPoint(line.center().x(), line.top() + 1) : line.center();
        }
        QMimeData data;
        data.setData(tree->model()->mimeTypes().value(0), QByteArray());
        QWidget* viewport = tree->viewport();
        QDragEnterEvent enter(point, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(point, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
        bool dropped = false;
        if (move.isAccepted()) {
            QDropEvent drop(point, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(viewport, &drop);
            dropped = drop.isAccepted();
        } else {
            QDragLeaveEvent leave;
            QCoreApplication::sendEvent(viewport, &leave);
        }
        QCoreApplication::processEvents();
        return dropped;
    }

    static QSet<QTreeWidgetItem*> children(QTreeWidgetItem* group, int from = 0)
    {
        QSet<QTreeWidgetItem*> items;
        for (int i = from; i < group->childCount(); ++i)
            items.insert(group->child(i));
        return items;
    }

    // The node group holds a row for each node of the scene, the
    // connection group one for each edge, the variable group one table for
    // each node behind its three fixed entries, and nothing else; beneath
    // a node's row stand its own lists only. Outside a drag no row takes a
    // drop.
    void expectTreeHoldsTheScene(const std::string& step)
    {
        SCOPED_TRACE(step);
        QCoreApplication::processEvents();
        QSet<QTreeWidgetItem*> nodeRows, tableRows, edgeRows;
        for (const std::shared_ptr<Node>& node : scene->getNodes()) {
            QTreeWidgetItem* row = manager->findItemByNode(node);
            ASSERT_NE(row, nullptr);
            nodeRows.insert(row);
            tableRows.insert(manager->findVariableTableItem(node));
            EXPECT_EQ(row->text(0), node->getTitle());
            for (int i = 0; i < row->childCount(); ++i) {
                QTreeWidgetItem* list = row->child(i);
                EXPECT_TRUE(QStringList({"属性", "状态", "动作"}).contains(list->text(0))) << list->text(0).toStdString();
                for (int j = 0; j < list->childCount(); ++j)
                    EXPECT_EQ(manager->itemData(list->child(j)).type, manager->itemData(list).type);
            }
        }
        for (const std::shared_ptr<Edge>& edge : scene->getEdges())
            edgeRows.insert(manager->findItemByConnection(edge));
        EXPECT_EQ(children(manager->getNodeGroup()), nodeRows);
        EXPECT_EQ(children(manager->getConnectionGroup()), edgeRows);
        EXPECT_EQ(children(manager->getVariableGroup(), 3), tableRows);
        EXPECT_EQ(childTexts(manager->getVariableGroup()).mid(0, 3), (QStringList{"变量总表", "所有变量", "全局变量管理"}));

        QList<QTreeWidgetItem*> pending{tree->invisibleRootItem()};
        while (!pending.isEmpty()) {
            QTreeWidgetItem* item = pending.takeLast();
            EXPECT_FALSE(item->flags() & Qt::ItemIsDropEnabled) << item->text(0).toStdString();
            for (int i = 0; i < item->childCount(); ++i)
                pending.append(item->child(i));
        }
    }

    std::shared_ptr<Node> a, b;
};

// Each drop, then what the user goes on doing with both nodes: retitling
// them, editing them, removing either, and 新建 (which clears the scene).
TEST_P(TreeDropTest, TheTreeGoesOnHoldingTheScenesRows)
{
    const auto& [c, removed] = GetParam();
    const bool removeA = QString::fromLatin1(removed) == "A";
    EXPECT_EQ(drag(rowOf(c.dragged), rowOf(c.onto), c.spot), c.dropped);
    EXPECT_EQ(childTexts(manager->getNodeGroup()), c.nodes);
    EXPECT_EQ(childTexts(manager->getConnectionGroup()), c.connections);
    EXPECT_EQ(childTexts(manager->getVariableGroup()).mid(3), c.tables);
    expectTreeHoldsTheScene("dropped");

    a->setTitle("A2");
    b->setTitle("B2");
    expectTreeHoldsTheScene("retitled");
    a->content().addAction("启动", "开始");
    b->content().addAction("停止", "停下");
    expectTreeHoldsTheScene("edited");
    std::shared_ptr<Node> kept = removeA ? b : a;
    (removeA ? a : b)->remove();
    expectTreeHoldsTheScene("removed");
    EXPECT_EQ(childTexts(manager->getNodeGroup()), QStringList{kept->getTitle()});
    EXPECT_EQ(manager->getConnectionCount(), 0);
    kept->setTitle("C");
    expectTreeHoldsTheScene("the other retitled");
    scene->clear();
    expectTreeHoldsTheScene("新建");
    EXPECT_EQ(manager->getNodeGroup()->childCount(), 0);
    makeNode("D");
    expectTreeHoldsTheScene("a node of the new project");
    EXPECT_EQ(childTexts(manager->getNodeGroup()), QStringList{"D"});
}

INSTANTIATE_TEST_SUITE_P(Drops, TreeDropTest, ::testing::Combine(::testing::ValuesIn(kDrops), ::testing::Values("A", "B")));

} // namespace
