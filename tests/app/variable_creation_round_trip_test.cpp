// Every way the product creates a variable makes one that the project file
// keeps: created, saved and opened again, the store holds the same entries,
// and the open reports no repair. A creation marks the project modified; a
// refused one changes nothing.
#include "app/device_commands.h"
#include "instruction_editor/register_field_check.h"
#include "variable_dialogs/typed_variable_dialog.h"
#include "variable_dialogs/typed_variable_edit_dialog.h"
#include "variable_dialogs/variable_list_operations.h"
#include "variable_dialogs/variable_operations.h"
#include "variables/project_variable_keys.h"
#include "variables/typed_variable_table.h"
#include "window_fixture.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QSpinBox>
#include <QTemporaryDir>

#include <functional>

namespace {

// The store is one instance for the whole process: what a case creates here is what the window
// writes to the project file.
TypedVariableManager& store()
{
    return *TypedVariableManager::getInstance();
}

// The entries of every table as the project file holds them.
QJsonObject savedEntries()
{
    QJsonObject project;
    ProjectVariableKeys::writeVariables(project);
    const QJsonObject tables = project.value("variables").toObject().value("tables").toObject();
    QJsonObject entries;
    // Only each table's "variables" array is kept, under its type code, so other fields of a table
    // do not enter the comparisons below.
    for (auto it = tables.begin(); it != tables.end(); ++it)
        entries.insert(it.key(), it.value().toObject().value("variables"));
    return entries;
}

// The names are sorted, so two lists compare equal whatever order the tables hold them in. A name
// that occurs twice is listed twice.
QStringList namesOf(const QJsonObject& entries)
{
    QStringList names;
    for (const QJsonValue& table : entries)
        for (const QJsonValue& entry : table.toArray())
            names << entry.toObject().value("name").toString();
    names.sort();
    return names;
}

// Without a name the entry gets its code and index as one: record("K", 31) is named K31.
VariableEntry record(const QString& code, int index, const QString& name = QString())
{
    VariableEntry v;
    v.typeCode = code;
    v.index = index;
    v.name = name.isEmpty() ? code + QString::number(index) : name;
    return v;
}

// Declared ahead because the two types need each other: a case's function takes the fixture, and
// the fixture's base class takes the case as its parameter type.
class CreationRoundTripTest;

// One way to create variables. The list of names also decides the expected modified flag: an empty
// list means a refusal, which must leave the project unmodified.
struct CreationCase {
    const char* what;
    std::function<void(CreationRoundTripTest&)> create;
    QStringList created;   // the names the path adds; none for a refusal
};

// GoogleTest finds this by the argument's type and prints the name of the case instead of the raw
// bytes of the struct.
void PrintTo(const CreationCase& c, std::ostream* out)
{
    *out << c.what;
}

// The using lines put the window and the scripted dialogs in the public part, since the lambdas in
// the table are not members and could not reach protected names.
class CreationRoundTripTest : public WindowTest, public ::testing::WithParamInterface<CreationCase> {
public:
    using WindowTest::dialogs;
    using WindowTest::window;

    // The first node's id as text, the form in which the store takes the owner of a local
    // variable. The scene must hold at least one node.
    QString nodeId() { return QString::number(scene().getNodes().first()->id); }

    // The next question is answered Yes and the next dialog confirmed as it is.
    void confirmOffer()
    {
        dialogs->questionAnswers.push_back(QMessageBox::Yes);
        dialogs->dialogAnswers.push_back([](QDialog&) { return int(QDialog::Accepted); });
    }

    // The add returns an error text, so an empty string is success. The id doubles as the name,
    // and the config carries the number from which the variables are named.
    void addDevice(DeviceCommands::DeviceClass kind, const QString& id, const QString& type, const QJsonObject& config)
    {
        DeviceRecord device;
        device.id = id;
        device.name = id;
        device.signalType = type;
        device.config = config;
        EXPECT_EQ(DeviceCommands::add(kind, device), QString());
    }
};

} // namespace

