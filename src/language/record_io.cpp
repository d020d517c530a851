/*
 * Moves values between page records and line text in both directions. The read functions fill a
 * record through RecordFiller, while lineOfForm() builds a template from a form's pieces and has
 * lineFrom() fill it from the LineValues.
 */
#include "language/record_io.h"

#include "language/page_rules.h"
#include "language/variable_lookup.h"

void readFrameTarget(RecordFiller& f, const QString& target)
{
    const int n = frameTargetNumber(target);
    // The range is checked before clamped() runs, so the number is never bent to another frame.
    // "F12" gives 12 and turns the flag on if the field holds 12; "Fault" gives 0 and stays text
    // only.
    const bool frame = n > 0 && f.holds(QStringLiteral("otherFrameNumber"), n);
    f.onOff(QStringLiteral("otherFrame"), frame);
    if (frame)
        f.clamped(QStringLiteral("otherFrameNumber"), n);
    f.text(QStringLiteral("target"), target);
}

void readRegisterDisplay(RecordFiller& f, const ReadContext& ctx, const QString& key, const QString& type, int index)
{
    if (!ctx.variables || !ctx.variables->hasTable(type))
        return;
    VariableLookup::Variable var;
    if (ctx.variables->variable(type, index, &var) && !var.name.isEmpty())
        f.text(key, var.alias.isEmpty() ? var.name : var.alias);
    else
        f.text(key, QString());
}

WriteResult lineOfForm(LineValues& values, const InstructionForm& form, bool restIsOneField)
{
    QString tmpl = QStringLiteral("{label}[");
    for (const LinePattern::Piece& piece : form.pattern.pieces()) {
        if (!piece.slot) {
            tmpl += piece.text;
            continue;
        }
        // The permission is stored under the slot's name, the same key fill() looks up for the
        // placeholder.
        if (piece.slotClass == LinePattern::SlotClass::Rest && !restIsOneField)
            values.allowUnderscore(piece.text);
        tmpl += QLatin1Char('{') + piece.text + QLatin1Char('}');
    }
    return lineFrom(values, tmpl);
}

QString unofferedRegister(const InstructionRecord& r, const QString& key, const QString& label, const RegisterChoice& registers)
{
    const QString type = r.value(key).trimmed();
    if (registers.offers(type))
        return QString();
    return fillTemplate(QStringLiteral("“%1”只能为%2：%3"), {label, registers.listed(QChar(u'、')), type});
}

QString frameTargetOf(const InstructionRecord& r)
{
    if (r.flag(QStringLiteral("otherFrame")))
        return QStringLiteral("F") + r.value(QStringLiteral("otherFrameNumber"));
    return r.value(QStringLiteral("target"));
}
