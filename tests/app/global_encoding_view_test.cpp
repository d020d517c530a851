// The global encoding view on a real project: its tabs show the run, a
// failing run (interfaces or lines) shows only the error dialog, the
// exports write what they say, and device changes refresh the texts.
#include "app/global_encoding_view.h"
#include "app_fixture.h"
#include "encoding/global_data_encoder.h"
#include "graph/node_scene.h"
#include "support/scripted_user_dialogs.h"

#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QLabel>
#include <QPointer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>

namespace {

// One thread of three lines, which a run counts as 3 instructions and 12 fields. The counts the
// tests expect, such as 6 and 24 for two nodes, are multiples of these, so a change here changes
// them too.
const QString kProgram = QStringLiteral("L1_T1([段头])-->\nL1_1[停止]-->\nE1_T1([段尾])");

// The members are the knobs of a run: a test fills the scene, sets the interface bytes or their
// error, then opens the view. They stay in use after the opening, because a refresh asks for the
// interfaces again.
class GlobalEncodingViewTest : public AppStateTest {
protected:
    std::shared_ptr<Scene> scene = std::make_shared<Scene>();
    std::shared_ptr<ScriptedUserDialogs> dialogs = std::make_shared<ScriptedUserDialogs>();
    QByteArray interfaces = hexBytes("0A0B0C");
    QString interfaceError;   // not empty: the assembly fails with it
    QTemporaryDir dir;

    // The id is set by hand because the node listing and the error texts print it. The log capture
    // lasts only for this call, so a test's own capture begins without these lines.
    std::shared_ptr<Node> addNode(int id, const QString& title, const QString& program)
    {
        testsupport::LogCapture quiet;
        auto node = std::make_shared<Node>(scene, title);
        node->id = quint32(id);
        node->content().setProgramCodeVerbatim(program);
        scene->addNode(node);
        return node;
    }

    GlobalEncodingInput input()
    {
        GlobalEncodingInput in;
        in.scene = scene;
        // Capturing `this` rather than a copy of the bytes lets a test change `interfaces` or
        // `interfaceError` while a view is open and have the next run see it. The callback must
        // therefore not be called after the fixture is gone.
        in.interfaces = [this](QString* error) -> std::optional<QByteArray> {
            if (!interfaceError.isEmpty()) {
                *error = interfaceError;
                // An absent value with a text in `error` is what marks failure; an empty byte
                // array would still count as a result.
                return std::nullopt;
            }
            return interfaces;
        };
        return in;
    }

    // The encoding the view should show, from a run of its own.
    std::unique_ptr<GlobalDataEncoder> reference()
    {
        // A fresh encoder reads the scene as it stands at the call, so a test that edits a program
        // has to call this after the edit to get matching texts.
        auto encoder = std::make_unique<GlobalDataEncoder>();
        QStringList errors;
        EXPECT_TRUE(runGlobalEncoding(*encoder, input(), &errors));
        return encoder;
    }

    // The opening can also return a plain error dialog; the cast then gives null, so callers check
    // the pointer before they use it.
    GlobalEncodingView* openView()
    {
        testsupport::LogCapture quiet;
        auto* view = qobject_cast<GlobalEncodingView*>(GlobalEncodingView::open(input(), dialogs));
        EXPECT_NE(view, nullptr);
        return view;
    }
};

} // namespace

