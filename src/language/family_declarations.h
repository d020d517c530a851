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

    // The frame a program line gives a name when a jump, count or condition
    // looks a target up: a state or action line as `read` takes it but with
    // its word between blanks allowed and nothing asked after its bracket,
    // or an instruction head "<name><thread>_<frame>[状态|动作…".
    std::optional<Declaration> target(const ParsedLine& line) const;
    // The name the decoder gives a frame: a state or action line whose
    // bracket holds nothing after its word, else the head prefix of any
    // instruction line (its word is then not looked at).
    std::optional<Declaration> frameName(const ParsedLine& line) const;
};

const DeclarationLines& declarationLines();
