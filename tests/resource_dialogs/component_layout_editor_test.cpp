/*
 * Drives GraphicalConfigWidget as a user would, through toolbar actions, context menu, mouse and
 * wheel, and compares the scene, the item list, the written JSON and the messages shown. Dialogs
 * are scripted: a test queues its answers in boxes first, then triggers the action, which consumes
 * them before it returns. Configuration goes in through setConfiguration and comes back through
 * getConfiguration, so most rules are checked on both sides. The last test follows a layout from
 * the component dialog into a component's serialized form and back.
 */
#include "resource_dialogs/component_configuration_dialog.h"
#include "resource_dialogs/component_layout_editor.h"
#include "resources/base_actuator.h"
#include "resources/base_sensor.h"
#include "resources/component_kinds.h"
#include "resources/resource_manager.h"
#include "support/log_capture.h"
#include "support/scripted_user_dialogs.h"

#include <gtest/gtest.h>

#include <cmath>

#include <QAction>
#include <QDialog>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineF>
#include <QListWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QApplication>
#include <QGraphicsSceneContextMenuEvent>
#include <QMenu>
#include <QTimer>
#include <QToolBar>
#include <QWheelEvent>
#include <QtTest/QTest>
#include <QTreeWidget>

namespace {

// Records the text a line prompt offers, which the layout's register
// numbering shows.
class PresetRecordingDialogs : public ScriptedUserDialogs {
public:
    // Notes the offered text before handing over to the scripted answer, so a prompt that is
    // answered with nothing still leaves its preset in the list.
    QString getText(QWidget* parent, const QString& title, const QString& label, const QString& text,
                    bool* ok) override
    {
        presets << text;
        return ScriptedUserDialogs::getText(parent, title, label, text, ok);
    }
    QStringList presets;
};

// Fixture around one widget, its scripted dialogs and a temporary picture folder. The widget is a
// member, so it is already built when SetUp starts the log capture and resets the resource
// manager, and it still exists when TearDown ends the capture. Messages from its constructor are
// therefore not in quiet.
class ComponentLayoutEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        quiet = std::make_unique<testsupport::LogCapture>();
        ResourceManager::getInstance()->resetForTesting();
        widget.setUserDialogs(boxes);
    }
    void TearDown() override
    {
        ResourceManager::getInstance()->resetForTesting();
        quiet.reset();
    }
    // Finds the action by its visible text and runs it synchronously, so scripted answers have to
    // be queued before the call. A text that matches no action is a non-fatal failure: the test
    // goes on and its later expectations run too.
    void trigger(const QString& text)
    {
        for (QAction* action : widget.toolbar()->actions()) {
            if (action->text() == text) {
                action->trigger();
                return;
            }
        }
        ADD_FAILURE() << "no action " << text.toStdString();
    }
    QStringList rows() const
    {
        QStringList texts;
        for (int row = 0; row < widget.itemList()->count(); ++row)
            texts << widget.itemList()->item(row)->text();
        return texts;
    }
    // A picture of the given size in the temporary folder, named relative to it.
    QString picture(const char* name, int width, int height)
    {
        // Format_RGB32 starts with undefined pixels, hence the fill before saving. The bare name
        // is returned, so a test has to call setProjectFolder(folder.path()) before the widget can
        // find the picture.
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::white);
        EXPECT_TRUE(image.save(folder.filePath(QString::fromUtf8(name))));
        return QString::fromUtf8(name);
    }
    // Chooses the row of the given id in the next device chooser.
    void choose(const QString& id)
    {
        // The id is captured by value because the lambda runs later, when an action opens the
        // chooser. If no row carries the id, the selection stays as the chooser set it and the
        // dialog is still accepted.
        boxes->dialogAnswers.push_back([id](QDialog& chooser) {
            auto* list = chooser.findChild<QListWidget*>();
            for (int row = 0; list && row < list->count(); ++row) {
                if (list->item(row)->data(Qt::UserRole).toString() == id)
                    list->setCurrentRow(row);
            }
            return int(QDialog::Accepted);
        });
    }
    static QTreeWidgetItem* addRecord(QTreeWidget& list, const char* id, const char* name, const char* type)
    {
        ComponentConfigDialog::DeviceConfig record;
        record.id = QString::fromUtf8(id);
        record.name = QString::fromUtf8(name);
        record.type = QString::fromUtf8(type);
        auto* row = new QTreeWidgetItem(&list);
        // The record travels as a QVariant in column 1 under Qt::UserRole, which is where the
        // widget looks for it. The row was created with the list as parent, so the tree owns and
        // deletes it.
        row->setData(1, Qt::UserRole, QVariant::fromValue(record));
        return row;
    }
    int boxCount() const { return widget.scene()->getConfigItems().size(); }

    std::unique_ptr<testsupport::LogCapture> quiet;
    std::shared_ptr<PresetRecordingDialogs> boxes = std::make_shared<PresetRecordingDialogs>();
    // Declared after boxes and therefore destroyed before it.
    GraphicalConfigWidget widget;
    QTemporaryDir folder;
};

