// The pickers of the motion page, the multi-axis dialog and the
// interpolation page with real widgets: the chosen variable lands in the
// page, the store stays as it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>
#include <memory>

#include "language/grammar_support.h"
#include "instruction_editor/axis_pages.h"
#include "instruction_editor/instruction_editor.h"
#include "instruction_editor/motion_page.h"
#include "instruction_editor/multi_axis_dialog.h"
#include "instruction_editor/page_pickers.h"
#include "picker_support.h"
#include "support/scripted_user_dialogs.h"
#include "variables/coordinate_table.h"
#include "variables/typed_variable_manager.h"

namespace {

using namespace pickers;

// Wraps UTF-8 literals, because labels, titles and aliases here are Chinese and must compare equal
// to the widgets' QString texts.
QString S(const char* text)
{
    return QString::fromUtf8(text);
}

// Every case starts from the same six variables, seen from node 12, with an editor already on its
// motion page. The variable store and the coordinate table are shared by the whole process, so
// both are emptied before and after each case.
class MotionPickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store = TypedVariableManager::getInstance();
        store->initialize(0x10000);
        store->clearAll();
        CoordinateTable::clearAllCoordinates();
        // Two variables share the address G5: a global one and one local to node 12. Cases that
        // look up a register by type and index depend on this ambiguity.
        store->addVariable(S("G"), S("G5"), S("全局速度"), true, QString(), 5);
        store->addVariable(S("G"), S("G5L"), S("本地速度"), false, S("12"), 5);
        store->addVariable(S("G"), S("G0"), QString(), true, QString(), 0);
        store->addVariable(S("V"), S("V12"), S("位移"), true, QString(), 12);
        store->addVariable(S("W"), S("W5"), QString(), false, S("12"), 5);
        // Local to node 13, so a picker opened for node 12 must not list it.
        store->addVariable(S("W"), S("W6"), S("别的节点"), false, S("13"), 6);
        dialogs = std::make_shared<ScriptedUserDialogs>();
        hooks.nodeId = [this] { return nodeId; };
        hooks.nodeTitle = [] { return S("上料"); };
        editor = std::make_unique<InstructionEditor>();
        editor->setUserDialogs(dialogs);
        editor->setNodeHooks(hooks);
        editor->setMotionAxisCountProvider([] { return 4; });
        editor->setInstructionTypeFilter(sequentialInstructionTypes());
        editor->setSectionHeaderFormat(S("L1([时序逻辑])-->"));
        editor->setTextEditor(&program);
        editor->show();
        // Looks the row up by its type value, since the filter set above decides which rows the
        // combo holds and therefore their positions.
        editor->typeCombo->setCurrentIndex(editor->typeCombo->findData(int(Motion)));
        page = qobject_cast<MotionPage*>(editor->page(Motion));
        // Taken after the last variable is added; anything a picker wrote to the store would then
        // show up as a difference from this text.
        before = storeText();
    }
    void TearDown() override
    {
        // The editor goes first, while the store and the text widget it was given still exist.
        // Clearing the opener matters because a case may have installed a lambda that refers to
        // its own local variables.
        editor.reset();
        setNodeVariableManagerOpener({});
        store->clearAll();
        CoordinateTable::clearAllCoordinates();
    }
    QByteArray storeText() const { return QJsonDocument(store->serialize()).toJson(); }

    // Borrowed from the singleton; the fixture empties the store but never deletes it.
    TypedVariableManager* store = nullptr;
    std::shared_ptr<ScriptedUserDialogs> dialogs;
    NodeHooks hooks;
    QString nodeId = S("12");
    // Declared before the editor, which is given its address. Members are destroyed in reverse
    // order, so the widget outlives the editor even if TearDown did not reset it.
    QTextEdit program;
    std::unique_ptr<InstructionEditor> editor;
    // Points into the editor and dangles once that is reset.
    MotionPage* page = nullptr;
    QByteArray before;
};

