#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <initializer_list>
#include <optional>

// What one field of an instruction line may hold, decided once for every
// reader and writer of the line: the page offers these words and ranges, the
// checker judges a line by them and the encoder takes the record codes from
// them.

// A closed set of words, each with the number the record carries for it, in
// the order the page lists them and the checker names them.
class WordChoice {
public:
    struct Word {
        QString text;
        int code = 0;
        // A word older programs carry: read, checked and encoded, but not
        // offered for new lines.
        bool older = false;
    };

    WordChoice() = default;
    WordChoice(std::initializer_list<std::pair<const char*, int>> words);
    // The same words, then the older ones the readers still accept.
    WordChoice withOlder(std::initializer_list<std::pair<const char*, int>> words) const;

    std::optional<int> codeOf(QStringView text) const;
    bool contains(QStringView text) const { return codeOf(text).has_value(); }
    // One of the words offered for new lines (not an older one).
    bool offers(QStringView text) const;
    // The words offered for new lines, in order.
    QStringList texts() const;
    // Every word a line may carry, the older ones last.
    QStringList allTexts() const;
    // The first word of that code (the one a decoder writes).
    QString textOf(int code) const;
    // How a page shows a word of a line: an offered word as it is, an older
    // one as the offered word of its code; empty for any other text.
    QString offeredFor(QStringView text) const;
    // "a/b/c": how a message lists the words.
    QString listed(QChar separator = QLatin1Char('/')) const { return texts().join(separator); }

private:
    QList<Word> m_words;
};

// The whole numbers a field may hold, both ends included.
struct NumberRange {
    qint64 minimum = 0;
    qint64 maximum = 0;

    bool contains(qint64 n) const { return n >= minimum && n <= maximum; }
    qint64 clamped(qint64 n) const { return n < minimum ? minimum : n > maximum ? maximum : n; }
};

// The thread and frame numbers of an instruction line's label, as its
// record carries them (two bytes each). Every page's base row holds these,
// so that a line read into its page keeps its thread and frame.
inline constexpr NumberRange kThreadNumbers{0, 65535};
inline constexpr NumberRange kFrameNumbers{0, 65535};

// The controller's digital points DI/DO<module>.<bit>: 32 modules of 8 bits.
inline constexpr NumberRange kPointModules{0, 31};
inline constexpr NumberRange kPointBits{0, 7};

// The registers a field may name: type letters, each with the type code the
// record carries, and the index range.
class RegisterChoice {
public:
    RegisterChoice() = default;
    RegisterChoice(std::initializer_list<std::pair<const char*, int>> letters, NumberRange indexes = {0, 9999});
    // The same letters, then letters that only older programs carry.
    RegisterChoice withOlder(std::initializer_list<std::pair<const char*, int>> letters) const;

    std::optional<int> codeOf(QStringView letters) const;
    bool accepts(QStringView letters) const { return codeOf(letters).has_value(); }
    bool offers(QStringView letters) const { return m_letters.offers(letters); }
    QStringList letters() const;
    QStringList allLetters() const { return m_letters.allTexts(); }
    QString listed(QChar separator = QLatin1Char('/')) const { return letters().join(separator); }
    const NumberRange& indexes() const { return m_indexes; }

private:
    WordChoice m_letters;
    NumberRange m_indexes;
};

// A register text "<letters><digits>" ("G12", "Pa3"); no value for any other text.
struct RegisterText {
    QString letters;
    QString digits;
    std::optional<int> index;   // empty when the digits do not fit 32 bits
};
std::optional<RegisterText> readRegisterText(QStringView text);
