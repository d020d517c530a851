/*
 * Checks how the variable store and the coordinate table go into a project's JSON and come back
 * out of it. Both live for the whole process, so opening a project must also clear what the
 * previous one left, even when the new one holds no usable key.
 */
#include "store_fixture.h"

#include "variables/project_variable_keys.h"

#include <QJsonArray>

using ProjectVariableKeysTest = VariableStoreTest;

TEST_F(ProjectVariableKeysTest, WritesBothKeysAndReadsThemBack)
{
    store()->addVariable("G", "g1", QString(), true, QString());
    CoordinateTable::setCoordinate(1, 1, 2, 3, 4);
    QJsonObject project{{"nodes", QJsonArray()}};
    ProjectVariableKeys::writeVariables(project);
    ProjectVariableKeys::writeCoordinates(project);
    EXPECT_EQ(project.value("variables").toObject(), store()->serialize());
    EXPECT_EQ(project.value("coordinates").toObject(), CoordinateTable::serialize());

    // Empties the store and the coordinates by hand, so what is found below can only come from the
    // project object.
    SetUp();
    ProjectVariableKeys::readVariables(project);
    ProjectVariableKeys::readCoordinates(project);
    EXPECT_NE(store()->findVariable("g1"), nullptr);
    EXPECT_DOUBLE_EQ(CoordinateTable::getCoordinate(1).u, 4.0);
}

TEST_F(ProjectVariableKeysTest, NothingLeaksIntoAProjectWithoutTheKeys)
{
    // "variables" is a number here, not an object, and has to be read like a missing key.
    const QJsonObject bare{{"nodes", QJsonArray()}, {"variables", 3}};
    struct Case {
        const char* what;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"project without the keys",
         [&] {
             ProjectVariableKeys::readVariables(bare);
             ProjectVariableKeys::readCoordinates(bare);
         }},
        {"new project", [] { ProjectVariableKeys::resetForNewProject(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store()->addVariable("G", "previous", QString(), true, QString());
        store()->addVariable("T", "previousLocal", QString(), false, "4");
        // The frozen numbering must go as well, not only the entries.
        store()->fixModbusAddresses();
        CoordinateTable::setCoordinate(2, 5, 5, 5, 5);
        c.open();
        EXPECT_TRUE(store()->getAllVariables().isEmpty());
        EXPECT_EQ(store()->getAllTables().size(), 17);
        EXPECT_FALSE(store()->getTable("G")->modbusAddressesFixed);
        EXPECT_TRUE(CoordinateTable::getAllCoordinates().isEmpty());
    }
}