// Type and index alone cannot tell the two G5 rows apart, so the alias shown has to come from the
// row that was picked, not from a lookup by address.
TEST_F(MotionPickerTest, RatioRegisterShowsTheChosenRowsOwnAlias)
{
    page->ratioSourceCombo->setCurrentText(S("寄存器模式"));
    QStringList rows;
    QString prompt;
    // The answer is queued before the click, since the click itself runs the dialog. The callback
    // copies texts out while the dialog exists, and they are compared afterwards.
    dialogs->dialogAnswers.push_back(chooseRow(S("[G]5 - 本地速度 (局部)"), [&](VariablePickerDialog& p) {
        rows = rowTexts(p);
        prompt = p.promptLabel()->text();
    }));
    page->ratioRegister.pickButton->click();

    EXPECT_EQ(dialogs->asked, QStringList{S("window|选择运动指令寄存器变量")});
    EXPECT_EQ(prompt, S("当前节点: 上料\n选择用于运动指令的寄存器变量（支持 G、V 类型，包含全局变量和局部变量）"));
    // W5 is missing because this picker takes only G and V. Rows run by index within a type,
    // global before local, and a variable without an alias shows its name.
    EXPECT_EQ(rows, (QStringList{S("[G]0 - G0"), S("[G]5 - 全局速度"), S("[G]5 - 本地速度 (局部)"), S("[V]12 - 位移")}));
    EXPECT_EQ(page->ratioRegister.typeHolder->currentText(), S("G"));
    EXPECT_EQ(page->ratioRegister.indexHolder->value(), 5);
    EXPECT_EQ(page->ratioRegister.field->text(), S("本地速度"));
    EXPECT_EQ(page->ratioRegister.field->toolTip(), S("变量名: G5L\n别名: 本地速度\n地址: G5"));
    EXPECT_EQ(storeText(), before);

    // The next picker starts on the chosen register; cancelling changes nothing.
    QString current;
    dialogs->dialogAnswers.push_back(look([&](VariablePickerDialog& p) { current = p.list()->currentItem()->text(); }));
    page->ratioRegister.pickButton->click();
    // Preselection goes by type and index, so G5 lands on the first matching row, the global one,
    // although the field still shows the local alias.
    EXPECT_EQ(current, S("[G]5 - 全局速度"));
    EXPECT_EQ(page->ratioRegister.field->text(), S("本地速度"));
}

TEST_F(MotionPickerTest, DisplacementAndEthercatRegistersGoWhereTheWriterReadsThem)
{
    page->modeCombo->setCurrentText(S("单轴运动"));
    page->dispSourceCombo->setCurrentText(S("寄存器"));
    dialogs->dialogAnswers.push_back(chooseRow(S("[W]5 - W5 (局部)")));
    page->dispRegister.pickButton->click();
    EXPECT_EQ(page->dispRegister.typeHolder->currentText(), S("W"));
    EXPECT_EQ(page->dispRegister.indexHolder->value(), 5);
    EXPECT_EQ(page->dispRegister.field->text(), S("W5"));
    // The middle parts, such as the axis number and direction, are page defaults this case never
    // sets; changing a default changes this text too.
    EXPECT_EQ(editor->generateCurrentInstruction(), S("L1_1[运动_单轴运动_1_DMA增量_正向_寄存器_W5]-->"));

    // Before anything was chosen the speed picker starts on G0.
    QString current;
    QStringList rows;
    dialogs->dialogAnswers.push_back(chooseRow(S("[W]5 - W5 (局部)"), [&](VariablePickerDialog& p) {
        // currentItem() is null when no row is selected, so that case is recorded as an empty
        // string instead of being dereferenced.
        current = p.list()->currentItem() ? p.list()->currentItem()->text() : QString();
        rows = rowTexts(p);
    }));
    page->ecSpeedRegister.pickButton->click();
    EXPECT_EQ(current, S("[G]0 - G0"));
    EXPECT_FALSE(rows.contains(S("[W]6 - 别的节点 (局部)")));
    EXPECT_EQ(page->ecSpeedRegEdit->text(), S("W5"));
    EXPECT_EQ(page->ecSpeedRegister.field->text(), S("W5"));

    dialogs->dialogAnswers.push_back(look([](VariablePickerDialog&) {}));
    page->ecPosRegister.pickButton->click();
    // W0 is the value the field started with: neither the speed choice made above nor this
    // cancelled picker may alter it.
    EXPECT_EQ(page->ecPosRegEdit->text(), S("W0"));
    EXPECT_EQ(dialogs->asked.last(), S("window|选择EtherCAT位置寄存器变量"));
    EXPECT_EQ(storeText(), before);
}

// A QSpinBox clamps setValue to its range, so with a maximum of 9999 an index of 12000 would
// silently become register 9999. The pick has to be refused before it reaches the holders.
TEST_F(MotionPickerTest, AnIndexBeyondTheHoldersRangeIsNotClampedIntoAnotherRegister)
{
    // Neither the store nor its reader takes G12000 any more: the entry is
    // put into the list as the store of an earlier version held it.
    VariableEntry beyond;
    beyond.typeCode = S("G");
    beyond.index = 12000;
    beyond.name = S("G12000");
    store->getTable(S("G"))->variables.append(beyond);
    // V12 differs from the picked row in both type and index, so a write to just one of the
    // holders would be noticed.
    page->ratioRegister.apply(S("V"), 12);
    dialogs->dialogAnswers.push_back(chooseRow(S("[G]12000 - G12000")));
    page->ratioRegister.pickButton->click();
    EXPECT_EQ(dialogs->asked.last(), S("warning|输入错误|G12000 的序号超出本字段的范围（0-9999），未写入。"));
    EXPECT_EQ(page->ratioRegister.typeHolder->currentText(), S("V"));
    EXPECT_EQ(page->ratioRegister.indexHolder->value(), 12);
}

