/*
 * Runs the variables step of a download against the shared typed variable store and the coordinate
 * table, and compares the frames it records. The fixture empties both before and after the test,
 * because they are process-wide and leftover entries would add frames. The exchange only records,
 * so the test sets up no connection.
 */
#include "communication/controller_download.h"
#include "variables/coordinate_table.h"
#include "variables/typed_variable_manager.h"
#include "variables/typed_variable_table.h"

#include <gtest/gtest.h>

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// The variables step reads the real typed variable store and coordinate
// table when no other source is installed.
class StoreVariables : public ::testing::Test {
protected:
    void SetUp() override
    {
        store = TypedVariableManager::getInstance();
        store->initialize(0x10000);
        store->clearAll();
        CoordinateTable::clearAllCoordinates();
    }
    void TearDown() override
    {
        store->clearAll();
        CoordinateTable::clearAllCoordinates();
    }
    TypedVariableManager* store = nullptr;
};

TEST_F(StoreVariables, SendsTheStoreInTypeOrderWithCoordinatesFromTheTable)
{
    // W is added before G, so the order of the frames cannot come from the order of adding.
    ASSERT_GE(store->addVariable("W", "W3", "", true, "", 3), 0);
    ASSERT_GE(store->addVariable("G", "G5", "", true, "", 5), 0);
    ASSERT_GE(store->addVariable("B", "B1", "", true, "", 1), 0);
    ASSERT_GE(store->addVariable("K", "K7", "", true, "", 1), 0);
    store->getTable("W")->setValueByName("W3", 100000);
    store->getTable("G")->setValueByName("G5", 258);
    CoordinateTable::setCoordinate(7, 0.1, -2, 0, 90);

    DownloadFrameExchange exchange;
    exchange.setRecordOnly(true);
    ControllerDownload sequence(&exchange);
    ASSERT_TRUE(sequence.sendVariables());
    const QList<QByteArray> frames = exchange.getRecordedFrames();
    // One frame each for G5 and W3, then four for K7 (X, Y, Z, U); the exact count also shows that
    // B1 adds none.
    ASSERT_EQ(frames.size(), 2 + 4);
    EXPECT_EQ(frames[0], hex("01107535000102 0102"));        // G before W, B has no registers
    EXPECT_EQ(frames[1], hex("011088BE00020486A00001"));
    EXPECT_EQ(frames[2], hex("01102AFA000204CCCD3DCC"));     // K7's X at its own index 1: 11002
    EXPECT_EQ(frames[5].left(4), hex("011036B2"));           // U at 14002
}

} // namespace
