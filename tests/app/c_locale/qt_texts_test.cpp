// Qt's own buttons and dialogs after the start-up the application runs, in
// a process whose system locale is C: Chinese like every text of the
// program, when Qt's translations are installed.
#include "app/startup.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>
#include <gtest/gtest.h>

#include <functional>

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

// Reads a label of Qt's own file dialog by its object name. A label that is not found gives an
// empty string, so the caller's comparison fails with the case's name instead of the process
// stopping on a null pointer.
QString fileDialogText(const char* labelName)
{
    QFileDialog dialog;
    // Where the platform supplies the dialog there may be no Qt child widgets to search, so Qt's
    // own widget version is asked for first.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QLabel* label = dialog.findChild<QLabel*>(QString::fromLatin1(labelName));
    return label ? label->text() : QString();
}

QString fileDialogButton(QDialogButtonBox::StandardButton which)
{
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* box = dialog.findChild<QDialogButtonBox*>();
    QPushButton* button = box ? box->button(which) : nullptr;
    return button ? button->text() : QString();
}

// The box is built with just the asked button, so button(which) finds it as long as one single
// standard button is passed.
QString boxButton(QDialogButtonBox::StandardButton which)
{
    QDialogButtonBox box(which);
    return box.button(which)->text();
}

// The box holds Yes and No, so one of these two has to be asked for; the result is used without a
// null check.
QString messageBoxButton(QMessageBox::StandardButton which)
{
    QMessageBox box(QMessageBox::Question, S("确认"), S("确定吗？"), QMessageBox::Yes | QMessageBox::No);
    return box.button(which)->text();
}

class QtTextsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running: under another system language
        // the Chinese or English texts would prove nothing about the start-up.
        ASSERT_EQ(QLocale::system().language(), QLocale::C) << QLocale::system().name().toStdString();
    }
    // Later tests see Qt's English again.
    void TearDown() override
    {
        // Finds the translators as children of the application object. findChildren returns a list
        // of its own, so deleting a translator inside the loop does not disturb the iteration.
        for (QTranslator* translator : QCoreApplication::instance()->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
};

TEST_F(QtTextsTest, TheWindowsStartUpGivesQtsOwnTextsInChinese)
{
    // The catalogue the start-up loads, which gathers those of Qt's modules.
    const QFileInfo catalogue(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + S("/qt_zh_CN.qm"));
    // A machine without Qt's catalogue skips the test, because the start-up then has nothing to
    // load.
    if (!catalogue.exists())
        GTEST_SKIP() << "Qt's translations are not installed (qt6-translations-l10n)";
    startup::prepareApplication(true);
    EXPECT_EQ(QCoreApplication::organizationName(), S("Orvanta"));
    EXPECT_EQ(QCoreApplication::applicationName(), S("Orvanta"));
    const QList<QTranslator*> installed = QCoreApplication::instance()->findChildren<QTranslator*>();
    // Fatal, because the next line takes the first entry of the list.
    ASSERT_EQ(installed.size(), 1);
    // Canonical paths resolve symbolic links and ".." parts, so two spellings of the same
    // catalogue file compare equal.
    EXPECT_EQ(QFileInfo(installed.first()->filePath()).canonicalFilePath(), catalogue.canonicalFilePath());

    // The text is a function, so a widget is built when its case runs; the name in what is printed
    // when the comparison fails.
    struct Case {
        const char* what;
        std::function<QString()> text;
        const char* expected;
    };
    const Case cases[] = {
        {"Yes", [] { return boxButton(QDialogButtonBox::Yes); }, "是(&Y)"},
        {"No", [] { return boxButton(QDialogButtonBox::No); }, "否(&N)"},
        {"Cancel", [] { return boxButton(QDialogButtonBox::Cancel); }, "取消"},
        {"OK", [] { return boxButton(QDialogButtonBox::Ok); }, "确定"},
        {"Save", [] { return boxButton(QDialogButtonBox::Save); }, "保存"},
        {"Discard", [] { return boxButton(QDialogButtonBox::Discard); }, "丢弃"},
        {"Close", [] { return boxButton(QDialogButtonBox::Close); }, "关闭"},
        {"question's Yes", [] { return messageBoxButton(QMessageBox::Yes); }, "是(&Y)"},
        {"question's No", [] { return messageBoxButton(QMessageBox::No); }, "否(&N)"},
        {"file dialog's Open", [] { return fileDialogButton(QDialogButtonBox::Open); }, "打开(&O)"},
        {"file dialog's Cancel", [] { return fileDialogButton(QDialogButtonBox::Cancel); }, "取消"},
        {"file dialog's folder", [] { return fileDialogText("lookInLabel"); }, "查找范围："},
        {"file dialog's file name", [] { return fileDialogText("fileNameLabel"); }, "文件名称(&N)："},
        {"file dialog's file type", [] { return fileDialogText("fileTypeLabel"); }, "文件类型："},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text(), S(c.expected)) << c.what;
}

// The counterpart with false: no translator becomes a child of the application, and a Cancel
// button keeps Qt's source text. It relies on TearDown having removed what another test installed
// in the same process.
TEST_F(QtTextsTest, TheDumpLoadsNoTranslation)
{
    startup::prepareApplication(false);
    EXPECT_TRUE(QCoreApplication::instance()->findChildren<QTranslator*>().isEmpty());
    EXPECT_EQ(boxButton(QDialogButtonBox::Cancel), S("Cancel"));
}

} // namespace