TEST_F(ComponentLayoutEditorTest, AFreshWidgetWritesAnEmptyLayout)
{
    const QJsonObject layout = widget.getConfiguration();
    EXPECT_EQ(layout.value("items").toArray().size(), 0);
    EXPECT_TRUE(layout.value("items").isArray());
    EXPECT_TRUE(layout.contains("backgroundImage"));
    // The fallback "x" tells a stored empty string from a missing or non-string value: either of
    // those would read as "x" and fail the comparison.
    EXPECT_EQ(layout.value("backgroundImage").toString("x"), QString());
    EXPECT_FALSE(layout.contains("hasBackground"));
    EXPECT_EQ(widget.scene()->sceneRect(), QRectF(-400, -300, 800, 600));
}

TEST_F(ComponentLayoutEditorTest, APictureRelativeToTheProjectSetsTheSceneAndClearingRestoresIt)
{
    // The folder has to be known before the configuration is applied, since the relative name is
    // resolved against it while loading.
    widget.setProjectFolder(folder.path());
    const QString name = picture("machine.png", 640, 480);
    widget.setConfiguration(QJsonObject{{"backgroundImage", name}});
    EXPECT_EQ(widget.scene()->sceneRect(), QRectF(0, 0, 640, 480));
    EXPECT_EQ(widget.backgroundPath(), name) << "stored as given, relative";
    EXPECT_TRUE(widget.getConfiguration().value("hasBackground").toBool());

    // Registers are placed at the scene's origin. With the 640x480 picture that is its top left
    // corner, not its middle at (320, 240).
    boxes->textAnswers.push_back(QStringLiteral("计数"));
    trigger(QStringLiteral("添加寄存器"));
    ASSERT_EQ(boxCount(), 1);
    EXPECT_EQ(widget.scene()->getConfigItems().first()->pos(), QPointF(0, 0));

    // Clearing swaps the scene rectangle back to the one centred on the origin but leaves the
    // boxes at their coordinates, so the same (0, 0) now lies in the middle of the scene.
    trigger(QStringLiteral("清除背景"));
    EXPECT_EQ(widget.scene()->sceneRect(), QRectF(-400, -300, 800, 600));
    EXPECT_EQ(widget.scene()->getConfigItems().first()->pos(), QPointF(0, 0));
    const QJsonObject layout = widget.getConfiguration();
    EXPECT_FALSE(layout.contains("hasBackground"));
    EXPECT_EQ(layout.value("backgroundImage").toString("x"), QString());
}

