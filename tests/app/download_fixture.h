#pragma once

// Shared by the download tests of the window: a main window with a loaded
// one-node project, answers from a scripted seam, and the serial port list
// that the test installs (pseudo-terminals are not listed by the system).
#include "app/image_text.h"
#include "app/mainwindow.h"
#include "app_fixture.h"
#include "communication/serial_config.h"
#include "support/scripted_user_dialogs.h"
#include "support/test_paths.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>
#include <memory>

class DownloadWindowTest : public AppStateTest {
protected:
    void SetUp() override
    {
        AppStateTest::SetUp();
        {
            testsupport::LogCapture quiet;
            window = std::make_unique<MainWindow>();
        }
        dialogs = std::make_shared<ScriptedUserDialogs>();
        window->setUserDialogs(dialogs);
    }
    void TearDown() override
    {
        SerialPortCatalog::setSource({});
        window.reset();
        AppStateTest::TearDown();
    }
    void loadProject(const char* fixture = "app/images/one_node.json")
    {
        testsupport::LogCapture quiet;
        ASSERT_TRUE(window->loadProjectForDump(testsupport::fixturePath(QString::fromLatin1(fixture))));
    }
    // The image the window's project builds right now.
    QByteArray projectImage() const
    {
        const std::optional<QByteArray> interfaces = window->tryAssembleCommInterfaceEncodings(nullptr);
        EXPECT_TRUE(interfaces.has_value());
        return buildProgramImage(window->getScene(), interfaces.value_or(QByteArray())).bytes;
    }
    // Runs `act` on the next dialog of type T that the window runs modally,
    // from inside the dialog's own event loop, as a user's clicks would come.
    template <typename T>
    void whenModal(std::function<void(T*)> act)
    {
        dialogs->dialogAnswers.push_back([act](QDialog& dialog) {
            auto* typed = qobject_cast<T*>(&dialog);
            if (!typed)
                return int(QDialog::Rejected);
            QTimer::singleShot(0, &dialog, [act, typed]() { act(typed); });
            return dialog.exec();
        });
    }

    std::unique_ptr<MainWindow> window;
    std::shared_ptr<ScriptedUserDialogs> dialogs;
};
