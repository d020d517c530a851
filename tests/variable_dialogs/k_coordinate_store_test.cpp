// A K variable's coordinate goes into the coordinate table together with
// the variable, through every path of the variable manager that stores what
// the edit dialog returned: only once the store took the add, overwrite or
// edit, and then it is an edit of the project. A declined overwrite, an edit
// or add the store refused and a cancelled dialog leave the slot, the
// entry's value text and the project as they were.
#include "variable_dialogs/typed_variable_dialog.h"
#include "variable_dialogs/typed_variable_edit_dialog.h"
#include "variable_dialogs/variable_ref.h"

#include "dialogs_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTreeWidget>

#include <functional>

#include <gtest/gtest.h>

namespace {

const char* const kValueX1 = "X=1.0000, Y=2.0000, Z=3.0000, U=4.0000";
const char* const kValueX99 = "X=99.0000, Y=2.0000, Z=3.0000, U=4.0000";

// The global K5 added through the manager with X = 1 (Y 2, Z 3, U 4), node
// 传送带 in the scene, the manager open on the K variables.
class KCoordinateTest : public VariableDialogsTest {
public:
    using VariableDialogsTest::answers;
    using VariableDialogsTest::store;

    void SetUp() override
    {
        VariableDialogsTest::SetUp();
        nodeId = QString::number(addNode(QStringLiteral("传送带"), QString())->id);
        manager = std::make_unique<TypedVariableDialog>(TypedVariableDialog::GlobalMode, window.get());
        manager->setUserDialogs(answers);
        manager->typeFilter()->setCurrentIndex(8);   // K
        addK(5, 1);
        ASSERT_NE(k5(), nullptr);
        ASSERT_EQ(CoordinateTable::getCoordinate(5).x, 1);
        answers->asked.clear();
    }
    void TearDown() override
    {
        manager.reset();
        VariableDialogsTest::TearDown();
    }

    // The next edit dialog gets X = `x` (the index first, when given, as a
    // user sets it) and `more`, then 确定 or 取消.
    void answerEditor(double x, int index, std::function<void(TypedVariableEditDialog&)> more, bool confirm)
    {
        answers->dialogAnswers.push_back([=](QDialog& shown) {
            auto& editor = static_cast<TypedVariableEditDialog&>(shown);
            if (index >= 0)
                editor.indexSpinBox()->setValue(index);
            const CoordinateTable::CoordinateData others{0, 2, 3, 4};
            for (const auto& [box, value] : {std::pair{"kCoordX", x}, {"kCoordY", others.y}, {"kCoordZ", others.z},
                                             {"kCoordU", others.u}})
                editor.findChild<QDoubleSpinBox*>(QLatin1String(box))->setValue(value);
            if (more)
                more(editor);
            if (confirm)
                editor.onAccept();
            else
                editor.reject();
            return editor.result();
        });
    }

    // 添加 for a K with this index and X, confirmed.
    void addK(int index, double x, bool confirm = true)
    {
        answerEditor(x, index, nullptr, confirm);
        manager->onAddVariable();
    }

    // 编辑 of the global K5 with this X and `more`.
    void editK5(double x, std::function<void(TypedVariableEditDialog&)> more, bool confirm = true)
    {
        manager->setCurrentType(QStringLiteral("K"));
        for (int row = 0; row < manager->table()->rowCount(); ++row) {
            const VariableRef ref = manager->rowRef(manager->table(), row);
            if (ref.index == 5 && ref.isGlobal)
                manager->table()->setCurrentCell(row, 1);
        }
        answerEditor(x, -1, std::move(more), confirm);
        manager->onEditVariable();
    }

    // Makes the K variables local to the node its own choice in the dialog.
    std::function<void(TypedVariableEditDialog&)> localToNode() const
    {
        const QString node = nodeId;
        return [node](TypedVariableEditDialog& editor) {
            editor.scopeCombo()->setCurrentIndex(1);
            editor.nodeCombo()->setCurrentIndex(editor.nodeCombo()->findText(node));
        };
    }

