#pragma once

#include <QString>
#include <QStringView>

#include <optional>

class ParsedLine;

// The node's own state and action lines, the targets jumps, counts and
// conditions name: "<name>[<thread>_<frame>_状态]-->" declares a state and
// "<name>[<thread>_<frame>_动作]-->" an action at a frame of a thread (an
// action line may carry more after its word, "…_动作_<more>]-->"). They are
// read from the line's first bracket, whatever stands before it.
struct Declaration {
    QStringView name;
    QStringView thread;
    QStringView frame;
    QStringView word;
    QStringView more;  // null without
};

class DeclarationLines {
public:
    const QString stateWord = QStringLiteral("状态");
    const QString actionWord = QStringLiteral("动作");
    // The record type of each.
    static constexpr int kStateRecordType = 1;
    static constexpr int kActionRecordType = 2;

    // The declaration of a state or action line whose bracket is followed
    // by its arrow; nothing for any other line.
    std::optional<Declaration> read(const ParsedLine& line) const;
};

const DeclarationLines& declarationLines();