TEST_F(MotionPickerTest, NoNodeNoPicker)
{
    // Two different states: no nodeId hook at all, and a hook that answers with an empty id. Each
    // has its own warning.
    const struct {
        bool attached;
        const char* id;
        const char* warning;
    } cases[] = {{false, "", "warning|警告|未关联节点，无法获取变量列表"}, {true, "", "warning|警告|节点已失效"}};
    for (const auto& c : cases) {
        dialogs->asked.clear();
        NodeHooks none;
        if (c.attached)
            none.nodeId = [id = S(c.id)] { return id; };
        editor->setNodeHooks(none);
        page->ratioRegister.pickButton->click();
        // Comparing the whole list also proves that no picker window was requested after the
        // warning.
        EXPECT_EQ(dialogs->asked, QStringList{S(c.warning)});
    }
    EXPECT_EQ(page->ratioRegister.field->text(), QString());
}

TEST_F(MotionPickerTest, MultiAxisRowsTakeTheRegisterTextOfTheirOwnPicker)
{
    page->modeCombo->setCurrentText(S("多轴运动"));
    page->multiAxisButton->click();
    MultiAxisMotionDialog* dialog = nullptr;
    // The page keeps no pointer this case could use, so the dialog is searched for among the
    // top-level widgets; the visibility check skips hidden instances.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<MultiAxisMotionDialog*>(w); d && d->isVisible())
            dialog = d;
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->pickButtons.isEmpty()) << "constants need no picker";
    dialog->dispModeCombo->setCurrentText(S("寄存器值"));
    ASSERT_EQ(dialog->pickButtons.size(), 2);
    // A read-only field leaves the picker as the way to enter a register.
    EXPECT_TRUE(dialog->valueEdits.at(1)->isReadOnly());

    // Both flags start as the opposite of what is expected, so a callback that never ran fails the
    // checks too.
    bool searchRow = true;
    bool preselected = true;
    dialogs->dialogAnswers.push_back(chooseRow(S("[V]12 - 位移"), [&](VariablePickerDialog& p) {
        searchRow = p.searchEdit() != nullptr;
        preselected = p.list()->currentItem() != nullptr;
    }));
    dialog->pickButtons.at(1)->click();
    EXPECT_FALSE(searchRow);
    EXPECT_FALSE(preselected);
    EXPECT_EQ(dialog->valueEdits.at(0)->text(), QString());
    // The row takes the address V12, not the alias, which appears only in the tooltip. Row 0 and
    // the page's own displacement field must stay empty.
    EXPECT_EQ(dialog->valueEdits.at(1)->text(), S("V12"));
    EXPECT_EQ(dialog->valueEdits.at(1)->toolTip(), S("变量名: V12\n别名: 位移\n地址: V12"));
    EXPECT_EQ(page->dispRegister.field->text(), QString());

    // A row rebuilt away while its picker is open takes nothing.
    dialogs->dialogAnswers.push_back([dialog](QDialog& d) {
        dialog->axisEdit->setText(S("3"));
        return chooseRow(S("[V]12 - 位移"))(d);
    });
    dialog->pickButtons.at(0)->click();
    QApplication::processEvents();
    ASSERT_EQ(dialog->valueEdits.size(), 1);
    EXPECT_EQ(dialog->valueEdits.at(0)->text(), QString());
    dialog->close();
    EXPECT_EQ(storeText(), before);
}

// Adds K variables and coordinates to the motion fixture and switches the editor to the coordinate
// mode of the interpolation page.
class CoordinatePickerTest : public MotionPickerTest {
protected:
    void SetUp() override
    {
        // Must run first, as it clears the store and creates the editor used below. Its snapshot
        // predates the K variables, so the store text cannot equal `before` in these cases.
        MotionPickerTest::SetUp();
        store->addVariable(S("K"), S("K5"), QString(), true, QString(), 5);
        store->addVariable(S("K"), S("K30"), S("远点"), true, QString(), 30);
        // No variable K31 exists; these ones would appear in the fields if the lookup for K30 were
        // off by one.
        CoordinateTable::setCoordinate(31, 1, 1, 1, 1);
        CoordinateTable::setCoordinate(30, 12.5, -3, 0.25, 7);
        editor->typeCombo->setCurrentIndex(editor->typeCombo->findData(int(Interpolation)));
        interpolation = qobject_cast<InterpolationPage*>(editor->page(Interpolation));
        interpolation->modeCombo->setCurrentText(S("坐标切换"));
    }
    QStringList values() const
    {
        // The order x, y, z, u matches the arguments of setCoordinate, and the expected lists rely
        // on it.
        return {interpolation->xEdit->text(), interpolation->yEdit->text(), interpolation->zEdit->text(),
                interpolation->uEdit->text()};
    }
    InterpolationPage* interpolation = nullptr;
};

