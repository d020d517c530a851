#include "app/startup.h"
#include "app_fixture.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>

namespace {

// Where Qt's translations are not installed the program starts as before,
// with Qt's own texts in English. (Qt's texts after the start-up under a C
// locale are tested in c_locale/.)
TEST(QtTranslationsTest, MissingCatalogueInstallsNothing)
{
    QTemporaryDir empty;
    EXPECT_FALSE(startup::installQtTranslations(empty.path()));
    EXPECT_TRUE(QCoreApplication::instance()->findChildren<QTranslator*>().isEmpty());
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text().remove('&'), S("Cancel"));
}

} // namespace
