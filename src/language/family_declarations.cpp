/*
 * Recognises the lines that declare a state or an action and cuts them into name, thread, frame
 * and word. Three lookups differ in strictness: read() splits the bracket's text itself, while
 * target() and frameName() take the pieces the parse already found and also accept instruction
 * heads. The pieces are views into the line's text, so they must not outlive it.
 */
#include "language/family_declarations.h"

#include "language/line_pattern.h"
#include "language/parsed_line.h"

const DeclarationLines& declarationLines()
{
    static const DeclarationLines lines;
    return lines;
}

std::optional<Declaration> DeclarationLines::read(const ParsedLine& line) const
{
    const QStringView name = line.beforeBody();
    if (name.isEmpty() || !line.bodyClosed() || !line.after().startsWith(u"-->"))
        return std::nullopt;
    // "<digits>_<digits>_<word>" or, for an action, "…_动作_<more>".
    const QStringView body = line.body();
    // For "1_2_动作_X" the separators are at 1 and 3, giving thread "1", frame "2", word "动作" and
    // more "X".
    const qsizetype first = body.indexOf(u'_');
    const qsizetype second = first < 0 ? -1 : body.indexOf(u'_', first + 1);
    if (second < 0 || !onlyDigits(body.left(first)) || !onlyDigits(body.mid(first + 1, second - first - 1)))
        return std::nullopt;
    Declaration d;
    d.name = name;
    d.thread = body.left(first);
    d.frame = body.mid(first + 1, second - first - 1);
    const QStringView rest = body.mid(second + 1);
    const qsizetype more = rest.indexOf(u'_');
    d.word = more < 0 ? rest : rest.left(more);
    if (more >= 0) {
        d.more = rest.mid(more + 1);
        // Only an action may carry more, and not an empty rest: "1_2_状态_X" and "1_2_动作_" are both
        // refused.
        if (d.word != actionWord || d.more.isEmpty())
            return std::nullopt;
    }
    if (d.word != stateWord && d.word != actionWord)
        return std::nullopt;
    return d;
}

namespace {

// The pieces of a declaration or an instruction line as the parse found them.
Declaration piecesOf(const ParsedLine& line)
{
    Declaration d;
    d.name = line.name();   // the prefix of an instruction head
    d.thread = line.threadText();
    d.frame = line.frameText();
    d.word = line.word();
    return d;
}

}  // namespace

std::optional<Declaration> DeclarationLines::target(const ParsedLine& line) const
{
    if (line.kind() != ParsedLine::Kind::Declaration && line.kind() != ParsedLine::Kind::Instruction)
        return std::nullopt;
    const QStringView word = line.word().trimmed();
    if (word.isEmpty() || (word != stateWord && word != actionWord))
        return std::nullopt;
    Declaration d = piecesOf(line);
    // The trimmed word replaces the parsed one, so callers can compare it with stateWord or
    // actionWord directly.
    d.word = word;
    return d;
}

std::optional<Declaration> DeclarationLines::frameName(const ParsedLine& line) const
{
    if (line.kind() == ParsedLine::Kind::Instruction)
        return piecesOf(line);
    if (line.kind() != ParsedLine::Kind::Declaration || !line.bodyClosed())
        return std::nullopt;
    const QStringView word = line.word();
    // Nothing after the word inside the bracket.
    if ((word != stateWord && word != actionWord) || word.data() + word.size() != line.body().data() + line.body().size())
        return std::nullopt;
    return piecesOf(line);
}
