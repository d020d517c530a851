// The holder answers with the dialogs it was given; without any it makes
// Qt's boxes once and keeps answering with those.
#include <gtest/gtest.h>

#include "dialogs/user_dialogs.h"
#include "support/scripted_user_dialogs.h"

TEST(UserDialogsHolder, AnswersWithTheInstalledDialogs)
{
    UserDialogsHolder holder;
    auto scripted = std::make_shared<ScriptedUserDialogs>();
    holder.set(scripted);
    EXPECT_TRUE(holder);
    EXPECT_EQ(&holder.get(), scripted.get());
    EXPECT_EQ(holder.shared(), scripted);
}

TEST(UserDialogsHolder, MakesQtBoxesOnceWhenNoneWereInstalled)
{
    UserDialogsHolder holder;
    EXPECT_FALSE(holder);
    const std::shared_ptr<UserDialogs> made = holder.shared();
    ASSERT_NE(dynamic_cast<QtUserDialogs*>(made.get()), nullptr);
    EXPECT_TRUE(holder);
    EXPECT_EQ(&holder.get(), made.get());
    EXPECT_EQ(holder.shared(), made);
}

TEST(UserDialogsHolder, ClearedSeamFallsBackToQtBoxes)
{
    UserDialogsHolder holder;
    holder.set(std::make_shared<ScriptedUserDialogs>());
    holder.set(nullptr);
    EXPECT_NE(dynamic_cast<QtUserDialogs*>(&holder.get()), nullptr);
}
