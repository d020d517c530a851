#pragma once

#include <gtest/gtest.h>

#include <QDialog>
#include <functional>

#include "support/scripted_user_dialogs.h"

// Answers the next modal dialog of `dialogs`: `act` runs on it (it must be
// a Dialog), then the dialog ends with `result`.
template <typename Dialog>
void answerDialog(ScriptedUserDialogs& dialogs, std::function<void(Dialog&)> act, int result)
{
    dialogs.dialogAnswers.push_back([act, result](QDialog& d) {
        auto* typed = dynamic_cast<Dialog*>(&d);
        EXPECT_NE(typed, nullptr) << d.windowTitle().toStdString();
        if (typed)
            act(*typed);
        return result;
    });
}
