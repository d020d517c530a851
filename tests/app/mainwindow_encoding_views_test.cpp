// The main window's encoding-view slots run on the window's own project, its
// communication interfaces and its question seam.
#include "app/global_encoding_view.h"
#include "app/mainwindow.h"
#include "app_fixture.h"
#include "encoding/global_data_encoder.h"
#include "graph/node_scene.h"
#include "support/scripted_user_dialogs.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextEdit>

namespace {

class MainWindowInspectionTest : public AppStateTest {
protected:
    void SetUp() override
    {
        AppStateTest::SetUp();
        // Lives to the end of SetUp, so it also covers what the window logs while it is
        // constructed.
        testsupport::LogCapture quiet;
        window = std::make_unique<MainWindow>();
        window->setUserDialogs(dialogs);
    }
    void TearDown() override
    {
        // Views opened by a test are top-level dialogs; they are deleted first, then the window,
        // and both before the base class tears down the application state.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(widget))
                delete widget;
        window.reset();
        AppStateTest::TearDown();
    }

    std::unique_ptr<MainWindow> window;
    // Created with the fixture, so it exists before SetUp hands it to the window. Sharing it lets
    // a test script answers and read what the window asked.
    std::shared_ptr<ScriptedUserDialogs> dialogs = std::make_shared<ScriptedUserDialogs>();
};

// Looks through the application's top-level widgets rather than the window's children. Writes the
// number of views to count and returns the last one met, which need not be the newest, or null
// with a count of 0.
GlobalEncodingView* openViews(int* count)
{
    GlobalEncodingView* last = nullptr;
    *count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* view = qobject_cast<GlobalEncodingView*>(widget)) {
            last = view;
            ++*count;
        }
    }
    return last;
}

} // namespace

TEST_F(MainWindowInspectionTest, GlobalEncodingViewShowsTheWindowsInterfaces)
{
    QString error;
    // Both an absent result and an empty one fail the test, with the error text as the message.
    const std::optional<QByteArray> interfaces = window->tryAssembleCommInterfaceEncodings(&error);
    ASSERT_TRUE(interfaces && !interfaces->isEmpty()) << error.toStdString();
    {
        testsupport::LogCapture quiet;
        window->showGlobalEncoding();
        window->showGlobalEncoding();
    }
    int count = 0;
    GlobalEncodingView* view = openViews(&count);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(count, 2);   // every invocation opens a view of its own
    // The image the view shows is the one built over the window's own interfaces.
    GlobalEncodingInput input;
    input.scene = window->getScene();
    // Hands the encoder the bytes assembled above instead of assembling them again. They are
    // captured by reference, so they must outlive the run.
    input.interfaces = [&](QString*) { return interfaces; };
    GlobalDataEncoder reference;
    QStringList errors;
    // Fills the reference encoder, so it has to succeed before its texts are compared with the
    // view's.
    ASSERT_TRUE(runGlobalEncoding(reference, input, &errors));
    // Tabs are addressed by position, so reordering them in the view breaks these checks.
    EXPECT_EQ(view->tabText(6)->toPlainText(), reference.getStructuredArrayRaw());
    EXPECT_EQ(view->tabText(4)->toPlainText(), reference.getCompleteEncodingData(true));
    // The default interfaces and devices already reach beyond what the
    // headerless form's one-byte index can address: it says so.
    EXPECT_TRUE(view->tabText(4)->toPlainText().startsWith(S("// 无法生成无头二进制格式:")));
}

TEST_F(MainWindowInspectionTest, ProgramCodeExportWritesTheWindowsNodes)
{
    testsupport::LogCapture quiet;
    // Blanks the code of each node so that the export has nothing to write. The whole question
    // list is compared, so one more recorded question would fail the check.
    for (const auto& node : window->getScene()->getNodes())
        node->content().setProgramCodeVerbatim(QString());
    window->exportProgramCode();
    EXPECT_EQ(dialogs->asked, QStringList{S("warning|提示|项目中没有节点代码，无法导出。")});

    QTemporaryDir dir;
    const QString path = dir.filePath(S("程序代码.txt"));
    window->getScene()->getNodes().first()->content().setProgramCodeVerbatim(S("L1_1[停止]-->"));
    // Restarts the record, so index 1 below counts from this second export. The success message is
    // its second entry, and value() yields an empty string if there is none.
    dialogs->asked.clear();
    dialogs->saveAnswers = {path};
    window->exportProgramCode();
    EXPECT_EQ(dialogs->asked.value(1), S("information|成功|程序代码已导出到:\n") + path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Only the first node has code: the header and a blank line are followed by "N1" joined
    // directly to its text. The file is read without text mode, so line endings must match too.
    EXPECT_EQ(file.readAll(), QByteArray("flowchart TD\n\nN1L1_1[停止]-->\n"));
}