TEST_F(ComponentLayoutEditorTest, RemotePathsAreRefusedWithAMessageAndNotWrittenBack)
{
    widget.setProjectFolder(folder.path());
    // A small local picture is shown first, so that each refusal below can be seen to leave it,
    // its path and its 10x10 scene in place.
    widget.setConfiguration(QJsonObject{{"backgroundImage", picture("ok.png", 10, 10)}});
    // Covers a share written with backslashes, the same with forward slashes, and a URL. The
    // messages are cleared on every pass so that the count of one belongs to the current path.
    for (const char* remote : {"\\\\host\\share\\bg.png", "//host/share/bg.png", "http://host.invalid/bg.png"}) {
        boxes->asked.clear();
        widget.setConfiguration(QJsonObject{{"backgroundImage", QString::fromUtf8(remote)}});
        ASSERT_EQ(boxes->askedOf("information").size(), 1) << remote;
        EXPECT_TRUE(boxes->asked.first().startsWith(QStringLiteral("information|提示|背景图片只能使用本机路径")));
        EXPECT_EQ(widget.backgroundPath(), "ok.png") << "the picture shown stays: " << remote;
        EXPECT_EQ(widget.scene()->sceneRect(), QRectF(0, 0, 10, 10));
    }
    // The file chooser's answer goes through the same check.
    boxes->asked.clear();
    boxes->openAnswers.push_back(QStringLiteral("\\\\host\\bg.png"));
    bool changed = false;
    // Connected after the loop, so it watches the toolbar route alone: a refused choice must not
    // be reported as a change.
    QObject::connect(&widget, &GraphicalConfigWidget::configurationChanged, [&] { changed = true; });
    trigger(QStringLiteral("加载背景图"));
    EXPECT_EQ(widget.backgroundPath(), "ok.png");
    EXPECT_FALSE(changed);
    EXPECT_EQ(boxes->askedOf("information").size(), 1);
}

TEST_F(ComponentLayoutEditorTest, AnUnreadablePictureIsKeptAsAPathOnly)
{
    widget.setProjectFolder(folder.path());
    // The path survives a failed load, so saving the layout again does not lose the reference to a
    // picture that is absent at the moment. The scene has no background meanwhile, and the log
    // names the resolved file rather than the relative path.
    widget.setConfiguration(QJsonObject{{"backgroundImage", "missing.png"}});
    EXPECT_EQ(widget.backgroundPath(), "missing.png");
    EXPECT_FALSE(widget.scene()->hasBackground());
    EXPECT_EQ(widget.getConfiguration().value("backgroundImage").toString(), "missing.png");
    EXPECT_TRUE(quiet->containsPart(QStringLiteral("无法加载背景图片: ") + folder.filePath("missing.png")));
}

TEST_F(ComponentLayoutEditorTest, RegistersAreNumberedAboveEveryLoadedRegister)
{
    // The empty answer must not use up a number. Both prompts therefore offer 寄存器_1, and the box
    // made by the second one gets the id register_1.
    boxes->textAnswers = {QString(), QStringLiteral("甲")};
    trigger(QStringLiteral("添加寄存器")); // empty text: nothing, the counter stays
    trigger(QStringLiteral("添加寄存器"));
    EXPECT_EQ(boxes->presets, QStringList({QStringLiteral("寄存器_1"), QStringLiteral("寄存器_1")}));
    ASSERT_EQ(boxCount(), 1);
    EXPECT_EQ(widget.scene()->getConfigItems().first()->id(), "register_1");

    // A second widget starts its own counter and has to raise it from the loaded ids: register_1
    // is present, so the next prompt offers 寄存器_2 and the box becomes register_2. The fixture's
    // trigger acts on widget alone, hence the loop over the toolbar of this one.
    GraphicalConfigWidget fresh;
    auto dialogs = std::make_shared<PresetRecordingDialogs>();
    fresh.setUserDialogs(dialogs);
    fresh.setConfiguration(widget.getConfiguration());
    dialogs->textAnswers = {QStringLiteral("乙")};
    for (QAction* action : fresh.toolbar()->actions())
        if (action->text() == QStringLiteral("添加寄存器"))
            action->trigger();
    EXPECT_EQ(dialogs->presets, QStringList({QStringLiteral("寄存器_2")}));
    ASSERT_EQ(fresh.scene()->getConfigItems().size(), 2);
    EXPECT_EQ(fresh.scene()->getConfigItems().last()->id(), "register_2");
}

