// Writing the machine graph's texts: only what was written counts, every
// failure is reported, and only this tool's own earlier files are removed.
#include "contracts/machine_graph_files.h"
#include "contract_test_text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A file that cannot be opened reads as "<missing>", so a lost file fails the comparison visibly
// instead of passing for an empty one.
QString contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<missing>");
}

// ASSERT_TRUE needs a function returning void and leaves only this helper, so after a failed open
// the calling test goes on. The QFile closes as it goes out of scope, so the text is written out
// before the caller's next step.
void put(const QString& path, const char* text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

}  // namespace

TEST(MachineGraphFiles, WritesCountsAndRemovesOnlyItsOwnFiles)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(S("导出"));
    const QString actions = folder + S("/动作图");
    // The second name holds a path step. Its slash becomes an underscore, which gives .._松开.mmd
    // inside 动作图. QMap sorts its keys and '.' comes before CJK, so that file heads the list of
    // written ones.
    const QMap<QString, QString> first{{S("夹紧"), S("flowchart TD\n  n1[甲] --> n1[甲]\n")}, {S("../松开"), S("flowchart TD\n")}};
    const GraphWriteReport one = MachineGraphFiles::write(folder, S("状态机图.mmd"), S("stateDiagram-v2\n"), first);
    EXPECT_TRUE(one.stateDiagramWritten);
    EXPECT_TRUE(one.failures.isEmpty());
    EXPECT_EQ(one.actionFiles, QStringList({actions + S("/.._松开.mmd"), actions + S("/夹紧.mmd")}));
    EXPECT_EQ(contents(folder + S("/状态机图.mmd")), S("stateDiagram-v2\n"));
    EXPECT_EQ(contents(actions + S("/夹紧.mmd")), first.value(S("夹紧")));
    // Taken as a path, the name would have led out of 动作图 to this place.
    EXPECT_FALSE(QFile::exists(folder + S("/松开.mmd")));

    // The user's own files stay, also one that a listed path leads out to;
    // the earlier flowchart that is gone is removed.
    put(actions + S("/我的.mmd"), "flowchart LR\n");
    put(folder + S("/外面.mmd"), "flowchart LR\n");
    const QMap<QString, QString> second{{S("夹紧"), S("flowchart TD\n")}};
    // Of the three earlier paths, 夹紧.mmd is written again, .._松开.mmd has no flowchart any more,
    // and the last one leaves 动作图 through "..". Only the second may go.
    const GraphWriteReport two = MachineGraphFiles::write(folder, S("状态机图.mmd"), S("stateDiagram-v2\n"), second,
                                                          one.actionFiles + QStringList{actions + S("/../外面.mmd")});
    EXPECT_EQ(two.removed, QStringList{actions + S("/.._松开.mmd")});
    EXPECT_TRUE(QFile::exists(actions + S("/我的.mmd")));
    EXPECT_TRUE(QFile::exists(folder + S("/外面.mmd")));
    EXPECT_EQ(contents(actions + S("/夹紧.mmd")), S("flowchart TD\n"));
}

TEST(MachineGraphFiles, FailedWritesAreReportedAndNotCounted)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(S("导出"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // A plain file of this name keeps the folder from being created, so the flowchart has nowhere
    // to go.
    put(folder + S("/动作图"), "a file where the folder should be");
    ASSERT_TRUE(QDir().mkpath(folder + S("/状态机图.mmd")));   // a folder where the file should be
    const GraphWriteReport report =
        MachineGraphFiles::write(folder, S("状态机图.mmd"), S("stateDiagram-v2\n"), {{S("夹紧"), S("flowchart TD\n")}});
    EXPECT_FALSE(report.stateDiagramWritten);
    EXPECT_TRUE(report.actionFiles.isEmpty());
    // Both failures appear, the state diagram first: one failed write does not end the run.
    EXPECT_EQ(report.failures, QStringList({S("无法写入文件：\n") + folder + S("/状态机图.mmd"),
                                            S("无法写入文件：\n") + folder + S("/动作图/夹紧.mmd")}));
}

TEST(MachineGraphFiles, TheDataFolderIsPerUser)
{
    EXPECT_TRUE(MachineGraphFiles::dataFolder().endsWith(S("/状态机图")));
    EXPECT_FALSE(MachineGraphFiles::dataFolder().startsWith(QCoreApplication::applicationDirPath()));
}