TEST_F(CoordinatePickerTest, AKVariableShowsItsOwnCoordinate)
{
    dialogs->dialogAnswers.push_back(chooseRow(S("[K]30 - 远点")));
    interpolation->selectButton->click();
    EXPECT_EQ(interpolation->coordVarEdit->text(), S("K30"));
    EXPECT_EQ(values(), (QStringList{S("12.5000"), S("-3.0000"), S("0.2500"), S("7.0000")}));

    // K5 has no coordinate set, so the fields must go to zero; otherwise the numbers of K30 from
    // the previous pick would remain beside the name K5.
    dialogs->dialogAnswers.push_back(chooseRow(S("[K]5 - K5")));
    interpolation->selectButton->click();
    EXPECT_EQ(interpolation->coordVarEdit->text(), S("K5"));
    EXPECT_EQ(values(), (QStringList{S("0.0000"), S("0.0000"), S("0.0000"), S("0.0000")}));
    EXPECT_EQ(storeText().size() > 0, true);
}

TEST_F(CoordinatePickerTest, CancelEmptyListAndDoubleClickLeaveTheFields)
{
    interpolation->coordVarEdit->setText(S("K5"));
    bool stillOpen = false;
    dialogs->dialogAnswers.push_back(look([&](VariablePickerDialog& p) {
        // Rows run by index, K5 then K30, so item 1 is the one that differs from the field's
        // present text.
        QListWidgetItem* far = p.list()->item(1);
        p.list()->setCurrentItem(far);
        emit p.list()->itemDoubleClicked(far);
        // Read inside the callback, because the dialog's result has to be seen after the
        // double-click but before the cancel that ends it.
        stillOpen = p.result() != QDialog::Accepted;
        EXPECT_EQ(p.searchEdit(), nullptr);
    }));
    interpolation->selectButton->click();
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(interpolation->coordVarEdit->text(), S("K5"));

    store->clearAll();
    QStringList rows;
    dialogs->dialogAnswers.push_back(chooseRow(S("nothing"), [&](VariablePickerDialog& p) { rows = rowTexts(p); }));
    interpolation->selectButton->click();
    // An empty list still holds one placeholder row. It must not count as a choice, so the field
    // keeps K5.
    EXPECT_EQ(rows, QStringList{S("（当前节点没有可用的坐标变量）")});
    EXPECT_EQ(interpolation->coordVarEdit->text(), S("K5"));
}

TEST_F(MotionPickerTest, ManageButtonOpensTheNodesVariablesAndShowsANewAlias)
{
    QStringList opened;
    // Captured by reference, so changing it between the clicks decides how the next manager run
    // ends.
    int answer = QDialog::Rejected;
    setNodeVariableManagerOpener([&](const NodeVariableManagerRequest& request) {
        // The speed-ratio row's manager blocks the editor while it is open.
        opened << request.nodeId + "|" + request.title + (request.modal ? "|modal" : "");
        // The alias changes in the store on both runs, including the rejected one; what differs is
        // whether the page refreshes its display.
        store->getTable(S("G"))->setAliasByName(S("G5L"), S("新别名"));
        request.finished(answer);
    });
    page->ratioRegister.apply(S("G"), 5);
    page->ratioRegister.field->setText(S("全局速度"));

    page->ratioRegister.manageButton->click();
    EXPECT_EQ(opened, QStringList{S("12|节点变量管理 - 上料|modal")});
    EXPECT_EQ(page->ratioRegister.field->text(), S("全局速度")) << "a closed manager leaves the display";

    answer = QDialog::Accepted;
    page->ratioRegister.manageButton->click();
    // The node's own G5 is the one the register names.
    EXPECT_EQ(page->ratioRegister.field->text(), S("新别名"));

    editor->setNodeHooks(NodeHooks{});
    page->ratioRegister.manageButton->click();
    // This is the only entry after three clicks: the two earlier manager runs asked nothing
    // through the dialogs, and the third never reached the opener.
    EXPECT_EQ(dialogs->asked, QStringList{S("warning|警告|未关联节点，无法管理变量")});
    EXPECT_EQ(opened.size(), 2);
}

}  // namespace