TEST_F(GlobalEncodingViewTest, OpensWithSevenTabsOfTheRun)
{
    // The nodes are added as 2, then 1, while the expected details list 1 before 2: the order
    // comes from the ids and not from the insertion.
    addNode(2, S("乙"), kProgram);
    addNode(1, S("甲"), kProgram);
    testsupport::LogCapture log;
    QPointer<GlobalEncodingView> view = qobject_cast<GlobalEncodingView*>(GlobalEncodingView::open(input(), dialogs));
    ASSERT_TRUE(view);
    EXPECT_TRUE(log.texts("info").contains(S("开始生成全局数据编码")));
    EXPECT_TRUE(log.texts("info").contains(S("全局数据编码对话框已显示（非模态）")));
    EXPECT_EQ(view->windowTitle(), S("全局数据编码"));
    EXPECT_TRUE(view->isVisible());
    EXPECT_FALSE(view->isModal());

    const auto expected = reference();
    const char* titles[] = {"程序数据", "指令指针表", "线程表", "节点详情", "完整编码", "结构化数组", "纯数据数组"};
    // Same order as the titles, since one index serves both arrays and the tabs. The node details
    // are written out in full; the other texts come from the reference run.
    const QString texts[] = {expected->getGlobalProgramData(), expected->getGlobalPointerTable(),
                             expected->getGlobalThreadTable(),
                             S("========== 节点 1: 甲 ==========\n线程数: 1\n指令数: 3\n字段数: 12\n线程号列表: 1\n\n"
                               "========== 节点 2: 乙 ==========\n线程数: 1\n指令数: 3\n字段数: 12\n线程号列表: 1\n\n"),
                             expected->getCompleteEncodingData(true), expected->getStructuredArrayFormatted(true),
                             expected->getStructuredArrayRaw()};
    ASSERT_EQ(view->tabs()->count(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(view->tabs()->tabText(i), S(titles[i]));
        EXPECT_EQ(view->tabText(i)->toPlainText(), texts[i]) << titles[i];
        EXPECT_TRUE(view->tabText(i)->isReadOnly());
    }
    // The headerless listing carries the interface bytes the assembly gave.
    EXPECT_TRUE(view->tabText(4)->toPlainText().contains(S("0A 0B 0C         // [字节 8-10] 所有通信接口数据")));
    // Two nodes, then 2 x 3 = 6 instructions and 2 x 12 = 24 fields.
    EXPECT_EQ(view->statisticsLabel(0, 1)->text(), S("2"));
    EXPECT_EQ(view->statisticsLabel(1, 1)->text(), S("6"));
    EXPECT_EQ(view->statisticsLabel(1, 3)->text(), S("24"));

    // Until here the tab matched the formatting made with `true`; index 1 of the chooser switches
    // it to the one made with `false`.
    view->languageChooser()->setCurrentIndex(1);
    EXPECT_EQ(view->tabText(5)->toPlainText(), expected->getStructuredArrayFormatted(false));
    view->close();
    // Deferred deletion normally waits for the event loop, which does not run here. Sending the
    // posted events by hand destroys the closed view now, and the QPointer turns null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(view.isNull());
}

TEST_F(GlobalEncodingViewTest, AFailingRunShowsOnlyTheErrorDialogWithItsReasons)
{
    // A null program means no scene at all, an empty interface error means the interfaces succeed,
    // and an empty reason demands an empty error list.
    struct Case {
        const char* program;
        const char* interfaceError;
        const char* reason;   // text the error list holds
    };
    const Case cases[] = {
        {"L1_T1([段头])-->\nL1_1[停止]-->\nE1_T1([段尾])", "通信接口 COM1 的记录超出长度", "通信接口 COM1 的记录超出长度"},
        {"L1_T1([段头])-->\nL1_1[无此指令_1]-->\nE1_T1([段尾])", "",
         "节点 1 (甲): 第 2 行无法编码: L1_1[无此指令_1]-->"},
        // Without a scene the run stops before validation: nothing to list.
        {nullptr, "", ""},
    };
    for (const Case& c : cases) {
        // A new scene for each case keeps the node of the case before out of the run, as id 1 is
        // used again.
        scene = std::make_shared<Scene>();
        if (c.program)
            addNode(1, S("甲"), S(c.program));
        else
            scene.reset();
        // Assigned in every case, so the failure of the first one is cleared before the second,
        // which must fail by its program line alone.
        interfaceError = S(c.interfaceError);
        testsupport::LogCapture quiet;
        QPointer<QDialog> dialog = GlobalEncodingView::open(input(), dialogs);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(qobject_cast<GlobalEncodingView*>(dialog.data()), nullptr);
        EXPECT_EQ(dialog->windowTitle(), S("全局编码错误"));
        const auto* list = dialog->findChild<QTextEdit*>();
        ASSERT_NE(list, nullptr);
        if (*c.reason)
            EXPECT_TRUE(list->toPlainText().contains(S(c.reason))) << list->toPlainText().toStdString();
        else
            EXPECT_TRUE(list->toPlainText().isEmpty()) << list->toPlainText().toStdString();
        ASSERT_NE(dialog->findChild<QLabel*>(), nullptr);
        EXPECT_EQ(dialog->findChild<QLabel*>()->text(), S("生成全局编码失败！"));
        dialog->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(dialog.isNull());
    }
}

TEST_F(GlobalEncodingViewTest, ExportsWriteTheChineseListingAndTheJson)
{
    addNode(1, S("甲"), kProgram);
    GlobalEncodingView* view = openView();
    ASSERT_NE(view, nullptr);
    view->languageChooser()->setCurrentIndex(1);
    const auto expected = reference();

    const QString text = dir.filePath("global_encoding.txt");
    const QString json = dir.filePath("global_encoding.json");
    // Answers are used up in order, one per save question: the text file, the JSON file, an empty
    // path for a cancelled dialog, and a path in a folder that does not exist.
    dialogs->saveAnswers = {text, json, QString(), dir.filePath("no/such/dir/x.txt")};
    view->exportText();
    view->exportJson();
    view->exportText();   // cancelled
    view->exportText();   // cannot be written
    view->copyCompleteEncoding();
    // Entry 6 is compared with itself because only the start of that warning is fixed; the next
    // check covers it. The cancelled export leaves its save question and no message after it.
    EXPECT_EQ(dialogs->asked,
              QStringList({S("save|导出全局编码数据|global_encoding.txt"), S("information|成功|数据已导出到文件:\n") + text,
                           S("save|导出全局编码数据(JSON)|global_encoding.json"),
                           S("information|成功|数据已导出到JSON文件:\n") + json,
                           S("save|导出全局编码数据|global_encoding.txt"),
                           S("save|导出全局编码数据|global_encoding.txt"), dialogs->asked.value(6),
                           S("information|成功|完整编码数据已复制到剪贴板")}));
    EXPECT_TRUE(dialogs->asked.value(6).startsWith(S("warning|错误|导出失败！\n"))) << dialogs->asked.value(6).toStdString();

    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    // The chooser stands at index 1, yet file and clipboard equal `exportToString()` called
    // without a language: the choice does not reach the exports.
    EXPECT_EQ(QString::fromUtf8(file.readAll()), expected->exportToString());
    QFile jsonFile(json);
    ASSERT_TRUE(jsonFile.open(QIODevice::ReadOnly));
    EXPECT_FALSE(QJsonDocument::fromJson(jsonFile.readAll()).isNull());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), expected->exportToString());
    view->close();
}

