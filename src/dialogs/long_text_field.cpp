#include "dialogs/long_text_field.h"

#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVariant>

namespace longtextfield {

namespace {

// Kept on the field while it shows the beginning of a longer text.
constexpr char kWholeText[] = "longTextFieldWholeText";
constexpr char kWasReadOnly[] = "longTextFieldWasReadOnly";

// The first `length` characters, a pair of surrogates kept together.
QString beginningOf(const QString& text, qsizetype length)
{
    if (length > 0 && length < text.size() && text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}

QString noteFor(const QString& text)
{
    return QStringLiteral("（全文共 %1 个字符，过长，这里只显示开头 %2 个字符，不能在此编辑；全文仍完整保存在项目中）")
        .arg(text.size())
        .arg(beginningOf(text, kFieldLength).size());
}

template <typename Field>
void showIn(Field* field, const QString& text)
{
    if (!field)
        return;
    const bool showingPart = showsBeginningOnly(field);
    if (!isTooLong(text)) {
        if (showingPart) {
            field->setReadOnly(field->property(kWasReadOnly).toBool());
            field->setProperty(kWholeText, QVariant());
            field->setProperty(kWasReadOnly, QVariant());
            field->setToolTip(QString());
        }
        field->setPlainText(text);
        return;
    }
    if (!showingPart)
        field->setProperty(kWasReadOnly, field->isReadOnly());
    // Set before the text, so that a reader woken by textChanged reads it.
    field->setProperty(kWholeText, text);
    field->setReadOnly(true);
    const QString note = noteFor(text);
    field->setToolTip(note);
    field->setPlainText(note + QLatin1Char('\n') + beginningOf(text, kFieldLength));
}

template <typename Field>
QString textIn(const Field* field)
{
    if (!field)
        return QString();
    const QVariant whole = field->property(kWholeText);
    return whole.isValid() ? whole.toString() : field->toPlainText();
}

} // namespace

bool isTooLong(const QString& text)
{
    return text.size() > kFieldLength;
}

void show(QTextEdit* field, const QString& text)
{
    showIn(field, text);
}

void show(QPlainTextEdit* field, const QString& text)
{
    showIn(field, text);
}

QString textOf(const QTextEdit* field)
{
    return textIn(field);
}

QString textOf(const QPlainTextEdit* field)
{
    return textIn(field);
}

bool showsBeginningOnly(const QWidget* field)
{
    return field && field->property(kWholeText).isValid();
}

QString preview(const QString& text, qsizetype length)
{
    if (text.size() <= length)
        return text;
    return beginningOf(text, length) + QStringLiteral("…（共 %1 个字符）").arg(text.size());
}

} // namespace longtextfield
