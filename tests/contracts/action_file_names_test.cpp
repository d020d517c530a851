// Action names as file names inside the action folder.
#include "contracts/action_file_names.h"
#include "contract_test_text.h"

#include <gtest/gtest.h>

// Checks that action names become file names that stay inside one folder and do not collide. The
// whole list is mapped in one call, because the name a file gets depends on the names before it.
TEST(ActionFileNames, StayInTheFolderAndApart)
{
    const QStringList names{S("夹紧"),   S("../上一层"), S("a/b\\c"), S("问?号*"), S("CON"),  S("com1.txt"),
                            S("COM0"),   S("..."),      S(" "),      S("结尾. "), S("A_b"),  S("a<b"),
                            S("Ab"),     S("AB"),       S("换\n行"), S("LPT9"),   S("夹紧")};
    // Names that differ only in case count as equal: a<b becomes a_b, meets A_b and gets _2. The
    // earlier name in the list keeps the plain form, so "..." is _ and " " is __2.
    const QMap<QString, QString> files = ActionFileNames::forActions(names);
    const std::pair<const char*, const char*> expected[] = {
        {"夹紧", "夹紧.mmd"},      {"../上一层", ".._上一层.mmd"}, {"a/b\\c", "a_b_c.mmd"},   {"问?号*", "问_号_.mmd"},
        {"CON", "_CON.mmd"},       {"com1.txt", "_com1.txt.mmd"}, {"COM0", "COM0.mmd"},     {"...", "_.mmd"},
        {" ", "__2.mmd"},          {"结尾. ", "结尾.mmd"},          {"A_b", "A_b.mmd"},       {"a<b", "a_b_2.mmd"},
        {"Ab", "Ab.mmd"},          {"AB", "AB_2.mmd"},             {"换\n行", "换_行.mmd"},  {"LPT9", "_LPT9.mmd"},
    };
    // Seventeen names give sixteen entries, since 夹紧 is listed twice.
    EXPECT_EQ(files.size(), int(std::size(expected)));
    for (const auto& [name, file] : expected)
        EXPECT_EQ(files.value(S(name)), S(file)) << name;
    for (const QString& file : files)
        EXPECT_FALSE(file.contains(QLatin1Char('/')) || file.contains(QLatin1Char('\\'))) << file.toStdString();
}
