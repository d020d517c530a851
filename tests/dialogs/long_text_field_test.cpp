// Texts too long for a text field: the field shows a note and the text's
// beginning, read-only, and still stands for the whole text; a text that
// fits is shown and edited as before; previews for tooltips and cells.
#include "dialogs/long_text_field.h"

#include <QPlainTextEdit>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

using longtextfield::kFieldLength;

QString textOfLength(qsizetype length)
{
    QString text;
    while (text.size() < length)
        text += QStringLiteral("输送工件 to the sorter. ");
    text.truncate(length);
    return text;
}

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
