/*
 * Cuts one trimmed line into offset spans over its own text and decides what kind of line it is.
 * The constructor first looks for a label or a declaration around the first "[", then asks the
 * section reader, whose answer replaces the kind found before. For an instruction line the body's
 * first word picks the family, and the family's forms are tried in order until one fits. field()
 * then answers from that stored match.
 */
#include "language/parsed_line.h"

#include "language/section_lines.h"

namespace {

// ASCII digits only; QChar::isDigit() would also take digits of other scripts.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

}  // namespace

ParsedLine::ParsedLine(const QString& line) : m_text(line.trimmed())
{
    if (m_text.isEmpty())
        return;
    m_kind = Kind::Other;
    readLabelOrDeclaration();
    // A section line is one, whatever its brackets hold ("E1([1_2_计数]-->])").
    if (const auto section = readSectionLine(m_text)) {
        // Turns a view into offsets by pointer distance, so the section's views must point into
        // m_text. A null part becomes an absent span and reads back as null.
        const auto span = [this](QStringView part) {
            return part.isNull() ? Span() : Span{int(part.data() - m_text.constData()), int(part.size())};
        };
        m_kind = Kind::Section;
        m_sectionSequential = section->kind == &sequentialSection();
        m_sectionHeader = section->header;
        m_sectionFirst = span(section->first);
        m_sectionSecond = span(section->second);
        m_sectionText = span(section->text);
    }
}

void ParsedLine::readLabelOrDeclaration()
{
    const int open = int(m_text.indexOf(u'['));
    if (open < 0)
        return;

    // The label: a prefix without digits, the thread digits, "_", the frame
    // digits, directly before the "[".
    int i = 0;
    while (i < open && !isDigit(m_text.at(i)))
        ++i;
    const int threadStart = i;
    while (i < open && isDigit(m_text.at(i)))
        ++i;
    const int threadEnd = i;
    const bool underscore = i < open && m_text.at(i) == u'_';
    if (underscore)
        ++i;
    const int frameStart = i;
    while (i < open && isDigit(m_text.at(i)))
        ++i;
    // For "L1_5[" the scan gives threadStart 1, threadEnd 2, frameStart 3 and i = open = 4. "1_5["
    // is no label because its prefix is empty.
    const bool label = threadStart > 0 && threadEnd > threadStart && underscore && i > frameStart && i == open;

    const int close = int(m_text.indexOf(u']', open + 1));
    m_closed = close >= 0;
    // Without a "]" the body runs to the end of the text, and the part after it is present but
    // empty.
    m_body = {open + 1, (m_closed ? close : int(m_text.size())) - open - 1};
    m_after = m_closed ? Span{close + 1, int(m_text.size()) - close - 1} : Span{int(m_text.size()), 0};

    if (label) {
        m_kind = Kind::Instruction;
        m_prefix = {0, threadStart};
        m_thread = {threadStart, threadEnd - threadStart};
        m_frame = {frameStart, open - frameStart};
        const QStringView body = view(m_body);
        const int wordEnd = int(body.indexOf(u'_'));
        m_word = {m_body.start, wordEnd < 0 ? m_body.length : wordEnd};
        m_family = familyOfWord(word());
        if (m_family) {
            for (const InstructionForm* form : m_family->forms()) {
                if (matchForm(*form))
                    break;
            }
        }
        return;
    }

    // "<name>[<thread>_<frame>_<kind>...": a declaration line.
    const QStringView body = view(m_body);
    int j = 0;
    while (j < body.size() && isDigit(body.at(j)))
        ++j;
    // Offsets here count from the body's start. "S[12_5_状态_A]" gives j = 2, frameDigits = 3, k = 4
    // and the word at 5 to 7.
    if (open > 0 && j > 0 && j < body.size() && body.at(j) == u'_') {
        int k = j + 1;
        const int frameDigits = k;
        while (k < body.size() && isDigit(body.at(k)))
            ++k;
        if (k > frameDigits && k < body.size() && body.at(k) == u'_') {
            m_kind = Kind::Declaration;
            m_prefix = {0, open};
            m_thread = {m_body.start, j};
            m_frame = {m_body.start + frameDigits, k - frameDigits};
            const int kindStart = k + 1;
            int kindEnd = int(body.indexOf(u'_', kindStart));
            if (kindEnd < 0)
                kindEnd = int(body.size());
            m_word = {m_body.start + kindStart, kindEnd - kindStart};
        }
    }
}

QStringView ParsedLine::field(const QString& name) const
{
    if (!m_match || !m_form)
        return QStringView();
    const int slot = m_form->pattern.slotIndex(name);
    return slot < 0 ? QStringView() : m_match->values.at(slot);
}

bool ParsedLine::matchForm(const InstructionForm& form)
{
    if (m_kind != Kind::Instruction)
        return false;
    // Matches from the body to the end of the line, past the "]". A form that does not fit leaves
    // the earlier form and fields in place.
    std::optional<LinePattern::Match> m = form.pattern.match(QStringView(m_text).mid(m_body.start));
    if (!m)
        return false;
    m_form = &form;
    m_match = std::move(m);
    return true;
}
