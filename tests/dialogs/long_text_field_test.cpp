// Texts too long for a text field: the field shows a note and the text's
// beginning, read-only, and still stands for the whole text; a text that
// fits is shown and edited as before; previews for tooltips and cells.
#include "dialogs/long_text_editor.h"
#include "dialogs/long_text_field.h"
#include "long_text_sample.h"
#include "support/scripted_user_dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

using longtextfield::kFieldLength;

using longtextsample::textOfLength;

template <typename Field>
class LongTextFieldTest : public ::testing::Test {};

using FieldKinds = ::testing::Types<QTextEdit, QPlainTextEdit>;
TYPED_TEST_SUITE(LongTextFieldTest, FieldKinds);

TYPED_TEST(LongTextFieldTest, ATooLongTextShowsItsBeginningAndStaysWhole)
{
    TypeParam field;
    // A reader of the field, as the node's content follows its field.
    QString read;
    int changes = 0;
    QObject::connect(&field, &TypeParam::textChanged, [&] {
        read = longtextfield::textOf(&field);
        ++changes;
    });

    const QString fits = textOfLength(kFieldLength);
    longtextfield::show(&field, fits);
    EXPECT_EQ(field.toPlainText(), fits);
    EXPECT_FALSE(field.isReadOnly());
    EXPECT_FALSE(longtextfield::showsBeginningOnly(&field));
    EXPECT_EQ(read, fits);

    const QString whole = textOfLength(10 * 1024 * 1024);
    changes = 0;
    longtextfield::show(&field, whole);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(read, whole) << "the reader woken by the change reads the whole text";
    EXPECT_EQ(longtextfield::textOf(&field), whole);
    EXPECT_TRUE(longtextfield::showsBeginningOnly(&field));
    EXPECT_TRUE(field.isReadOnly());
    const QString note =
        QStringLiteral("（全文共 10485760 个字符，过长，这里只显示开头 20000 个字符，不能在此编辑；全文仍完整保存在项目中）");
    EXPECT_EQ(field.toPlainText(), note + '\n' + whole.left(kFieldLength));
    EXPECT_EQ(field.toolTip(), note);

    // Another long text replaces the first; a short one makes the field
    // what it was.
    const QString other = textOfLength(kFieldLength + 1).replace(0, 1, QStringLiteral("另"));
    longtextfield::show(&field, other);
    EXPECT_EQ(longtextfield::textOf(&field), other);
    longtextfield::show(&field, QStringLiteral("短"));
    EXPECT_EQ(field.toPlainText(), QStringLiteral("短"));
    EXPECT_EQ(longtextfield::textOf(&field), QStringLiteral("短"));
    EXPECT_FALSE(field.isReadOnly());
    EXPECT_TRUE(field.toolTip().isEmpty());
    EXPECT_FALSE(longtextfield::showsBeginningOnly(&field));

    // A field that was read-only stays so.
    field.setReadOnly(true);
    longtextfield::show(&field, whole);
    longtextfield::show(&field, fits);
    EXPECT_TRUE(field.isReadOnly());
}

TYPED_TEST(LongTextFieldTest, TheBeginningKeepsACharacterOfTwoHalvesWhole)
{
    TypeParam field;
    // 😀 is a pair of surrogates; it would be cut after its first half.
    const QString whole = textOfLength(kFieldLength - 1) + QStringLiteral("😀") + textOfLength(50);
    longtextfield::show(&field, whole);
    const QString shown = field.toPlainText();
    EXPECT_TRUE(shown.endsWith(whole.left(kFieldLength - 1)));
    EXPECT_FALSE(shown.back().isHighSurrogate());
    EXPECT_EQ(longtextfield::textOf(&field), whole);
}