TEST_P(CreationRoundTripTest, WhatIsCreatedIsSavedAndOpenedAgainAsItWas)
{
    const CreationCase& c = GetParam();
    testsupport::LogCapture quiet;
    // Taken before the creation, so that variables already in the store are not counted as added.
    const QStringList before = namesOf(savedEntries());
    // Cleared just before the case runs, so the flag read afterwards comes from the creation
    // alone.
    window->setProjectModified(false);

    c.create(*this);
    const QJsonObject created = savedEntries();
    QStringList added = namesOf(created);
    // removeOne takes away a single occurrence per earlier name, so a second entry created under
    // an existing name would still show up as added.
    for (const QString& name : before)
        added.removeOne(name);
    QStringList expected = c.created;
    expected.sort();
    EXPECT_EQ(added, expected) << c.what;
    EXPECT_EQ(window->isProjectModified(), !c.created.isEmpty()) << c.what;

    QTemporaryDir folder;
    const QString path = folder.filePath("project.json");
    ASSERT_TRUE(window->writeProjectFile(path));
    // Answers are queued before openProject, which asks while it runs. Discard lets the open go on
    // if it asks about unsaved changes.
    dialogs->saveChangesAnswers.push_back(QMessageBox::Discard);
    dialogs->openAnswers.push_back(path);
    // Emptied so that the warnings looked at below come from this open and not from the creation.
    dialogs->asked.clear();
    window->openProject();
    EXPECT_EQ(scene().loadRepairs(), QStringList()) << c.what;
    EXPECT_TRUE(dialogs->askedOf("warning").isEmpty()) << dialogs->asked.join('\n').toStdString();
    EXPECT_FALSE(window->isProjectModified()) << c.what;
    // Compares the full entries, not just the names, so a changed index, value or alias fails here
    // as well.
    EXPECT_EQ(savedEntries(), created) << c.what;
}

