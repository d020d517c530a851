#include "window_fixture.h"

#include "app/project_file.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

namespace {

class AutoSaveTest : public WindowTest {
protected:
    void TearDown() override
    {
        QDir(projectfile::documentsProjectFolder()).removeRecursively();
        WindowTest::TearDown();
    }

    void reopenWindow()
    {
        window.reset();
        testsupport::LogCapture quiet;
        window = std::make_unique<MainWindow>();
        window->setUserDialogs(dialogs);
    }
};

TEST_F(AutoSaveTest, StartsOffWithFiveMinutes)
{
    EXPECT_FALSE(window->getAutoSaveCheckBox()->isChecked());
    EXPECT_EQ(window->getAutoSaveIntervalSpinBox()->value(), 5);
    EXPECT_FALSE(window->getAutoSaveIntervalSpinBox()->isEnabled());
    EXPECT_FALSE(window->getAutoSaveTimer()->isActive());
    EXPECT_EQ(window->getAutoSaveIntervalSpinBox()->suffix(), S(" 分钟"));
}

TEST_F(AutoSaveTest, StoredSettingsAreAppliedAndClamped)
{
    const std::tuple<bool, int, int> cases[] = {{true, 0, 1}, {true, 500, 240}, {true, 7, 7}, {false, 9, 9}};
    for (const auto& [enabled, stored, shown] : cases) {
        QSettings().setValue("AutoSave/Enabled", enabled);
        QSettings().setValue("AutoSave/IntervalMinutes", stored);
        reopenWindow();
        EXPECT_EQ(window->getAutoSaveIntervalSpinBox()->value(), shown) << stored;
        EXPECT_EQ(window->getAutoSaveCheckBox()->isChecked(), enabled);
        EXPECT_EQ(window->getAutoSaveIntervalSpinBox()->isEnabled(), enabled);
        EXPECT_EQ(window->getAutoSaveTimer()->isActive(), enabled);
        if (enabled) {
            EXPECT_EQ(window->getAutoSaveTimer()->interval(), shown * 60000);
        }
        EXPECT_EQ(QSettings().value("AutoSave/IntervalMinutes").toInt(), stored) << "applying writes nothing back";
    }
}

TEST_F(AutoSaveTest, ControlsStartRetimeAndStopTheTimerAndStoreTheSettings)
{
    window->getAutoSaveIntervalSpinBox()->setValue(1);
    EXPECT_FALSE(window->getAutoSaveTimer()->isActive()) << "a change while off only stores it";
    EXPECT_EQ(QSettings().value("AutoSave/IntervalMinutes").toInt(), 1);

    window->getAutoSaveCheckBox()->setChecked(true);
    EXPECT_TRUE(window->getAutoSaveTimer()->isActive());
    EXPECT_FALSE(window->getAutoSaveTimer()->isSingleShot());
    EXPECT_EQ(window->getAutoSaveTimer()->interval(), 60000);
    EXPECT_TRUE(QSettings().value("AutoSave/Enabled").toBool());

    window->getAutoSaveIntervalSpinBox()->setValue(10);
    EXPECT_EQ(window->getAutoSaveTimer()->interval(), 600000);
    EXPECT_EQ(QSettings().value("AutoSave/IntervalMinutes").toInt(), 10);

    window->getAutoSaveCheckBox()->setChecked(false);
    EXPECT_FALSE(window->getAutoSaveTimer()->isActive());
    EXPECT_FALSE(window->getAutoSaveIntervalSpinBox()->isEnabled());
    EXPECT_FALSE(QSettings().value("AutoSave/Enabled").toBool());
}

TEST_F(AutoSaveTest, UntitledEmptyProjectWritesNothing)
{
    for (const auto& node : scene().getNodes())
        node->remove();
    window->onGlobalAutoSaveTimer();
    EXPECT_FALSE(QDir(projectfile::documentsProjectFolder()).exists());
    EXPECT_TRUE(window->getCurrentProjectPath().isEmpty());
    EXPECT_TRUE(dialogs->asked.isEmpty());
}

TEST_F(AutoSaveTest, UntitledProjectGetsATimeStampedFileWithItsInterfaces)
{
    window->onGlobalAutoSaveTimer();
    const QString path = window->getCurrentProjectPath();
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(QFileInfo(path).absolutePath(), projectfile::documentsProjectFolder());
    EXPECT_TRUE(QFileInfo(path).fileName().contains(QRegularExpression("^autosave_\\d{8}_\\d{6}\\.json$")));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_TRUE(root.contains("commInterfaces"));
    EXPECT_FALSE(window->isProjectModified());
    EXPECT_EQ(window->getStatusLabel()->text(), S("已自动保存: ") + QFileInfo(path).fileName());
    EXPECT_EQ(QSettings().value("recentFiles").toStringList().value(0), path);
}

TEST_F(AutoSaveTest, TitledProjectIsRewrittenEvenWhenUnchanged)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("p.json");
    dialogs->saveAnswers = {path};
    window->saveProjectAs();
    ASSERT_EQ(window->getCurrentProjectPath(), path);
    QFile::remove(path);
    window->onGlobalAutoSaveTimer();
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(window->getStatusLabel()->text(), S("已自动保存: p.json"));
}

// A failure box runs its own event loop, where later ticks arrive: they are
// skipped, so one failing tick shows one box.
class ReenteringDialogs : public ScriptedUserDialogs {
public:
    MainWindow* window = nullptr;
    void warning(QWidget* parent, const QString& title, const QString& text) override
    {
        ScriptedUserDialogs::warning(parent, title, text);
        window->onGlobalAutoSaveTimer();   // a tick delivered inside the box
    }
};

TEST_F(AutoSaveTest, TicksInsideAFailureBoxAreSkipped)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("p.json");
    dialogs->saveAnswers = {path};
    window->saveProjectAs();
    ASSERT_EQ(window->getCurrentProjectPath(), path);
    ASSERT_TRUE(dir.remove());   // the file can no longer be written

    auto reentering = std::make_shared<ReenteringDialogs>();
    reentering->window = window.get();
    window->setUserDialogs(reentering);
    window->getStatusLabel()->setText(S("就绪"));
    {
        testsupport::LogCapture quiet;
        window->onGlobalAutoSaveTimer();
    }
    EXPECT_EQ(reentering->asked, QStringList{S("warning|错误|无法保存项目文件!")});
    EXPECT_EQ(window->getStatusLabel()->text(), S("就绪")) << "a failed tick claims no success";
    // The next tick tries again.
    {
        testsupport::LogCapture quiet;
        window->onGlobalAutoSaveTimer();
    }
    EXPECT_EQ(reentering->asked.size(), 2);
}

} // namespace