// A field that offers its whole text: "编辑全文…" opens it in the editor,
// and what the user makes of it there is the field's text after 确定.
TYPED_TEST(LongTextFieldTest, TheWholeTextIsEditedInAnEditorOfItsOwn)
{
    auto dialogs = std::make_shared<ScriptedUserDialogs>();
    UserDialogsHolder holder;
    holder.set(dialogs);
    TypeParam field;
    field.resize(300, 80);
    field.show();
    QString read;
    int changes = 0;
    QObject::connect(&field, &TypeParam::textChanged, [&] {
        read = longtextfield::textOf(&field);
        ++changes;
    });
    const QString whole = textOfLength(25000);
    longtextfield::show(&field, whole);
    longtextfield::offerWholeText(&field, holder);
    QAbstractButton* button = longtextfield::wholeTextButton(&field);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    EXPECT_TRUE(field.rect().contains(button->geometry())) << "the button lies within the field";
    const QString note =
        QStringLiteral("（全文共 25000 个字符，过长，这里只显示开头 20000 个字符，点“编辑全文…”可修改全文；全文仍完整保存在项目中）");
    EXPECT_TRUE(field.toPlainText().startsWith(note + '\n'));
    EXPECT_EQ(field.toolTip(), note);

    // The user's edit in the editor, ended with the given button.
    const auto answer = [&dialogs](std::function<void(LongTextEditor&)> edit, QDialogButtonBox::ButtonRole role) {
        dialogs->dialogAnswers.push_back([edit, role](QDialog& dialog) {
            auto* editor = dialog.findChild<LongTextEditor*>();
            if (!editor)
                return int(QDialog::Rejected);
            edit(*editor);
            for (QAbstractButton* b : dialog.findChild<QDialogButtonBox*>()->buttons())
                if (dialog.findChild<QDialogButtonBox*>()->buttonRole(b) == role)
                    b->click();
            return dialog.result();
        });
    };
    QString shown;
    answer([&shown](LongTextEditor& editor) {
        shown = editor.text();
        QTest::keyClick(&editor, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(&editor, Qt::Key_Backspace);
        QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("改"));
        QApplication::sendEvent(&editor, &typed);
    }, QDialogButtonBox::AcceptRole);
    changes = 0;
    button->click();
    EXPECT_EQ(dialogs->asked, QStringList{QStringLiteral("dialog|编辑全文")});
    EXPECT_EQ(shown, whole);
    const QString edited = whole.left(whole.size() - 1) + QStringLiteral("改");
    EXPECT_EQ(longtextfield::textOf(&field), edited);
    EXPECT_EQ(read, edited);
    EXPECT_EQ(changes, 1);

    // 取消 keeps the field's text.
    answer([](LongTextEditor& editor) { editor.clear(); }, QDialogButtonBox::RejectRole);
    button->click();
    EXPECT_EQ(longtextfield::textOf(&field), edited);
    EXPECT_EQ(changes, 1);

    // Shortened to what the field edits, it is edited in the field again.
    answer([](LongTextEditor& editor) { editor.setText(QStringLiteral("短")); }, QDialogButtonBox::AcceptRole);
    button->click();
    EXPECT_EQ(field.toPlainText(), QStringLiteral("短"));
    EXPECT_FALSE(field.isReadOnly());
    EXPECT_FALSE(button->isVisible());

    // A read-only field offers nothing to edit.
    field.setReadOnly(true);
    longtextfield::show(&field, whole);
    EXPECT_FALSE(button->isVisible());
    EXPECT_TRUE(field.toPlainText().contains(QStringLiteral("不能在此编辑")));
}

// 确定 without an edit leaves the field as it was, whatever ends its lines:
// nothing is shown anew and no reader is woken. The count above the editor
// follows what the user types.
TYPED_TEST(LongTextFieldTest, OkWithoutAnEditChangesNothingAndTheCountFollowsTheText)
{
    auto dialogs = std::make_shared<ScriptedUserDialogs>();
    UserDialogsHolder holder;
    holder.set(dialogs);
    TypeParam field;
    field.resize(300, 80);
    field.show();
    int changes = 0;
    QObject::connect(&field, &TypeParam::textChanged, [&] { ++changes; });
    longtextfield::offerWholeText(&field, holder);
    const QString line = textOfLength(999);
    for (const QString& lineEnd : {QStringLiteral("\r\n"), QStringLiteral("\r"), QStringLiteral("\u2028"),
                                  QStringLiteral("\u2029")}) {
        const QString whole = QStringList(30, line).join(lineEnd) + lineEnd;
        longtextfield::show(&field, whole);
        QStringList counts;
        dialogs->dialogAnswers.push_back([&counts](QDialog& dialog) {
            auto* editor = dialog.findChild<LongTextEditor*>();
            auto* box = dialog.findChild<QDialogButtonBox*>();
            auto* note = dialog.findChild<QLabel*>();
            if (!editor || !box || !note)
                return int(QDialog::Rejected);
            counts << note->text().section(QStringLiteral("。"), 0, 0);
            QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("改动"));
            QApplication::sendEvent(editor, &typed);
            counts << note->text().section(QStringLiteral("。"), 0, 0);
            editor->undo();
            counts << note->text().section(QStringLiteral("。"), 0, 0);
            box->buttons().constFirst()->click();
            return dialog.result();
        });
        changes = 0;
        longtextfield::wholeTextButton(&field)->click();
        const QString count = QStringLiteral("全文共 %1 个字符");
        EXPECT_EQ(counts.join(QStringLiteral(" / ")).toStdString(),
                  QStringList({count.arg(whole.size()), count.arg(whole.size() + 2), count.arg(whole.size())})
                      .join(QStringLiteral(" / "))
                      .toStdString())
            << lineEnd.front().unicode();
        EXPECT_EQ(changes, 0) << lineEnd.front().unicode();
        EXPECT_TRUE(longtextfield::textOf(&field) == whole) << lineEnd.front().unicode();
    }
}

TEST(LongTextPreviewTest, LongTextsAreCutWithTheirLength)
{
    struct Case {
        QString text;
        QString preview;
    };
    const QString longOne = textOfLength(250);
    const QString pairAtTheCut = textOfLength(199) + QStringLiteral("😀😀");
    for (const Case& c : {Case{QString(), QString()}, Case{QStringLiteral("输送工件"), QStringLiteral("输送工件")},
                          Case{textOfLength(200), textOfLength(200)},
                          Case{longOne, longOne.left(200) + QStringLiteral("…（共 250 个字符）")},
                          Case{pairAtTheCut, pairAtTheCut.left(199) + QStringLiteral("…（共 203 个字符）")}})
        EXPECT_EQ(longtextfield::preview(c.text), c.preview) << c.text.size();
}

} // namespace