    VariableEntry* k5() { return findEntry(*store(), {QStringLiteral("K"), 5, true, QString()}); }

    std::unique_ptr<TypedVariableDialog> manager;
    QString nodeId;
};

using Step = std::function<void(KCoordinateTest&)>;

struct KStoreCase {
    const char* what;
    Step prepare;             // before the project is watched (may be empty)
    Step run;
    double slotX;             // coordinate 5's X afterwards (1 before)
    const char* valueText;    // K5's value text afterwards
    bool modified;            // whether the project heard of a change
    const char* asked;        // the messages besides the dialogs, "kind|title|text" joined by "\n"
};

void PrintTo(const KStoreCase& c, std::ostream* out)
{
    *out << c.what;
}

class KCoordinateStoreTest : public KCoordinateTest, public ::testing::WithParamInterface<KStoreCase> {};

// Fills the Au table (it takes any index) so that no K finds room for its
// U axis variable.
void fillAxisU(KCoordinateTest& t)
{
    TypedVariableTable* au = t.store()->getTable(QStringLiteral("Au"));
    for (int index = 100; au->freeSlots() > 0; ++index)
        ASSERT_GE(au->addVariable(QStringLiteral("Au%1").arg(index), QString(), false, QStringLiteral("900"), index), 0);
}

// The overview's row of K5 double-clicked.
void editK5FromOverview(KCoordinateTest& t)
{
    t.manager->showOverviewView();
    const QList<QTreeWidgetItem*> groups = t.manager->tree()->findItems("📁 [K] 坐标变量", Qt::MatchExactly, 0);
    ASSERT_EQ(groups.size(), 1);
    ASSERT_EQ(groups.first()->childCount(), 1);
    emit t.manager->tree()->itemDoubleClicked(groups.first()->child(0), 0);
}

} // namespace