// Indexes count from 0, so a block's last index is one below its size: G takes 4999 and refuses
// 5000. Refusals are listed beside the successes because they must also save and open unchanged.
INSTANTIATE_TEST_SUITE_P(
    EveryPath, CreationRoundTripTest,
    ::testing::Values(
        CreationCase{"the table's own choice of index",
                     [](CreationRoundTripTest&) { store().getTable("G")->addVariable("G_auto", "", true, "", -1); },
                     {"G_auto"}},
        CreationCase{"an explicit index at the block's end",
                     [](CreationRoundTripTest&) { store().getTable("G")->addVariable("G4999", "", true, "", 4999); },
                     {"G4999"}},
        CreationCase{"an explicit index past the block",
                     [](CreationRoundTripTest&) { store().getTable("V")->addVariable("V600", "", true, "", 600); },
                     {}},
        CreationCase{"the store's add of a node's local",
                     [](CreationRoundTripTest& t) { store().addVariable("F", "F249", "", false, t.nodeId(), 249); },
                     {"F249"}},
        CreationCase{"the store's add past the block",
                     [](CreationRoundTripTest& t) { store().addVariable("G", "G5000", "", false, t.nodeId(), 5000); },
                     {}},
        CreationCase{"the variable manager's range G0-G2",
                     [](CreationRoundTripTest& t) {
                         t.window->onManageVariables();
                         TypedVariableDialog* page = t.window->getGlobalVariablePage();
                         page->setCurrentType("G");
                         // The answer is queued before onAddVariable opens the dialog. It plays
                         // the user: it fills the form, accepts it and hands back the result. The
                         // cast is unchecked, so the next dialog shown must be this type.
                         t.dialogs->dialogAnswers.push_back([](QDialog& shown) {
                             auto& editor = static_cast<TypedVariableEditDialog&>(shown);
                             editor.addMultipleCheck()->setChecked(true);
                             editor.startIndexSpinBox()->setValue(0);
                             editor.endIndexSpinBox()->setValue(2);
                             editor.onAccept();
                             return editor.result();
                         });
                         page->onAddVariable();
                     },
                     {"G0", "G1", "G2"}},
        CreationCase{"the variable manager's add of a K with its axes",
                     [](CreationRoundTripTest&) {
                         // One K brings four axis variables with the same index, so five names are
                         // expected from a single add.
                         QString error;
                         EXPECT_TRUE(VariableOperations::addOrOverwrite(store(), record("K", 31), &error));
                     },
                     {"K31", "Ax31", "Ay31", "Az31", "Au31"}},
        CreationCase{"the variable manager's add past the block",
                     [](CreationRoundTripTest&) {
                         QString error;
                         EXPECT_FALSE(VariableOperations::addOrOverwrite(store(), record("T", 100), &error));
                         EXPECT_EQ(error, "T类型变量的序号必须在 0 到 99 之间");
                     },
                     {}},
        CreationCase{"a range up to the block's end",
                     [](CreationRoundTripTest&) {
                         QString error;
                         // Both ends count, so 4434 to 4435 adds two variables, and the call
                         // returns that number.
                         EXPECT_EQ(VariableOperations::addRange(store(), record("C", 0), 4434, 4435, &error), 2);
                     },
                     {"C4434", "C4435"}},
        CreationCase{"the list panel's new variable and its copy",
                     [](CreationRoundTripTest&) {
                         QString name;
                         QString error;
                         VariableEntry wanted;
                         wanted.typeCode = "W";
                         // The chosen name comes back through `name` and is used to find the entry
                         // to copy, which is why a failure must stop here. The copy then writes
                         // its own name there.
                         ASSERT_TRUE(VariableListOperations::addAtFreeIndex(store(), wanted, &name, &error));
                         ASSERT_TRUE(VariableListOperations::copy(store(), *store().findVariable(name), &name, &error));
                     },
                     {"W0", "W0_copy"}},
        CreationCase{"the pages' offer",
                     [](CreationRoundTripTest& t) {
                         t.confirmOffer();
                         EXPECT_TRUE(askAndCreateMissingVariable(t.window.get(), *t.dialogs, &store(), "G", 77, t.nodeId()));
                     },
                     {"G77"}},
        CreationCase{"the pages' offer for a register the controller lacks",
                     [](CreationRoundTripTest& t) {
                         t.confirmOffer();
                         EXPECT_FALSE(askAndCreateMissingVariable(t.window.get(), *t.dialogs, &store(), "V", 600, t.nodeId()));
                         // An index outside the block is refused before anything is offered: no
                         // question is logged, although a Yes was waiting.
                         EXPECT_TRUE(t.dialogs->askedOf("ask").isEmpty());
                     },
                     {}},
        CreationCase{"the hour-minute block",
                     [](CreationRoundTripTest& t) {
                         t.dialogs->questionAnswers.push_back(QMessageBox::Yes);
                         // The block is four registers from the given index, so 96 is the last
                         // start that fits below T's limit of 99.
                         EXPECT_TRUE(ensureTimeRegisterBlock(t.window.get(), *t.dialogs, &store(), "T", 96, QString()));
                     },
                     {"T96", "T97", "T98", "T99"}},
        CreationCase{"an actuator's axis variable",
                     [](CreationRoundTripTest& t) {
                         // The axis number in the config becomes the index: 9 gives Pa9. The
                         // sensor below works alike, but one encoder number gives two variables.
                         t.addDevice(DeviceCommands::DeviceClass::Actuator, "actuator_r", "STEPPER", {{"axisNumber", 9}});
                     },
                     {"Pa9"}},
        CreationCase{"a sensor's encoder variables",
                     [](CreationRoundTripTest& t) {
                         t.addDevice(DeviceCommands::DeviceClass::Sensor, "sensor_r", "ENCODER", {{"encoderNumber", 7}});
                     },
                     {"Pe7", "Se7"}}));
