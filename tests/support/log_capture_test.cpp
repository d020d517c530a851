/*
 * Checks that one capture sees both spdlog and Qt messages, sorted by level and in order, and that
 * its end stops the recording.
 */
#include "support/log_capture.h"

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

using testsupport::LogCapture;

TEST(LogCapture, RecordsSpdlogAndQtMessagesByLevel)
{
    LogCapture capture;
    spdlog::warn("[Test] 值 {} 无效", 7);
    qWarning("qt warning %d", 3);
    spdlog::info("普通信息");

    EXPECT_TRUE(capture.contains(QStringLiteral("[Test] 值 7 无效")));
    EXPECT_EQ(capture.texts(QStringLiteral("warning")),
              QStringList({QStringLiteral("[Test] 值 7 无效"), QStringLiteral("qt warning 3")}));
    EXPECT_EQ(capture.texts(QStringLiteral("info")), QStringList{QStringLiteral("普通信息")});
    capture.clear();
    EXPECT_TRUE(capture.texts().isEmpty());
}

TEST(LogCapture, StopsRecordingWhenDestroyed)
{
    // Declared outside the block so the first capture's lines outlive it; the second capture must
    // then hold "after" alone.
    QStringList seen;
    {
        LogCapture capture;
        spdlog::error("inside");
        seen = capture.texts();
    }
    LogCapture later;
    spdlog::error("after");
    EXPECT_EQ(seen, QStringList{QStringLiteral("inside")});
    EXPECT_EQ(later.texts(), QStringList{QStringLiteral("after")});
}
