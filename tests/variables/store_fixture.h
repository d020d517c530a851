#pragma once

#include "support/log_capture.h"
#include "variables/coordinate_table.h"
#include "variables/typed_variable_manager.h"

#include <QJsonObject>
#include <QSet>
#include <gtest/gtest.h>

// Every test starts from the state right after start-up: the 17 empty
// tables of a 65,536-byte pool and an empty coordinate table, whatever an
// earlier test left in the process-wide store (tables of unknown codes
// included: the rebuild deletes every table).
class VariableStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        {
            testsupport::LogCapture quiet;
            store()->deserialize(QJsonObject());
            store()->clearAll();
            store()->initialize(0x10000);
        }
        CoordinateTable::clearAllCoordinates();
    }

    static TypedVariableManager* store() { return TypedVariableManager::getInstance(); }
};

// No two entries of a table may hold the same pool address.
inline void expectDistinctAddresses(TypedVariableManager* store)
{
    for (TypedVariableTable* table : store->getAllTables()) {
        QSet<int> seen;
        for (const VariableEntry* entry : table->getAllVariables()) {
            if (entry->address < 0)
                continue;
            EXPECT_FALSE(seen.contains(entry->address))
                << table->typeCode.toStdString() << " address " << entry->address << " held twice";
            seen.insert(entry->address);
        }
    }
}