TEST_F(GlobalEncodingViewTest, AHeaderlessFormThatCannotBeMadeIsNotCopied)
{
    addNode(1, S("甲"), kProgram);
    // With 300 interface bytes the run still succeeds and the view opens, but the headerless form
    // fails, with a message naming 模块2.
    interfaces = QByteArray(300, '\x11');
    GlobalEncodingView* view = openView();
    ASSERT_NE(view, nullptr);
    // A known text on the clipboard shows that the failed copy neither replaced nor cleared it.
    QGuiApplication::clipboard()->setText(S("之前"));
    dialogs->saveAnswers = {dir.filePath("global_encoding.txt")};
    view->copyCompleteEncoding();
    view->exportText();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), S("之前"));
    // One warning from the copy, then the save question and the warning of the export. The path
    // was chosen, yet no file may appear there.
    ASSERT_EQ(dialogs->asked.size(), 3);
    EXPECT_TRUE(dialogs->asked[0].startsWith(S("warning|错误|复制失败！\n无头二进制格式: 模块2"))) << dialogs->asked[0].toStdString();
    EXPECT_TRUE(dialogs->asked[2].startsWith(S("warning|错误|导出失败！\n无头二进制格式: 模块2")));
    EXPECT_FALSE(QFile::exists(dir.filePath("global_encoding.txt")));
    EXPECT_TRUE(view->tabText(4)->toPlainText().startsWith(S("// 无法生成无头二进制格式:")));
    view->close();
}

TEST_F(GlobalEncodingViewTest, DeviceChangesRefreshTheTextsUntilTheViewCloses)
{
    addNode(1, S("甲"), kProgram);
    QPointer<GlobalEncodingView> view = openView();
    ASSERT_TRUE(view);
    view->languageChooser()->setCurrentIndex(1);
    const QString before = view->tabText(0)->toPlainText();

    // A second stop line: the refresh shows it, the statistics keep the opening's counts.
    scene->getNodes().first()->content().setProgramCodeVerbatim(
        S("L1_T1([段头])-->\nL1_1[停止]-->\nL1_2[停止]-->\nE1_T1([段尾])"));
    {
        testsupport::LogCapture log;
        // The signal is emitted directly, with an empty configuration, since its arrival alone
        // starts the refresh.
        emit ResourceManager::getInstance()->sensorConfigChanged(S("s1"), QJsonObject());
        EXPECT_TRUE(log.texts("info").contains(S("传感器/执行器配置变化，刷新全局编码界面")));
        EXPECT_TRUE(log.texts("info").contains(S("全局编码界面刷新完成")));
    }
    // Taken after the edit, so it holds the second stop line. The formatted array is still the
    // `false` one: a refresh keeps the chosen language.
    const auto expected = reference();
    EXPECT_NE(view->tabText(0)->toPlainText(), before);
    EXPECT_EQ(view->tabText(0)->toPlainText(), expected->getGlobalProgramData());
    EXPECT_EQ(view->tabText(5)->toPlainText(), expected->getStructuredArrayFormatted(false));
    // The program now has four lines; 3 is the count from the opening.
    EXPECT_EQ(view->statisticsLabel(1, 1)->text(), S("3"));

    // A refresh that fails keeps every text.
    interfaceError = S("通信接口无法编码");
    {
        testsupport::LogCapture log;
        emit ResourceManager::getInstance()->actuatorConfigChanged(S("a1"), QJsonObject());
        EXPECT_TRUE(log.texts("warning").contains(S("重新生成全局编码失败")));
    }
    // `expected` dates from before the interface error was set; a new reference run would fail
    // here.
    EXPECT_EQ(view->tabText(0)->toPlainText(), expected->getGlobalProgramData());

    view->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(view.isNull());
    // Begun only after the view is destroyed, so a refresh line found in it could come only from a
    // connection that outlived the view.
    testsupport::LogCapture log;
    emit ResourceManager::getInstance()->sensorConfigChanged(S("s1"), QJsonObject());
    EXPECT_FALSE(log.containsPart(S("刷新全局编码界面")));
}