TEST_F(ComponentLayoutEditorTest, LoadingReplacesBoxesAndKeepsUnknownFields)
{
    // The first item is complete and must come back identical, with no member added or dropped.
    // The second has a type without a list tag and no position; its row is an empty tag, the
    // separating space and the name, and its type 9 is written back unchanged.
    const QJsonObject stored = QJsonDocument::fromJson(R"({"items": [
        {"type": 1, "id": "t1", "name": "温度1", "deviceType": "Temperature", "description": "d", "x": 5, "y": 6},
        {"type": 9, "id": "q", "name": "怪"}]})").object();
    widget.setConfiguration(stored);
    EXPECT_EQ(rows(), QStringList({QStringLiteral("[传感器] 温度1"), QStringLiteral(" 怪")}));
    const QJsonArray items = widget.getConfiguration().value("items").toArray();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].toObject(), stored.value("items").toArray()[0].toObject());
    EXPECT_EQ(items[1].toObject().value("type").toInt(), 9);

    // A configuration without "items" still replaces the boxes, leaving none. The picture follows
    // a different rule, shown below: a missing or empty path does not remove it.
    widget.setConfiguration(QJsonObject());
    EXPECT_EQ(boxCount(), 0);
    EXPECT_TRUE(rows().isEmpty());

    // Without "backgroundImage" (or with an empty one) the picture shown stays.
    widget.setProjectFolder(folder.path());
    widget.setConfiguration(QJsonObject{{"backgroundImage", picture("bg.png", 20, 10)}});
    widget.setConfiguration(QJsonObject{{"items", QJsonArray{QJsonObject{{"id", "a"}}}}});
    widget.setConfiguration(QJsonObject{{"backgroundImage", ""}});
    EXPECT_TRUE(widget.scene()->hasBackground());
    EXPECT_EQ(widget.backgroundPath(), "bg.png");
    EXPECT_EQ(widget.scene()->sceneRect(), QRectF(0, 0, 20, 10));
}

TEST_F(ComponentLayoutEditorTest, DevicesArePlacedOnceAndOnlyWhenTheComponentHoldsThem)
{
    QTreeWidget actuators;
    QTreeWidget sensors;
    widget.setDeviceLists(&actuators, &sensors);
    // Both lists are set but empty, so the user gets a message and no chooser opens. That is why
    // no dialog answer is queued here.
    trigger(QStringLiteral("添加执行器"));
    EXPECT_EQ(boxes->asked.last(), QStringLiteral("information|提示|当前组件没有执行器，请先在\"执行器\"标签页添加"));

    // The records differ on purpose from the component set up later: m1 has another name there, m9
    // is not among the devices it is given, and the sensor m1 shares its id with an actuator.
    addRecord(actuators, "m1", "电机1", "Motor");
    addRecord(actuators, "m9", "外来", "Motor");
    addRecord(sensors, "m1", "同号", "Distance");
    // Without a component nothing is placed.
    choose("m1");
    trigger(QStringLiteral("添加执行器"));
    EXPECT_EQ(boxCount(), 0);

    auto component = std::make_shared<ConveyorBeltComponent>("c1", QStringLiteral("传送带"));
    // Same id as the record but another name. The row expected below shows 电机甲 and not the
    // record's 电机1, which proves that the record merely picks the id and the component supplies
    // the device.
    component->addActuator(BaseActuator::createActuator(BaseActuator::MOTOR, "m1", QStringLiteral("电机甲")));
    widget.setComponent(component);
    choose("m1");
    trigger(QStringLiteral("添加执行器"));
    ASSERT_EQ(boxCount(), 1);
    EXPECT_EQ(rows(), QStringList({QStringLiteral("[执行器] 电机甲")})) << "the component's name";

    // An id can be placed once in the whole layout, not once per kind. The actuator m1 is refused
    // as a duplicate, and so is the sensor m1 although the existing box is an actuator; the
    // wording follows the button pressed.
    choose("m1");
    trigger(QStringLiteral("添加执行器"));
    EXPECT_EQ(boxes->asked.last(), QStringLiteral("information|提示|该执行器已添加到图形化配置中"));
    choose("m1");
    trigger(QStringLiteral("添加传感器"));
    EXPECT_EQ(boxes->asked.last(), QStringLiteral("information|提示|该传感器已添加到图形化配置中"));
    choose("m9");
    trigger(QStringLiteral("添加执行器"));
    EXPECT_EQ(boxCount(), 1) << "listed by the tab but not held by the component";
}

