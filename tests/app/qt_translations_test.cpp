#include "app/startup.h"
#include "app_fixture.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLibraryInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>

namespace {

// Removes what a test installed, so later tests see Qt's English again.
class QtTranslationsTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (QTranslator* translator : QCoreApplication::instance()->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
};

TEST_F(QtTranslationsTest, ChineseLocaleTranslatesQtsOwnButtons)
{
    if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_zh_CN.qm"))
        GTEST_SKIP() << "Qt's translations are not installed (qt6-translations-l10n)";
    ASSERT_TRUE(startup::installQtTranslations(QLocale(QLocale::Chinese, QLocale::China)));
    QDialogButtonBox box(QDialogButtonBox::Cancel | QDialogButtonBox::Yes);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text().remove('&'), S("取消"));
}

TEST_F(QtTranslationsTest, MissingCatalogueInstallsNothing)
{
    QTemporaryDir empty;
    EXPECT_FALSE(startup::installQtTranslations(QLocale(QLocale::Chinese, QLocale::China), empty.path()));
    EXPECT_TRUE(QCoreApplication::instance()->findChildren<QTranslator*>().isEmpty());
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text().remove('&'), S("Cancel"));
}

} // namespace