TEST_P(KCoordinateStoreTest, WritesTheCoordinateOnlyWithTheVariable)
{
    const KStoreCase& c = GetParam();
    if (c.prepare)
        c.prepare(*this);
    answers->asked.clear();
    QSignalSpy changed(scene.get(), &Scene::documentChanged);
    c.run(*this);
    EXPECT_EQ(CoordinateTable::getCoordinate(5).x, c.slotX) << c.what;
    ASSERT_NE(k5(), nullptr) << c.what;
    EXPECT_EQ(k5()->value.toString(), QString::fromUtf8(c.valueText)) << c.what;
    // The axis variable the simulator and the pickers read follows the slot.
    EXPECT_FLOAT_EQ(store()->getTable(QStringLiteral("Ax"))->getVariableByIndex(5)->value.toFloat(), c.slotX)
        << c.what;
    EXPECT_EQ(!changed.isEmpty(), c.modified) << c.what;
    QStringList messages = answers->asked;
    messages.removeIf([](const QString& line) { return line.startsWith(QLatin1String("dialog|")); });
    EXPECT_EQ(messages.join(QLatin1Char('\n')), QString::fromUtf8(c.asked)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    VariableManager, KCoordinateStoreTest,
    ::testing::Values(
        KStoreCase{"added again, overwrite declined", nullptr,
                   [](KCoordinateTest& t) {
                       t.answers->questionAnswers.push_back(QMessageBox::No);
                       t.addK(5, 99);
                   },
                   1, kValueX1, false, "ask|确认|变量 K5 已配置为 \"K5\"，是否覆盖？"},
        KStoreCase{"added again, overwrite accepted", nullptr,
                   [](KCoordinateTest& t) {
                       t.answers->questionAnswers.push_back(QMessageBox::Yes);
                       t.addK(5, 99);
                   },
                   99, kValueX99, true, "ask|确认|变量 K5 已配置为 \"K5\"，是否覆盖？"},
        KStoreCase{"added again and cancelled", nullptr, [](KCoordinateTest& t) { t.addK(5, 99, false); }, 1, kValueX1,
                   false, ""},
        KStoreCase{"another K added, into its own slot", nullptr,
                   [](KCoordinateTest& t) {
                       t.addK(6, 99);
                       EXPECT_EQ(CoordinateTable::getCoordinate(6).x, 99);
                   },
                   1, kValueX1, true, ""},
        KStoreCase{"another K the store refuses (no room for its axis variables)", fillAxisU,
                   [](KCoordinateTest& t) {
                       t.addK(6, 99);
                       EXPECT_FALSE(CoordinateTable::getAllCoordinates().contains(6));
                       EXPECT_EQ(findEntry(*t.store(), {"K", 6, true, QString()}), nullptr);
                   },
                   1, kValueX1, false, "critical|错误|无法为类型 K 创建变量：Au 类型在变量池中的地址空间已满"},
        KStoreCase{"edited with a new X", nullptr, [](KCoordinateTest& t) { t.editK5(99, nullptr); }, 99, kValueX99,
                   true, ""},
        KStoreCase{"edited without a change", nullptr, [](KCoordinateTest& t) { t.editK5(1, nullptr); }, 1, kValueX1,
                   false, ""},
        KStoreCase{"edit cancelled", nullptr, [](KCoordinateTest& t) { t.editK5(99, nullptr, false); }, 1, kValueX1,
                   false, ""},
        KStoreCase{"edit into a scope that holds K5 already",
                   [](KCoordinateTest& t) {
                       ASSERT_GE(t.store()->addVariable("K", "K5", QString(), false, t.nodeId, 5), 0);
                   },
                   [](KCoordinateTest& t) { t.editK5(99, t.localToNode()); }, 1, kValueX1, false,
                   "warning|提示|目标作用域内已存在变量 K5"},
        KStoreCase{"edit from the overview with a new X", nullptr,
                   [](KCoordinateTest& t) {
                       t.answerEditor(99, -1, nullptr, true);
                       editK5FromOverview(t);
                   },
                   99, kValueX99, true, ""},
        KStoreCase{"edit from the overview without a change", nullptr,
                   [](KCoordinateTest& t) {
                       t.answerEditor(1, -1, nullptr, true);
                       editK5FromOverview(t);
                   },
                   1, kValueX1, false, ""},
        KStoreCase{"edit from the overview into a local scope, which it does not take", nullptr,
                   [](KCoordinateTest& t) {
                       t.answerEditor(99, -1, t.localToNode(), true);
                       editK5FromOverview(t);
                       EXPECT_EQ(findEntry(*t.store(), {"K", 5, false, t.nodeId}), nullptr);
                       EXPECT_EQ(findEntry(*t.store(), {"Ax", 5, false, t.nodeId}), nullptr);
                   },
                   99, kValueX99, true, ""},
        KStoreCase{"edit from the overview cancelled", nullptr,
                   [](KCoordinateTest& t) {
                       t.answerEditor(99, -1, nullptr, false);
                       editK5FromOverview(t);
                   },
                   1, kValueX1, false, ""}));

// A range add gives every K it adds the coordinate its value text names;
// the indexes passed over keep their slots.
TEST_F(KCoordinateTest, ARangeWritesTheSlotsOfTheVariablesItAdds)
{
    QSignalSpy changed(scene.get(), &Scene::documentChanged);
    answerEditor(99, 0,
                 [](TypedVariableEditDialog& editor) {
                     editor.addMultipleCheck()->setChecked(true);
                     editor.startIndexSpinBox()->setValue(4);
                     editor.endIndexSpinBox()->setValue(6);
                 },
                 true);
    manager->onAddVariable();
    EXPECT_EQ(answers->askedOf("information"), QStringList{"information|成功|成功添加 2 个变量"});
    EXPECT_EQ(CoordinateTable::getCoordinate(4).x, 99);
    EXPECT_EQ(CoordinateTable::getCoordinate(5).x, 1);
    EXPECT_EQ(CoordinateTable::getCoordinate(6).x, 99);
    EXPECT_FALSE(CoordinateTable::getAllCoordinates().contains(0));   // the single index box is not used
    EXPECT_EQ(k5()->value.toString(), kValueX1);
    EXPECT_FALSE(changed.isEmpty());
}