TEST_F(ComponentLayoutEditorTest, RenameAndRemoveActOnTheSelection)
{
    // Nothing is selected yet, so both actions end in their own message and open no prompt.
    trigger(QStringLiteral("编辑选中"));
    trigger(QStringLiteral("删除选中"));
    EXPECT_EQ(boxes->askedOf("information"),
              QStringList({QStringLiteral("information|提示|请先选择要编辑的项"),
                           QStringLiteral("information|提示|请先选择要删除的项")}));
    // Added straight to the scene, past the toolbar. The list rows checked below show that the
    // widget follows the scene, whichever way a box arrives.
    ConfigItemGraphics* box = widget.scene()->addConfigItem(componentlayout::REGISTER, "register_5", "r", {3, 4});
    widget.scene()->addConfigItem(componentlayout::REGISTER, "register_6", "s", {0, 0});
    box->setSelected(true);
    // The two answers serve the two edits in order. The empty one leaves the name "r"; the second
    // changes the name alone, with id and position kept.
    boxes->textAnswers = {QString(), QStringLiteral("新名")};
    trigger(QStringLiteral("编辑选中"));
    EXPECT_EQ(box->name(), "r") << "an empty name keeps the old one";
    trigger(QStringLiteral("编辑选中"));
    EXPECT_EQ(box->name(), QStringLiteral("新名"));
    EXPECT_EQ(box->id(), "register_5");
    EXPECT_EQ(box->pos(), QPointF(3, 4));
    EXPECT_EQ(rows().first(), QStringLiteral("[寄存器] 新名"));

    // The renamed box is still selected, so it is the one removed and register_6 stays.
    trigger(QStringLiteral("删除选中"));
    EXPECT_EQ(rows(), QStringList({QStringLiteral("[寄存器] s")}));
}

