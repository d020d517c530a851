#pragma once

#include "graph/node_edge.h"
#include "graph/node_node.h"
#include "graph/node_socket.h"
#include "resources/resource_manager.h"
#include "support/log_capture.h"
#include "variables/coordinate_table.h"
#include "variables/typed_variable_manager.h"

#include <QApplication>
#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

// Every test starts from the process state right after start-up: an empty
// variable store of 64 KB, no coordinates, an empty device registry, fresh
// id counters and no stored settings.
class AppStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        {
            testsupport::LogCapture quiet;
            TypedVariableManager* store = TypedVariableManager::getInstance();
            store->deserialize(QJsonObject());
            store->clearAll();
            store->initialize(0x10000);
        }
        CoordinateTable::clearAllCoordinates();
        ResourceManager::getInstance()->resetForTesting();
        Node::m_count = 0;
        Edge::m_count = 20000;
        Socket::m_count = 300000;
        QSettings().clear();
    }
    void TearDown() override
    {
        ResourceManager::getInstance()->resetForTesting();
        QSettings().clear();
    }
};

inline QByteArray hexBytes(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

inline QString S(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// What the window asks when an opened file needed repairs, as the scripted
// dialogs record it: the repair lines, one a line, inside the fixed text.
inline QString repairedProjectWarning(const QString& repairs)
{
    return S("warning|项目已修复|项目文件中有以下内容无法按原样读取，已丢弃或修复：\n%1\n\n"
             "项目已标记为已修改：保存后，文件将以修复后的内容写入。")
        .arg(repairs);
}

// Runs the application's event loop with `start` as its first step (a close
// or quit that should end the loop) and returns the loop's exit code: 0 when
// the application quit, 7 when nothing ended the loop within 200 ms of the
// start. The log is kept quiet meanwhile.
inline int runEventLoopFrom(QObject* context, const std::function<void()>& start)
{
    QTimer giveUp;   // never outlives the loop it ends
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    QTimer::singleShot(0, context, [&] {
        start();
        giveUp.start(200);
    });
    testsupport::LogCapture quiet;
    return QApplication::exec();
}
