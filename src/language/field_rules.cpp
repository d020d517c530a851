/*
 * Holds the lookups behind the word lists and register letters that pages, checker and encoder
 * share. A word list is searched from the front, with older words appended behind the offered
 * ones, and the register choice passes its letters to such a list. Splitting a register text is
 * separate: it checks the shape only, not whether the letters or the index are permitted.
 */
#include "language/field_rules.h"

WordChoice::WordChoice(std::initializer_list<std::pair<const char*, int>> words)
{
    for (const auto& [text, code] : words)
        m_words.append({QString::fromUtf8(text), code, false});
}

WordChoice WordChoice::withOlder(std::initializer_list<std::pair<const char*, int>> words) const
{
    WordChoice out = *this;
    for (const auto& [text, code] : words)
        out.m_words.append({QString::fromUtf8(text), code, true});
    return out;
}

std::optional<int> WordChoice::codeOf(QStringView text) const
{
    for (const Word& w : m_words)
        if (w.text == text)
            return w.code;
    return std::nullopt;
}

bool WordChoice::offers(QStringView text) const
{
    for (const Word& w : m_words)
        if (!w.older && w.text == text)
            return true;
    return false;
}

QStringList WordChoice::texts() const
{
    QStringList out;
    for (const Word& w : m_words)
        if (!w.older)
            out.append(w.text);
    return out;
}

QStringList WordChoice::allTexts() const
{
    QStringList out = texts();
    for (const Word& w : m_words)
        if (w.older)
            out.append(w.text);
    return out;
}

// Where an older word shares its code with an offered one, the offered word wins, because
// withOlder appends behind it.
QString WordChoice::textOf(int code) const
{
    for (const Word& w : m_words)
        if (w.code == code)
            return w.text;
    return QString();
}

QString WordChoice::offeredFor(QStringView text) const
{
    if (offers(text))
        return text.toString();
    // An older word is translated through its code. If no offered word has that code, the result
    // is empty: 状态 with code 6 in the wait family's object types is such a case.
    const std::optional<int> code = codeOf(text);
    if (!code)
        return QString();
    for (const Word& w : m_words)
        if (!w.older && w.code == *code)
            return w.text;
    return QString();
}

RegisterChoice::RegisterChoice(std::initializer_list<std::pair<const char*, int>> letters, NumberRange indexes)
    : m_letters(letters), m_indexes(indexes)
{
}

RegisterChoice RegisterChoice::withOlder(std::initializer_list<std::pair<const char*, int>> letters) const
{
    RegisterChoice out = *this;
    out.m_letters = m_letters.withOlder(letters);
    return out;
}

std::optional<int> RegisterChoice::codeOf(QStringView letters) const
{
    return m_letters.codeOf(letters);
}

QStringList RegisterChoice::letters() const
{
    return m_letters.texts();
}

std::optional<RegisterText> readRegisterText(QStringView text)
{
    int split = 0;
    while (split < text.size() && ((text[split] >= u'A' && text[split] <= u'Z') || (text[split] >= u'a' && text[split] <= u'z')))
        ++split;
    if (split == 0 || split == text.size())
        return std::nullopt;
    // The rest must be ASCII digits to the end, so "DI0.1" is refused at the dot.
    for (int i = split; i < text.size(); ++i)
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
    RegisterText out;
    out.letters = text.left(split).toString();
    out.digits = text.mid(split).toString();
    bool ok = false;
    const int index = out.digits.toInt(&ok, 10);
    // Digits too large for an int still give a register text, but without an index, so callers
    // must test index before using it. "B007" keeps the digits "007" and has index 7.
    if (ok)
        out.index = index;
    return out;
}