// Opens a box's context menu and picks its entry at `row` (0 "编辑", 1 "删除")
// with the keyboard, as a user would; the menu runs its own event loop.
void pickFromContextMenu(GraphicalConfigScene& scene, ConfigItemGraphics* box, int row)
{
    QStringList entries;
    // Has to be queued before the event is sent, because sendEvent does not return until the menu
    // closes. The zero timer then fires inside the menu's loop. Capturing entries by reference
    // relies on this function still waiting at that point.
    QTimer::singleShot(0, [&entries, row] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            ADD_FAILURE() << "no context menu";
            return;
        }
        for (QAction* action : menu->actions())
            entries << action->text();
        // A freshly opened menu has no active entry, so the first Down lands on entry 0. Reaching
        // a row takes row + 1 presses: one for 编辑, two for 删除.
        for (int step = 0; step <= row; ++step)
            QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    // Never hang the suite should the menu not take the keys.
    QTimer::singleShot(3000, [] {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
    // Sent directly to the box through its scene, so the result does not depend on where the box
    // is drawn in the view. The entries are compared after the menu has closed; had no menu
    // opened, the list would be empty and the comparison would fail as well.
    QGraphicsSceneContextMenuEvent event(QEvent::GraphicsSceneContextMenu);
    event.setScreenPos(QPoint(10, 10));
    scene.sendEvent(box, &event);
    EXPECT_EQ(entries, QStringList({QStringLiteral("编辑"), QStringLiteral("删除")}));
}

TEST_F(ComponentLayoutEditorTest, TheBoxMenuEditsNothingAndRemovesTheBox)
{
    widget.resize(800, 600);
    widget.show();
    GraphicalConfigScene& scene = *widget.scene();
    ConfigItemGraphics* box = scene.addConfigItem(componentlayout::SENSOR, "t1", QStringLiteral("温度1"), {7, 8});
    scene.addConfigItem(componentlayout::REGISTER, "register_1", "r", {0, 0});
    bool changed = false;
    QObject::connect(&widget, &GraphicalConfigWidget::configurationChanged, [&] { changed = true; });

    // The menu's edit entry writes a log line and opens no prompt, unlike the toolbar's 编辑选中.
    // Name, position and number of boxes must be as before.
    pickFromContextMenu(scene, box, 0);
    EXPECT_TRUE(quiet->containsPart(QStringLiteral("编辑配置项: t1")));
    ASSERT_EQ(boxCount(), 2);
    EXPECT_EQ(box->name(), QStringLiteral("温度1"));
    EXPECT_EQ(box->pos(), QPointF(7, 8));

    // Removal has to reach the scene, the item list and the written JSON together, so all three
    // are checked.
    pickFromContextMenu(scene, box, 1);
    EXPECT_EQ(boxCount(), 1);
    EXPECT_EQ(rows(), QStringList({QStringLiteral("[寄存器] r")}));
    EXPECT_EQ(widget.getConfiguration().value("items").toArray().size(), 1);
    EXPECT_FALSE(changed) << "the box menu does not report a change";
}

TEST_F(ComponentLayoutEditorTest, ADoubleClickedRowSelectsItsBoxAndClearingEmptiesTheLayout)
{
    widget.resize(800, 600);
    widget.show();
    widget.setProjectFolder(folder.path());
    bool changed = false;
    QObject::connect(&widget, &GraphicalConfigWidget::configurationChanged, [&] { changed = true; });
    // The picture is larger than the 800x600 window in both directions, so the view cannot show
    // both boxes at once and has to scroll to reach the second.
    widget.setBackgroundImage(picture("bg.png", 1600, 1200));
    EXPECT_TRUE(widget.scene()->hasBackground());
    ConfigItemGraphics* first = widget.scene()->addConfigItem(componentlayout::ACTUATOR, "m1", "甲", {100, 100});
    ConfigItemGraphics* second = widget.scene()->addConfigItem(componentlayout::SENSOR, "t1", "乙", {1500, 1100});
    first->setSelected(true);

    QListWidgetItem* row = widget.itemList()->item(1);
    ASSERT_EQ(row->data(Qt::UserRole).toString(), "t1");
    // The signal is emitted by hand instead of simulating two clicks, which leaves the list's own
    // selection out of the test. The handler has to drop the old scene selection as well as set
    // the new one.
    emit widget.itemList()->itemDoubleClicked(row);
    EXPECT_FALSE(first->isSelected());
    EXPECT_TRUE(second->isSelected());
    const QPointF centre = widget.view()->mapToScene(widget.view()->viewport()->rect().center());
    // Compares distances rather than an exact centre: the box lies 100 from the scene's right and
    // lower edges, so a viewport wider or taller than 200 cannot scroll far enough to centre it.
    EXPECT_LT(QLineF(centre, second->pos()).length(), QLineF(centre, first->pos()).length())
        << "the view moved towards the chosen box";

    // Unlike setConfiguration with an empty object, this also drops the picture and restores the
    // default scene rectangle. The flag checked at the end covers the calls above too: setting a
    // background and adding boxes from code emit no change.
    widget.clearConfiguration();
    EXPECT_EQ(boxCount(), 0);
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_FALSE(widget.scene()->hasBackground());
    EXPECT_EQ(widget.scene()->sceneRect(), QRectF(-400, -300, 800, 600));
    EXPECT_EQ(widget.getConfiguration().value("backgroundImage").toString("x"), QString());
    EXPECT_FALSE(changed) << "only the toolbar reports changes";
}

// Without the dialog's device lists the bound component offers its devices.
TEST_F(ComponentLayoutEditorTest, WithoutDeviceListsTheComponentsDevicesAreOffered)
{
    auto component = std::make_shared<ConveyorBeltComponent>("c1", QStringLiteral("传送带"));
    // Removes whatever devices the belt starts with, so that the sensor added below is the one
    // offer and the actuator side is empty.
    for (const QString& id : component->getActuatorIds())
        component->removeActuator(id);
    for (const QString& id : component->getSensorIds())
        component->removeSensor(id);
    component->addSensor(BaseSensor::createSensor(BaseSensor::TEMPERATURE, "t1", QStringLiteral("温度1")));
    widget.setComponent(component);
    trigger(QStringLiteral("添加执行器"));
    EXPECT_EQ(boxes->asked.last(), QStringLiteral("information|提示|当前组件没有执行器，请先在\"执行器\"标签页添加"));

    QStringList offered;
    QString title;
    // Capturing by reference works because the chooser runs and finishes inside the trigger call
    // below, while title and offered are alive.
    boxes->dialogAnswers.push_back([&](QDialog& chooser) {
        title = chooser.windowTitle();
        auto* list = chooser.findChild<QListWidget*>();
        for (int row = 0; row < list->count(); ++row)
            offered << list->item(row)->text();
        list->setCurrentRow(0);
        return int(QDialog::Accepted);
    });
    trigger(QStringLiteral("添加传感器"));
    EXPECT_EQ(title, QStringLiteral("选择传感器"));
    // The chooser shows the name with the device type in brackets; the item list shows the tag
    // with the bare name.
    EXPECT_EQ(offered, QStringList({QStringLiteral("温度1 (Temperature)")}));
    EXPECT_EQ(rows(), QStringList({QStringLiteral("[传感器] 温度1")}));
}

TEST_F(ComponentLayoutEditorTest, ZoomHasNoLimit)
{
    // Ten steps multiply up to 1.2^10, about 6.19, so a cap anywhere below that would show. The
    // reset is checked through the next step: from scale 1 one step out gives 1 / 1.2, about
    // 0.833, whereas without the reset it would be 1.2^9, about 5.16.
    for (int i = 0; i < 10; ++i)
        trigger(QStringLiteral("放大"));
    EXPECT_NEAR(widget.view()->transform().m11(), std::pow(1.2, 10), 1e-9);
    trigger(QStringLiteral("重置"));
    trigger(QStringLiteral("缩小"));
    EXPECT_NEAR(widget.view()->transform().m11(), 1 / 1.2, 1e-12);
}

TEST_F(ComponentLayoutEditorTest, DraggingABoxLogsItsNewPlaceOnlyWhenItMoved)
{
    // The view needs its real size before scene points are mapped to viewport pixels, otherwise
    // the presses could miss the box.
    widget.resize(800, 600);
    widget.show();
    ConfigItemGraphics* box = widget.scene()->addConfigItem(componentlayout::REGISTER, "register_1", "r", {0, 0});
    QWidget* viewport = widget.view()->viewport();
    const QPoint centre = widget.view()->mapFromScene(QPointF(0, 0));
    // A click without movement must log nothing, so press and release use the same point.
    QTest::mousePress(viewport, Qt::LeftButton, {}, centre);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, centre);
    EXPECT_FALSE(quiet->containsPart(QStringLiteral("配置项 register_1 移动到位置")));

    QTest::mousePress(viewport, Qt::LeftButton, {}, centre);
    // Built by hand to state that the left button is held during the move. QGraphicsItem's default
    // dragging looks at the held buttons, not at the button that caused the event, which for a
    // move is Qt::NoButton.
    QMouseEvent move(QEvent::MouseMove, QPointF(centre + QPoint(30, 20)), viewport->mapToGlobal(QPointF(centre + QPoint(30, 20))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, centre + QPoint(30, 20));
    EXPECT_NE(box->pos(), QPointF(0, 0));
    EXPECT_TRUE(quiet->containsPart(QStringLiteral("配置项 register_1 移动到位置")));
    // The layout reads the place from the box itself, so a drag shows up in the JSON without a
    // separate step to store it.
    EXPECT_EQ(widget.getConfiguration().value("items").toArray()[0].toObject().value("x").toDouble(), box->pos().x());
}

TEST_F(ComponentLayoutEditorTest, TheWheelZoomsAndTheMiddleButtonPans)
{
    widget.resize(800, 600);
    widget.show();
    QWidget* viewport = widget.view()->viewport();
    // A delta of 120 is one notch of an ordinary wheel, passed as the vertical angle with an empty
    // pixel delta.
    auto wheel = [&](int delta) {
        QWheelEvent event(QPointF(100, 100), viewport->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &event);
    };
    for (int i = 0; i < 10; ++i)
        wheel(120);
    // The wheel has its own factor, 1.15 a notch against 1.2 for the toolbar: ten notches give
    // about 4.05. One notch back from the reset scale gives 1 / 1.15, about 0.870.
    EXPECT_NEAR(widget.view()->transform().m11(), std::pow(1.15, 10), 1e-9);
    trigger(QStringLiteral("重置"));
    wheel(-120);
    EXPECT_NEAR(widget.view()->transform().m11(), 1 / 1.15, 1e-12);

    trigger(QStringLiteral("重置"));
    // Press, move and release are checked through the cursor and the anchor, not through the
    // distance panned. The closed hand has to go back to the arrow on release.
    QTest::mousePress(viewport, Qt::MiddleButton, {}, QPoint(100, 100));
    EXPECT_EQ(widget.view()->viewport()->cursor().shape(), Qt::ClosedHandCursor);
    QMouseEvent move(QEvent::MouseMove, QPointF(140, 100), viewport->mapToGlobal(QPointF(140, 100)), Qt::NoButton,
                     Qt::MiddleButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    // With the default AnchorViewCenter, QGraphicsView re-centres after a change of its transform,
    // which would cancel a shift made that way; hence no anchor is expected once panning.
    EXPECT_EQ(widget.view()->transformationAnchor(), QGraphicsView::NoAnchor);
    QTest::mouseRelease(viewport, Qt::MiddleButton, {}, QPoint(140, 100));
    EXPECT_EQ(widget.view()->viewport()->cursor().shape(), Qt::ArrowCursor);
}

// The component dialog hands its layout page's result to the panel, which
// keeps it in the component's configuration and so in the project file.
TEST_F(ComponentLayoutEditorTest, TheComponentDialogsLayoutTravelsWithTheComponent)
{
    auto component = std::make_shared<ConveyorBeltComponent>("c7", QStringLiteral("传送带"));
    // The stored layout already holds register_3, so the register added through the dialog's page
    // has to become register_4 and follow it as the second item.
    component->setConfig(QJsonObject{
        {"graphicalConfig", QJsonObject{{"items", QJsonArray{QJsonObject{{"type", 2}, {"id", "register_3"}}}}}}});
    ComponentConfigurationDialog dialog(ComponentConfigurationDialog::EDIT);
    dialog.setUserDialogs(boxes);
    dialog.setComponent(component);
    EXPECT_TRUE(dialog.tabs()->isTabVisible(ComponentConfigurationDialog::GraphicalTab));
    GraphicalConfigWidget* page = dialog.graphicalConfigWidget();
    ASSERT_EQ(page->scene()->getConfigItems().size(), 1);
    boxes->textAnswers.push_back(QStringLiteral("新寄存器"));
    for (QAction* action : page->toolbar()->actions())
        if (action->text() == QStringLiteral("添加寄存器"))
            action->trigger();
    const QJsonArray items = dialog.getGraphicalConfig().value("items").toArray();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[1].toObject().value("id").toString(), "register_4");

    // Reads the whole configuration, replaces one member and writes it back, so other settings of
    // the component are kept.
    QJsonObject config = component->getConfig();
    config.insert("graphicalConfig", dialog.getGraphicalConfig());
    component->setConfig(config);
    // Starts with a different id and name and no layout, so what it holds after deserialize can
    // have come from the serialized data alone.
    ConveyorBeltComponent reread("x", "x");
    reread.deserialize(component->serialize());
    EXPECT_EQ(reread.getConfig().value("graphicalConfig").toObject(), dialog.getGraphicalConfig());

    // In CREATE mode the result is an object with no members at all, unlike a fresh layout, which
    // still writes "items" and "backgroundImage".
    ComponentConfigurationDialog pipeline(ComponentConfigurationDialog::CREATE);
    EXPECT_TRUE(pipeline.getGraphicalConfig().isEmpty()) << "a pipeline has no layout page";
}

} // namespace
